// Looks at what the end-to-end run produced as a person would: the screen (an X window dump
// converted to PNG), the preview page on it and the printed PDF, measured in millimetres.
//
//   e2e_check png SCREEN.xwd OUT.png
//   e2e_check preview SCREEN.png WX WY WW WH CELL EXPECTED_SHEET [OTHER_SHEET ...]
//       the main window's client area lies at WX,WY (WW x WH) on the screen; its preview page
//       must have the sheet's proportions and show the notes of CELL of EXPECTED_SHEET
//   e2e_check printer
//       the CUPS default printer is the A4 queue this run was written for
//   e2e_check sheet PRINTED.pdf WIDTH_MM HEIGHT_MM ROWS CELL EXPECTED_SHEET [OTHER_SHEET ...]
//       the first page holds ROWS notes of WIDTH_MM x HEIGHT_MM framed by cut lines, showing
//       CELL of EXPECTED_SHEET
//
// Every command prints what it measured and exits 0 when it found what was expected, 1 when not,
// 2 on wrong use or unreadable input.
#include "platform/forms/testing/PdfPages.h"

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPrinter>
#include <QPrinterInfo>
#include <QtEndian>

#include <bit>
#include <cmath>
#include <cstdio>
#include <optional>
#include <vector>

namespace {

constexpr int SheetRows = 10;
constexpr int SheetColumns = 2;
constexpr double A4Ratio = 297.0 / 210.0;

// The size of an item by its size index (0 the coin strip, 2k - 1 and 2k the note value k), mm.
struct NoteSize {
    double width, height;
};
NoteSize noteSize(int sizeIndex) {
    static const double widths[] = {100, 105, 110, 115, 120, 125, 130, 135, 140, 145};
    static const double heights[] = {52, 54, 57, 59, 62, 64, 67, 70, 72, 75};
    if (sizeIndex == 0)
        return {201 * 0.9, 30 * 0.9};
    const int k = (sizeIndex - 1) / 2;
    return {widths[k] * 0.7, heights[k] * 0.7};
}

int fail(const char* what) {
    std::printf("FAIL: %s\n", what);
    return 1;
}

// --- X window dump -------------------------------------------------------------------------------

// A ZPixmap true-colour dump of 24 or 32 bits per pixel, as xwd writes the root window of Xvfb.
QImage readXwd(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray data = f.readAll();
    if (data.size() < 100)
        return {};
    const auto field = [&](int i) {
        return qFromBigEndian<quint32>(reinterpret_cast<const uchar*>(data.constData()) + 4 * i);
    };
    const quint32 headerSize = field(0), version = field(1), format = field(2);
    const quint32 width = field(4), height = field(5), byteOrder = field(7);
    const quint32 bitsPerPixel = field(11), bytesPerLine = field(12);
    const quint32 redMask = field(14), greenMask = field(15), blueMask = field(16);
    const quint32 colours = field(19);
    if (version != 7 || format != 2 || (bitsPerPixel != 24 && bitsPerPixel != 32) || !redMask ||
        !greenMask || !blueMask || width > 16384 || height > 16384)
        return {};
    const qint64 offset = qint64(headerSize) + qint64(colours) * 12;
    if (data.size() < offset + qint64(bytesPerLine) * height)
        return {};
    const auto channel = [](quint32 pixel, quint32 mask) {
        const int shift = std::countr_zero(mask);
        const quint32 max = mask >> shift;
        return int(((pixel & mask) >> shift) * 255 / max);
    };
    QImage image(int(width), int(height), QImage::Format_RGB32);
    const int bytes = int(bitsPerPixel / 8);
    for (quint32 y = 0; y < height; ++y) {
        const auto* row =
            reinterpret_cast<const uchar*>(data.constData()) + offset + qint64(bytesPerLine) * y;
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(int(y)));
        for (quint32 x = 0; x < width; ++x) {
            const uchar* p = row + x * bytes;
            quint32 pixel = 0;
            for (int b = 0; b < bytes; ++b)
                pixel |= quint32(p[b]) << (byteOrder == 0 ? 8 * b : 8 * (bytes - 1 - b));
            out[x] =
                qRgb(channel(pixel, redMask), channel(pixel, greenMask), channel(pixel, blueMask));
        }
    }
    return image;
}

