// The plug-in's exports for a fixture whose self-registration takes 7 s, longer than the program
// waits for it: the real exports under another name for the registration, and a slow one.
// Declared before the renaming, so the slow export below keeps the real name's declaration.
#include "platform/com/ServerExports.h"

#include <chrono>
#include <thread>

#define DllRegisterServer DllRegisterServerAtOnce
#include "plugin/Exports.cpp"
#undef DllRegisterServer

HRESULT DllRegisterServer() {
    std::this_thread::sleep_for(std::chrono::seconds(7));
    return DllRegisterServerAtOnce();
}
