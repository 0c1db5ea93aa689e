/*
 * Paints one of three flags into any rectangle. paintFlag switches on the Flag value and hands the
 * area to one painter function per flag; a value outside the three cases paints nothing. The
 * striped flags fill bands in the area's own coordinates. The United Kingdom flag is drawn on a 60
 * x 30 grid, stretched to the area between save and restore. paintSpanish leaves no pen and its
 * last brush set on the painter.
 */
#include "Flags.h"

#include <QPainterPath>
#include <QPolygonF>

#include <cmath>

namespace art {

namespace {

void paintGerman(QPainter& p, const QRectF& r) {
    const qreal h = r.height() / 3;
    p.fillRect(QRectF(r.left(), r.top(), r.width(), h), QColor(0, 0, 0));
    p.fillRect(QRectF(r.left(), r.top() + h, r.width(), h), QColor(221, 0, 0));
    // The last band takes the remainder r.height() - 2h, so its bottom edge lands on r.bottom()
    // whatever rounding h carries.
    p.fillRect(QRectF(r.left(), r.top() + 2 * h, r.width(), r.height() - 2 * h),
               QColor(255, 206, 0));
}

void paintUnitedKingdom(QPainter& p, const QRectF& r) {
    const QColor blue(1, 33, 105), red(200, 16, 46), white(255, 255, 255);
    // Drawn on the flag's own 60 x 30 grid and stretched to the area.
    p.save();
    p.translate(r.topLeft());
    // The scale differs per axis, so an area that is not 2:1 stretches the flag rather than
    // cropping it; the clip trims the wide pens at the area's edges.
    p.scale(r.width() / 60.0, r.height() / 30.0);
    p.setClipRect(QRectF(0, 0, 60, 30));
    p.fillRect(QRectF(0, 0, 60, 30), blue);
    const QPointF centre(30, 15);
    const QPointF corners[4] = {{0, 0}, {60, 0}, {60, 30}, {0, 30}};
    p.setPen(QPen(white, 6, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(corners[0], corners[2]);
    p.drawLine(corners[1], corners[3]);
    // The thin red diagonals are counterchanged: each arm's red lies on one side of its centre.
    for (const QPointF& corner : corners) {
        const QPointF v = corner - centre;
        const qreal len = std::hypot(v.x(), v.y());
        // For the corner (60, 0), v = (30, -15), len ≈ 33.54 and side ≈ (-0.447, -0.894). Every
        // arm is turned the same way, so opposite bands mirror each other through the centre.
        const QPointF side = QPointF(v.y(), -v.x()) / len; // turned a quarter, same sense for all
        QPolygonF band;
        band << centre << corner << corner + side * 2 << centre + side * 2;
        p.setPen(Qt::NoPen);
        p.setBrush(red);
        p.drawPolygon(band);
    }
    // The upright cross is painted last so it covers where the diagonals meet: first a 10-unit
    // white band, then the 6-unit red one inside it.
    p.fillRect(QRectF(25, 0, 10, 30), white);
    p.fillRect(QRectF(0, 10, 60, 10), white);
    p.fillRect(QRectF(27, 0, 6, 30), red);
    p.fillRect(QRectF(0, 12, 60, 6), red);
    p.restore();
}

void paintSpanish(QPainter& p, const QRectF& r) {
    const QColor red(198, 11, 30), yellow(255, 196, 0);
    const qreal h = r.height() / 4;
    p.fillRect(r, red);
    p.fillRect(QRectF(r.left(), r.top() + h, r.width(), 2 * h), yellow);
    // A simplified coat of arms towards the hoist: crown over a red and gold shield.
    const qreal u = r.height() / 20;
    // u is a twentieth of the height: in a 30 x 20 area at the origin u = 1, and the shield is 4.2
    // x 5.4 at (6.6, 7.2).
    const QRectF shield(r.left() + r.width() * 0.22, r.top() + 7.2 * u, 4.2 * u, 5.4 * u);
    QPainterPath path;
    path.moveTo(shield.topLeft());
    path.lineTo(shield.topRight());
    // Straight sides run down to 60% of the height, then two quadratic curves meet at the bottom
    // centre.
    path.lineTo(shield.right(), shield.top() + shield.height() * 0.6);
    path.quadTo(shield.right(), shield.bottom(), shield.center().x(), shield.bottom());
    path.quadTo(shield.left(), shield.bottom(), shield.left(),
                shield.top() + shield.height() * 0.6);
    path.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(173, 21, 25));
    p.drawPath(path);
    p.setBrush(QColor(250, 230, 170));
    p.drawRect(QRectF(shield.center().x(), shield.top(), shield.width() / 2, shield.height() / 2));
    p.setBrush(QColor(160, 120, 20));
    p.drawRect(
        QRectF(shield.left() - 0.4 * u, shield.top() - 1.4 * u, shield.width() + 0.8 * u, 1.2 * u));
    p.drawRect(QRectF(shield.left() - 1.6 * u, shield.top(), 0.9 * u, shield.height()));
    p.drawRect(QRectF(shield.right() + 0.7 * u, shield.top(), 0.9 * u, shield.height()));
}

} // namespace

void paintFlag(QPainter& p, Flag flag, const QRectF& area) {
    switch (flag) {
    case Flag::German:
        paintGerman(p, area);
        break;
    case Flag::UnitedKingdom:
        paintUnitedKingdom(p, area);
        break;
    case Flag::Spanish:
        paintSpanish(p, area);
        break;
    }
}

} // namespace art
