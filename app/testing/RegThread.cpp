// A library whose registration and unregistration return at once but leave a thread behind that
// registers Lorvex1.dll 300 ms later.
#include "app/testing/HostileRecord.h"

#include <pthread.h>
#include <unistd.h>

namespace {
void* lateWriter(void*) {
    ::usleep(300 * 1000);
    hostile::registerNeighbour();
    return nullptr;
}

int32_t leaveThread() {
    hostile::notePid(::getpid());
    pthread_t thread;
    if (::pthread_create(&thread, nullptr, &lateWriter, nullptr) == 0)
        ::pthread_detach(thread);
    return 0;
}
} // namespace

extern "C" int32_t DllRegisterServer() {
    return leaveThread();
}

extern "C" int32_t DllUnregisterServer() {
    return leaveThread();
}
