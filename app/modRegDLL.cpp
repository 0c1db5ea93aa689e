#include "app/modRegDLL.h"

#include "platform/runtime/Trap.h"
#include "platform/system/Kernel32.h"

#include <QFile>

void RegServe(const QString& path, bool registerFlag) {
    rt::Trap trap{"modRegDLL", "RegServe"};
    trap.body([&] {
        sys::HMODULE hLib = nullptr;
        const char* procName = nullptr;
        sys::FARPROC proc = nullptr;
        sys::HANDLE hThread = nullptr;
        uint32_t threadId = 0;
        uint32_t waitResult = sys::WaitFailed;

        trap.line(50010, [&] { hLib = sys::LoadLibraryA(QFile::encodeName(path).constData()); });
        if (!hLib)
            return;
        trap.line(50020,
                  [&] { procName = registerFlag ? "DllRegisterServer" : "DllUnregisterServer"; });
        trap.line(50030, [&] { proc = sys::GetProcAddress(hLib, procName); });
        if (!proc) {
            trap.line(50040, [&] { sys::FreeLibrary(hLib); });
            return;
        }
        // The export takes no argument; the null start parameter is simply not read by it.
        trap.line(50050, [&] {
            hThread = sys::CreateThread(reinterpret_cast<sys::LPTHREAD_START_ROUTINE>(proc),
                                        nullptr, &threadId);
        });
        if (!hThread) {
            trap.line(50060, [&] { sys::FreeLibrary(hLib); });
            return;
        }
        trap.line(50070, [&] { waitResult = sys::WaitForSingleObject(hThread, 5000); });
        trap.line(50080, [&] { sys::CloseHandle(hThread); });
        // A worker that did not end in time is given up but cannot be stopped safely from
        // outside: it runs on, so its library stays loaded for the rest of the run.
        if (waitResult != sys::WaitObject0)
            return;
        trap.line(50090, [&] { sys::FreeLibrary(hLib); });
    });
}
