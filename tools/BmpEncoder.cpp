/*
 * Turns a paletted QImage into the bytes of a .bmp file. encodeBmp checks the palette and picks 4
 * or 8 bits per pixel from its size. It takes the pixel data from encodeRle8 or encodeRle4, which
 * share encodeRows for finding runs and literal groups, or writes plain rows padded to whole
 * 32-bit words. It then puts the file header, the info header and the palette in front of that
 * data.
 */
#include "BmpEncoder.h"

#include "LittleEndian.h"

#include <stdexcept>

namespace art {

namespace {

// How many equal pixels start at x (at most `limit`).
int runAt(const uchar* row, int x, int width, int limit) {
    // Always at least 1. For a row 5 5 5 7 at x = 0 with limit 255 it returns 3.
    int n = 1;
    while (x + n < width && n < limit && row[x + n] == row[x])
        ++n;
    return n;
}

// Shared shape of both run-length codes: runs of three or more equal pixels are encoded, pixels
// in between go out as absolute groups (which need at least three pixels; shorter leftovers
// become runs of one or two).
template <typename EmitRun, typename EmitAbsolute>
void encodeRows(const QImage& indexed, QByteArray& out, EmitRun emitRun,
                EmitAbsolute emitAbsolute) {
    const int width = indexed.width();
    for (int y = indexed.height() - 1; y >= 0; --y) {
        const uchar* row = indexed.constScanLine(y);
        int x = 0;
        while (x < width) {
            // Capped at 255 because the count travels in a single byte.
            const int run = runAt(row, x, width, 255);
            if (run >= 3) {
                emitRun(row[x], run);
                x += run;
                continue;
            }
            // The literal stretch grows until a run of three starts, and probing with limit 3 is
            // enough to decide that. For a row A B A A A, positions 0 and 1 join the stretch and
            // position 2 starts a run, so literal is 2, both pixels go out as runs of one, and the
            // next pass emits the run of three.
            int end = x;
            while (end < width && end - x < 255 && runAt(row, end, width, 3) < 3)
                ++end;
            const int literal = end - x;
            // In the BMP run-length format, absolute counts 0, 1 and 2 are the escape codes for
            // end of line, end of bitmap and delta, so shorter groups cannot be absolute.
            if (literal >= 3) {
                emitAbsolute(row + x, literal);
            } else {
                for (int i = 0; i < literal; ++i)
                    emitRun(row[x + i], 1);
            }
            x = end;
        }
        out.append(char(0));
        out.append(char(y == 0 ? 1 : 0)); // end of bitmap after the top row, else end of line
    }
}

void requireIndexed(const QImage& indexed, int maxColours) {
    if (indexed.format() != QImage::Format_Indexed8 || indexed.colorCount() > maxColours)
        throw std::invalid_argument(
            "bitmap encoder: picture is not paletted with few enough colours");
}

} // namespace

QByteArray encodeRle8(const QImage& indexed) {
    requireIndexed(indexed, 256);
    QByteArray out;
    encodeRows(
        indexed, out,
        [&](uchar index, int count) {
            out.append(char(count));
            out.append(char(index));
        },
        [&](const uchar* pixels, int count) {
            out.append(char(0));
            out.append(char(count));
            out.append(reinterpret_cast<const char*>(pixels), count);
            if (count % 2)
                out.append(char(0)); // groups end on a 16-bit boundary
        });
    return out;
}

QByteArray encodeRle4(const QImage& indexed) {
    requireIndexed(indexed, 16);
    QByteArray out;
    encodeRows(
        indexed, out,
        [&](uchar index, int count) {
            out.append(char(count));
            // The run byte repeats the index in both nibbles, because RLE4 runs alternate between
            // the high-nibble and low-nibble colours.
            out.append(char((index << 4) | index));
        },
        [&](const uchar* pixels, int count) {
            out.append(char(0));
            out.append(char(count));
            // Packs two pixels per byte, high nibble first, and pairs an odd last pixel with 0.
            // Padding follows the byte count, so 5 pixels take 3 bytes plus one pad byte.
            const int bytes = (count + 1) / 2;
            for (int i = 0; i < bytes; ++i) {
                const uchar hi = pixels[2 * i];
                const uchar lo = 2 * i + 1 < count ? pixels[2 * i + 1] : 0;
                out.append(char((hi << 4) | lo));
            }
            if (bytes % 2)
                out.append(char(0)); // groups end on a 16-bit boundary
        });
    return out;
}

QByteArray encodeBmp(const QImage& indexed, BmpCompression compression) {
    requireIndexed(indexed, 256);
    // A table of 16 colours or fewer gives 4 bits, so asking Rle8 for it throws. More than 16
    // colours gives 8 bits and rules out Rle4.
    const int bits = indexed.colorCount() <= 16 ? 4 : 8;
    if ((compression == BmpCompression::Rle4 && bits != 4) ||
        (compression == BmpCompression::Rle8 && bits != 8))
        throw std::invalid_argument("bitmap encoder: compression does not fit the colour count");
    const int colours = 1 << bits;

    QByteArray pixels;
    if (compression == BmpCompression::Rle8) {
        pixels = encodeRle8(indexed);
    } else if (compression == BmpCompression::Rle4) {
        pixels = encodeRle4(indexed);
    } else {
        // Rows are padded to whole 32-bit words: 32 pixels at 4 bits give (128 + 31) / 32 * 4 = 16
        // bytes.
        const int stride = ((indexed.width() * bits + 31) / 32) * 4;
        for (int y = indexed.height() - 1; y >= 0; --y) {
            QByteArray row(stride, char(0));
            const uchar* src = indexed.constScanLine(y);
            for (int x = 0; x < indexed.width(); ++x) {
                if (bits == 8)
                    row[x] = char(src[x]);
                else
                    row[x / 2] = char(uchar(row[x / 2]) | (x % 2 ? src[x] : src[x] << 4));
            }
            pixels.append(row);
        }
    }

    // The file header takes 14 bytes, the info header 40, and each palette entry 4: 118 bytes for
    // 16 colours, 1078 for 256.
    const quint32 headers = 14 + 40 + 4 * colours;
    QByteArray out;
    out.append("BM");
    putU32(out, headers + pixels.size());
    putU16(out, 0);
    putU16(out, 0);
    putU32(out, headers);
    putInfoHeader(out, indexed.width(), indexed.height(), bits, quint32(compression), pixels.size(),
                  colours, indexed.dotsPerMeterX(), indexed.dotsPerMeterY());
    putPalette(out, indexed.colorTable(), colours);
    out.append(pixels);
    return out;
}

} // namespace art
