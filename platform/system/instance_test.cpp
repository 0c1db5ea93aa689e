#include "platform/runtime/testing/AsRoot.h"
#include "platform/system/App.h"
#include "platform/system/PrivateFolder.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <map>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Run as a child of this test (this executable or a copy of it): answers through its exit
// code, before any test runs. A holder claims the instance, tells so on its output and waits to
// be ended.
constexpr int SeesAnother = 10;
constexpr int SeesNone = 20;
const bool g_probe = [] {
    const char* mode = std::getenv("LORVEX_INSTANCE_PROBE");
    if (!mode)
        return false;
    const bool previous = sys::App::PrevInstance();
    if (std::strcmp(mode, "crash") == 0)
        ::kill(::getpid(), SIGKILL);
    if (std::strcmp(mode, "hold") == 0) {
        const char answer = previous ? 'a' : 'n';
        // A lost answer shows as none in the parent.
        [[maybe_unused]] const ssize_t written = ::write(STDOUT_FILENO, &answer, 1);
        for (;;)
            ::pause();
    }
    ::_exit(previous ? SeesAnother : SeesNone);
}();

using Env = std::map<std::string, std::string>; // an empty value unsets the variable

pid_t spawn(const char* mode, const QString& program, const Env& env, int outFd = -1,
            int errFd = -1) {
    const QByteArray path = QFile::encodeName(program);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::setenv("LORVEX_INSTANCE_PROBE", mode, 1);
        for (const auto& [name, value] : env) {
            if (value.empty())
                ::unsetenv(name.c_str());
            else
                ::setenv(name.c_str(), value.c_str(), 1);
        }
        if (outFd >= 0)
            ::dup2(outFd, STDOUT_FILENO);
        if (errFd >= 0)
            ::dup2(errFd, STDERR_FILENO);
        ::execl(path.constData(), "instance_probe", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    return pid;
}

int waitFor(pid_t pid) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
}

// Starts a probe and returns its exit code (-signal when killed).
int probe(const char* mode, const QString& program = QStringLiteral("/proc/self/exe"),
          const Env& env = {}) {
    return waitFor(spawn(mode, program, env));
}

// A process that holds the instance until it is ended.
struct Holder {
    pid_t pid = -1;
    char answer = 0;
    Holder(const QString& program, const Env& env) {
        int fds[2];
        if (::pipe(fds) != 0)
            return;
        pid = spawn("hold", program, env, fds[1]);
        ::close(fds[1]);
        if (::read(fds[0], &answer, 1) != 1)
            answer = 0;
        ::close(fds[0]);
    }
    ~Holder() {
        if (pid > 0) {
            ::kill(pid, SIGKILL);
            waitFor(pid);
        }
    }
};

// This test program, copied into another folder with the platform libraries it needs beside it.
QString copyOfThisProgram(const QTemporaryDir& dir) {
    const QString self = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    const QString copy = dir.filePath(QStringLiteral("copy/instance_test"));
    QDir().mkpath(QFileInfo(copy).path());
    EXPECT_TRUE(QFile::copy(self, copy));
    for (const char* library : {"liblorvexruntime.so", "liblorvexsystem.so"})
        EXPECT_TRUE(QFile::copy(qEnvironmentVariable("LORVEX_BIN_DIR") + QLatin1Char('/') +
                                    QLatin1String(library),
                                dir.filePath(QStringLiteral("copy/") + QLatin1String(library))));
    QFile::setPermissions(copy, QFile::permissions(copy) | QFileDevice::ExeOwner);
    return copy;
}

} // namespace

TEST(PrevInstance, SeenWhileTheFirstRunsAndGoneWithIt) {
    // Nothing runs yet; an instance that ended, even by a crash, leaves no trace.
    EXPECT_EQ(probe("plain"), SeesNone);
    EXPECT_EQ(probe("crash"), -SIGKILL);
    EXPECT_EQ(probe("plain"), SeesNone);

    // This process claims the instance; a second process sees it, this one does not.
    EXPECT_FALSE(sys::App::PrevInstance());
    EXPECT_EQ(probe("plain"), SeesAnother);
    EXPECT_FALSE(sys::App::PrevInstance());
}

