// A library whose registration crashes (a write through a null pointer) and whose unregistration
// aborts.
#include <cstdint>
#include <cstdlib>

extern "C" int32_t DllRegisterServer() {
    volatile int* nowhere = nullptr;
    *nowhere = 1;
    return 0;
}

extern "C" int32_t DllUnregisterServer() {
    std::abort();
}
