// Progressive JPEG files at a stated resolution.
#pragma once

#include <QByteArray>
#include <QImage>

namespace art {

// Encodes `picture` as a progressive JPEG whose JFIF header states `dotsPerInch` in dots per
// inch. The picture is written in colour (three components) whatever its content.
QByteArray encodeProgressiveJpeg(const QImage& picture, int dotsPerInch, int quality);

} // namespace art
