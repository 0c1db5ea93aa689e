/*
 * Draws the bank-note sheets. drawSheet walks ten rows by two sides, moves and clips the painter
 * to one 450 x 232 cell, and calls paintFace for that cell. paintFace paints the background,
 * border, corners, picture, big value, title and serial in that order, so each later layer covers
 * the earlier ones. A Note bundles the currency entry, the row (which indexes kValues and
 * kValueColours) and the side (0 front, 1 back), and every colour on a face comes from it through
 * colour(), inks() and paper(). The Currency table gives each currency a style, which every
 * painting step switches on, a typeface, a saturation factor and its front and back pictures.
 */
#include "NoteSheets.h"

#include "Fonts.h"
#include "NoteMotifs.h"
#include "Ornaments.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace art {

namespace {

// Indexed by Note::row, so row 0 is the 1 note and row 9 the 1000 note; serialOf also turns the
// row into its second letter.
const int kValues[kSheetRows] = {1, 2, 5, 10, 20, 50, 100, 200, 500, 1000};

// One colour per value, far apart in hue and brightness so that a child tells them apart.
const QColor kValueColours[kSheetRows] = {
    QColor(46, 139, 120), // 1 teal
    QColor(150, 96, 52),  // 2 brown
    QColor(92, 104, 176), // 5 slate blue
    QColor(206, 52, 52),  // 10 red
    QColor(30, 110, 214), // 20 blue
    QColor(240, 112, 16), // 50 orange
    QColor(70, 160, 50),  // 100 green
    QColor(206, 188, 0),  // 200 yellow
    QColor(140, 60, 176), // 500 purple
    QColor(214, 60, 140), // 1000 magenta
};

// Each paint step switches on this without a default, so a new value draws nothing in those
// switches until it gets its own case there; paper() and paintFace also compare against it by
// name.
enum class Style { Classic, Maritime, Playful };

// One row of kCurrencies; front and back are called with the picture rectangle and the note's
// inks.
struct Currency {
    const char* name;
    Style style;
    Face face;
    // Values above 100 push saturation up, and colour() clamps the product at 255.
    int saturation; // percent of the value colour's own saturation
    void (*front)(QPainter&, const QRectF&, const Inks&);
    void (*back)(QPainter&, const QRectF&, const Inks&);
};

// Indexed by the currency number given to drawSheet and currencyName; the same index picks
// serialOf's first letter, so 0 gives A.
const Currency kCurrencies[kCurrencyCount] = {
    {"Brindel", Style::Classic, Face::Classic, 90, paintCameo, paintTemple},
    {"Scalu", Style::Maritime, Face::Grotesque, 95, paintCompassRose, paintHarbour},
    {"Pimbo", Style::Playful, Face::Geometric, 115, paintSunFace, paintCountryside},
};

// Layout of a 450 x 232 face: a border band, four corner values, a title line, a middle field.
constexpr QRectF kFace(0, 0, kCellWidth, kCellHeight);
// Width of the border band; the corner centres and the inner layout of paintFace are measured from
// it.
constexpr qreal kBorder = 24;
// Side of the square holding each corner value; paintFace keeps the title and middle field between
// the corner columns, from 24 + 58 = 82 to 450 - 82 = 368.
constexpr qreal kCorner = 58;

// Linear blend per channel, rounded: t = 0 gives a, t = 1 gives b, and (206, 52, 52) mixed halfway
// to black gives (103, 26, 26). Alpha is not blended, so the result is opaque.
QColor mix(const QColor& a, const QColor& b, double t) {
    return QColor(int(std::lround(a.red() + (b.red() - a.red()) * t)),
                  int(std::lround(a.green() + (b.green() - a.green()) * t)),
                  int(std::lround(a.blue() + (b.blue() - a.blue()) * t)));
}

QColor withAlpha(QColor c, int alpha) {
    c.setAlpha(alpha);
    return c;
}

// The largest font up to `maxPixels` in which `text` fits `width`.
QFont fitted(Face face, qreal maxPixels, const QString& text, qreal width) {
    // Measures at the maximum size and, if the text is too wide, scales the pixel size by width
    // over measured width. A value 200 px wide at 104 px in a 144 px box gets 104 × 144 / 200 =
    // 74.88 px. Text that already fits keeps maxPixels.
    QFont f = font(face, maxPixels);
    const qreal w = QFontMetricsF(f).horizontalAdvance(text);
    if (w > width)
        f = font(face, maxPixels * width / w);
    return f;
}

// Holds a reference to the static currency entry plus row and side; every colour is recomputed on
// each call.
struct Note {
    const Currency& currency;
    int row;
    int side;

