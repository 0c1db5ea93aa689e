#include "platform/system/PrivateFolder.h"

#include "platform/runtime/Trap.h"
#include "platform/system/LockFile.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace sys {

namespace {

// How the folder made for a run reaches the processes the program starts (the registration
// helper and the libraries it loads share the store with the program).
const char kRunFolderVariable[] = "LORVEX_RUN_FOLDER";

QString systemError(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

// Why path cannot serve as a private folder; empty when it can.
QString unusable(const QString& path) {
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return systemError(errno);
    if (S_ISLNK(st.st_mode))
        return QStringLiteral("it is a symbolic link");
    if (!S_ISDIR(st.st_mode))
        return QStringLiteral("it is not a folder");
    if (st.st_uid != ::geteuid())
        return QStringLiteral("it belongs to user %1").arg(st.st_uid);
    if (st.st_mode & (S_IWGRP | S_IWOTH))
        return QStringLiteral("others may write to it");
    return QString();
}

} // namespace

bool isPrivateFolder(const QString& path) {
    return !path.isEmpty() && unusable(path).isEmpty();
}

namespace {

// parent/lorvex, made 0700 when missing; empty (why says why) unless it is private.
QString ownFolderIn(const QString& parent, QString& why) {
    const QString dir = parent + QStringLiteral("/lorvex");
    if (::mkdir(QFile::encodeName(dir).constData(), 0700) != 0 && errno != EEXIST) {
        why = systemError(errno);
        return QString();
    }
    why = unusable(dir);
    return why.isEmpty() ? dir : QString();
}

QString absoluteEnv(const char* name) {
    const QString value = qEnvironmentVariable(name);
    return QDir::isAbsolutePath(value) ? QDir::cleanPath(value) : QString();
}

// The user's own folder, or empty with the folder that could not be used and why.
QString usersFolder(QString& candidate, QString& why) {
    const QString runtime = absoluteEnv("XDG_RUNTIME_DIR");
    if (isPrivateFolder(runtime)) {
        const QString dir = ownFolderIn(runtime, why);
        if (!dir.isEmpty())
            return dir;
    }
    QString cache = absoluteEnv("XDG_CACHE_HOME");
    if (cache.isEmpty()) {
        const QString home = absoluteEnv("HOME");
        if (home.isEmpty() || home == QStringLiteral("/")) {
            candidate = QStringLiteral("~/.cache/lorvex");
            why = home.isEmpty() ? QStringLiteral("there is no home folder")
                                 : QStringLiteral("the home folder is the root folder");
            return QString();
        }
        cache = home + QStringLiteral("/.cache");
    }
    candidate = cache + QStringLiteral("/lorvex");
    // The cache folder itself is the user's; only ours needs the private mode.
    if (!QDir().mkpath(cache)) {
        why = unusable(cache);
        if (why.isEmpty())
            why = QStringLiteral("it cannot be made");
        return QString();
    }
    return ownFolderIn(cache, why);
}

struct RunFolder {
    std::mutex mutex;
    QString path;
    pid_t owner = 0;
};

RunFolder& runFolder() {
    static auto* r = new RunFolder; // never destroyed: removed by an end step
    return *r;
}

void removeRunFolder() {
    RunFolder& r = runFolder();
    std::lock_guard lock(r.mutex);
    // Only by the process that made it, never by a copy of it made by fork.
    if (r.owner == ::getpid() && !r.path.isEmpty())
        removeEntry(r.path);
    r.path.clear();
}

// A folder of this run in the temporary folder, made once.
QString madeForThisRun(const QString& candidate, const QString& why) {
    RunFolder& r = runFolder();
    std::lock_guard lock(r.mutex);
    if (!r.path.isEmpty() && r.owner == ::getpid() && isPrivateFolder(r.path))
        return r.path;
    // The temporary folder the user names, else the system's.
    QStringList temporary{QStringLiteral("/tmp")};
    if (const QString tmpdir = absoluteEnv("TMPDIR"); !tmpdir.isEmpty() && tmpdir != temporary[0])
        temporary.prepend(tmpdir);
    QByteArray pattern;
    int error = 0;
    for (const QString& folder : temporary) {
        pattern = QFile::encodeName(folder + QStringLiteral("/lorvex-XXXXXX"));
        if (::mkdtemp(pattern.data()))
            break;
        error = errno;
        pattern.clear();
    }
    if (pattern.isEmpty()) {
        std::fprintf(stderr, "Lorvex: cannot use %s (%s), nor make a folder in %s (%s)\n",
                     QFile::encodeName(candidate).constData(), why.toLocal8Bit().constData(),
                     QFile::encodeName(temporary.join(QStringLiteral(", "))).constData(),
                     systemError(error).toLocal8Bit().constData());
        return QString();
    }
    r.path = QFile::decodeName(pattern);
    r.owner = ::getpid();
    qputenv(kRunFolderVariable, pattern);
    rt::atProgramEnd(&removeRunFolder);
    std::fprintf(stderr, "Lorvex: cannot use %s (%s); this run uses %s, removed at its end\n",
                 QFile::encodeName(candidate).constData(), why.toLocal8Bit().constData(),
                 pattern.constData());
    return r.path;
}

} // namespace

QString privateFolder() {
    QString candidate, why;
    const QString own = usersFolder(candidate, why);
    if (!own.isEmpty())
        return own;
    // The folder made for this run, by this process or by the program that started it.
    const QString inherited = absoluteEnv(kRunFolderVariable);
    if (isPrivateFolder(inherited))
        return inherited;
    return madeForThisRun(candidate, why);
}

} // namespace sys
