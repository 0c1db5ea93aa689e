// Engraving-style ornaments shared by notes, coins and the about box: guilloche bands, rosettes,
// wave ribbons, and small notes and coins as decoration.
#pragma once

#include <QColor>
#include <QPainter>
#include <QPointF>
#include <QRectF>

namespace art {

// `strands` phase-shifted waves that run once around the inside of `outer` within a band
// `bandWidth` wide, `wavelength` long each (rounded so the loop closes).
void paintGuillocheBand(QPainter& p, const QRectF& outer, qreal bandWidth, const QColor& colour,
                        qreal penWidth, int strands, qreal wavelength);

// A rosette of `loops` interlaced petals around `centre`.
void paintRosette(QPainter& p, const QPointF& centre, qreal radius, const QColor& colour, int loops,
                  qreal penWidth);

// Waves across `area`, thinning out towards both ends.
void paintWaveRibbon(QPainter& p, const QRectF& area, const QColor& colour, int strands);

// Closed ring of waves between two radii, for coin rims and medallions.
void paintWaveRing(QPainter& p, const QPointF& centre, qreal inner, qreal outer,
                   const QColor& colour, int strands, int waves, qreal penWidth);

// Little pictures of a note and a coin.
void paintMiniNote(QPainter& p, const QRectF& area, const QColor& colour);
void paintMiniCoin(QPainter& p, const QPointF& centre, qreal radius, const QColor& colour);

// Text centred (by its ink, not its baseline) on `centre`, drawn as a path so that it can carry
// a halo `haloWidth` pixels wide in the colour `halo`.
void paintCentredText(QPainter& p, const QString& text, const QFont& font, const QPointF& centre,
                      const QColor& fill, const QColor& halo = Qt::transparent,
                      qreal haloWidth = 0);

} // namespace art
