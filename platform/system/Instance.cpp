// Whether another instance of the program runs: each instance holds an exclusive lock on one
// lock file in the user's private folder, beside the registration store, so every copy of the
// program that shares the store shares the lock, whatever folder it was started from. The lock
// lives with the process's open file and so ends with the process, however it ends.
#include "platform/runtime/Trap.h"
#include "platform/system/App.h"
#include "platform/system/LockFile.h"
#include "platform/system/PrivateFolder.h"

#include <QFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/file.h>
#include <unistd.h>

namespace sys {

namespace {

// Without its locks the program would run unguarded: a second copy would unregister the
// plug-ins of the first, two writers would lose each other's registrations. It says why, once,
// and ends.
[[noreturn]] void cannotLock(const QString& path, const QString& reason) {
    std::fprintf(stderr, "Lorvex: cannot take the lock %s (%s); the program ends\n",
                 QFile::encodeName(path).constData(), reason.toLocal8Bit().constData());
    rt::endProgram(1);
}

int lockOrEnd(const QString& path, int operation) {
    QString reason;
    const int fd = openLockFile(path, &reason);
    if (fd < 0)
        cannotLock(path, reason);
    int rc;
    do
        rc = ::flock(fd, operation);
    while (rc != 0 && errno == EINTR);
    if (rc != 0 && errno != EWOULDBLOCK) {
        const int error = errno;
        ::close(fd);
        cannotLock(path, QString::fromLocal8Bit(std::strerror(error)));
    }
    if (rc != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool claimInstance() {
    const QString folder = privateFolder();
    if (folder.isEmpty())
        cannotLock(QStringLiteral("~/.cache/lorvex/") + QLatin1String(kInstanceLockName),
                   QStringLiteral("no private folder"));
    // The store's lock must be one that every writer shares; anything else standing there is
    // replaced now, before a plug-in registers. (A writer holding it meanwhile is fine.)
    const int store = lockOrEnd(folder + u'/' + QLatin1String(kRegistrationStoreName) +
                                    QLatin1String(kLockSuffix),
                                LOCK_SH | LOCK_NB);
    if (store >= 0)
        ::close(store);
    // Held open, and so locked, until the process ends; close-on-exec keeps it out of children.
    return lockOrEnd(folder + u'/' + QLatin1String(kInstanceLockName), LOCK_EX | LOCK_NB) < 0;
}

} // namespace

bool App::PrevInstance() {
    static const bool previous = claimInstance();
    return previous;
}

} // namespace sys
