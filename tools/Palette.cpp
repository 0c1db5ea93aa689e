/*
 * Reduces true-colour pictures to paletted ones. paletteFor counts the pixels of each colour with
 * alpha set opaque. It then either returns all those colours or splits them by median cut: the box
 * with the widest channel spread is sorted on that channel and halved by pixel count, and each
 * box's count-weighted average becomes a palette entry. toIndexed maps each pixel to its nearest
 * entry under a weighted squared distance and remembers the answer for each colour. Both go
 * through std::map in key order, so the same picture always gives the same result.
 */
#include "Palette.h"

#include <algorithm>
#include <array>
#include <map>

namespace art {

namespace {

// Squared channel differences weighted 3, 4 and 2: black against white gives 9 × 255² = 585225,
// well within int.
int distance(QRgb a, QRgb b) {
    const int dr = qRed(a) - qRed(b);
    const int dg = qGreen(a) - qGreen(b);
    const int db = qBlue(a) - qBlue(b);
    // Weighted the way the eye weighs them, so greens are matched more carefully than blues.
    return 3 * dr * dr + 4 * dg * dg + 2 * db * db;
}

// One distinct colour and the number of pixels that have it.
struct Bucket {
    QRgb colour;
    qint64 count;
};

using Box = std::vector<Bucket>;

// which is 0 for red, 1 for green and anything else for blue.
int channel(QRgb c, int which) {
    return which == 0 ? qRed(c) : which == 1 ? qGreen(c) : qBlue(c);
}

// The channel with the widest spread and that spread.
std::pair<int, int> widest(const Box& box) {
    // Ties go to the earlier channel (red, then green, then blue), since only a strictly wider
    // spread replaces the best.
    std::array<int, 3> lo{255, 255, 255};
    std::array<int, 3> hi{0, 0, 0};
    for (const Bucket& b : box) {
        for (int k = 0; k < 3; ++k) {
            lo[k] = std::min(lo[k], channel(b.colour, k));
            hi[k] = std::max(hi[k], channel(b.colour, k));
        }
    }
    int best = 0;
    for (int k = 1; k < 3; ++k) {
        if (hi[k] - lo[k] > hi[best] - lo[best])
            best = k;
    }
    return {best, hi[best] - lo[best]};
}

// Weighted by pixel count and rounded to the nearest value by adding n / 2 before dividing: one
// pixel of red 0 and one of red 101 give (101 + 1) / 2 = 51.
QRgb average(const Box& box) {
    qint64 r = 0, g = 0, b = 0, n = 0;
    for (const Bucket& c : box) {
        r += qRed(c.colour) * c.count;
        g += qGreen(c.colour) * c.count;
        b += qBlue(c.colour) * c.count;
        n += c.count;
    }
    return qRgb(int((r + n / 2) / n), int((g + n / 2) / n), int((b + n / 2) / n));
}

} // namespace

QImage toIndexed(const QImage& picture, const QList<QRgb>& palette) {
    // In RGB32 each scan line can be read as an array of QRgb values.
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
    QImage out(rgb.size(), QImage::Format_Indexed8);
    out.setColorTable(palette);
    out.setDotsPerMeterX(picture.dotsPerMeterX());
    out.setDotsPerMeterY(picture.dotsPerMeterY());
    std::map<QRgb, uchar> cache;
    for (int y = 0; y < rgb.height(); ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        uchar* dst = out.scanLine(y);
        for (int x = 0; x < rgb.width(); ++x) {
            // Forcing alpha to 0xff lets pixels that differ only in alpha share one cache entry.
            const QRgb c = in[x] | 0xff000000u;
            auto it = cache.find(c);
            if (it == cache.end()) {
                int best = 0;
                // A linear search runs once for each distinct colour; a tie keeps the lower index,
                // because only a strictly smaller distance replaces best.
                for (int i = 1; i < palette.size(); ++i) {
                    if (distance(c, palette[i]) < distance(c, palette[best]))
                        best = i;
                }
                it = cache.emplace(c, uchar(best)).first;
            }
            dst[x] = it->second;
        }
    }
    return out;
}

QList<QRgb> paletteFor(const QImage& picture, int count) {
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
    std::map<QRgb, qint64> histogram;
    for (int y = 0; y < rgb.height(); ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x)
            ++histogram[in[x] | 0xff000000u];
    }
    QList<QRgb> palette;
    // With no more distinct colours than count, the picture's own colours are used in ascending
    // QRgb order and padded below.
    if (int(histogram.size()) <= count) {
        for (const auto& [colour, n] : histogram)
            palette.append(colour);
    } else {
        std::vector<Box> boxes(1);
        for (const auto& [colour, n] : histogram)
            boxes[0].push_back({colour, n});
        while (int(boxes.size()) < count) {
            // Split the box with the widest colour spread at its pixel median.
            int pick = -1;
            int pickSpread = 0;
            // Only boxes with more than one colour can be split; when none is left, pick stays -1
            // and the loop stops with fewer boxes than count, and the padding fills the rest.
            for (int i = 0; i < int(boxes.size()); ++i) {
                const auto [k, spread] = widest(boxes[i]);
                if (boxes[i].size() > 1 && spread > pickSpread) {
                    pick = i;
                    pickSpread = spread;
                }
            }
            if (pick < 0)
                break;
            Box& box = boxes[pick];
            const int k = widest(box).first;
            // stable_sort keeps map order among equal channel values, so the split is the same
            // from run to run.
            std::stable_sort(box.begin(), box.end(), [k](const Bucket& a, const Bucket& b) {
                return channel(a.colour, k) < channel(b.colour, k);
            });
            qint64 total = 0;
            for (const Bucket& b : box)
                total += b.count;
            qint64 running = 0;
            // The cut is the first index where the running count reaches half the total, but at
            // least 1 and at most size - 1, so both halves keep a colour. Counts 1, 1, 8 give
            // running totals 1 and then 2, the loop ends with cut = 2, and the box splits into {1,
            // 1} and {8}.
            std::size_t cut = 1;
            for (std::size_t i = 0; i + 1 < box.size(); ++i) {
                running += box[i].count;
                cut = i + 1;
                if (running * 2 >= total)
                    break;
            }
            Box upper(box.begin() + cut, box.end());
            // The lower part stays in place and the upper part is appended; box is not used after
            // push_back, which may move the vector's elements.
            box.erase(box.begin() + cut, box.end());
            boxes.push_back(std::move(upper));
        }
        for (const Box& box : boxes)
            palette.append(average(box));
    }
    // Black fills up to exactly count entries in both branches.
    while (palette.size() < count)
        palette.append(qRgb(0, 0, 0));
    return palette;
}

} // namespace art
