#include "platform/system/RegistrationHelper.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <dlfcn.h>
#include <mutex>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace sys {

namespace {

const char kHelperName[] = "lorvex-regsvr";

// The one helper, the request it works on, and what it was started with.
struct Helper {
    std::mutex mutex;
    pid_t pid = 0;
    int socket = -1;
    QByteArray request;
    QByteArray surroundings;
};

// The environment and working folder a helper inherits: one started with others is replaced, so
// every request runs as if in a helper of its own.
QByteArray surroundings() {
    QByteArray all = QFile::encodeName(QDir::currentPath());
    for (char** e = environ; e && *e; ++e)
        all += '\0' + QByteArray(*e);
    return all;
}

Helper& helper() {
    static auto* h = new Helper;
    return *h;
}

void reap(pid_t pid) {
    pid_t rc;
    do
        rc = ::waitpid(pid, nullptr, 0);
    while (rc < 0 && errno == EINTR);
}

// Forgets a helper that has been reaped.
void forget(Helper& h) {
    if (h.socket >= 0)
        ::close(h.socket);
    h.pid = 0;
    h.socket = -1;
}

// Ends the helper (it may be gone already), reaps it and forgets it.
void discard(Helper& h) {
    if (h.pid > 0) {
        // Not yet reaped, so the id is still this helper's.
        ::kill(h.pid, SIGKILL);
        reap(h.pid);
    }
    forget(h);
}

bool spawn(Helper& h) {
    const QByteArray program = QFile::encodeName(registrationHelperPath());
    int pair[2];
    if (program.isEmpty() || ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0)
        return false;
    const QByteArray host = QByteArray::number(::getpid());
    char* argv[] = {const_cast<char*>(kHelperName), const_cast<char*>(host.constData()), nullptr};
    // The standard streams and the helper's end of the socket go along, nothing else; no signal
    // stays blocked.
    posix_spawn_file_actions_t files;
    posix_spawnattr_t attr;
    ::posix_spawn_file_actions_init(&files);
    ::posix_spawn_file_actions_adddup2(&files, pair[1], 3);
    ::posix_spawn_file_actions_addclosefrom_np(&files, 4);
    ::posix_spawnattr_init(&attr);
    sigset_t none;
    sigemptyset(&none);
    ::posix_spawnattr_setsigmask(&attr, &none);
    ::posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK);
    pid_t pid = 0;
    const int rc = ::posix_spawn(&pid, program.constData(), &files, &attr, argv, environ);
    ::posix_spawnattr_destroy(&attr);
    ::posix_spawn_file_actions_destroy(&files);
    ::close(pair[1]);
    if (rc != 0) {
        ::close(pair[0]);
        return false;
    }
    h.pid = pid;
    h.socket = pair[0];
    h.surroundings = surroundings();
    // A program that ends normally takes its idle helper along at once.
    static const bool endsAtExit = std::atexit(&EndIdleRegistrationHelper) == 0;
    Q_UNUSED(endsAtExit);
    return true;
}

bool sendAll(int socket, const QByteArray& bytes) {
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::send(socket, bytes.constData() + done,
                                 static_cast<size_t>(bytes.size() - done), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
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
    if (!exportName)
        return 0;
    Helper& h = helper();
    std::lock_guard lock(h.mutex);
    h.request = QByteArray(exportName) + '\0' + libraryPath + '\0';
    if (h.pid) {
        if (::waitpid(h.pid, nullptr, WNOHANG) == h.pid)
            forget(h); // it ended after its idle time
        else if (h.surroundings != surroundings())
            discard(h);
    }
    // A helper that has gone while idle refuses the request: a fresh one takes it.
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (!h.pid && !spawn(h))
            return 0;
        if (sendAll(h.socket, h.request))
            return h.pid;
        discard(h);
    }
    return 0;
}

bool WaitForRegistrationHelper(pid_t pid, uint32_t milliseconds, int* answer) {
    using namespace std::chrono;
    Helper& h = helper();
    std::lock_guard lock(h.mutex);
    if (pid <= 0 || pid != h.pid)
        return false;
    const auto deadline = steady_clock::now() + std::chrono::milliseconds(milliseconds);
    bool taken = false;
    bool resent = false;
    for (;;) {
        const auto left = duration_cast<std::chrono::milliseconds>(deadline - steady_clock::now());
        pollfd p{h.socket, POLLIN, 0};
        const int rc = ::poll(&p, 1, left.count() > 0 ? static_cast<int>(left.count()) : 0);
        if (rc < 0 && errno == EINTR)
            continue;
        if (rc <= 0)
            return false;
        char byte = 0;
        ssize_t n;
        do
            n = ::recv(h.socket, &byte, 1, 0);
        while (n < 0 && errno == EINTR);
        if (n == 1 && !taken) {
            taken = true; // 'R': the request is being worked on
            continue;
        }
        if (n == 1) {
            if (answer)
                *answer = static_cast<unsigned char>(byte);
            return true;
        }
        discard(h);
        // Ended as its idle time ran out, just before the request came: a fresh one takes it.
        if (!taken && !resent) {
            resent = true;
            if (spawn(h) && sendAll(h.socket, h.request))
                continue;
            discard(h);
        }
        // Ended without an answer: the library took the helper down with it.
        if (answer)
            *answer = -1;
        return true;
    }
}

void EndRegistrationHelper(pid_t pid) {
    // The one helper there is, whichever took the request in the end.
    if (pid > 0)
        EndIdleRegistrationHelper();
}

void EndIdleRegistrationHelper() {
    Helper& h = helper();
    std::lock_guard lock(h.mutex);
    discard(h);
}

} // namespace sys
