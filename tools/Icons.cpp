/*
 * Draws each icon with QPainter on a transparent true-colour square whose coordinates span 32
 * units (50 for the warning sign), then reduces it to an IconPicture. In that step, mostly opaque
 * pixels are blended onto a button-face grey, the rest become transparent, and the colours are
 * mapped to a palette whose first entry is black. icon repeats this for each requested size from
 * one paint function. programIconLarge skips the palette step, and iconAsDrawn turns a picture
 * back into ARGB as it will appear.
 */
#include "Icons.h"

#include "Fonts.h"
#include "Palette.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <functional>

namespace art {

namespace {

using Painter = std::function<void(QPainter&)>;

// Draws on a 32-unit (or `units`) square canvas scaled to `size` pixels.
QImage drawScaled(int size, qreal units, const Painter& paint) {
    // The image starts fully transparent, so anything the paint function leaves untouched ends
    // with alpha 0 and becomes transparent in the icon.
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // Maps the design grid to pixels: at size 16 on 32 units, one unit is half a pixel.
    p.scale(size / units, size / units);
    paint(p);
    p.end();
    return image;
}

// Half-covered edge pixels are blended onto the light grey of a button face, the rest of the
// edge becomes transparent; index 0 stays black for the transparent pixels.
IconPicture toIconPicture(const QImage& drawn, int colours) {
    const QImage argb = drawn.convertToFormat(QImage::Format_ARGB32);
    QImage flat(argb.size(), QImage::Format_RGB32);
    const QColor face(212, 208, 200);
    for (int y = 0; y < argb.height(); ++y) {
        for (int x = 0; x < argb.width(); ++x) {
            const QRgb c = argb.pixel(x, y);
            const int a = qAlpha(c);
            // This is the same below-128 test the encoder applies to the mask, so these pixels
            // become transparent and take index 0, which holds black.
            if (a < 128) {
                flat.setPixel(x, y, qRgb(0, 0, 0));
                continue;
            }
            // Blends over the face grey with rounding: red 255 at alpha 200 gives (51000 + 212 *
            // 55 + 127) / 255 = 246.
            auto mix = [a](int v, int bg) { return (v * a + bg * (255 - a) + 127) / 255; };
            flat.setPixel(x, y,
                          qRgb(mix(qRed(c), face.red()), mix(qGreen(c), face.green()),
                               mix(qBlue(c), face.blue())));
        }
    }
    // Black is pinned at index 0 and paletteFor is asked for the other colours - 1 entries. The
    // unflattened ARGB image is kept as the opacity mask.
    QList<QRgb> palette{qRgb(0, 0, 0)};
    palette.append(paletteFor(flat, colours - 1));
    return {toIndexed(flat, palette), argb};
}

QList<IconPicture> icon(const QList<int>& sizes, int colours, const Painter& paint) {
    // Each size is painted afresh from the same function rather than scaled from the largest
    // picture.
    QList<IconPicture> pictures;
    for (int size : sizes)
        pictures.append(toIconPicture(drawScaled(size, 32, paint), colours));
    return pictures;
}

void paintPrinter(QPainter& p) {
    p.setPen(QPen(QColor(40, 40, 48), 1));
    // Paper going in at the back.
    p.setBrush(QColor(250, 250, 250));
    p.drawRect(QRectF(9.5, 2.5, 13, 11));
    // Body.
    QLinearGradient body(0, 11, 0, 25);
    body.setColorAt(0, QColor(200, 204, 212));
    body.setColorAt(1, QColor(120, 126, 140));
    p.setBrush(body);
    p.drawRoundedRect(QRectF(2.5, 11.5, 27, 13), 2.5, 2.5);
    p.setBrush(QColor(70, 74, 84));
    p.drawRect(QRectF(6.5, 19.5, 19, 3));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(40, 200, 60));
    p.drawEllipse(QRectF(24, 14, 3, 3));
    // A freshly printed bank note comes out in front.
    p.setPen(QPen(QColor(30, 80, 40), 1));
    p.setBrush(QColor(140, 205, 140));
    p.drawRect(QRectF(7.5, 21.5, 17, 8));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(40, 120, 60));
    p.drawEllipse(QRectF(13.5, 22.8, 5.4, 5.4));
}

void paintExit(QPainter& p) {
    // Door frame and an open door, with an arrow leading out.
    p.setPen(QPen(QColor(60, 30, 10), 1.5));
    p.setBrush(QColor(40, 20, 10));
    p.drawRect(QRectF(4, 3, 15, 26));
    QPolygonF door;
    door << QPointF(4, 3) << QPointF(13, 6) << QPointF(13, 31) << QPointF(4, 29);
    p.setBrush(QColor(176, 96, 32));
    p.drawPolygon(door);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 220, 0));
    p.drawEllipse(QRectF(10, 16, 2, 2));
    QPolygonF arrow;
    arrow << QPointF(15, 13) << QPointF(22, 13) << QPointF(22, 8) << QPointF(31, 16)
          << QPointF(22, 24) << QPointF(22, 19) << QPointF(15, 19);
    p.setPen(QPen(QColor(120, 0, 0), 1));
    p.setBrush(QColor(230, 20, 20));
    p.drawPolygon(arrow);
}

