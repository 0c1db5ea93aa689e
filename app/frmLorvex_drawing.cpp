// One sheet of notes or coin strips with its cut lines, on the preview or on paper.
#include "app/frmCoins.h"
#include "app/frmLorvex.h"

#include "platform/runtime/Numbers.h"
#include "platform/runtime/Trap.h"

namespace {

// Cut lines are requested in colour 0; the surface's own drawing colour decides how they look.
const QColor CutLineColor{0, 0, 0};

// Valid indices are 0..20. Any other index raises SubscriptOutOfRange, which the calling paint
// procedure's trap then reports.
const frmLorvex::NoteSize& sizeAt(const std::array<frmLorvex::NoteSize, 21>& sizes, int index) {
    if (index < 0 || index >= static_cast<int>(sizes.size()))
        rt::raiseError(rt::err::SubscriptOutOfRange);
    return sizes[index];
}

void cutLine(forms::Surface& surface, double x1, double y1, double x2, double y2) {
    surface.Line(rt::CSng(x1), rt::CSng(y1), rt::CSng(x2), rt::CSng(y2), CutLineColor);
}

// The column is centred across the surface on whole units.
float centred(forms::Surface& surface, double itemWidth) {
    return rt::CSng(rt::IntDiv(surface.ScaleWidth() - itemWidth, 2));
}

} // namespace

// Draws RowsPerPage notes in one centred column. The vertical cut lines lie on the column's left
// edge and 2 units past its right edge, and run from the top-margin position to 30 units below the
// last row. One horizontal line lies 10 units below that position and one more under each note.
// With scale 1, size 70 x 36.4 and 7 rows, the notes start 11 below the margin and the lowest line
// lies at margin + 11 + 254.8.
void frmLorvex::PaintNotes(forms::Surface& surface, int16_t sizeIndex, float scale) {
    rt::Trap trap{"frmLorvex", "PaintNotes"};
    trap.body([&] {
        const double s = scale;
        double w = 0, h = 0;
        float x = 0, y = 0;
        int16_t n = 0;
        trap.line(50010, [&] {
            w = sizeAt(NoteSizes, sizeIndex).width;
            h = sizeAt(NoteSizes, sizeIndex).height;
        });
        trap.line(50020, [&] { x = centred(surface, s * w); });
        trap.line(50030, [&] { y = rt::CSng(surface.ScaleHeight() * double(TopFraction)); });
        trap.line(50040, [&] { cutLine(surface, x, y, x, y + s * h * RowsPerPage + 30); });
        trap.line(50050, [&] {
            cutLine(surface, x + 2 + s * w, y, x + 2 + s * w, y + s * h * RowsPerPage + 30);
        });
        trap.line(50060, [&] { y = rt::CSng(surface.ScaleHeight() * double(TopFraction) + 10); });
        trap.line(50070, [&] { cutLine(surface, x - 30, y, x + 30 + s * w, y); });
        // From here y is the first note's top, so line k at y + h*k lies on note k's bottom edge.
        trap.line(50080, [&] { y = rt::CSng(y + 1.0); });
        trap.line(50090, [&] { n = rt::CInt(RowsPerPage); });
        for (int k = 1; k <= n; ++k)
            trap.line(50100, [&] {
                cutLine(surface, x - 30, y + s * h * k, x + 30 + s * w, y + s * h * k);
            });
        trap.line(50110, [&] { x = rt::CSng(x + 1.0); });
        trap.line(50120, [&] { n = rt::CInt(RowsPerPage); });
        for (int k = 1; k <= n; ++k) {
            // The cell is fetched anew for every note.
            trap.line(50130, [&] {
                // Cell numbers start at 0 for size index 1, so size indices 2k-1 and 2k (front and
                // back of value k) pick cells 2k-2 and 2k-1.
                surface.PaintPicture(clpPics.GraphicCell(rt::Sub16(sizeIndex, 1)), x, y,
                                     rt::CSng(s * w), rt::CSng(s * h));
            });
            trap.line(50140, [&] { y = rt::CSng(y + s * h); });
        }
    });
}

// Strips start 10 units below the margin with no extra unit. The right cut line is 1 unit inside
// the strip's right edge, the vertical lines reach 20 below the last row, and the horizontal lines
// stick out 10 on each side. RowsPerPage + 1 horizontal lines mark every strip edge: with strips
// 27 high and 9 rows they lie at margin + 10, + 37, up to + 253.
void frmLorvex::PaintCoins(forms::Surface& surface, int16_t sizeIndex, float scale) {
    rt::Trap trap{"frmLorvex", "PaintCoins"};
    trap.body([&] {
        const double s = scale;
        double w = 0, h = 0;
        float x = 0, y = 0;
        int16_t n = 0;
        trap.line(50010, [&] {
            w = sizeAt(NoteSizes, sizeIndex).width;
            h = sizeAt(NoteSizes, sizeIndex).height;
        });
        trap.line(50020, [&] { x = centred(surface, s * w); });
        trap.line(50030, [&] { y = rt::CSng(surface.ScaleHeight() * double(TopFraction)); });
        trap.line(50040, [&] { cutLine(surface, x, y, x, y + s * h * RowsPerPage + 20); });
        trap.line(50050, [&] {
            cutLine(surface, x + s * w - 1, y, x + s * w - 1, y + s * h * RowsPerPage + 20);
        });
        trap.line(50060, [&] { y = rt::CSng(surface.ScaleHeight() * double(TopFraction) + 10); });
        trap.line(50070, [&] { n = rt::CInt(RowsPerPage + 1.0); });
        for (int k = 1; k <= n; ++k)
            trap.line(50080, [&] {
                cutLine(surface, x - 10, y + s * h * (k - 1), x + 10 + s * w, y + s * h * (k - 1));
            });
        trap.line(50090, [&] { n = rt::CInt(RowsPerPage); });
        for (int k = 1; k <= n; ++k) {
            trap.line(50100, [&] {
                surface.PaintPicture(frmCoins::instance().imgCoins(NoteSide).Picture(), x, y,
                                     rt::CSng(s * w), rt::CSng(s * h));
            });
            trap.line(50110, [&] { y = rt::CSng(y + s * h); });
        }
    });
}

// Has no trap of its own, so a failure is reported only under the paint procedure that hit it.
void frmLorvex::RepaintPreview() {
    if (NoteIndex > 0)
        PaintNotes(*Bild, sizeIndex(), PreviewScale);
    else
        PaintCoins(*Bild, 0, PreviewScale);
}
