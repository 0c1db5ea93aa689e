#include "platform/system/RegistrationHelper.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <dlfcn.h>
#include <poll.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace sys {

namespace {

const char kHelperName[] = "lorvex-regsvr";

bool reap(pid_t pid, int* status) {
    int st = 0;
    pid_t rc;
    do
        rc = ::waitpid(pid, &st, 0);
    while (rc < 0 && errno == EINTR);
    if (rc == pid && status)
        *status = st;
    return rc == pid || errno == ECHILD;
}

// Whether the child has ended, reaping it if so; waits no longer than the time left.
bool endedWithin(pid_t pid, std::chrono::steady_clock::time_point deadline, int* status) {
    using namespace std::chrono;
    // Through syscall: this C library's header declares pidfd_open without C linkage.
    const int fd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    if (fd >= 0) {
        for (;;) {
            const auto left = duration_cast<milliseconds>(deadline - steady_clock::now()).count();
            pollfd p{fd, POLLIN, 0};
            const int rc = ::poll(&p, 1, left > 0 ? static_cast<int>(left) : 0);
            if (rc < 0 && errno == EINTR)
                continue;
            ::close(fd);
            return rc > 0 && reap(pid, status);
        }
    }
    // Kernels without process descriptors: look in short steps.
    for (;;) {
        int st = 0;
        const pid_t rc = ::waitpid(pid, &st, WNOHANG);
        if (rc == pid) {
            if (status)
                *status = st;
            return true;
        }
        if (rc < 0 && errno != EINTR)
            return errno == ECHILD;
        if (steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(milliseconds(2));
    }
}

} // namespace

QString registrationHelperPath() {
    Dl_info info{};
    if (!::dladdr(reinterpret_cast<void*>(&registrationHelperPath), &info) || !info.dli_fname)
        return QString();
    return QFileInfo(QFile::decodeName(info.dli_fname)).absolutePath() + u'/' +
           QLatin1String(kHelperName);
}

pid_t StartRegistrationHelper(const QByteArray& libraryPath, const char* exportName) {
    const QByteArray helper = QFile::encodeName(registrationHelperPath());
    if (helper.isEmpty() || !exportName)
        return 0;
    const QByteArray host = QByteArray::number(::getpid());
    char* argv[] = {const_cast<char*>(kHelperName), const_cast<char*>(exportName),
                    const_cast<char*>(libraryPath.constData()), const_cast<char*>(host.constData()),
                    nullptr};
    // Only the standard streams go along; no signal stays blocked.
    posix_spawn_file_actions_t files;
    posix_spawnattr_t attr;
    ::posix_spawn_file_actions_init(&files);
    ::posix_spawn_file_actions_addclosefrom_np(&files, 3);
    ::posix_spawnattr_init(&attr);
    sigset_t none;
    sigemptyset(&none);
    ::posix_spawnattr_setsigmask(&attr, &none);
    ::posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK);
    pid_t pid = 0;
    const int rc = ::posix_spawn(&pid, helper.constData(), &files, &attr, argv, environ);
    ::posix_spawnattr_destroy(&attr);
    ::posix_spawn_file_actions_destroy(&files);
    return rc == 0 ? pid : 0;
}

bool WaitForRegistrationHelper(pid_t pid, uint32_t milliseconds, int* status) {
    if (pid <= 0)
        return false;
    return endedWithin(
        pid, std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds), status);
}

void EndRegistrationHelper(pid_t pid) {
    if (pid <= 0)
        return;
    // Not yet reaped, so the id is still this helper's.
    ::kill(pid, SIGKILL);
    reap(pid, nullptr);
}

} // namespace sys
