#pragma once
// A drawing surface: the printer and the preview picture box both answer these requests, so one
// drawing routine serves preview and paper. Coordinates are in the surface's current units.
#include <QColor>
#include <QImage>

namespace forms {

class Surface {
public:
    virtual ~Surface() = default;
    // The drawable size in the surface's units.
    virtual float ScaleWidth() = 0;
    virtual float ScaleHeight() = 0;
    // A straight line from (x1, y1) to (x2, y2) in the given colour.
    virtual void Line(float x1, float y1, float x2, float y2, QColor color) = 0;
    // The whole picture stretched to width x height, top left corner at (x, y).
    virtual void PaintPicture(const QImage& picture, float x, float y, float width,
                              float height) = 0;
};

} // namespace forms
