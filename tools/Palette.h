// Turning a drawn true-colour picture into a paletted one of a given colour count.
#pragma once

#include <QImage>
#include <QList>

namespace art {

// Maps every pixel to the nearest palette colour (no dithering, so flat areas stay flat and
// run-length encoding stays short). Alpha is ignored. The result is Format_Indexed8 whose colour
// table is exactly `palette`.
QImage toIndexed(const QImage& picture, const QList<QRgb>& palette);

// A palette of `count` colours for `picture`: its own colours when it has no more than `count`,
// else chosen by median cut. Padded with black to exactly `count` entries.
QList<QRgb> paletteFor(const QImage& picture, int count);

} // namespace art
