// What the preview shows: currency, note value and side.
#include "app/frmLorvex.h"

#include "platform/runtime/Numbers.h"
#include "platform/runtime/Trap.h"

void frmLorvex::cmbAuswahl_Click() {
    rt::Trap trap{"frmLorvex", "cmbAuswahl_Click"};
    trap.body([&] {
        trap.line(50010, [&] { CreatePicture(); });
        trap.line(50020, [&] { RepaintPreview(); });
    });
}

void frmLorvex::cmbSide_Click() {
    rt::Trap trap{"frmLorvex", "cmbSide_Click"};
    trap.body([&] {
        trap.line(50010, [&] { NoteSide = rt::CInt(cmbSide->ListIndex()); });
        trap.line(50020, [&] { RepaintPreview(); });
    });
}

void frmLorvex::optIndex_Click(int16_t Index) {
    rt::Trap trap{"frmLorvex", "optIndex_Click"};
    trap.body([&] {
        trap.line(50010, [&] { NoteIndex = Index; });
        // The rows per page follow the new item's height; this also clears the page.
        trap.line(50020, [&] { ScaleFactor(); });
        trap.line(50030, [&] { RepaintPreview(); });
    });
}
