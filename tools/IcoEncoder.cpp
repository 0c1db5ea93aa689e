/*
 * Writes a multi-picture icon file. encodeIco checks each picture, picks 4 or 8 bits per pixel
 * from its palette size and has encodeDib build the bitmap. It then writes the 6-byte header, one
 * 16-byte directory entry per picture and the bitmaps in the same order. Each bitmap is an info
 * header with doubled height, a full palette, the colour-index rows and then the 1-bit mask rows,
 * bottom row first.
 */
#include "IcoEncoder.h"

#include "LittleEndian.h"

#include <stdexcept>

namespace art {

namespace {

QByteArray encodeDib(const IconPicture& picture, int bits) {
    const QImage& px = picture.pixels;
    const QImage mask = picture.opaque.convertToFormat(QImage::Format_ARGB32);
    const int w = px.width();
    const int h = px.height();
    const int colours = 1 << bits;
    // Rows are padded to whole 32-bit words: 16 pixels at 4 bits give an 8-byte colour row and a
    // 4-byte mask row.
    const int xorStride = ((w * bits + 31) / 32) * 4;
    const int andStride = ((w + 31) / 32) * 4;

    QByteArray xorBits;
    QByteArray andBits;
    for (int y = h - 1; y >= 0; --y) {
        QByteArray xorRow(xorStride, char(0));
        QByteArray andRow(andStride, char(0));
        const uchar* src = px.constScanLine(y);
        for (int x = 0; x < w; ++x) {
            const bool transparent = qAlpha(mask.pixel(x, y)) < 128;
            const uchar index = transparent ? 0 : src[x];
            // At 4 bits the even pixel takes the high nibble and the odd pixel the low one.
            if (bits == 8)
                xorRow[x] = char(index);
            else
                xorRow[x / 2] = char(uchar(xorRow[x / 2]) | (x % 2 ? index : index << 4));
            // The leftmost pixel of each mask byte is bit 7.
            if (transparent)
                andRow[x / 8] = char(uchar(andRow[x / 8]) | (0x80 >> (x % 8)));
        }
        xorBits.append(xorRow);
        andBits.append(andRow);
    }

    QByteArray dib;
    // The header's height counts both masks, as icon bitmaps do.
    putInfoHeader(dib, w, 2 * h, bits, 0, quint32(xorBits.size() + andBits.size()), 0, 0, 0);
    putPalette(dib, px.colorTable(), colours);
    dib.append(xorBits);
    dib.append(andBits);
    return dib;
}

} // namespace

QByteArray encodeIco(const QList<IconPicture>& pictures) {
    QList<QByteArray> dibs;
    QList<int> bitCounts;
    for (const IconPicture& p : pictures) {
        if (p.pixels.format() != QImage::Format_Indexed8 || p.pixels.colorCount() > 256 ||
            p.pixels.width() > 256 || p.pixels.height() > 256 || p.opaque.size() != p.pixels.size())
            throw std::invalid_argument("icon encoder: picture must be paletted, at most 256 px");
        const int bits = p.pixels.colorCount() <= 16 ? 4 : 8;
        bitCounts.append(bits);
        dibs.append(encodeDib(p, bits));
    }

    QByteArray out;
    putU16(out, 0);
    putU16(out, 1); // icon, not cursor
    putU16(out, quint16(pictures.size()));
    // Bitmaps start after the header and all entries: with two pictures, the first begins at byte
    // 38.
    quint32 offset = 6 + 16 * quint32(pictures.size());
    for (int i = 0; i < pictures.size(); ++i) {
        const QImage& px = pictures[i].pixels;
        // The size field is one byte, so 256 is stored as 0.
        out.append(char(px.width() == 256 ? 0 : px.width()));
        out.append(char(px.height() == 256 ? 0 : px.height()));
        out.append(char(bitCounts[i] == 4 ? 16 : 0)); // 0 means 256 or more colours
        out.append(char(0));
        putU16(out, 1);
        putU16(out, quint16(bitCounts[i]));
        putU32(out, quint32(dibs[i].size()));
        putU32(out, offset);
        offset += quint32(dibs[i].size());
    }
    for (const QByteArray& dib : dibs)
        out.append(dib);
    return out;
}

} // namespace art
