#pragma once
// The main window's layout arithmetic, as functions of what one layout reads. Positions and
// sizes are fractional pixels; toPixels makes whole pixels of them.
#include <QPoint>
#include <QRect>
#include <cstdint>
#include <vector>

namespace layout {

struct Box {
    double left = 0, top = 0, width = 0, height = 0;
};

// The tool strip along the right edge of an inner area W x H, 15 % wider than the print button
// of width B and reaching 6 pixels below the inner bottom edge.
Box toolStrip(double W, double H, double B);
// The top of tool button `index` whose height is h.
double toolButtonTop(int16_t index, double h);
// Height over width of the whole sheet: printable area plus margins (millimetres).
float sheetRatio(double PW, double PH, int16_t ML, int16_t MR, int16_t MT, int16_t MB);
// The preview page: its size follows the inner height alone, W places its left edge.
Box page(double W, double H, float r);
// The selection frame's top left corner beside the page (whole pixels as the page lies).
QPointF selectionFrame(const QRect& page);
// Whole pixels: each of left, top, width and height to the nearest whole number, a half to the
// even neighbour (the program's integer conversion).
QRect toPixels(const Box& box);
// Tile positions covering 0..screenWidth x 0..screenHeight, a bound equal to a position included;
// rows outside, columns inside. A tile without size gives none.
std::vector<QPoint> backgroundTiles(int screenWidth, int screenHeight, int tileWidth,
                                    int tileHeight);

} // namespace layout