// --- Which note is it ----------------------------------------------------------------------------

// Small enough that stretching, smoothing and JPEG noise average out, large enough to tell the
// designs apart.
constexpr int ProbeWidth = 24, ProbeHeight = 12;

QImage probe(const QImage& picture) {
    return picture.scaled(ProbeWidth, ProbeHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .convertToFormat(QImage::Format_RGB32);
}

// Mean absolute difference per channel, 0 to 255.
double distance(const QImage& a, const QImage& b) {
    double sum = 0;
    for (int y = 0; y < ProbeHeight; ++y)
        for (int x = 0; x < ProbeWidth; ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) +
                   std::abs(qBlue(p) - qBlue(q));
        }
    return sum / (3.0 * ProbeWidth * ProbeHeight);
}

QImage cellOf(const QImage& sheet, int cell) {
    const int w = sheet.width() / SheetColumns, h = sheet.height() / SheetRows;
    return sheet.copy((cell % SheetColumns) * w, (cell / SheetColumns) * h, w, h);
}

// The note shown must look like `cell` of the first sheet, and more like it than like any other
// cell of any of the sheets (other values, the other side, other currencies).
bool isCellOf(const QImage& note, int cell, const QStringList& sheets) {
    const QImage seen = probe(note);
    double expected = -1, bestOther = 1e9;
    QString bestOtherName;
    for (int s = 0; s < sheets.size(); ++s) {
        const QImage sheet(sheets[s]);
        if (sheet.isNull()) {
            std::printf("cannot read the sheet %s\n", qPrintable(sheets[s]));
            return false;
        }
        for (int c = 0; c < SheetRows * SheetColumns; ++c) {
            const double d = distance(seen, probe(cellOf(sheet, c)));
            if (s == 0 && c == cell)
                expected = d;
            else if (d < bestOther) {
                bestOther = d;
                bestOtherName = QStringLiteral("%1 cell %2").arg(sheets[s]).arg(c);
            }
        }
    }
    std::printf("note differs from the expected cell by %.1f, from the closest other (%s) by "
                "%.1f\n",
                expected, qPrintable(bestOtherName), bestOther);
    return expected >= 0 && expected < 40 && expected < bestOther;
}

bool isWhite(QRgb c) {
    return qRed(c) > 245 && qGreen(c) > 245 && qBlue(c) > 245;
}

// --- The preview page on the screen --------------------------------------------------------------

