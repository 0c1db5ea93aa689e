// A library that registers itself by writing "register <process id>" (or "unregister ...") to the
// file named in LORVEX_REGSERVE_MARK.
#include "platform/com/ServerExports.h"

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace {
void record(const char* what) {
    const char* file = std::getenv("LORVEX_REGSERVE_MARK");
    if (!file)
        return;
    if (FILE* f = std::fopen(file, "a")) {
        std::fprintf(f, "%s %d\n", what, static_cast<int>(::getpid()));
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
