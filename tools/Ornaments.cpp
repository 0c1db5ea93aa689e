/*
 * Draws line ornaments and small decorations, each as a QPainterPath sampled densely from a
 * formula inside save/restore, so pen and brush changes stay local. paintGuillocheBand relies on
 * the private Track, which turns an arc length along a rounded rectangle into a point and the
 * inward normal there, and offsets each strand along that normal by a sine. The rosette, ribbon
 * and ring differ only in how a radius or offset varies with angle or position. Phases spread
 * evenly by strand count make several strands interlace. paintCentredText centres text on its ink
 * bounds and can draw a halo beneath it.
 */
#include "Ornaments.h"

#include <QFontMetricsF>
#include <QPainterPath>

#include <cmath>
#include <numbers>

namespace art {

namespace {

constexpr double kPi = std::numbers::pi;

// A point and its inward normal at arc length s along the centre line of a rounded rectangle
// (corner radius `radius`), running clockwise from the top-left straight.
struct Track {
    QRectF rect;
    qreal radius;

    // The straights are the sides less both corner radii; with radius 0 each arc has zero length
    // and the track is the rectangle itself.
    qreal straightW() const { return rect.width() - 2 * radius; }
    qreal straightH() const { return rect.height() - 2 * radius; }
    qreal arc() const { return kPi / 2 * radius; }
    qreal length() const { return 2 * straightW() + 2 * straightH() + 4 * arc(); }

    // Walks the eight segments clockwise (top straight, top-right arc, right straight and so on),
    // subtracting each length from s until s falls inside one. A straight returns its edge point
    // and a fixed normal. An arc turns from its start angle by s / radius, and its normal points
    // back to the arc centre.
    std::pair<QPointF, QPointF> at(qreal s) const {
        const qreal l = rect.left(), t = rect.top(), r = rect.right(), b = rect.bottom();
        const qreal segments[8] = {straightW(), arc(), straightH(), arc(),
                                   straightW(), arc(), straightH(), arc()};
        int i = 0;
        // Capping i at 7 makes the last corner absorb any overshoot, such as rounding at s =
        // length.
        while (i < 7 && s > segments[i]) {
            s -= segments[i];
            ++i;
        }
        auto corner = [&](QPointF c, double from) {
            // With y pointing down, a growing angle turns clockwise on screen, so the top-right
            // arc starts at -π/2 (up) and sweeps to 0 (right). The radius check avoids dividing by
            // zero.
            const double a = from + (radius > 0 ? s / radius : 0);
            const QPointF dir(std::cos(a), std::sin(a));
            return std::make_pair(c + dir * radius, -dir);
        };
        switch (i) {
        case 0:
            return {QPointF(l + radius + s, t), QPointF(0, 1)};
        case 1:
            return corner(QPointF(r - radius, t + radius), -kPi / 2);
        case 2:
            return {QPointF(r, t + radius + s), QPointF(-1, 0)};
        case 3:
            return corner(QPointF(r - radius, b - radius), 0);
        case 4:
            return {QPointF(r - radius - s, b), QPointF(0, -1)};
        case 5:
            return corner(QPointF(l + radius, b - radius), kPi / 2);
        case 6:
            return {QPointF(l, b - radius - s), QPointF(1, 0)};
        default:
            return corner(QPointF(l + radius, t + radius), kPi);
        }
    }
};

} // namespace

void paintGuillocheBand(QPainter& p, const QRectF& outer, qreal bandWidth, const QColor& colour,
                        qreal penWidth, int strands, qreal wavelength) {
    const qreal half = bandWidth / 2;
    // The track runs along the middle of the band, half its width in from outer, and the band
    // width doubles as the corner radius.
    const Track track{outer.adjusted(half, half, -half, -half), bandWidth};
    const qreal length = track.length();
    // Rounding to a whole number of waves makes the sine end where it started, so the loop closes.
    // The classic border, about 1222 px long with 26 px waves, gets 47; at least one wave is kept.
    const int waves = std::max(1, int(std::lround(length / wavelength)));
    // About one sample every 0.7 px, 1746 for that border.
    const int steps = int(length / 0.7);
    p.save();
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(colour, penWidth));
    for (int k = 0; k < strands; ++k) {
        // Strands are spread evenly over one wave cycle: two strands sit half a cycle apart, five
        // a fifth.
        const double phase = 2 * kPi * k / strands;
        QPainterPath path;
        for (int i = 0; i <= steps; ++i) {
            const qreal s = length * i / steps;
            const auto [point, normal] = track.at(s);
            const double wave = std::sin(2 * kPi * waves * s / length + phase);
            // 0.92 of the half width keeps each strand's centre line just inside the band.
            const QPointF q = point + normal * (half * 0.92 * wave);
            if (i == 0)
                path.moveTo(q);
            else
                path.lineTo(q);
        }
        p.drawPath(path);
    }
    p.restore();
}

void paintRosette(QPainter& p, const QPointF& centre, qreal radius, const QColor& colour, int loops,
                  qreal penWidth) {
    p.save();
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(colour, penWidth));
    const int layers = 6;
    for (int m = 0; m < layers; ++m) {
        // Each of the six layers shrinks the radius by 7 percent, down to 0.65 for the last, and
        // advances the petal phase by 2π / (6 · loops), so the layers sit slightly turned against
        // each other.
        const double phase = kPi * m / (layers * loops) * 2;
        const double scale = 1.0 - 0.07 * m;
        QPainterPath path;
        // 720 samples per turn, one every half degree.
        const int steps = 720;
        for (int i = 0; i <= steps; ++i) {
            const double a = 2 * kPi * i / steps;
            // The radius swings between 0.24 and 1.0 of the layer's size, loops times per turn,
            // which gives that many petals.
            const double rho = radius * scale * (0.62 + 0.38 * std::cos(loops * a + phase));
            const QPointF q = centre + QPointF(std::cos(a), std::sin(a)) * rho;
            if (i == 0)
                path.moveTo(q);
            else
                path.lineTo(q);
        }
        p.drawPath(path);
    }
    p.restore();
}