int preview(const QStringList& args) {
    if (args.size() < 8)
        return 2;
    const QImage screen = QImage(args[0]).convertToFormat(QImage::Format_RGB32);
    if (screen.isNull())
        return 2;
    const int wx = args[1].toInt(), wy = args[2].toInt(), ww = args[3].toInt(),
              wh = args[4].toInt();
    const int cell = args[5].toInt();
    const QStringList sheets = args.mid(6);
    const QRect window(wx, wy, ww, wh);
    if (!screen.rect().contains(window))
        return fail("the window does not lie on the screen");

    // The page's top left corner lies at 5 % of the width and 2 % of the height; its left
    // margin is white all the way down and its top margin all the way across.
    const QPoint seed(wx + int(0.05 * ww) + 3, wy + int(0.02 * wh) + 3);
    if (!isWhite(screen.pixel(seed)))
        return fail("no white page where the preview belongs");
    int left = seed.x(), top = seed.y(), right = seed.x(), bottom = seed.y();
    while (left > wx && isWhite(screen.pixel(left - 1, seed.y())))
        --left;
    while (top > wy && isWhite(screen.pixel(seed.x(), top - 1)))
        --top;
    while (right + 1 < wx + ww && isWhite(screen.pixel(right + 1, top)))
        ++right;
    while (bottom + 1 < wy + wh && isWhite(screen.pixel(left, bottom + 1)))
        ++bottom;
    const QRect page(QPoint(left, top), QPoint(right, bottom));
    const double ratio = double(page.height()) / page.width();
    std::printf("preview page at %d,%d in the window, %d x %d pixels, height/width %.4f\n",
                left - wx, top - wy, page.width(), page.height(), ratio);
    if (page.width() < 100)
        return fail("the preview page is too small to be the page");
    if (std::abs(ratio / A4Ratio - 1) > 0.03)
        return fail("the preview page does not have the sheet's proportions");

    // The notes: everything on the page that is neither paper nor a (black) cut line.
    const auto isInk = [](QRgb c) {
        return !isWhite(c) && !(qRed(c) < 40 && qGreen(c) < 40 && qBlue(c) < 40);
    };
    const QImage inside = screen.copy(page);
    // Columns and rows where ink is frequent: one-pixel cut lines never make a quarter.
    std::vector<int> perColumn(inside.width()), perRow(inside.height());
    for (int y = 0; y < inside.height(); ++y)
        for (int x = 0; x < inside.width(); ++x)
            if (isInk(inside.pixel(x, y))) {
                ++perColumn[x];
                ++perRow[y];
            }
    const auto span = [](const std::vector<int>& counts, int threshold) {
        int first = -1, last = -1;
        for (int i = 0; i < int(counts.size()); ++i)
            if (counts[i] > threshold) {
                if (first < 0)
                    first = i;
                last = i;
            }
        return std::pair{first, last};
    };
    const auto [colFirst, colLast] = span(perColumn, inside.height() / 4);
    const auto [rowFirst, rowLast] = span(perRow, inside.width() / 8);
    if (colFirst < 0 || rowFirst < 0)
        return fail("the preview page shows no notes");
    const QRect column(QPoint(colFirst, rowFirst), QPoint(colLast, rowLast));
    std::printf("notes on the preview: %d x %d pixels at %d,%d of the page\n", column.width(),
                column.height(), column.left(), column.top());

    const NoteSize size = noteSize(cell + 1);
    const int noteHeight = int(std::lround(column.width() * size.height / size.width));
    const int rows = int(std::lround(double(column.height()) / noteHeight));
    std::printf("that is %d notes of %d x %d pixels\n", rows, column.width(), noteHeight);
    if (rows < 1)
        return fail("the preview page shows no whole note");
    if (!isCellOf(inside.copy(column.left(), column.top(), column.width(), noteHeight), cell,
                  sheets))
        return fail("the preview shows another note");
    return 0;
}

// --- The default printer ------------------------------------------------------------------------

// The run expects the plain A4 queue of scripts/cups-pdf-printer as the default printer: A4 paper
// printable to its edges (Qt's own default margins inset it here by a few millimetres), on which
// six notes of value 50 fit below each other.
int printer(const QStringList& args) {
    if (!args.isEmpty())
        return 2;
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull())
        return fail("no default printer");
    QPrinter device(info, QPrinter::HighResolution);
    const QPageLayout layout = device.pageLayout();
    const QRectF paper = layout.fullRectPoints();
    const QRectF printable = layout.paintRect(QPageLayout::Millimeter);
    const double paperWidth = paper.width() * 25.4 / 72, paperHeight = paper.height() * 25.4 / 72;
    std::printf("default printer %s: paper %.1f x %.1f mm, printable %.1f x %.1f mm at %.1f, "
                "%.1f mm\n",
                qPrintable(info.printerName()), paperWidth, paperHeight, printable.width(),
                printable.height(), printable.left(), printable.top());
    if (std::abs(paperWidth - 210) > 0.5 || std::abs(paperHeight - 297) > 0.5)
        return fail("the default printer's paper is not A4");
    if (printable.left() > 5 || printable.top() > 5 || printable.height() < 285)
        return fail("the default printer's printable area is not the cups-pdf queue's");
    return 0;
}

// --- The printed page ----------------------------------------------------------------------------

constexpr int Dpi = 300;

double mm(double px) {
    return px * 25.4 / Dpi;
}

bool isLine(QRgb c) {
    return forms::testing::isDark(c);
}