void paintQuestion(QPainter& p) {
    // The gradient's centre (12, 10) sits up and left of the ball's centre (16, 16).
    QRadialGradient ball(12, 10, 22);
    ball.setColorAt(0, QColor(120, 170, 255));
    ball.setColorAt(1, QColor(0, 40, 160));
    p.setPen(QPen(QColor(0, 20, 90), 1));
    p.setBrush(ball);
    p.drawEllipse(QRectF(1.5, 1.5, 29, 29));
    p.setPen(Qt::white);
    // The size is in grid units, so the text shrinks with the painter's scale at 16 pixels like
    // every other shape.
    p.setFont(font(Face::Sans, 24));
    p.drawText(QRectF(0, 0, 32, 32), Qt::AlignCenter, "?");
}

void paintFlagIcon(QPainter& p, Flag flag) {
    // A 30 x 20 area centred vertically in the 32-unit square. The outline is inset by half its
    // pen width so the stroke stays on the flag.
    const QRectF area(1, 6, 30, 20);
    paintFlag(p, flag, area);
    p.setPen(QPen(QColor(40, 40, 40), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(area.adjusted(0.5, 0.5, -0.5, -0.5));
}

void paintWarning(QPainter& p) {
    // Units of 50: a yellow triangle with a rounded outline and an exclamation mark.
    QPainterPath triangle;
    triangle.moveTo(25, 3);
    triangle.lineTo(48, 45);
    triangle.lineTo(2, 45);
    triangle.closeSubpath();
    QLinearGradient fill(0, 3, 0, 45);
    fill.setColorAt(0, QColor(255, 236, 110));
    fill.setColorAt(1, QColor(245, 180, 0));
    p.setPen(QPen(QColor(60, 40, 0), 3.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(fill);
    p.drawPath(triangle);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(20, 20, 20));
    QPainterPath bar;
    bar.moveTo(22, 16);
    bar.lineTo(28, 16);
    bar.lineTo(26.6, 33);
    bar.lineTo(23.4, 33);
    bar.closeSubpath();
    p.drawPath(bar);
    p.drawEllipse(QRectF(22.2, 35.2, 5.6, 5.6));
}

} // namespace

void paintEmblem(QPainter& p, const QRectF& area) {
    p.save();
    // The outer save/restore maps area onto a 32 x 32 grid. The inner pair tilts the note about
    // (14, 12) and is undone before the coin, so the coin stays upright.
    p.translate(area.topLeft());
    p.scale(area.width() / 32.0, area.height() / 32.0);
    // A green bank note, tilted, behind a gold coin.
    p.save();
    p.translate(14, 12);
    p.rotate(-14);
    QLinearGradient note(-13, -8, 13, 8);
    note.setColorAt(0, QColor(120, 200, 130));
    note.setColorAt(1, QColor(40, 130, 70));
    p.setPen(QPen(QColor(10, 70, 30), 1));
    p.setBrush(note);
    p.drawRect(QRectF(-13, -7.5, 26, 15));
    p.setPen(QPen(QColor(220, 245, 220), 0.8));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(-11, -5.5, 22, 11));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(230, 250, 230));
    p.drawEllipse(QRectF(-4, -4, 8, 8));
    p.restore();
    QRadialGradient gold(19, 18, 13);
    gold.setColorAt(0, QColor(255, 238, 140));
    gold.setColorAt(0.7, QColor(228, 170, 30));
    gold.setColorAt(1, QColor(170, 110, 0));
    p.setPen(QPen(QColor(110, 70, 0), 1));
    p.setBrush(gold);
    p.drawEllipse(QRectF(11.5, 13.5, 18, 18));
    p.setPen(QPen(QColor(150, 95, 0), 0.8));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(13.5, 15.5, 14, 14));
    p.setPen(QColor(120, 70, 0));
    // The size is in grid units, so the letter scales with the area.
    p.setFont(font(Face::Serif, 12));
    p.drawText(QRectF(11.5, 13.5, 18, 18), Qt::AlignCenter, "L");
    p.restore();
}

QList<IconPicture> programIcon() {
    return icon({32}, 256, [](QPainter& p) { paintEmblem(p, QRectF(0, 0, 32, 32)); });
}

QList<IconPicture> printIcon() {
    return icon({32}, 256, paintPrinter);
}

QList<IconPicture> exitIcon() {
    return icon({32}, 16, paintExit);
}

QList<IconPicture> helpIcon() {
    return icon({32, 16}, 16, paintQuestion);
}

QList<IconPicture> flagIcon(Flag flag) {
    return icon({32, 16}, 16, [flag](QPainter& p) { paintFlagIcon(p, flag); });
}

QList<IconPicture> warningIcon() {
    // A single picture drawn at 50 pixels on its 50-unit grid, so one unit is one pixel.
    return {toIconPicture(drawScaled(50, 50, paintWarning), 256)};
}

QImage programIconLarge(int size) {
    // Same drawing as programIcon, but kept as antialiased ARGB with no palette or mask.
    return drawScaled(size, 32, [](QPainter& p) { paintEmblem(p, QRectF(0, 0, 32, 32)); });
}

QImage iconAsDrawn(const IconPicture& picture) {
    QImage out(picture.pixels.size(), QImage::Format_ARGB32);
    const QImage mask = picture.opaque.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < out.height(); ++y) {
        for (int x = 0; x < out.width(); ++x) {
            // Uses the encoder's transparency test, so masked pixels come out fully transparent
            // and the rest take their palette colour.
            const bool transparent = qAlpha(mask.pixel(x, y)) < 128;
            out.setPixel(x, y, transparent ? qRgba(0, 0, 0, 0) : picture.pixels.pixel(x, y));
        }
    }
    return out;
}

} // namespace art
