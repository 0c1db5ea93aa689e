// Little-endian fields and the device-independent bitmap header shared by .bmp and .ico files.
#pragma once

#include <QByteArray>
#include <QList>
#include <QRgb>

namespace art {

// Low byte first: 0x1234 appends 0x34, then 0x12.
inline void putU16(QByteArray& out, quint16 v) {
    out.append(char(v & 0xff));
    out.append(char(v >> 8));
}

// Low half first, so 0x12345678 becomes the bytes 78 56 34 12.
inline void putU32(QByteArray& out, quint32 v) {
    putU16(out, quint16(v & 0xffff));
    putU16(out, quint16(v >> 16));
}

// BITMAPINFOHEADER (40 bytes).
inline void putInfoHeader(QByteArray& out, int width, int height, int bits, quint32 compression,
                          quint32 imageSize, quint32 coloursUsed, int dotsPerMeterX,
                          int dotsPerMeterY) {
    // Fields in header order: size, width, height, one plane, bit count, compression, image size,
    // the two resolutions, colours used, then important colours as 0.
    putU32(out, 40);
    putU32(out, quint32(width));
    putU32(out, quint32(height));
    putU16(out, 1);
    putU16(out, quint16(bits));
    putU32(out, compression);
    putU32(out, imageSize);
    putU32(out, quint32(dotsPerMeterX));
    putU32(out, quint32(dotsPerMeterY));
    putU32(out, coloursUsed);
    putU32(out, 0);
}

// RGBQUAD entries, padded with black to `entries`.
inline void putPalette(QByteArray& out, const QList<QRgb>& colours, int entries) {
    for (int i = 0; i < entries; ++i) {
        // Entries past the list are 0, which is black. Each entry is written blue, green, red,
        // then a zero byte.
        const QRgb c = i < colours.size() ? colours[i] : 0;
        out.append(char(qBlue(c)));
        out.append(char(qGreen(c)));
        out.append(char(qRed(c)));
        out.append(char(0));
    }
}

} // namespace art
