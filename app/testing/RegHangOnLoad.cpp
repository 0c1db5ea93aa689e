// A library whose load-time initialiser never returns, so no export of it is ever reached.
#include <cstdint>
#include <unistd.h>

namespace {
[[gnu::constructor]] void neverReturns() {
    for (;;)
        ::pause();
}
} // namespace

extern "C" int32_t DllRegisterServer() {
    return 0;
}

extern "C" int32_t DllUnregisterServer() {
    return 0;
}
