/*
 * Paints the two coin strips from the eight-row kCoins table. drawCoinStrip gives each coin an
 * equal slot and passes it to paintCoin. paintCoin draws a shadow, a metal body lit by a radial
 * gradient, a beaded rim and the core, then either the value (front) or an emblem with a small
 * value and twelve stars (back). Every raised detail, lettering included, is turned into a painter
 * path and filled through emboss, and shadesOf supplies the four colours each metal needs.
 */
#include "CoinStrips.h"

#include "Fonts.h"
#include "Ornaments.h"

#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>
#include <numbers>

namespace art {

namespace {

constexpr double kPi = std::numbers::pi;

enum class Metal { Copper, Brass, Silver };

enum class Emblem { Star, Leaf, Wheat, Tower, Ship, Tree, Crown, Sun };

// One row of kCoins. When outer equals inner the coin is one metal; otherwise paintCoin draws a
// smaller core of the inner metal inside a rim of the outer one.
struct Coin {
    const char* value;
    bool cents;     // small change carries "CENT" under the value
    qreal diameter; // pixels
    Metal outer;    // the rim (the whole coin unless bimetallic)
    Metal inner;    // the core
    Emblem emblem;  // the picture on the back
};

// Copper for the smallest, gold-coloured brass for the middle, two-coloured for the whole units;
// sizes grow with the value (the 10 a little smaller than the 5, as real coins do).
const Coin kCoins[8] = {
    {"1", true, 96, Metal::Copper, Metal::Copper, Emblem::Star},
    {"2", true, 104, Metal::Copper, Metal::Copper, Emblem::Leaf},
    {"5", true, 114, Metal::Copper, Metal::Copper, Emblem::Wheat},
    {"10", true, 108, Metal::Brass, Metal::Brass, Emblem::Tower},
    {"20", true, 120, Metal::Brass, Metal::Brass, Emblem::Ship},
    {"50", true, 128, Metal::Brass, Metal::Brass, Emblem::Tree},
    {"1", false, 126, Metal::Silver, Metal::Brass, Emblem::Crown},
    {"2", false, 136, Metal::Brass, Metal::Silver, Emblem::Sun},
};

// light is for highlights and up-left edges, mid for the body and raised fills, dark for shading
// and down-right edges, ink for outlines.
struct Shades {
    QColor light, mid, dark, ink;
};

Shades shadesOf(Metal metal) {
    switch (metal) {
    case Metal::Copper:
        return {QColor(246, 186, 140), QColor(200, 118, 66), QColor(130, 64, 30),
                QColor(96, 42, 16)};
    case Metal::Brass:
        return {QColor(255, 236, 150), QColor(222, 178, 60), QColor(150, 110, 20),
                QColor(104, 72, 8)};
    case Metal::Silver:
        return {QColor(250, 250, 252), QColor(196, 198, 206), QColor(120, 124, 136),
                QColor(70, 74, 86)};
    }
    // The switch covers every enumerator; any other value gets default, invalid colours.
    return {};
}

void fillMetal(QPainter& p, const QPointF& c, qreal r, const Shades& s) {
    // The gradient centre sits 0.4 r up and left, with radius 1.7 r. The farthest point of the
    // disc is 0.4 r √2 + r ≈ 1.57 r away, about 0.92 along the gradient, so the lower right is
    // nearly, but never fully, the dark shade.
    QRadialGradient g(c - QPointF(r, r) * 0.4, r * 1.7);
    g.setColorAt(0, s.light);
    g.setColorAt(0.55, s.mid);
    g.setColorAt(1, s.dark);
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawEllipse(c, r, r);
}

// A raised shape: a light edge up-left, a dark edge down-right, filled in the metal's middle.
void emboss(QPainter& p, const QPainterPath& shape, const Shades& s, bool deep = false) {
    p.save();
    p.setPen(Qt::NoPen);
    // Draws a light copy and a dark copy shifted 1.2 px each way, then the shape itself on top, so
    // only slivers of the copies show as the lit and shaded edges. The shape must come last, or
    // the copies would cover it.
    p.setBrush(s.light);
    p.drawPath(shape.translated(-1.2, -1.2));
    p.setBrush(s.dark);
    p.drawPath(shape.translated(1.2, 1.2));
    // Deep shapes, used for lettering, get a fill darkened by a factor of 1.3 and a heavier
    // outline.
    p.setBrush(deep ? s.mid.darker(130) : s.mid);
    p.drawPath(shape);
    p.setPen(QPen(s.ink, deep ? 1.1 : 0.8));
    p.setBrush(Qt::NoBrush);
    p.drawPath(shape);
    p.restore();
}

QPainterPath textPath(const QString& text, const QFont& f, const QPointF& centre) {
    QPainterPath path;
    path.addText(0, 0, f, text);
    // addText puts the baseline at y = 0, so the path is moved by its bounding box to centre the
    // glyphs themselves on centre.
    path.translate(centre - path.boundingRect().center());
    return path;
}

// Emblems on a grid of -1..1 around the coin's centre.
QPainterPath emblemPath(Emblem emblem) {
    QPainterPath path;
    switch (emblem) {
    case Emblem::Star:
        // Ten corners 36 degrees apart, starting at the top and alternating radius 0.95 and 0.4,
        // make a five-pointed star.
        for (int i = 0; i < 10; ++i) {
            const double a = -kPi / 2 + i * kPi / 5;
            const double r = i % 2 ? 0.4 : 0.95;
            const QPointF q(r * std::cos(a), r * std::sin(a));
            i == 0 ? path.moveTo(q) : path.lineTo(q);
        }
        path.closeSubpath();
        break;
    case Emblem::Leaf:
        path.moveTo(0, -0.95);
        path.cubicTo(0.75, -0.5, 0.6, 0.5, 0, 0.7);
        path.cubicTo(-0.6, 0.5, -0.75, -0.5, 0, -0.95);
        path.addRect(QRectF(-0.05, 0.6, 0.1, 0.35));
        break;
    case Emblem::Wheat:
        path.addRect(QRectF(-0.04, -0.3, 0.08, 1.25));
        for (int i = 0; i < 5; ++i) {
            const qreal y = -0.85 + i * 0.24;
            path.addEllipse(QPointF(-0.17, y + 0.1), 0.14, 0.2);
            path.addEllipse(QPointF(0.17, y + 0.1), 0.14, 0.2);
        }
        path.addEllipse(QPointF(0, -0.85), 0.12, 0.18);
        break;
    case Emblem::Tower:
        path.addRect(QRectF(-0.45, -0.4, 0.9, 1.3));
        for (int i = 0; i < 4; ++i)
            path.addRect(QRectF(-0.45 + i * 0.26, -0.62, 0.16, 0.24));
        path.addRect(QRectF(-0.55, 0.85, 1.1, 0.12));
        break;
    case Emblem::Ship:
        path.moveTo(-0.9, 0.35);
        path.lineTo(0.9, 0.35);
        path.lineTo(0.6, 0.75);
        path.lineTo(-0.6, 0.75);
        path.closeSubpath();
        path.moveTo(-0.05, 0.25);
        path.lineTo(-0.05, -0.95);
        path.lineTo(-0.7, 0.25);
        path.closeSubpath();
        path.moveTo(0.05, 0.25);
        path.lineTo(0.05, -0.75);
        path.lineTo(0.6, 0.25);
        path.closeSubpath();
        break;
    case Emblem::Tree:
        path.addRect(QRectF(-0.1, 0.2, 0.2, 0.75));
        path.addEllipse(QPointF(0, -0.35), 0.62, 0.6);
        path.addEllipse(QPointF(-0.45, 0.05), 0.35, 0.3);
        path.addEllipse(QPointF(0.45, 0.05), 0.35, 0.3);
        break;
    case Emblem::Crown:
        path.moveTo(-0.8, 0.5);
        path.lineTo(-0.9, -0.5);
        path.lineTo(-0.45, -0.05);
        path.lineTo(0, -0.75);
        path.lineTo(0.45, -0.05);
        path.lineTo(0.9, -0.5);
        path.lineTo(0.8, 0.5);
        path.closeSubpath();
        path.addRect(QRectF(-0.8, 0.58, 1.6, 0.22));
        path.addEllipse(QPointF(-0.9, -0.6), 0.12, 0.12);
        path.addEllipse(QPointF(0, -0.85), 0.12, 0.12);
        path.addEllipse(QPointF(0.9, -0.6), 0.12, 0.12);
        break;
    case Emblem::Sun:
        path.addEllipse(QPointF(0, 0), 0.45, 0.45);
        for (int i = 0; i < 12; ++i) {
            // Twelve rays 30 degrees apart, each a triangle with a 0.2-wide base at radius 0.55
            // and its tip at 0.95, standing clear of the 0.45 disc.
            const double a = i * kPi / 6;
            const QPointF dir(std::cos(a), std::sin(a));
            const QPointF side(-dir.y() * 0.1, dir.x() * 0.1);
            path.moveTo(dir * 0.55 + side);
            path.lineTo(dir * 0.95);
            path.lineTo(dir * 0.55 - side);
            path.closeSubpath();
        }
        break;
    }
    // Overlapping subpaths, such as the tree's crowns or the grains over the wheat stem, fill as
    // one solid shape; under the default odd-even rule the overlaps would be holes.
    path.setFillRule(Qt::WindingFill);
    return path;
}

void paintCoin(QPainter& p, const Coin& coin, int side, const QPointF& c) {
    const qreal r = coin.diameter / 2;
    const Shades rim = shadesOf(coin.outer);
    const Shades core = shadesOf(coin.inner);
    const bool bimetal = coin.outer != coin.inner;
    // For the 2 coin, r = 68 gives a core of radius 44.88 inside the rim. Single-metal coins only
    // get a ring at 0.82 r.
    const qreal coreR = bimetal ? r * 0.66 : r * 0.82;

    // Shadow, body, beaded rim.
    p.setPen(Qt::NoPen);
    // Drawn before the body, so only its lower-right crescent shows.
    p.setBrush(QColor(0, 0, 0, 40));
    p.drawEllipse(c + QPointF(2.5, 3), r, r);
    fillMetal(p, c, r, rim);
    p.setPen(QPen(rim.ink, 1.4));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(c, r - 0.7, r - 0.7);
    // The bead count grows with size: r = 48 gives 43 beads and r = 68 gives 61. Each bead is a
    // dark dot under a lighter one, 5.5 px inside the edge.
    const int beads = int(r * 0.9);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < beads; ++i) {
        const double a = 2 * kPi * i / beads;
        const QPointF at = c + QPointF(std::cos(a), std::sin(a)) * (r - 5.5);
        p.setBrush(rim.dark);
        p.drawEllipse(at + QPointF(0.5, 0.5), 1.8, 1.8);
        p.setBrush(rim.light);
        p.drawEllipse(at, 1.6, 1.6);
    }
    if (bimetal) {
        fillMetal(p, c, coreR, core);
        p.setPen(QPen(core.ink, 1.2));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(c, coreR, coreR);
    } else {
        p.setPen(QPen(rim.dark, 1.0));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(c, coreR, coreR);
    }

