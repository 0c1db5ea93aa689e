// Note sizes and the page geometry of the default printer.
#include "app/Drucker.h"
#include "app/frmLorvex.h"

#include "platform/forms/Printer.h"
#include "platform/runtime/Numbers.h"
#include "platform/runtime/Trap.h"

#include <cmath>

namespace {

// How far below the top margin the first note and the first coin strip begin on paper (mm).
constexpr double NoteTop = 11;
constexpr double CoinStripTop = 10;

} // namespace

int16_t frmLorvex::sizeIndex() const {
    if (NoteIndex <= 0)
        return 0;
    return rt::Sub16(rt::Add16(rt::Mul16(NoteIndex, 2), NoteSide), 1);
}

void frmLorvex::SizeNotes() {
    rt::Trap trap{"frmLorvex", "SizeNotes"};
    trap.body([&] {
        // Notes are 70 % of their design size, the coin strip 90 %.
        static const int heights[10] = {52, 54, 57, 59, 62, 64, 67, 70, 72, 75};
        trap.line(50010, [&] { NoteSizes[0].width = rt::CSng(201 * 0.9); });
        trap.line(50020, [&] { NoteSizes[0].height = rt::CSng(30 * 0.9); });
        for (int k = 1; k <= 10; ++k) {
            const int i = 2 * k - 1;
            trap.line(50030, [&] { NoteSizes[i].width = rt::CSng((95 + 5 * k) * 0.7); });
            trap.line(50040, [&] { NoteSizes[i].height = rt::CSng(heights[k - 1] * 0.7); });
        }
        // Front and back of a note have the same size.
        for (int i = 1; i <= 19; i += 2) {
            trap.line(50050, [&] { NoteSizes[i + 1].width = NoteSizes[i].width; });
            trap.line(50060, [&] { NoteSizes[i + 1].height = NoteSizes[i].height; });
        }
    });
}

void frmLorvex::ScaleFactor() {
    rt::Trap trap{"frmLorvex", "ScaleFactor"};
    trap.body([&] {
        int16_t k = 0;
        trap.line(50010, [&] { forms::Printer().setScaleMode(forms::scale::Millimeter); });
        trap.line(50020, [&] { DruckRand(MarginLeft, MarginRight, MarginTop, MarginBottom); });
        trap.line(50030, [&] { Bild->Cls(); });
        trap.line(50040, [&] { k = sizeIndex(); });
        trap.line(50050, [&] {
            if (k < 0 || k >= static_cast<int>(NoteSizes.size()))
                rt::raiseError(rt::err::SubscriptOutOfRange);
            // Only the rows between the first item's top (11 mm below the top margin for notes,
            // 10 mm for coin strips) and the bottom margin, at their true heights: the last item
            // and its closing cut line stay on the paper.
            const double firstItem = k == 0 ? CoinStripTop : NoteTop;
            const double room = static_cast<double>(forms::Printer().ScaleHeight()) - MarginTop -
                                MarginBottom - firstItem;
            RowsPerPage = rt::CSng(std::trunc(rt::FDiv(room, NoteSizes[k].height)));
        });
        trap.line(50060, [&] {
            TopFraction = rt::CSng(rt::FDiv(MarginTop, forms::Printer().ScaleHeight()));
        });
    });
}
