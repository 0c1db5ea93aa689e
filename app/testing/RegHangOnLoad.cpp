// A library whose load-time initialiser never returns, so no export of it is ever reached.
#include "platform/com/ServerExports.h"

#include <unistd.h>

namespace {
[[gnu::constructor]] void neverReturns() {
    for (;;)
        ::pause();
}
} // namespace

com::HRESULT DllRegisterServer() {
    return 0;
}

com::HRESULT DllUnregisterServer() {
    return 0;
}
