// Whether another instance of the program runs: each instance holds an exclusive lock on a
// per-user lock file named after its executable's path. The lock lives with the process's open
// file and so ends with the process, however it ends.
#include "platform/system/App.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <optional>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sys {

namespace {

QString lockFilePath() {
    const QString exe = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    const QByteArray hash =
        QCryptographicHash::hash(QFile::encodeName(exe), QCryptographicHash::Sha256)
            .toHex()
            .left(32);
    QString dir = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (dir.isEmpty()) {
        dir = qEnvironmentVariable("TMPDIR");
        if (dir.isEmpty())
            dir = QStringLiteral("/tmp");
    }
    // The user's id in the name keeps users apart in a shared temporary folder.
    return QStringLiteral("%1/lorvex-%2-%3.lock")
        .arg(dir)
        .arg(::geteuid())
        .arg(QString::fromLatin1(hash));
}

bool claimInstance() {
    const QByteArray path = QFile::encodeName(lockFilePath());
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return false; // no place to keep the lock: nothing can be told, so this one runs
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) {
        ::close(fd);
        return false;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return true;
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
