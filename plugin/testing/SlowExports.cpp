// The plug-in's exports for a fixture whose self-registration takes 7 s, longer than the program
// waits for it: the real exports under another name for the registration, and a slow one.
#include <chrono>
#include <thread>

#define DllRegisterServer DllRegisterServerAtOnce
#include "plugin/Exports.cpp"
#undef DllRegisterServer

LORVEX_EXPORT HRESULT DllRegisterServer() {
    std::this_thread::sleep_for(std::chrono::seconds(7));
    return DllRegisterServerAtOnce();
}
