// A library that exports nothing (built with hidden symbols), so no registration to run.
#include <cstdint>

int32_t DllRegisterServer() {
    return 0;
}
int32_t DllUnregisterServer() {
    return 0;
}
