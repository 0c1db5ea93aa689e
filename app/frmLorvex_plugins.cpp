// The currency plug-ins: finding, registering and listing them, and loading the chosen sheet.
#include "app/frmLorvex.h"

#include "app/Globals.h"
#include "app/modRegDLL.h"
#include "platform/com/Com.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/runtime/Trap.h"
#include "platform/system/App.h"

#include <new>

namespace {

// "Lorvex1.dll" gives "Lorvex1.clsPicture": the name up to and including its first dot.
QString progIdOf(const QString& fileName) {
    const qsizetype dot = fileName.indexOf(u'.');
    return (dot < 0 ? QString() : fileName.left(dot + 1)) + QStringLiteral("clsPicture");
}

} // namespace

void frmLorvex::AddPicture() {
    rt::Trap trap{"frmLorvex", "AddPicture"};
    trap.body([&] {
        int n = 0;
        const RegistrationRun run;
        // The listing object of the file at hand; CheckTyp holds a second one meanwhile.
        com::Ptr<com::IDispatch> listed;
        trap.line(50010, [&] { AppPath = sys::App::Path(); });
        trap.line(50020, [&] { lstFiles->setPath(AppPath); });
        trap.line(50030, [&] { lstFiles->setPattern(QStringLiteral("Lorvex*.dll")); });
        trap.line(50040, [&] { n = lstFiles->ListCount(); });
        for (int p = 0; p < n; ++p) {
            QString name;
            QString progId;
            bool accepted = false;
            trap.line(50050, [&] { name = lstFiles->List(p); });
            trap.line(50060, [&] { RegServe(InAppPath(name), true); });
            trap.line(50070, [&] { progId = progIdOf(name); });
            trap.line(50080, [&] {
                // Released before the creation, so a failed one never leaves the previous
                // file's object to be listed under this file's name.
                listed = nullptr;
                listed = com::CreateObject(progId);
            });
            trap.line(50090, [&] { accepted = CheckTyp(progId); });
            if (accepted) {
                // The entry and the file it came from go in together, so a failed Info call
                // never leaves an entry pointing at another file.
                trap.line(50100, [&] {
                    const QString info =
                        com::CallByName(listed.get(), QStringLiteral("Info")).toText();
                    cmbAuswahl->AddItem(info);
                    cmbAuswahl->setItemData(cmbAuswahl->ListCount() - 1, p);
                });
            }
        }
        trap.line(50110, [&] { listed = nullptr; });
    });
}

bool frmLorvex::CheckTyp(const QString& progId) {
    // Whatever goes wrong, the object is simply no plug-in of ours: nothing is reported.
    try {
        const com::Ptr<com::IDispatch> second = com::CreateObject(progId);
        return com::CallByName(second.get(), QStringLiteral("Typ")) == QStringLiteral("LORVEX");
    } catch (const rt::RuntimeError&) {
        return false;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

void frmLorvex::CreatePicture() {
    rt::Trap trap{"frmLorvex", "CreatePicture"};
    trap.body([&] {
        int index = -1;
        QString progId;
        com::Ptr<com::IDispatch> plugin;
        com::Ptr<com::IPictureDisp> sheet;
        trap.line(50010, [&] { index = cmbAuswahl->ListIndex(); });
        if (index == -1)
            return;
        trap.line(50020, [&] { progId = progIdOf(lstFiles->List(cmbAuswahl->ItemData(index))); });
        trap.line(50030, [&] { plugin = com::CreateObject(progId); });
        trap.line(50040, [&] {
            sheet = com::pictureOf(
                com::CallByName(plugin.get(), QStringLiteral("GetPicture"),
                                {com::Variant::fromInt16(1), com::Variant::fromInt16(1)}));
        });
        trap.line(50050, [&] {
            // A failed load that was ignored leaves no sheet: the clip keeps its earlier one and
            // the failure stays reported once.
            if (sheet)
                clpPics.setPicture(sheet->image());
        });
        // No plug-in object outlives the load.
        trap.line(50060, [&] {
            plugin = nullptr;
            sheet = nullptr;
        });
    });
}
