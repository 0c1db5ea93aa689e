#include "platform/system/App.h"
#include "platform/system/PrivateFolder.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <csignal>
#include <cstdlib>
#include <cstring>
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

pid_t spawn(const char* mode, const QString& program, const Env& env, int outFd = -1) {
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
    const bool administrator = ::geteuid() == 0;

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
        if (c.needsAdministrator && !administrator)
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
