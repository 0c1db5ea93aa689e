// Start-up and shut-down of the main window.
#include "app/frmLorvex.h"

#include "app/Allgemein.h"
#include "app/Globals.h"
#include "app/Language.h"
#include "app/ModResFiles.h"
#include "app/frmInfo.h"
#include "app/modRegDLL.h"
#include "platform/runtime/Numbers.h"
#include "platform/runtime/Trap.h"
#include "platform/system/App.h"

#include <QApplication>

void frmLorvex::Form_Load() {
    rt::Trap trap{"frmLorvex", "Form_Load"};
    trap.body([&] {
        // A second copy ends before it shows, reads or writes anything.
        trap.line(50010, [&] {
            if (sys::App::PrevInstance())
                rt::endProgram();
        });
        trap.line(50020, [&] { LangOffset = readLanguageSetting(); });
        trap.line(50030, [&] {
            LangFile = GetTempDir() + QStringLiteral("~tmp.lng");
            SaveResItemToDisk(1000, QStringLiteral("CUSTOM"), LangFile);
        });
        trap.line(50040, [&] { setWindowTitle(TitleAndVersion()); });
        trap.line(50050, [&] { Sprache(); });
        // A language picked in the about box relabels only the box; this window keeps its texts.
        trap.line(50060, [&] { frmInfo::showModal(); });
        trap.line(50070, [&] { SizeNotes(); });
        trap.line(50080, [&] { NoteIndex = 1; });
        trap.line(50090, [&] { AddPicture(); });
        // Loads the first currency; an empty list raises 380 here.
        trap.line(50100, [&] { cmbAuswahl->setListIndex(0); });
        trap.line(50110, [&] { CreatePicture(); });
        trap.line(50120, [&] { ScaleFactor(); });
        // The about box unloads itself when it is closed; one still open is closed here.
        trap.line(50130, [&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* box = qobject_cast<frmInfo*>(w))
                    box->close();
        });
        trap.line(50140, [&] { show(); });
        trap.line(50150, [&] { QCoreApplication::processEvents(); });
    });
}

void frmLorvex::Form_QueryUnload(int16_t& Cancel, int16_t UnloadMode) {
    (void)Cancel;
    (void)UnloadMode;
    rt::Trap trap{"frmLorvex", "Form_QueryUnload"};
    trap.body([&] {
        // Before the plug-in search has pointed the list at the program's folder it lists the
        // working folder, whose files were never registered and are not ours to load.
        if (AppPath.isEmpty())
            return;
        const RegistrationRun run;
        int n = 0;
        trap.line(50010, [&] { n = lstFiles->ListCount(); });
        // Rejected files too: every listed file was offered registration.
        for (int i = 0; i < n; ++i)
            trap.line(50020, [&] { RegServe(InAppPath(lstFiles->List(i)), false); });
    });
}

void frmLorvex::Form_Unload(int16_t& Cancel) {
    (void)Cancel;
    rt::Trap trap{"frmLorvex", "Form_Unload"};
    trap.body([&] { trap.line(50010, [&] { rt::endProgram(); }); });
}
