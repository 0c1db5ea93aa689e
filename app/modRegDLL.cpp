#include "app/modRegDLL.h"

#include "platform/runtime/Trap.h"
#include "platform/system/RegistrationHelper.h"

#include <QFile>

void RegServe(const QString& path, bool registerFlag) {
    rt::Trap trap{"modRegDLL", "RegServe"};
    trap.body([&] {
        const char* procName = nullptr;
        pid_t helper = 0;
        bool ended = false;

        trap.line(50010,
                  [&] { procName = registerFlag ? "DllRegisterServer" : "DllUnregisterServer"; });
        // The helper loads the library and runs the export: a crash or a hang, even while the
        // library loads, ends only the helper.
        trap.line(50020, [&] {
            helper = sys::StartRegistrationHelper(QFile::encodeName(path), procName);
        });
        if (!helper)
            return;
        trap.line(50030, [&] { ended = sys::WaitForRegistrationHelper(helper, 5000); });
        // A thread could not be stopped safely; the helper's process can. Ended and reaped here,
        // it never registers late and never runs beside the next one.
        if (!ended)
            trap.line(50040, [&] { sys::EndRegistrationHelper(helper); });
    });
}

RegistrationRun::~RegistrationRun() {
    sys::EndIdleRegistrationHelper();
}