// Centres of the runs of line pixels along a row (horizontal) or a column.
std::vector<double> lineCentres(const QImage& page, int fixed, bool alongRow) {
    std::vector<double> centres;
    const int n = alongRow ? page.width() : page.height();
    int start = -1;
    for (int i = 0; i <= n; ++i) {
        const bool on = i < n && isLine(alongRow ? page.pixel(i, fixed) : page.pixel(fixed, i));
        if (on && start < 0)
            start = i;
        if (!on && start >= 0) {
            centres.push_back((start + i - 1) / 2.0);
            start = -1;
        }
    }
    return centres;
}

int sheet(const QStringList& args) {
    if (args.size() < 6)
        return 2;
    const double width = args[1].toDouble(), height = args[2].toDouble();
    const int expectedRows = args[3].toInt();
    const int cell = args[4].toInt();
    const QStringList sheets = args.mid(5);
    const QImage page = forms::testing::renderPdfPage(args[0], Dpi);
    if (page.isNull())
        return 2;
    std::printf("page: %.1f x %.1f mm\n", mm(page.width()), mm(page.height()));
    constexpr double Tol = 0.3;
    bool ok = true;
    const auto expectNear = [&](const char* what, double seen, double wanted, double tol) {
        const bool good = std::abs(seen - wanted) <= tol;
        std::printf("%s: %.2f mm (expected %.2f +- %.2f)%s\n", what, seen, wanted, tol,
                    good ? "" : "  <-- wrong");
        ok = ok && good;
    };

    // The vertical cut lines start highest on the page; between there and the top cut line 10 mm
    // below nothing else is drawn.
    const auto lines = forms::testing::boundsOf(page, isLine);
    if (!lines)
        return fail("no cut lines on the page");
    const int gapRow = lines->top() + int(5 / 25.4 * Dpi);
    const std::vector<double> verticals = lineCentres(page, gapRow, true);
    if (verticals.size() != 2) {
        std::printf("%zu vertical lines across the row %.1f mm from the top\n", verticals.size(),
                    mm(gapRow));
        return fail("not two vertical cut lines");
    }
    // The lines frame the notes 1 mm off each side.
    expectNear("note width between the vertical cut lines", mm(verticals[1] - verticals[0]) - 2,
               width, Tol);

    // Left of the column only the horizontal cut lines reach: one 1 mm above the first note and
    // one on each note's lower edge.
    const int overhang = int(verticals[0] - 15 / 25.4 * Dpi);
    const std::vector<double> horizontals = lineCentres(page, overhang, false);
    std::printf("%zu horizontal cut lines\n", horizontals.size());
    if (horizontals.size() < 2)
        return fail("no notes between horizontal cut lines");
    const int notes = int(horizontals.size()) - 1;
    if (notes != expectedRows) {
        std::printf("%d notes, expected %d  <-- wrong\n", notes, expectedRows);
        ok = false;
    }
    expectNear("first note's height", mm(horizontals[1] - horizontals[0]) - 1, height, Tol);
    for (int k = 2; k < int(horizontals.size()); ++k)
        expectNear("note height between cut lines", mm(horizontals[k] - horizontals[k - 1]), height,
                   Tol);

    // The pictures themselves, 1 mm inside the vertical cut lines: their left and right edges
    // across the middle of the first note, the column's top and bottom down its middle (the
    // notes are stacked without gaps, and the horizontal cut lines lie on their edges).
    const double dots = Dpi / 25.4;
    const int across = int(horizontals[0] + (1 + height / 2) * dots);
    const int down = int((verticals[0] + verticals[1]) / 2);
    int left = int(verticals[0] + 0.4 * dots), right = int(verticals[1] - 0.4 * dots);
    while (left < right && isWhite(page.pixel(left, across)))
        ++left;
    while (right > left && isWhite(page.pixel(right, across)))
        --right;
    int top = int(horizontals[0] + 0.4 * dots), bottom = page.height() - 1;
    while (top < bottom && isWhite(page.pixel(down, top)))
        ++top;
    while (bottom > top && isWhite(page.pixel(down, bottom)))
        --bottom;
    if (right - left < dots || bottom - top < dots)
        return fail("no note pictures between the cut lines");
    expectNear("note pictures' width", mm(right + 1 - left), width, Tol);
    expectNear("note pictures' column height", mm(bottom + 1 - top), expectedRows * height, Tol);
    expectNear("gap between the left cut line and the pictures", mm(left - verticals[0]), 1, Tol);
    const QImage first = page.copy(left, top, right + 1 - left, int(std::lround(height * dots)));
    if (!isCellOf(first, cell, sheets)) {
        std::printf("the printed note is not the expected one  <-- wrong\n");
        ok = false;
    }
    return ok ? 0 : 1;
}

