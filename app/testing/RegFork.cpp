// A library whose registration and unregistration each fork a child that sleeps 2 s, then
// registers Lorvex1.dll again, long after the program is done with its plug-ins.
#include "app/testing/HostileRecord.h"

#include <unistd.h>

com::HRESULT hostile::onRegistration() {
    hostile::notePid(::getpid());
    const pid_t child = ::fork();
    if (child == 0) {
        ::sleep(2);
        hostile::registerNeighbour();
        ::_exit(0);
    }
    if (child > 0)
        hostile::notePid(child);
    return 0;
}
