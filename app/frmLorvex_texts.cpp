// The window's texts in the current language.
#include "app/frmLorvex.h"

#include "app/Allgemein.h"
#include "app/Globals.h"
#include "platform/runtime/Numbers.h"
#include "platform/runtime/Trap.h"

void frmLorvex::Sprache() {
    rt::Trap trap{"frmLorvex", "Sprache"};
    trap.body([&] {
        // Each id is read relative to LangOffset: with LangOffset 1000, id 106 reads entry 1106.
        auto text = [](int16_t id) { return GetLang(rt::Add16(LangOffset, id)); };
        // The side handler takes the list position as the side: front first, then back.
        trap.line(50010, [&] { cmbSide->Clear(); });
        trap.line(50020, [&] { cmbSide->AddItem(text(106)); });
        trap.line(50030, [&] { cmbSide->AddItem(text(107)); });
        // Clear emptied the list, so the front entry is selected again after every language
        // change.
        trap.line(50040, [&] { cmbSide->setListIndex(0); });
        // Tooltips for the print, close and help buttons, the indices PicBut_click handles as
        // cases 0, 2 and 3.
        trap.line(50050, [&] { PicBut(0).setToolTip(text(103)); });
        trap.line(50060, [&] { PicBut(2).setToolTip(text(105)); });
        trap.line(50070, [&] { PicBut(3).setToolTip(text(134)); });
        trap.line(50080, [&] { Label3->setText(text(108)); });
        trap.line(50090, [&] { mnuEMail->setText(text(135)); });
        trap.line(50100, [&] { mnuHomepage->setText(text(136)); });
        trap.line(50110, [&] { mnuUeber->setText(text(137)); });
        trap.line(50120, [&] { optIndex(0).setText(text(139)); });
    });
}
