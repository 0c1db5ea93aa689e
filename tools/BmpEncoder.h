// Windows bitmap files written byte by byte: Qt's own writer knows neither 4-bit pictures nor
// run-length encoding.
#pragma once

#include <QByteArray>
#include <QImage>

namespace art {

enum class BmpCompression : quint32 {
    None = 0, // BI_RGB
    Rle8 = 1, // BI_RLE8, 256-colour pictures only
    Rle4 = 2, // BI_RLE4, 16-colour pictures only
};

// The run-length data of one paletted picture, bottom row first, each row closed by an
// end-of-line code and the whole closed by an end-of-bitmap code.
QByteArray encodeRle8(const QImage& indexed);
QByteArray encodeRle4(const QImage& indexed);

// A complete .bmp file. `indexed` is Format_Indexed8 with 16 colours (4 bits per pixel) or up to
// 256 colours (8 bits per pixel); the colour table is written in full.
QByteArray encodeBmp(const QImage& indexed, BmpCompression compression);

} // namespace art
