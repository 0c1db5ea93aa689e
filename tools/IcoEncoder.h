// Icon files written byte by byte: Qt's own writer only writes true-colour single-size icons.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>

namespace art {

// One picture of an icon file. `pixels` is Format_Indexed8 with 16 or 256 colours; `opaque` is
// the same size, and a pixel whose alpha there is below 128 becomes transparent (AND mask set).
// Transparent pixels are written with colour index 0, which should be black.
struct IconPicture {
    QImage pixels;
    QImage opaque;
};

// A complete .ico file with one directory entry per picture, in the given order.
QByteArray encodeIco(const QList<IconPicture>& pictures);

} // namespace art
