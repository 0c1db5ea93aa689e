// A library whose registration crashes (a write through a null pointer) and whose unregistration
// aborts.
#include "platform/com/ServerExports.h"

#include <cstdlib>

com::HRESULT DllRegisterServer() {
    volatile int* nowhere = nullptr;
    *nowhere = 1;
    return 0;
}

com::HRESULT DllUnregisterServer() {
    std::abort();
}
