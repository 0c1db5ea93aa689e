/*
 * Opens a lock file that must be a regular file owned by this user, removing whatever else stands
 * at the path and retrying at most three times; removeEntry clears that entry without following
 * links.
 */
#include "platform/system/LockFile.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sys {

bool removeEntry(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    struct stat st {};
    if (::lstat(name.constData(), &st) != 0)
        return errno == ENOENT;
    if (!S_ISDIR(st.st_mode))
        return ::unlink(name.constData()) == 0 || errno == ENOENT;
    // Links inside are removed themselves, never followed.
    if (::rmdir(name.constData()) == 0)
        return true;
    if (errno != ENOTEMPTY && errno != EEXIST)
        return false;
    if (QDir(path).removeRecursively())
        return true;
    // Set so that a caller's strerror names a folder left non-empty.
    errno = ENOTEMPTY;
    return false;
}

int openLockFile(const QString& path, QString* reason) {
    const QByteArray name = QFile::encodeName(path);
    int error = 0;
    for (int attempt = 0; attempt < 3; ++attempt) {
        // Opening never waits, so a pipe in its place is opened or refused at once.
        const int fd =
            ::open(name.constData(),
                   O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0600);
        // These errors mean something unfit stands at the path (a link, a folder, a special file
        // or another's entry), which removal may cure; any other error ends the attempts.
        if (fd < 0 && errno != ELOOP && errno != EISDIR && errno != ENXIO && errno != EACCES &&
            errno != EPERM && errno != ENOTDIR) {
            error = errno;
            break;
        }
        error = fd < 0 ? errno : 0;
        struct stat st {};
        if (fd >= 0 && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid())
            return fd;
        if (fd >= 0)
            ::close(fd);
        if (!removeEntry(path)) {
            error = errno;
            break;
        }
    }
    if (reason)
        *reason = QString::fromLocal8Bit(std::strerror(error ? error : EEXIST));
    return -1;
}

} // namespace sys