// One program per user: every copy that shares the user's registration store sees the one that
// runs, whatever its folder and whatever the temporary folders are; a planted lock file neither
// lets a second copy run nor keeps the first from running.
TEST(PrevInstance, OneProgramPerUserWhateverItsFolderAndTheTemporaryFolders) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString self = QStringLiteral("/proc/self/exe");
    const QString copy = copyOfThisProgram(dir);
    const QString shared = dir.filePath(QStringLiteral("shared"));
    ASSERT_TRUE(QDir().mkpath(shared));
    ASSERT_EQ(::chmod(QFile::encodeName(shared).constData(), 01777), 0);
    const std::string sharedPath = QFile::encodeName(shared).toStdString();
    const QString lock = sys::privateFolder() + QStringLiteral("/instance.lock");

    struct Case {
        const char* what;
        QString second; // the program file of the second copy
        Env env;
        std::function<void()> plant;
        bool needsAdministrator = false;
    };
    const Case cases[] = {
        {"the same file", self, {}, {}},
        {"a copy in another folder", copy, {}, {}},
        {"no runtime folder, no temporary folder",
         copy,
         Env{{"XDG_RUNTIME_DIR", ""}, {"TMPDIR", "/nonexistent/lorvex-test"}},
         {}},
        {"no runtime folder, a shared temporary folder",
         copy,
         Env{{"XDG_RUNTIME_DIR", ""}, {"TMPDIR", sharedPath}},
         {}},
        {"a shared runtime folder", copy, Env{{"XDG_RUNTIME_DIR", sharedPath}}, {}},
        {"a link planted in place of the lock file",
         copy,
         {},
         [&] { ASSERT_TRUE(QFile::link(QStringLiteral("/dev/null"), lock)); }},
        {"a pipe planted in place of the lock file",
         copy,
         {},
         [&] { ASSERT_EQ(::mkfifo(QFile::encodeName(lock).constData(), 0666), 0); }},
        {"a lock file of another user",
         copy,
         {},
         [&] {
             QFile f(lock);
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
             f.close();
             ASSERT_EQ(::chmod(QFile::encodeName(lock).constData(), 0666), 0);
             ASSERT_EQ(::chown(QFile::encodeName(lock).constData(), 65534, 65534), 0);
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.needsAdministrator && !rt::testing::canRunAsRoot(c.what))
            continue;
        QFile::remove(lock);
        if (c.plant)
            c.plant();
        {
            Holder first(self, c.env);
            ASSERT_EQ(first.answer, 'n') << "the first copy must run";
            EXPECT_EQ(probe("plain", c.second, c.env), SeesAnother);
        }
        // Gone with the first copy.
        EXPECT_EQ(probe("plain", c.second, c.env), SeesNone);
    }
    QFile::remove(lock);
}

// Whatever stands at a lock's path that is not a regular file of the user's is replaced, an empty
// folder and a full one included, and nothing is written through a link: one copy runs.
TEST(PrevInstance, WhatStandsAtALockInPlaceOfItsFileIsReplaced) {
    const QString folder = sys::privateFolder();
    const QString instanceLock = folder + QStringLiteral("/instance.lock");
    const QString storeLock = folder + QStringLiteral("/com-registry.lock");
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString victim = dir.filePath(QStringLiteral("victim"));
    {
        QFile f(victim);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("keep me");
    }
    auto folderAt = [](const QString& path, bool withContents) {
        return [=] {
            ASSERT_TRUE(QDir().mkpath(path + (withContents ? "/inner" : "")));
            if (withContents) {
                QFile f(path + QStringLiteral("/inner/file"));
                ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            }
        };
    };
    struct Case {
        const char* what;
        QString path;
        std::function<void()> plant;
    };
    const Case cases[] = {
        {"an empty folder at the instance lock", instanceLock, folderAt(instanceLock, false)},
        {"a folder with files at the instance lock", instanceLock, folderAt(instanceLock, true)},
        {"an empty folder at the store's lock", storeLock, folderAt(storeLock, false)},
        {"a link at the store's lock", storeLock,
         [&] { ASSERT_TRUE(QFile::link(victim, storeLock)); }},
        {"a pipe at the store's lock", storeLock,
         [&] { ASSERT_EQ(::mkfifo(QFile::encodeName(storeLock).constData(), 0666), 0); }},
    };
    const QString self = QStringLiteral("/proc/self/exe");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const QString& lock : {instanceLock, storeLock}) {
            QDir(lock).removeRecursively();
            QFile::remove(lock);
        }
        c.plant();
        {
            Holder first(self, {});
            ASSERT_EQ(first.answer, 'n') << "the first copy must run";
            EXPECT_EQ(probe("plain", self), SeesAnother);
        }
        struct stat st {};
        ASSERT_EQ(::lstat(QFile::encodeName(c.path).constData(), &st), 0);
        EXPECT_TRUE(S_ISREG(st.st_mode));
        EXPECT_EQ(st.st_uid, ::geteuid());
        QFile f(victim);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), QByteArray("keep me"));
    }
    for (const QString& lock : {instanceLock, storeLock})
        QFile::remove(lock);
}

// A lock that cannot be had at all (here its path is longer than the system allows) ends the
// program with one message that names it and says why, and exit code 1: never a copy that runs
// unguarded.
TEST(PrevInstance, ALockThatCannotBeHadEndsTheProgramWithOneMessage) {
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    QString deep = root.path();
    while (deep.size() < 4080)
        deep += u'/' + QString(std::min<qsizetype>(200, 4080 - deep.size() - 1), u'd');
    ASSERT_EQ(deep.size(), 4080);
    ASSERT_TRUE(QDir().mkpath(deep));
    ASSERT_EQ(::chmod(QFile::encodeName(deep).constData(), 0700), 0);
    const QString errors = root.filePath(QStringLiteral("errors"));
    const int errFd = ::open(QFile::encodeName(errors).constData(), O_WRONLY | O_CREAT, 0600);
    ASSERT_GE(errFd, 0);
    const std::string runtime = QFile::encodeName(deep).toStdString();
    const int exitCode = waitFor(spawn("plain", QStringLiteral("/proc/self/exe"),
                                       Env{{"XDG_RUNTIME_DIR", runtime}}, -1, errFd));
    ::close(errFd);
    EXPECT_EQ(exitCode, 1);
    QFile f(errors);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString said = QString::fromLocal8Bit(f.readAll());
    EXPECT_EQ(said.count(u'\n'), 1) << qPrintable(said);
    EXPECT_TRUE(said.startsWith(QStringLiteral("Lorvex: cannot take the lock ") + deep +
                                QStringLiteral("/lorvex/com-registry.lock (File name too long)")))
        << qPrintable(said);
}
