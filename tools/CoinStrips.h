// The two coin strips: eight coins side by side, front faces and back faces.
#pragma once

#include <QImage>

namespace art {

constexpr int kCoinStripWidth = 1170;
constexpr int kCoinStripHeight = 176;

// Side 0 shows the fronts from the smallest value to the largest; side 1 the backs of the same
// coins in reverse order, so a strip cut out and folded puts each coin's back behind its front.
QImage drawCoinStrip(int side);

} // namespace art
