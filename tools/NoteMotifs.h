// The pictures in the middle of the notes. Each draws into `area` in the given ink colour;
// `light` is the paper colour it sits on.
#pragma once

#include <QColor>
#include <QPainter>
#include <QRectF>

namespace art {

struct Inks {
    QColor dark;  // lines and solid shapes
    QColor mid;   // fills
    QColor light; // paper
};

void paintCameo(QPainter& p, const QRectF& area, const Inks& inks);  // crowned profile
void paintTemple(QPainter& p, const QRectF& area, const Inks& inks); // columns and steps
void paintCompassRose(QPainter& p, const QRectF& area, const Inks& inks);
void paintHarbour(QPainter& p, const QRectF& area, const Inks& inks); // lighthouse, boat, waves
void paintSunFace(QPainter& p, const QRectF& area, const Inks& inks);
void paintCountryside(QPainter& p, const QRectF& area, const Inks& inks); // hills, tree, house

} // namespace art