void paintWaveRibbon(QPainter& p, const QRectF& area, const QColor& colour, int strands) {
    p.save();
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(colour, 0.8));
    // Two samples per pixel of width.
    const int steps = int(area.width() * 2);
    for (int k = 0; k < strands; ++k) {
        const double phase = 2 * kPi * k / strands;
        QPainterPath path;
        for (int i = 0; i <= steps; ++i) {
            const double t = double(i) / steps;
            // sin(πt) is 0 at both ends and 1 in the middle, so all strands meet at the ends; the
            // strands make 3.5 cycles across the width.
            const double envelope = std::sin(kPi * t);
            const double y = area.center().y() +
                             area.height() / 2 * envelope * std::sin(2 * kPi * 3.5 * t + phase);
            const QPointF q(area.left() + t * area.width(), y);
            if (i == 0)
                path.moveTo(q);
            else
                path.lineTo(q);
        }
        p.drawPath(path);
    }
    p.restore();
}

void paintWaveRing(QPainter& p, const QPointF& centre, qreal inner, qreal outer,
                   const QColor& colour, int strands, int waves, qreal penWidth) {
    p.save();
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(colour, penWidth));
    const double mid = (inner + outer) / 2;
    const double amp = (outer - inner) / 2;
    // At least 360 samples, and 24 per wave when there are more than 15 waves.
    const int steps = std::max(360, waves * 24);
    for (int k = 0; k < strands; ++k) {
        const double phase = 2 * kPi * k / strands;
        QPainterPath path;
        for (int i = 0; i <= steps; ++i) {
            const double a = 2 * kPi * i / steps;
            // The radius swings about the midpoint and touches both inner and outer. A whole
            // number of waves brings the end back to the start, and closeSubpath joins the last
            // sample to the first.
            const double rho = mid + amp * std::sin(waves * a + phase);
            const QPointF q = centre + QPointF(std::cos(a), std::sin(a)) * rho;
            if (i == 0)
                path.moveTo(q);
            else
                path.lineTo(q);
        }
        path.closeSubpath();
        p.drawPath(path);
    }
    p.restore();
}

// A framed rectangle with an inner line inset by 12 percent of the height, a lighter disc right of
// centre and a dark block at top left, all in shades of one colour.
void paintMiniNote(QPainter& p, const QRectF& area, const QColor& colour) {
    p.save();
    p.setPen(QPen(colour.darker(170), 1));
    p.setBrush(colour.lighter(150));
    p.drawRect(area);
    const qreal inset = area.height() * 0.12;
    const QRectF inner = area.adjusted(inset, inset, -inset, -inset);
    p.setPen(QPen(colour.darker(130), 0.8));
    p.setBrush(Qt::NoBrush);
    p.drawRect(inner);
    const qreal r = inner.height() * 0.36;
    p.setBrush(colour.lighter(175));
    p.drawEllipse(QPointF(inner.left() + inner.width() * 0.68, inner.center().y()), r, r);
    p.setPen(Qt::NoPen);
    p.setBrush(colour.darker(140));
    p.drawRect(QRectF(inner.left() + inset * 0.8, inner.top() + inset * 0.8, inner.width() * 0.3,
                      inner.height() * 0.22));
    p.restore();
}

void paintMiniCoin(QPainter& p, const QPointF& centre, qreal radius, const QColor& colour) {
    p.save();
    p.setPen(QPen(colour.darker(180), 1));
    // The gradient centre sits 0.35 of the radius up and left of the centre and reaches 1.4 radii,
    // so the coin is lightest towards its top left.
    QRadialGradient shine(centre - QPointF(radius, radius) * 0.35, radius * 1.4);
    shine.setColorAt(0, colour.lighter(140));
    shine.setColorAt(1, colour.darker(130));
    p.setBrush(shine);
    p.drawEllipse(centre, radius, radius);
    p.setPen(QPen(colour.darker(150), 0.8));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(centre, radius * 0.78, radius * 0.78);
    p.restore();
}

void paintCentredText(QPainter& p, const QString& text, const QFont& font, const QPointF& centre,
                      const QColor& fill, const QColor& halo, qreal haloWidth) {
    QPainterPath path;
    // addText puts the baseline at y = 0, so the path's bounding box, not the font metrics, gives
    // the centre of the ink; moving that centre onto centre ignores ascent and descent.
    path.addText(0, 0, font, text);
    const QRectF box = path.boundingRect();
    path.translate(centre - box.center());
    p.save();
    // The halo is the path filled and stroked with a pen twice haloWidth wide, because a stroke
    // spreads half its width to each side; round caps and joins keep its outline smooth. The
    // default transparent halo or zero width skips it.
    if (haloWidth > 0 && halo.alpha() > 0) {
        p.setPen(QPen(halo, haloWidth * 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(halo);
        p.drawPath(path);
    }
    // The fill goes on last, so the halo shows only around the letters.
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawPath(path);
    p.restore();
}

} // namespace art
