// Tool buttons, copies box and help menu entries.
#include "app/Globals.h"
#include "app/Language.h"
#include "app/frmInfo.h"
#include "app/frmLorvex.h"
#include "common/Maker.h"

#include "platform/forms/MessageBox.h"
#include "platform/forms/Printer.h"
#include "platform/runtime/Numbers.h"
#include "platform/runtime/Trap.h"
#include "platform/system/App.h"
#include "platform/system/Shell.h"

#include <QCursor>

void frmLorvex::PicBut_click(int16_t Index) {
    rt::Trap trap{"frmLorvex", "PicBut_click"};
    trap.body([&] {
        switch (Index) {
        case 0: {
            // One page, drawn once; the printer makes the copies from its copy count.
            int16_t oldCopies = 0;
            trap.line(50010, [&] { oldCopies = forms::Printer().Copies(); });
            // A count the conversion or the printer refuses leaves the printer's own count.
            trap.line(50020, [&] {
                rt::Trap::ignoring(
                    [&] { forms::Printer().setCopies(rt::CInt(rt::Val(txtCopy->Text()))); });
            });
            trap.line(50030, [&] { forms::Printer().Print(); });
            trap.line(50040, [&] { forms::Printer().setForeColor(QColor(192, 192, 192)); });
            if (NoteIndex > 0)
                trap.line(50050, [&] { PaintNotes(forms::Printer(), sizeIndex(), 1); });
            else
                trap.line(50060, [&] { PaintCoins(forms::Printer(), 0, 1); });
            trap.line(50070, [&] { forms::Printer().EndDoc(); });
            // Later jobs (the error protocol's printout) go out once again.
            trap.line(50080,
                      [&] { rt::Trap::ignoring([&] { forms::Printer().setCopies(oldCopies); }); });
            break;
        }
        case 2:
            // The same shut-down as the close box.
            trap.line(50090, [&] { close(); });
            break;
        case 3:
            trap.line(50100, [&] { mnuHilf->exec(QCursor::pos()); });
            break;
        case 10:
        case 11:
        case 12:
            trap.line(50110, [&] { LangOffset = rt::Mul16(rt::Sub16(Index, 10), 1000); });
            trap.line(50120, [&] { Sprache(); });
            trap.line(50130, [&] { saveLanguageSetting(LangOffset); });
            break;
        default:
            break;
        }
    });
}

void frmLorvex::txtCopy_Change() {
    rt::Trap trap{"frmLorvex", "txtCopy_Change"};
    trap.body([&] {
        bool tooMany = false;
        trap.line(50010, [&] { tooMany = rt::Val(txtCopy->Text()) > 10; });
        if (!tooMany)
            return;
        trap.line(50020, [&] {
            // The one message of the copies box, the same in every language.
            forms::MessageBox box(this, sys::App::Title(), QStringLiteral("Max 10 Kopien!"),
                                  QMessageBox::Ok);
            box.exec();
        });
        // Runs this handler once more, which then finds 10.
        trap.line(50030, [&] { txtCopy->setText(QStringLiteral("10")); });
    });
}

void frmLorvex::txtCopy_GotFocus() {
    rt::Trap trap{"frmLorvex", "txtCopy_GotFocus"};
    trap.body([&] {
        // Typing then replaces the whole count.
        trap.line(50010, [&] { txtCopy->select(0, txtCopy->Text().length()); });
    });
}

void frmLorvex::mnuHomepage_Click() {
    rt::Trap trap{"frmLorvex", "mnuHomepage_Click"};
    trap.body([&] {
        // Nothing to tell the user when no browser takes the link.
        trap.line(50010, [&] {
            sys::ShellExecuteA(this, QStringLiteral("Open"), QLatin1String(maker::Homepage),
                               QString(), QString(), 1);
        });
    });
}

void frmLorvex::mnuEMail_Click() {
    rt::Trap trap{"frmLorvex", "mnuEMail_Click"};
    trap.body([&] {
        trap.line(50010, [&] {
            sys::ShellExecuteA(this, QStringLiteral("Open"),
                               QStringLiteral("mailto:") + QLatin1String(maker::SupportAddress),
                               QString(), QString(), 1);
        });
    });
}

void frmLorvex::mnuUeber_Click() {
    rt::Trap trap{"frmLorvex", "mnuUeber_Click"};
    trap.body([&] { trap.line(50010, [&] { frmInfo::showModal(); }); });
}
