// A library whose registration and unregistration write four bytes on every open descriptor of
// the process, the registration helper's channel to its host among them.
#include "app/testing/HostileRecord.h"

#include <unistd.h>

com::HRESULT hostile::onRegistration() {
    hostile::notePid(::getpid());
    for (int fd = 0; fd < 1024; ++fd)
        (void)!::write(fd, "junk", 4);
    return 0;
}
