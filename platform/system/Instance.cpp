// Whether another instance of the program runs: each instance holds an exclusive lock on one
// lock file in the user's private folder, beside the registration store, so every copy of the
// program that shares the store shares the lock, whatever folder it was started from. The lock
// lives with the process's open file and so ends with the process, however it ends.
#include "platform/system/App.h"
#include "platform/system/PrivateFolder.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sys {

namespace {

// The lock file, opened; -1 when there is none to be had.
int openLockFile(const QByteArray& path) {
    for (int attempt = 0; attempt < 3; ++attempt) {
        const int fd =
            ::open(path.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
        if (fd < 0 && errno != ELOOP)
            return -1;
        struct stat st {};
        if (fd >= 0 && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid())
            return fd;
        if (fd >= 0)
            ::close(fd);
        // Anything else in its place (a link, a pipe, another user's file) is not ours to trust;
        // the folder is ours, so it is replaced.
        if (::unlink(path.constData()) != 0 && errno != ENOENT)
            return -1;
    }
    return -1;
}

bool claimInstance() {
    const QString folder = privateFolder();
    if (folder.isEmpty())
        return false; // no private folder: no store either, so nothing is shared with another copy
    const int fd = openLockFile(QFile::encodeName(folder + QStringLiteral("/instance.lock")));
    if (fd < 0)
        return false;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const bool held = errno == EWOULDBLOCK;
        ::close(fd);
        return held;
    }
    // Held open, and so locked, until the process ends; close-on-exec keeps it out of children.
    return false;
}

} // namespace

bool App::PrevInstance() {
    static const bool previous = claimInstance();
    return previous;
}

} // namespace sys