    int value() const { return kValues[row]; }
    QString valueText() const { return QString::number(value()); }
    QColor colour() const {
        // Scales the HSV saturation by the currency's percentage and clamps it at 255, keeping hue
        // and brightness: a saturation of 240 under Pimbo's 115 becomes 276 and is clamped to 255.
        QColor c = kValueColours[row].toHsv();
        return QColor::fromHsv(
            c.hsvHue(), std::min(255, c.hsvSaturation() * currency.saturation / 100), c.value());
    }
    // dark is the value colour halfway to black, mid the value colour itself, light the paper;
    // borders, corners and motifs draw from these three.
    Inks inks() const {
        const QColor c = colour();
        return {mix(c, Qt::black, 0.5), c, paper()};
    }
    // Starts from a near-white base for each style and tints it 16 percent towards the value
    // colour on the front and 24 percent on the back, so the two sides differ slightly in paper
    // too.
    QColor paper() const {
        const QColor base = currency.style == Style::Maritime  ? QColor(246, 250, 252)
                            : currency.style == Style::Playful ? QColor(255, 255, 250)
                                                               : QColor(252, 248, 232);
        return mix(base, colour(), side == 0 ? 0.16 : 0.24);
    }
};

// Fills the whole cell with paper, then draws a faint pattern in the value colour (alpha 60, or 40
// for dots); save/restore keep the pen and brush changes out of paintBorder.
void paintBackground(QPainter& p, const Note& note) {
    const QColor line = withAlpha(note.colour(), 60);
    p.fillRect(kFace, note.paper());
    p.save();
    p.setBrush(Qt::NoBrush);
    switch (note.currency.style) {
    case Style::Classic: {
        // Fine wavy lines, like the underprint of an engraved note.
        p.setPen(QPen(line, 0.8));
        // Rows are 5 px apart, each a sine with 2.2 px amplitude sampled every 3 px; the y / 21
        // term shifts the phase from row to row, so neighbouring rows do not run in step.
        for (qreal y = 4; y < kCellHeight; y += 5) {
            QPainterPath path;
            path.moveTo(0, y);
            for (int x = 0; x <= kCellWidth; x += 3)
                path.lineTo(x, y + 2.2 * std::sin(x / 18.0 + y / 21.0));
            p.drawPath(path);
        }
        break;
    }
    case Style::Maritime: {
        // Ripples spreading from the picture.
        const QPointF source = note.side == 0 ? QPointF(300, 118) : QPointF(150, 118);
        p.setPen(QPen(line, 0.9));
        // Ellipses 7 px apart and 0.8 as tall as wide; radii up to 520 reach past every corner of
        // the cell from either centre, and the cell clip trims the rest.
        for (qreal r = 8; r < 520; r += 7)
            p.drawEllipse(source, r, r * 0.8);
        break;
    }
    case Style::Playful: {
        // Soft polka dots.
        p.setPen(Qt::NoPen);
        p.setBrush(withAlpha(note.colour(), 40));
        // Rows are 18 px apart, and every other row is shifted by 9 px to stagger the grid; the
        // loops run 20 px past the edges so that dots cut by the edge still appear.
        for (int y = 0, row = 0; y < kCellHeight + 20; y += 18, ++row)
            for (int x = (row % 2) * 9; x < kCellWidth + 20; x += 18)
                p.drawEllipse(QPointF(x, y), 4, 4);
        break;
    }
    }
    p.restore();
}

// Draws the frame inside a 5 px margin. Maritime and Playful paint a solid band in the mid ink and
// then a paper-coloured rounded panel over its inside, so only the band stays visible.
void paintBorder(QPainter& p, const Note& note) {
    const Inks inks = note.inks();
    const QRectF outer = kFace.adjusted(5, 5, -5, -5);
    p.save();
    p.setBrush(Qt::NoBrush);
    switch (note.currency.style) {
    case Style::Classic:
        p.setPen(QPen(inks.dark, 2));
        p.drawRect(outer);
        // The band is kBorder - 9 = 15 px wide on a rectangle inset 7 px from the cell edge; with
        // 26 px waves its track is about 1222 px long and holds 47 waves.
        paintGuillocheBand(p, outer.adjusted(2, 2, -2, -2), kBorder - 9, inks.mid, 0.9, 5, 26);
        p.setPen(QPen(inks.dark, 1.2));
        p.drawRoundedRect(kFace.adjusted(kBorder, kBorder, -kBorder, -kBorder), 6, 6);
        break;
    case Style::Maritime:
        p.setPen(Qt::NoPen);
        p.setBrush(inks.mid);
        p.drawRoundedRect(outer, 10, 10);
        p.setBrush(note.paper());
        p.drawRoundedRect(kFace.adjusted(kBorder - 4, kBorder - 4, -kBorder + 4, -kBorder + 4), 8,
                          8);
        // A rope of two twisted strands on the coloured band.
        paintGuillocheBand(p, outer.adjusted(3, 3, -3, -3), 11, note.paper(), 1.4, 2, 11);
        break;
    case Style::Playful: {
        p.setPen(Qt::NoPen);
        p.setBrush(inks.mid);
        p.drawRoundedRect(outer, 22, 22);
        p.setBrush(note.paper());
        p.drawRoundedRect(kFace.adjusted(kBorder - 6, kBorder - 6, -kBorder + 6, -kBorder + 6), 16,
                          16);
        // Beads along the band.
        p.setBrush(inks.light);
        // y0 = 5 + 6.5 + 0.5 = 12 puts the beads mid-band and y1 = 220 mirrors it at the bottom;
        // the same offset serves as x for the side beads.
        const qreal y0 = 5 + (kBorder - 11) / 2 + 0.5, y1 = kCellHeight - y0;
        // x runs from 32 to 416 in 16 px steps, giving 25 beads along the top and 25 along the
        // bottom; the side loop gives 11 per side, at y 36 to 196.
        for (qreal x = 32; x < kCellWidth - 30; x += 16) {
            p.drawEllipse(QPointF(x, y0), 3.2, 3.2);
            p.drawEllipse(QPointF(x, y1), 3.2, 3.2);
        }
        for (qreal y = 36; y < kCellHeight - 34; y += 16) {
            p.drawEllipse(QPointF(y0, y), 3.2, 3.2);
            p.drawEllipse(QPointF(kCellWidth - y0, y), 3.2, 3.2);
        }
        break;
    }
    }
    p.restore();
}

void paintCorners(QPainter& p, const Note& note) {
    const Inks inks = note.inks();
    const QString text = note.valueText();
    const qreal half = kCorner / 2;
    // Each corner square spans kBorder to kBorder + kCorner, and its centre is pushed 4 px
    // outwards: (49, 49), (401, 49), (49, 183) and (401, 183).
    const QPointF centres[4] = {
        {kBorder + half - 4, kBorder + half - 4},
        {kCellWidth - kBorder - half + 4, kBorder + half - 4},
        {kBorder + half - 4, kCellHeight - kBorder - half + 4},
        {kCellWidth - kBorder - half + 4, kCellHeight - kBorder - half + 4}};
    for (const QPointF& c : centres) {
        // The value is fitted to 46 px, which leaves 6 px on each side inside the 58 px corner,
        // and is never larger than 36 px.
        const QFont f = fitted(note.currency.face, 36, text, kCorner - 12);
        switch (note.currency.style) {
        case Style::Classic:
            p.setPen(Qt::NoPen);
            p.setBrush(note.paper());
            // A paper disc blanks the wavy underprint so it does not show through the rosette.
            p.drawEllipse(c, half - 1, half - 1);
            paintRosette(p, c, half - 2, withAlpha(inks.mid, 150), 12, 0.7);
            paintCentredText(p, text, f, c, inks.dark, note.paper(), 2.5);
            break;
        case Style::Maritime:
            p.setPen(QPen(inks.dark, 1.2));
            p.setBrush(inks.mid);
            // A 52 x 42 plate centred on c.
            p.drawRoundedRect(QRectF(c.x() - half + 3, c.y() - half + 8, kCorner - 6, kCorner - 16),
                              8, 8);
            paintCentredText(p, text, f, c, Qt::white);
            break;
        case Style::Playful:
            p.setPen(QPen(inks.light, 3));
            p.setBrush(inks.mid);
            p.drawEllipse(c, half - 2, half - 2);
            paintCentredText(p, text, f, c, Qt::white);
            break;
        }
    }
}

// A made-up serial number: the same for every run, different per value and currency.
QString serialOf(const Note& note, int currencyIndex) {
    // For the 10 note of currency 1: 10 × 7919 + 1 × 104729 = 183919, and the letters are 'A' + 1
    // and 'K' + 3, so the serial reads BN 183919. The number is zero-padded to six digits.
    const int number = (note.value() * 7919 + currencyIndex * 104729) % 1000000;
    return QString("%1%2 %3")
        .arg(QChar('A' + currencyIndex))
        .arg(QChar('K' + note.row))
        .arg(number, 6, 10, QChar('0'));
}

// The Maritime and Playful borders paint a paper panel over the middle of the cell, so the
// picture, value and title must come after paintBorder.
void paintFace(QPainter& p, const Note& note, int currencyIndex) {
    const Inks inks = note.inks();
    paintBackground(p, note);
    paintBorder(p, note);
    paintCorners(p, note);

    // Title across the top; below it the big value on one side and the picture on the other.
    // Front and back swap sides, so the two faces differ at a glance.
    const qreal left = kBorder + kCorner, right = kCellWidth - kBorder - kCorner;
    // left = 82 and right = 368 are the inner edges of the corner columns; top = 60 and bottom =
    // 184 leave room for the title above and the serial below.
    const qreal top = kBorder + 36, bottom = kCellHeight - kBorder - 24;
    const bool front = note.side == 0;
    // Front: picture 138 x 138 at (236, 54) on the right, number box 144 x 124 at (86, 60). Back:
    // picture 178 x 120 at (86, 62) on the left, number box 96 x 124 at (270, 60). The number box
    // fills the gap between the picture and the corner column.
    const QRectF picture = front ? QRectF(right - 132, top - 6, 138, bottom - top + 14)
                                 : QRectF(left + 4, top + 2, 178, bottom - top - 4);
    const QRectF numberBox =
        front ? QRectF(left + 4, top, picture.left() - left - 10, bottom - top)
              : QRectF(picture.right() + 6, top, right - picture.right() - 8, bottom - top);
    if (front) {
        note.currency.front(p, picture, inks);
    } else {
        // Only the back picture is clipped to a rounded frame; restore drops the clip before the
        // outline is drawn, so the whole 2 px stroke shows.
        p.save();
        QPainterPath frame;
        frame.addRoundedRect(picture, 10, 10);
        p.setClipPath(frame);
        note.currency.back(p, picture, inks);
        p.restore();
        p.setPen(QPen(inks.dark, 2));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(picture, 10, 10);
    }

    const QString value = note.valueText();
    const QFont big = fitted(note.currency.face, 104, value, numberBox.width());
    // A shadow 3 px down and right in dark ink at alpha 90 goes first; the value in mid ink with a
    // dark halo is then drawn over it.
    paintCentredText(p, value, big, numberBox.center() + QPointF(3, 3), withAlpha(inks.dark, 90));
    paintCentredText(p, value, big, numberBox.center(), inks.mid, inks.dark, 1.6);

    const QString name = note.currency.style == Style::Playful
                             ? QString(note.currency.name)
                             : QString(note.currency.name).toUpper();
    // fitted measures without letter spacing, so the four extra spaces leave slack for the spacing
    // set on the next line, within the 286 px between the corner columns.
    QFont title = fitted(note.currency.face, 32, name + "    ", right - left);
    title.setLetterSpacing(QFont::AbsoluteSpacing, note.currency.style == Style::Playful ? 1 : 5);
    paintCentredText(p, name, title, QPointF(kCellWidth / 2.0, kBorder + 19), inks.dark,
                     note.paper(), 3);
    // The serial sits 10 px above the inner edge of the bottom band, with a 2 px paper halo over
    // the background pattern.
    const QFont small = font(Face::Sans, 13);
    paintCentredText(p, serialOf(note, currencyIndex), small,
                     QPointF(kCellWidth / 2.0, kCellHeight - kBorder - 10), inks.dark, note.paper(),
                     2);
}

} // namespace

// Expects 0 to kCurrencyCount - 1, because it indexes kCurrencies directly.
QString currencyName(int currency) {
    return kCurrencies[currency].name;
}

QImage drawSheet(int currency) {
    // 900 x 2320 with no alpha; the white fill only shows where a cell leaves something unpainted,
    // and paintBackground covers each cell.
    QImage sheet(kCellWidth * kSheetColumns, kCellHeight * kSheetRows, QImage::Format_RGB32);
    sheet.fill(Qt::white);
    QPainter p(&sheet);
    p.setRenderHint(QPainter::Antialiasing);
    for (int row = 0; row < kSheetRows; ++row) {
        for (int side = 0; side < kSheetColumns; ++side) {
            p.save();
            // Moving the painter to the cell lets every step work in kFace's 450 x 232
            // coordinates. The clip keeps ripples and dots drawn past the edges out of
            // neighbouring cells, and restore undoes both before the next cell.
            p.translate(side * kCellWidth, row * kCellHeight);
            p.setClipRect(kFace);
            paintFace(p, Note{kCurrencies[currency], row, side}, currency);
            p.restore();
        }
    }
    return sheet;
}

} // namespace art
