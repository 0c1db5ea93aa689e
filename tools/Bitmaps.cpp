#include "Bitmaps.h"

#include "Icons.h"
#include "Ornaments.h"
#include "Palette.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace art {

namespace {

constexpr int kTileSize = 400;
constexpr int kQuilt = 50; // divides the tile, so the pattern continues across its edges

// 0 on the plain cloth, up to 1 on the seams and the small flowers of the quilt.
double quilt(int x, int y) {
    auto wrap = [](int v) { return ((v % kQuilt) + kQuilt) % kQuilt; };
    auto seam = [](int v) {
        const double d = std::min(v, kQuilt - v) / std::sqrt(2.0);
        return std::exp(-d * d / 1.5);
    };
    const int u = wrap(x + y);
    const int w = wrap(x - y);
    double value = std::max(seam(u), seam(w)) * 0.8;
    // A four-petal flower in the middle of every diamond.
    const double du = (u - kQuilt / 2.0) / std::sqrt(2.0);
    const double dw = (w - kQuilt / 2.0) / std::sqrt(2.0);
    const double r = std::hypot(du, dw);
    const double angle = std::atan2(dw, du);
    const double petal = 4.0 + 2.5 * std::cos(4 * angle);
    if (r < petal)
        value = std::max(value, 0.55 * (1 - r / (petal + 0.01)) + 0.25);
    return std::clamp(value, 0.0, 1.0);
}

} // namespace

QImage backgroundTile() {
    QImage tile(kTileSize, kTileSize, QImage::Format_Indexed8);
    QList<QRgb> palette;
    for (int i = 0; i < 16; ++i) // from just below the window's red to a soft highlight
        palette.append(qRgb(112 + i * 3, i * 2, i * 2));
    tile.setColorTable(palette);
    for (int y = 0; y < kTileSize; ++y) {
        uchar* row = tile.scanLine(y);
        for (int x = 0; x < kTileSize; ++x)
            row[x] = uchar(std::lround(quilt(x, y) * 15));
    }
    return tile;
}

QImage aboutPicture() {
    QImage image(356, 330, QImage::Format_RGB32);
    image.fill(QColor(0, 0, 128));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);

    // Navy frame with fine guilloche lines.
    p.setClipRect(QRectF(0, 0, 356, 330));
    paintGuillocheBand(p, QRectF(0, 0, 356, 330), 11, QColor(90, 110, 200), 0.7, 5, 22);

    // The light card that carries the labels.
    const QRectF card(11, 11, 334, 308);
    QLinearGradient paper(0, card.top(), 0, card.bottom());
    paper.setColorAt(0, QColor(252, 250, 240));
    paper.setColorAt(1, QColor(238, 233, 214));
    p.setPen(QPen(QColor(200, 170, 80), 2));
    p.setBrush(paper);
    p.drawRoundedRect(card, 10, 10);

    // Faint rosettes in the top corners and the emblem between them.
    paintRosette(p, QPointF(48, 42), 26, QColor(150, 165, 215), 18, 0.6);
    paintRosette(p, QPointF(308, 42), 26, QColor(150, 165, 215), 18, 0.6);
    paintEmblem(p, QRectF(148, 14, 60, 60));

    // Thin rules frame the title and hint lines (the labels themselves are drawn by the box).
    const QColor rule(200, 170, 80);
    p.setPen(QPen(rule, 1.2));
    p.drawLine(QPointF(46, 74.5), QPointF(310, 74.5));
    p.drawLine(QPointF(46, 104.5), QPointF(310, 104.5));
    p.drawLine(QPointF(40, 194.5), QPointF(290, 194.5));
    paintWaveRibbon(p, QRectF(46, 118, 264, 34), QColor(120, 140, 205), 7);

    // A fan of notes and two coins on the lower left.
    const QColor notes[3] = {QColor(90, 150, 200), QColor(210, 120, 90), QColor(100, 170, 110)};
    for (int i = 0; i < 3; ++i) {
        p.save();
        p.translate(104, 292);
        p.rotate(-28 + i * 16);
        paintMiniNote(p, QRectF(-62, -82, 124, 62), notes[i]);
        p.restore();
    }
    paintMiniCoin(p, QPointF(166, 292), 15, QColor(225, 175, 50));
    paintMiniCoin(p, QPointF(40, 298), 12, QColor(200, 200, 210));

    // A quiet panel behind the language flags.
    p.setPen(QPen(QColor(200, 170, 80), 1));
    p.setBrush(QColor(232, 226, 204));
    p.drawRoundedRect(QRectF(297.5, 216.5, 46, 84), 6, 6);
    p.end();
    return toIndexed(image, paletteFor(image, 256));
}

QImage languageFlag(Flag flag) {
    QImage image(32, 20, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    paintFlag(p, flag, QRectF(0, 0, 32, 20));
    p.setRenderHint(QPainter::Antialiasing, false);
    // Raised edge: light along the top and left, shadow along the bottom and right.
    const QColor light(255, 255, 255, 170), lighter(255, 255, 255, 80);
    const QColor dark(0, 0, 0, 170), darker(0, 0, 0, 80);
    p.setPen(light);
    p.drawLine(0, 0, 30, 0);
    p.drawLine(0, 0, 0, 18);
    p.setPen(lighter);
    p.drawLine(1, 1, 29, 1);
    p.drawLine(1, 1, 1, 17);
    p.setPen(dark);
    p.drawLine(31, 0, 31, 19);
    p.drawLine(0, 19, 31, 19);
    p.setPen(darker);
    p.drawLine(30, 1, 30, 18);
    p.drawLine(1, 18, 30, 18);
    p.end();
    const int colours = flag == Flag::Spanish ? 256 : 16;
    return toIndexed(image, paletteFor(image, colours));
}

} // namespace art
