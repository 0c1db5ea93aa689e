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
} // namespace

com::HRESULT hostile::onRegistration() {
    hostile::notePid(::getpid());
    pthread_t thread;
    if (::pthread_create(&thread, nullptr, &lateWriter, nullptr) == 0)
        ::pthread_detach(thread);
    return 0;
}