    const QString value = coin.value;
    if (side == 0) {
        // Front: the value, large, with a fine wave ring around it.
        paintWaveRing(p, c, coreR * 0.86, coreR * 0.96, core.dark, 2, 18, 0.7);
        // Single-digit cents use 1.2 coreR, two digits 0.95 coreR, and whole units 1.45 coreR; for
        // the 50 (r = 64, coreR = 52.48) that is about 49.9. Cents values sit 0.12 coreR high to
        // leave room for CENT below.
        const qreal size = coin.cents ? coreR * (value.size() > 1 ? 0.95 : 1.2) : coreR * 1.45;
        const QPointF at = c + QPointF(0, coin.cents ? -coreR * 0.12 : 0);
        emboss(p, textPath(value, font(Face::Grotesque, size), at), core, true);
        if (coin.cents) {
            emboss(
                p,
                textPath("CENT", font(Face::Grotesque, coreR * 0.3), c + QPointF(0, coreR * 0.55)),
                core, true);
        }
    } else {
        // Back: an emblem with the value small beneath it, stars along the rim.
        QPainterPath emblem = emblemPath(coin.emblem);
        QTransform t;
        t.translate(c.x(), c.y() - coreR * 0.18);
        // Translating and then scaling maps the -1..1 grid to ±0.52 coreR around a point 0.18
        // coreR above the centre.
        t.scale(coreR * 0.52, coreR * 0.52);
        emboss(p, t.map(emblem), core);
        emboss(p,
               textPath(value, font(Face::Grotesque, coreR * 0.42), c + QPointF(0, coreR * 0.62)),
               core, true);
        const int stars = 12;
        for (int i = 0; i < stars; ++i) {
            const double a = 2 * kPi * i / stars;
            QTransform s;
            const QPointF at =
                c + QPointF(std::cos(a), std::sin(a)) * (bimetal ? (r + coreR) / 2 : coreR * 0.9);
            s.translate(at.x(), at.y());
            s.scale(r * 0.06, r * 0.06);
            emboss(p, s.map(emblemPath(Emblem::Star)), bimetal ? rim : core);
        }
    }
}

} // namespace

QImage drawCoinStrip(int side) {
    QImage strip(kCoinStripWidth, kCoinStripHeight, QImage::Format_RGB32);
    strip.fill(Qt::white);
    QPainter p(&strip);
    p.setRenderHint(QPainter::Antialiasing);
    // 1170 / 8 = 146.25 px per slot, so centres fall at 73.125, 219.375 and so on, and the largest
    // coin (136 px) fits inside its slot.
    const qreal slot = kCoinStripWidth / 8.0;
    for (int i = 0; i < 8; ++i) {
        // Any side other than 0 reverses the order and paints backs.
        const Coin& coin = kCoins[side == 0 ? i : 7 - i];
        paintCoin(p, coin, side, QPointF(slot * (i + 0.5), kCoinStripHeight / 2.0));
    }
    return strip;
}

} // namespace art
