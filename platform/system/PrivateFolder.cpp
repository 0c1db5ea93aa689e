#include "platform/system/PrivateFolder.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace sys {

bool isPrivateFolder(const QString& path) {
    struct stat st {};
    return !path.isEmpty() && ::lstat(QFile::encodeName(path).constData(), &st) == 0 &&
           S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() &&
           (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

namespace {

// parent/lorvex, made 0700 when missing; empty unless it is private.
QString ownFolderIn(const QString& parent) {
    const QString dir = parent + QStringLiteral("/lorvex");
    if (::mkdir(QFile::encodeName(dir).constData(), 0700) != 0 && errno != EEXIST)
        return QString();
    return isPrivateFolder(dir) ? dir : QString();
}

QString absoluteEnv(const char* name) {
    const QString value = qEnvironmentVariable(name);
    return QDir::isAbsolutePath(value) ? QDir::cleanPath(value) : QString();
}

} // namespace

QString privateFolder() {
    const QString runtime = absoluteEnv("XDG_RUNTIME_DIR");
    if (isPrivateFolder(runtime)) {
        const QString dir = ownFolderIn(runtime);
        if (!dir.isEmpty())
            return dir;
    }
    QString cache = absoluteEnv("XDG_CACHE_HOME");
    if (cache.isEmpty()) {
        const QString home = absoluteEnv("HOME");
        if (home.isEmpty() || home == QStringLiteral("/"))
            return QString();
        cache = home + QStringLiteral("/.cache");
    }
    // The cache folder itself is the user's; only ours needs the private mode.
    if (!QDir().mkpath(cache))
        return QString();
    return ownFolderIn(cache);
}

} // namespace sys
