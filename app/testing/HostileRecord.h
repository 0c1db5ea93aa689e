#pragma once
// What the hostile fixture plug-ins share: each notes the id of every process it runs in or
// starts in the file named in LORVEX_FIXTURE_PIDS, one a line, and registers the currency
// plug-in Lorvex1.dll that lies beside it (its registration writes the store). Each fixture
// defines hostile::onRegistration, which both of its exports run.
#include "platform/com/ServerExports.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <string>
#include <unistd.h>

namespace hostile {

inline void notePid(pid_t pid) {
    const char* file = std::getenv("LORVEX_FIXTURE_PIDS");
    if (!file)
        return;
    if (FILE* f = std::fopen(file, "a")) {
        std::fprintf(f, "%d\n", static_cast<int>(pid));
        std::fclose(f);
    }
}

inline void registerNeighbour() {
    Dl_info info{};
    if (!::dladdr(reinterpret_cast<void*>(&registerNeighbour), &info) || !info.dli_fname)
        return;
    std::string path = info.dli_fname;
    path = path.substr(0, path.rfind('/') + 1) + "Lorvex1.dll";
    if (void* library = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL))
        if (auto exported = com::serverExport<com::RegisterServerFn>(library, "DllRegisterServer"))
            exported();
}

// What the fixture does when it is registered or unregistered.
com::HRESULT onRegistration();

} // namespace hostile

com::HRESULT DllRegisterServer() {
    return hostile::onRegistration();
}

com::HRESULT DllUnregisterServer() {
    return hostile::onRegistration();
}
