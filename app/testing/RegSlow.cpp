// A library whose registration takes 7 s, then writes "register <process id>" to the file named in
// LORVEX_REGSERVE_MARK.
#include "platform/com/ServerExports.h"

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

com::HRESULT DllRegisterServer() {
    ::sleep(7);
    const char* file = std::getenv("LORVEX_REGSERVE_MARK");
    if (file) {
        if (FILE* f = std::fopen(file, "a")) {
            std::fprintf(f, "register %d\n", static_cast<int>(::getpid()));
            std::fclose(f);
        }
    }
    return 0;
}
