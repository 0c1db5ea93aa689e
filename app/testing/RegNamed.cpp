// A library that registers itself by appending "register <its own file name>" (or
// "unregister ...") to the file named in LORVEX_REGISTRATION_LOG, so copies under several names
// show in which order they were offered registration.
#include "platform/com/ServerExports.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>

namespace {
void record(const char* what) {
    const char* file = std::getenv("LORVEX_REGISTRATION_LOG");
    if (!file)
        return;
    Dl_info info{};
    const char* name = "?";
    if (::dladdr(reinterpret_cast<void*>(&record), &info) && info.dli_fname) {
        const char* slash = std::strrchr(info.dli_fname, '/');
        name = slash ? slash + 1 : info.dli_fname;
    }
    if (FILE* f = std::fopen(file, "a")) {
        std::fprintf(f, "%s %s\n", what, name);
        std::fclose(f);
    }
}
} // namespace

com::HRESULT DllRegisterServer() {
    record("register");
    return 0;
}

com::HRESULT DllUnregisterServer() {
    record("unregister");
    return 0;
}
