/*
 * Paints picture motifs in three inks (light, mid and dark) into a given area. Each function
 * brackets its work in save and restore, so the caller's transform, pen, brush and clip come back
 * unchanged. Four motifs are drawn on a 100 x 100 design grid that useGrid fits and centres in the
 * area. The harbour and countryside scenes instead fill the whole area in fractions of its width
 * and height and clip to it. Shading comes from hatch, which strokes parallel lines inside a
 * shape's clip, and from paintWaveRing.
 */
#include "NoteMotifs.h"

#include "Ornaments.h"

#include <QPainterPath>

#include <cmath>
#include <numbers>

namespace art {

namespace {

constexpr double kPi = std::numbers::pi;

// Maps a 100 x 100 design grid onto `area` (keeping the aspect ratio, centred).
void useGrid(QPainter& p, const QRectF& area) {
    // The shorter side sets the scale. For a 200 x 100 area, s = 1 and grid point (50, 50) lands
    // on the centre (100, 50), so the grid spans x 50 to 150.
    const qreal s = std::min(area.width(), area.height()) / 100.0;
    p.translate(area.center().x() - 50 * s, area.center().y() - 50 * s);
    p.scale(s, s);
}

// Parallel lines clipped to `shape`: the engraved shading of solid areas.
void hatch(QPainter& p, const QPainterPath& shape, const QColor& ink, qreal spacing, qreal angle) {
    p.save();
    // IntersectClip combines with any clip already set, so hatching inside the scenes also stays
    // within their area rectangle.
    p.setClipPath(shape, Qt::IntersectClip);
    // Lines are 35% of the spacing wide: spacing 2.0 gives 0.7-unit lines and 1.3-unit gaps.
    p.setPen(QPen(ink, spacing * 0.35));
    const QRectF box = shape.boundingRect();
    // The full diagonal is twice the distance from the box centre to any corner, so lines from
    // -reach to reach cover the box at any rotation.
    const qreal reach = std::hypot(box.width(), box.height());
    p.translate(box.center());
    p.rotate(angle);
    for (qreal d = -reach; d <= reach; d += spacing)
        p.drawLine(QPointF(-reach, d), QPointF(reach, d));
    p.restore();
}

} // namespace

void paintCameo(QPainter& p, const QRectF& area, const Inks& inks) {
    p.save();
    useGrid(p, area);
    // Oval frame with a wave ring.
    QPainterPath oval;
    // The oval serves three uses: the filled ground, the clip for its hatching, and the outline
    // stroked last over the head and crown.
    oval.addEllipse(QRectF(14, 4, 72, 92));
    p.setPen(Qt::NoPen);
    p.setBrush(inks.light.lighter(104));
    p.drawPath(oval);
    hatch(p, oval, QColor(inks.mid.red(), inks.mid.green(), inks.mid.blue(), 60), 2.2, 90);

    // A profile facing right, with a crown.
    QPainterPath head;
    // One closed path of cubic curves runs from the neck round the back of the head to the face
    // and chest. It is filled, outlined, then hatched at 35 degrees in the dark ink.
    head.moveTo(36, 86);
    head.cubicTo(36, 78, 40, 72, 38, 66); // back of the neck
    head.cubicTo(28, 60, 26, 44, 32, 34); // back of the head
    head.cubicTo(38, 24, 52, 22, 60, 28); // crown of the head
    head.cubicTo(64, 32, 65, 38, 65, 42); // forehead
    head.lineTo(70, 51);                  // nose
    head.lineTo(65, 53);
    head.cubicTo(67, 56, 65, 57, 64, 58); // lips
    head.cubicTo(66, 60, 64, 62, 63, 63);
    head.cubicTo(64, 66, 61, 68, 56, 68); // chin
    head.cubicTo(54, 72, 54, 76, 56, 80); // throat
    head.cubicTo(62, 84, 70, 86, 74, 92); // chest
    head.lineTo(30, 92);
    head.cubicTo(32, 90, 34, 88, 36, 86);
    head.closeSubpath();
    p.setBrush(inks.mid);
    p.setPen(QPen(inks.dark, 1.2));
    p.drawPath(head);
    hatch(p, head, inks.dark, 2.0, 35);
    // Hair.
    p.setPen(QPen(inks.light, 1.0));
    // Five open strands, each starting 3 units right of and 2 up from the last, are drawn in the
    // light ink over the hatching.
    for (int i = 0; i < 5; ++i) {
        QPainterPath curl;
        curl.moveTo(34 + i * 3, 62 - i * 2);
        curl.cubicTo(30 + i * 3, 52, 34 + i * 4, 40, 44 + i * 4, 32);
        p.drawPath(curl);
    }
    // Eye.
    p.setPen(QPen(inks.light, 1.2));
    p.drawLine(QPointF(57, 44), QPointF(61, 44));
    // Crown.
    QPainterPath crown;
    // A zigzag of three points, closed by a curve that dips along the brow. The gems drawn next
    // sit on the three tips.
    crown.moveTo(36, 30);
    crown.lineTo(34, 14);
    crown.lineTo(42, 22);
    crown.lineTo(48, 10);
    crown.lineTo(54, 21);
    crown.lineTo(62, 13);
    crown.lineTo(60, 29);
    crown.cubicTo(52, 25, 44, 25, 36, 30);
    crown.closeSubpath();
    p.setBrush(inks.light);
    p.setPen(QPen(inks.dark, 1.4));
    p.drawPath(crown);
    p.setBrush(inks.dark);
    for (const QPointF& gem : {QPointF(34, 14), QPointF(48, 10), QPointF(62, 13)})
        p.drawEllipse(gem, 2, 2);
    p.setPen(QPen(inks.dark, 2.2));
    p.setBrush(Qt::NoBrush);
    p.drawPath(oval);
    p.setPen(QPen(inks.dark, 0.8));
    p.drawEllipse(QRectF(17, 7, 66, 86));
    p.restore();
}

void paintTemple(QPainter& p, const QRectF& area, const Inks& inks) {
    p.save();
    useGrid(p, area);
    p.setPen(QPen(inks.dark, 1.2));
    // Sun rays behind the building.
    for (int i = 0; i < 24; ++i) {
        // a runs from pi to 2 pi in 23 steps, where sin is never positive, so all 24 rays fan
        // upward from (50, 40).
        const double a = kPi + kPi * i / 23;
        p.setPen(QPen(inks.mid, 0.8));
        p.drawLine(QPointF(50, 40), QPointF(50 + 52 * std::cos(a), 40 + 40 * std::sin(a)));
    }
    // Pediment.
    QPainterPath roof;
    roof.moveTo(10, 34);
    roof.lineTo(50, 14);
    roof.lineTo(90, 34);
    roof.closeSubpath();
    p.setPen(QPen(inks.dark, 1.4));
    p.setBrush(inks.light);
    p.drawPath(roof);
    // hatch restores the dark 1.4 pen and light brush, so the frieze below is drawn with them.
    hatch(p, roof, inks.mid, 2.4, 0);
    p.drawRect(QRectF(12, 34, 76, 6));
    // Columns with fluting.
    for (int i = 0; i < 6; ++i) {
        // Six columns 8 units wide at a 13-unit pitch. Two flute lines at 2.7 and 5.3 split each
        // one roughly into thirds.
        const QRectF column(16 + i * 13, 40, 8, 40);
        p.setBrush(inks.light);
        p.setPen(QPen(inks.dark, 1.2));
        p.drawRect(column);
        p.setPen(QPen(inks.mid, 0.8));
        p.drawLine(QPointF(column.left() + 2.7, 42), QPointF(column.left() + 2.7, 78));
        p.drawLine(QPointF(column.left() + 5.3, 42), QPointF(column.left() + 5.3, 78));
    }
    // Steps.
    p.setPen(QPen(inks.dark, 1.2));
    p.setBrush(inks.mid);
    p.drawRect(QRectF(10, 80, 80, 5));
    p.drawRect(QRectF(6, 85, 88, 5));
    p.drawRect(QRectF(2, 90, 96, 5));
    p.restore();
}

void paintCompassRose(QPainter& p, const QRectF& area, const Inks& inks) {
    p.save();
    useGrid(p, area);
    const QPointF c(50, 50);
    p.setPen(Qt::NoPen);
    p.setBrush(inks.light.lighter(104));
    p.drawEllipse(c, 47, 47);
    // The outlines at radius 47 and 37.5 are stroked after paintWaveRing, so they lie over
    // whatever it draws.
    paintWaveRing(p, c, 38, 47, inks.mid, 3, 36, 0.7);
    p.setPen(QPen(inks.dark, 1.2));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(c, 47, 47);
    p.drawEllipse(c, 37.5, 37.5);
    // Eight points: long ones to the winds, short ones between; each half dark, half light.
    for (int i = 0; i < 8; ++i) {
        // a starts straight up at -pi/2 and steps an eighth of a turn clockwise on screen. Even i
        // are the four long points (36 long, 7 wide) and odd i the short ones (24 long, 5 wide).
        const double a = -kPi / 2 + i * kPi / 4;
        const double len = i % 2 ? 24 : 36;
        const double w = i % 2 ? 5 : 7;
        const QPointF tip = c + QPointF(std::cos(a), std::sin(a)) * len;
        // side is perpendicular to the point and half its base. For i = 0, side ≈ (7, 0), so the
        // dark triangle is the half on the right.
        const QPointF side(std::cos(a + kPi / 2) * w, std::sin(a + kPi / 2) * w);
        QPainterPath left, right;
        left.moveTo(c);
        left.lineTo(c + side);
        left.lineTo(tip);
        left.closeSubpath();
        right.moveTo(c);
        right.lineTo(c - side);
        right.lineTo(tip);
        right.closeSubpath();
        p.setPen(QPen(inks.dark, 0.8));
        p.setBrush(inks.dark);
        p.drawPath(left);
        p.setBrush(inks.light);
        p.drawPath(right);
    }
    p.setBrush(inks.mid);
    p.drawEllipse(c, 4, 4);
    p.restore();
}

void paintHarbour(QPainter& p, const QRectF& area, const Inks& inks) {
    p.save();
    p.translate(area.topLeft());
    const qreal w = area.width(), h = area.height();
    p.setClipRect(QRectF(0, 0, w, h));
    // Sky with the sun low over the sea.
    p.setPen(Qt::NoPen);
    p.setBrush(inks.light.lighter(104));
    p.drawRect(QRectF(0, 0, w, h));
    p.setPen(QPen(inks.mid, 1));
    // 18 rays of length w fan upward from the sun's centre at (0.3w, 0.62h), pi/17 apart. The disc
    // drawn next covers their inner ends.
    for (int i = 0; i < 18; ++i) {
        const double a = kPi + kPi * i / 17;
        p.drawLine(QPointF(w * 0.3, h * 0.62),
                   QPointF(w * 0.3 + w * std::cos(a), h * 0.62 + w * std::sin(a)));
    }
    p.setBrush(inks.light);
    p.setPen(QPen(inks.dark, 1.5));
    p.drawEllipse(QPointF(w * 0.3, h * 0.62), h * 0.16, h * 0.16);
    // Waves in rows.
    for (int row = 0; row < 6; ++row) {
        QPainterPath wave;
        // Each row lies 0.07h below the last and is closed down to the bottom edge, so later rows
        // cover the lower part of earlier ones.
        const qreal y = h * 0.62 + row * h * 0.07;
        wave.moveTo(0, h);
        wave.lineTo(0, y);
        const int n = 14;
        for (int i = 0; i < n; ++i) {
            // With w = 140 and n = 14 a crest is 10 wide: x0 starts at -5 on even rows and at 0 on
            // odd rows, offsetting the crests by half.
            const qreal x0 = w * i / n + (row % 2) * w / n / 2 - w / n / 2;
            wave.cubicTo(x0 + w / n * 0.3, y - h * 0.04, x0 + w / n * 0.7, y - h * 0.04, x0 + w / n,
                         y);
        }
        wave.lineTo(w + w / n, h);
        wave.closeSubpath();
        p.setBrush(row % 2 ? inks.mid : inks.light);
        p.setPen(QPen(inks.dark, 1.1));
        p.drawPath(wave);
    }
    // Lighthouse on a rock.
    const qreal lx = w * 0.8;
    // The stripes are clipped to the tapered tower in a nested save, so they follow its sides and
    // the clip ends before the gallery, lantern and cap.
    QPainterPath rock;
    rock.moveTo(lx - w * 0.14, h);
    rock.cubicTo(lx - w * 0.1, h * 0.7, lx + w * 0.08, h * 0.68, lx + w * 0.18, h);
    p.setBrush(inks.dark);
    p.drawPath(rock);
    QPainterPath tower;
    tower.moveTo(lx - w * 0.045, h * 0.76);
    tower.lineTo(lx - w * 0.03, h * 0.25);
    tower.lineTo(lx + w * 0.03, h * 0.25);
    tower.lineTo(lx + w * 0.045, h * 0.76);
    tower.closeSubpath();
    p.setBrush(inks.light);
    p.drawPath(tower);
    p.save();
    p.setClipPath(tower);
    p.setPen(Qt::NoPen);
    p.setBrush(inks.mid);
    for (int i = 0; i < 3; ++i)
        p.drawRect(QRectF(lx - w * 0.06, h * (0.32 + i * 0.16), w * 0.12, h * 0.07));
    p.restore();
    p.setBrush(inks.dark);
    p.drawRect(QRectF(lx - w * 0.04, h * 0.2, w * 0.08, h * 0.05));
    p.setBrush(inks.light);
    p.drawRect(QRectF(lx - w * 0.025, h * 0.11, w * 0.05, h * 0.09));
    QPainterPath cap;
    cap.moveTo(lx - w * 0.035, h * 0.11);
    cap.lineTo(lx, h * 0.04);
    cap.lineTo(lx + w * 0.035, h * 0.11);
    cap.closeSubpath();
    p.setBrush(inks.dark);
    p.drawPath(cap);
    // Beams of light.
    p.setPen(QPen(inks.mid, 1.2));
    // Three beams on each side, ending at heights 0.04h, 0.1h and 0.16h.
    for (int i = -1; i <= 1; ++i) {
        p.drawLine(QPointF(lx - w * 0.05, h * 0.155), QPointF(lx - w * 0.25, h * (0.1 + i * 0.06)));
        p.drawLine(QPointF(lx + w * 0.05, h * 0.155), QPointF(lx + w * 0.2, h * (0.1 + i * 0.06)));
    }
    // A sailing boat.
    const qreal bx = w * 0.5, by = h * 0.74;
    QPainterPath hull;
    hull.moveTo(bx - w * 0.09, by);
    hull.lineTo(bx + w * 0.09, by);
    hull.lineTo(bx + w * 0.06, by + h * 0.06);
    hull.lineTo(bx - w * 0.06, by + h * 0.06);
    hull.closeSubpath();
    p.setPen(QPen(inks.dark, 1.2));
    p.setBrush(inks.dark);
    p.drawPath(hull);
    p.drawLine(QPointF(bx, by), QPointF(bx, by - h * 0.4));
    QPainterPath sail1, sail2;
    sail1.moveTo(bx - w * 0.005, by - h * 0.38);
    sail1.lineTo(bx - w * 0.005, by - h * 0.03);
    sail1.lineTo(bx - w * 0.08, by - h * 0.03);
    sail1.closeSubpath();
    sail2.moveTo(bx + w * 0.005, by - h * 0.34);
    sail2.lineTo(bx + w * 0.005, by - h * 0.03);
    sail2.lineTo(bx + w * 0.065, by - h * 0.03);
    sail2.closeSubpath();
    p.setBrush(inks.light);
    p.drawPath(sail1);
    p.setBrush(inks.mid);
    p.drawPath(sail2);
    p.restore();
}

void paintSunFace(QPainter& p, const QRectF& area, const Inks& inks) {
    p.save();
    useGrid(p, area);
    const QPointF c(50, 50);
    // Wavy rays.
    QPainterPath rays;
    // 129 samples round a circle, the last equal to the first. r swells from 38 to 48 wherever
    // |cos(8a)| is 1, which happens 16 times a turn, and the cube sharpens each swell. At a = 0, r
    // = 48; at a = pi/16, r = 38.
    const int n = 16;
    for (int i = 0; i <= n * 8; ++i) {
        const double a = 2 * kPi * i / (n * 8);
        const double r = 38 + 10 * std::pow(std::abs(std::cos(n / 2.0 * a)), 3);
        const QPointF q = c + QPointF(std::cos(a), std::sin(a)) * r;
        if (i == 0)
            rays.moveTo(q);
        else
            rays.lineTo(q);
    }
    rays.closeSubpath();
    p.setPen(QPen(inks.dark, 1.4));
    p.setBrush(inks.mid);
    p.drawPath(rays);
    p.setBrush(inks.light);
    // The filled ray outline is solid to its centre, so this disc paints the face ground over its
    // middle.
    p.drawEllipse(c, 31, 31);
    paintWaveRing(p, c, 26, 30, inks.mid, 2, 24, 0.8);
    // A friendly face.
    p.setBrush(inks.dark);
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(40, 44), 3.6, 4.6);
    p.drawEllipse(QPointF(60, 44), 3.6, 4.6);
    p.setBrush(inks.light);
    p.drawEllipse(QPointF(41, 42.5), 1.2, 1.4);
    p.drawEllipse(QPointF(61, 42.5), 1.2, 1.4);
    p.setBrush(QColor(inks.mid.red(), inks.mid.green(), inks.mid.blue(), 140));
    p.drawEllipse(QPointF(33, 56), 5, 3.4);
    p.drawEllipse(QPointF(67, 56), 5, 3.4);
    QPainterPath smile;
    smile.moveTo(38, 58);
    smile.cubicTo(43, 68, 57, 68, 62, 58);
    // Round caps soften the ends of the open curve, and NoBrush keeps it from being filled.
    p.setPen(QPen(inks.dark, 2.6, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawPath(smile);
    p.restore();
}

void paintCountryside(QPainter& p, const QRectF& area, const Inks& inks) {
    p.save();
    p.translate(area.topLeft());
    const qreal w = area.width(), h = area.height();
    p.setClipRect(QRectF(0, 0, w, h));
    p.setPen(Qt::NoPen);
    p.setBrush(inks.light.lighter(104));
    p.drawRect(QRectF(0, 0, w, h));
    // Clouds and sun.
    p.setPen(QPen(inks.dark, 1.2));
    p.setBrush(inks.mid);
    p.drawEllipse(QPointF(w * 0.82, h * 0.2), h * 0.1, h * 0.1);
    p.setBrush(inks.light);
    for (const QPointF& puff : {QPointF(0.16, 0.18), QPointF(0.22, 0.14), QPointF(0.28, 0.19),
                                QPointF(0.5, 0.12), QPointF(0.55, 0.09), QPointF(0.6, 0.13)}) {
        p.drawEllipse(QPointF(w * puff.x(), h * puff.y()), h * 0.07, h * 0.06);
    }
    // Rolling hills, far to near.
    for (int layer = 0; layer < 3; ++layer) {
        QPainterPath hill;
        // Bases at 0.5h, 0.65h and 0.8h. Each hill is a sine of amplitude 0.08h sampled at 61
        // points, with 1.2, 1.6 and 2.0 periods across the width and a phase shift of 1.7 per
        // layer.
        const qreal base = h * (0.5 + layer * 0.15);
        hill.moveTo(0, h);
        for (int i = 0; i <= 60; ++i) {
            const qreal x = w * i / 60;
            const qreal y =
                base -
                h * 0.08 * std::sin(2 * kPi * (i / 60.0 * (1.2 + layer * 0.4)) + layer * 1.7);
            hill.lineTo(x, y);
        }
        hill.lineTo(w, h);
        hill.closeSubpath();
        p.setPen(QPen(inks.dark, 1.1));
        p.setBrush(layer == 1 ? inks.mid : inks.light);
        p.drawPath(hill);
        // Only the first and last hills are hatched, at -20 and 30 degrees; the middle one stays
        // plain mid ink.
        if (layer != 1)
            hatch(p, hill, inks.mid, 3.0, -20 + layer * 25);
    }
    // A house with a red roof.
    const qreal hx = w * 0.22, hy = h * 0.62;
    // Drawn after the hills so the house stands over them. The roof overhangs the 0.14w wall by
    // 0.02w on each side.
    p.setPen(QPen(inks.dark, 1.2));
    p.setBrush(inks.light);
    p.drawRect(QRectF(hx, hy, w * 0.14, h * 0.16));
    QPainterPath roof;
    roof.moveTo(hx - w * 0.02, hy);
    roof.lineTo(hx + w * 0.07, hy - h * 0.12);
    roof.lineTo(hx + w * 0.16, hy);
    roof.closeSubpath();
    p.setBrush(inks.dark);
    p.drawPath(roof);
    p.setBrush(inks.mid);
    p.drawRect(QRectF(hx + w * 0.02, hy + h * 0.05, w * 0.035, h * 0.11));
    p.drawRect(QRectF(hx + w * 0.08, hy + h * 0.04, w * 0.04, h * 0.05));
    // A round tree.
    const qreal tx = w * 0.66, ty = h * 0.5;
    // The trunk comes first, then the crown over its top, then four light apples offset from the
    // trunk top in fractions of w and h.
    p.setBrush(inks.dark);
    p.drawRect(QRectF(tx - w * 0.012, ty, w * 0.024, h * 0.22));
    p.setBrush(inks.mid);
    p.drawEllipse(QPointF(tx, ty - h * 0.04), w * 0.08, h * 0.17);
    p.setBrush(inks.light);
    for (const QPointF& apple :
         {QPointF(-0.03, -0.1), QPointF(0.03, -0.02), QPointF(-0.02, 0.05), QPointF(0.04, -0.12)}) {
        p.drawEllipse(QPointF(tx + w * apple.x(), ty + h * apple.y()), h * 0.022, h * 0.022);
    }
    p.restore();
}

} // namespace art