// The items lie inside the printable area (the paper less the unprintable borders, in
// millimetres), and so do the horizontal cut lines above and below each item; only the cut
// lines' overhanging ends may run into a border. Left of the column only the horizontal cut
// lines reach, one more than there are items.
int onPaper(const QStringList& args) {
    if (args.size() != 6)
        return 2;
    const double left = args[1].toDouble(), top = args[2].toDouble();
    const double right = args[3].toDouble(), bottom = args[4].toDouble();
    const int expectedItems = args[5].toInt();
    const QImage page = forms::testing::renderPdfPage(args[0], Dpi);
    if (page.isNull())
        return 2;
    const double paperWidth = mm(page.width()), paperHeight = mm(page.height());
    const auto pictures = forms::testing::boundsOf(
        page, [](QRgb c) { return !isWhite(c) && !forms::testing::isDark(c); });
    const auto ink = forms::testing::boundsOf(page, [](QRgb c) { return !isWhite(c); });
    if (!pictures || !ink)
        return fail("nothing printed");
    // The horizontal cut lines' left ends stick out furthest; 1 mm in, only they are crossed.
    const std::vector<double> horizontals =
        lineCentres(page, ink->left() + int(1 / 25.4 * Dpi), false);
    if (horizontals.empty())
        return fail("no horizontal cut lines");
    constexpr double Tol = 0.3;
    bool ok = true;
    const auto within = [&](const char* what, double seen, double border) {
        const bool good = seen >= border - Tol;
        std::printf("%s: %.2f mm from the paper's edge (border %.2f)%s\n", what, seen, border,
                    good ? "" : "  <-- on the unprintable border");
        ok = ok && good;
    };
    std::printf("page %.1f x %.1f mm\n", paperWidth, paperHeight);
    within("items, left", mm(pictures->left()), left);
    within("items, top", mm(pictures->top()), top);
    within("items, right", paperWidth - mm(pictures->right() + 1), right);
    within("items, bottom", paperHeight - mm(pictures->bottom() + 1), bottom);
    within("first horizontal cut line, top", mm(horizontals.front()), top);
    within("last horizontal cut line, bottom", paperHeight - mm(horizontals.back()), bottom);
    const int items = int(horizontals.size()) - 1;
    std::printf("%zu horizontal cut lines: %d items (expected %d)%s\n", horizontals.size(), items,
                expectedItems, items == expectedItems ? "" : "  <-- wrong");
    ok = ok && items == expectedItems;
    return ok ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    // Printer facts and image scaling need a GUI application, never a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList all = QCoreApplication::arguments().mid(1);
    if (all.isEmpty())
        return 2;
    const QString command = all[0];
    const QStringList args = all.mid(1);
    int rc = 2;
    if (command == QStringLiteral("png") && args.size() == 2) {
        const QImage image = readXwd(args[0]);
        rc = !image.isNull() && image.save(args[1]) ? 0 : 2;
    } else if (command == QStringLiteral("preview")) {
        rc = preview(args);
    } else if (command == QStringLiteral("printer")) {
        rc = printer(args);
    } else if (command == QStringLiteral("sheet")) {
        rc = sheet(args);
    } else if (command == QStringLiteral("onpaper")) {
        rc = onPaper(args);
    }
    if (rc == 2)
        std::fprintf(stderr, "e2e_check: wrong use or unreadable input\n");
    return rc;
}
