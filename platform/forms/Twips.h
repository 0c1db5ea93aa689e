#pragma once
// Forms are designed in twips (1/1440 inch), 15 to the pixel; Qt places widgets in pixels.
#include "platform/runtime/Numbers.h"

#include <QRect>

namespace forms {

constexpr double TwipsPerPixel = 15.0;

// Whole pixels, a half going to the even neighbour.
inline int px(double twips) {
    return rt::CLng(twips / TwipsPerPixel);
}
inline double twips(int pixels) {
    return pixels * TwipsPerPixel;
}
inline QRect twipsRect(double left, double top, double width, double height) {
    return QRect(px(left), px(top), px(width), px(height));
}

} // namespace forms
