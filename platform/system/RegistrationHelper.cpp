#include "platform/system/RegistrationHelper.h"

#include "platform/runtime/Trap.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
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
    pid_t host = 0; // the process that started it (not a copy made by fork)
    int socket = -1;
    uint32_t sequence = 0;
    QByteArray request;
    QByteArray surroundings;
    int idleMilliseconds = 0;
    std::function<void(const QByteArray&)> observer;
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

// Ends the helper's group (the helper may be gone already, the rest of the group not), reaps the
// helper and forgets it. Until it is reaped its id cannot go to another process or group.
void discard(Helper& h) {
    if (h.pid > 0 && h.host == ::getpid()) {
        ::kill(-h.pid, SIGKILL);
        ::kill(h.pid, SIGKILL);
        reap(h.pid);
    }
    if (h.socket >= 0)
        ::close(h.socket);
    h.pid = 0;
    h.socket = -1;
}

void endAtProgramEnd() {
    Helper& h = helper();
    std::lock_guard lock(h.mutex);
    discard(h);
}

bool spawn(Helper& h) {
    const QByteArray program = QFile::encodeName(registrationHelperPath());
    int pair[2];
    if (program.isEmpty() || ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0)
        return false;
    const QByteArray host = QByteArray::number(::getpid());
    const QByteArray idle = QByteArray::number(h.idleMilliseconds);
    char* argv[] = {const_cast<char*>(kHelperName), const_cast<char*>(host.constData()),
                    h.idleMilliseconds > 0 ? const_cast<char*>(idle.constData()) : nullptr,
                    nullptr};
    // The standard streams and the helper's end of the socket go along, nothing else; no signal
    // stays blocked; a process group of its own.
    posix_spawn_file_actions_t files;
    posix_spawnattr_t attr;
    ::posix_spawn_file_actions_init(&files);
    ::posix_spawn_file_actions_adddup2(&files, pair[1], 3);
    ::posix_spawn_file_actions_addclosefrom_np(&files, 4);
    ::posix_spawnattr_init(&attr);
    sigset_t none;
    sigemptyset(&none);
    ::posix_spawnattr_setsigmask(&attr, &none);
    ::posix_spawnattr_setpgroup(&attr, 0);
    ::posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETPGROUP);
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
    h.host = ::getpid();
    h.socket = pair[0];
    h.surroundings = surroundings();
    // The program takes its helper along however it ends normally.
    static const bool endsWithTheProgram = (rt::atProgramEnd(&endAtProgramEnd), true);
    Q_UNUSED(endsWithTheProgram);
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

// True when the helper has ended by itself (not yet reaped).
bool hasEnded(pid_t pid) {
    siginfo_t info{};
    return ::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
           info.si_pid == pid;
}

// True when bytes wait on the socket that no request asked for.
bool hasStrayBytes(int socket) {
    char byte;
    return ::recv(socket, &byte, 1, MSG_PEEK | MSG_DONTWAIT) > 0;
}

enum class Read { Done, TimedOut, Closed };

// Reads exactly size bytes before the deadline.
Read readAll(int socket, void* buffer, size_t size,
             std::chrono::steady_clock::time_point deadline) {
    using namespace std::chrono;
    auto* bytes = static_cast<char*>(buffer);
    size_t done = 0;
    while (done < size) {
        const auto left = duration_cast<milliseconds>(deadline - steady_clock::now());
        pollfd p{socket, POLLIN, 0};
        const int rc = ::poll(&p, 1, left.count() > 0 ? static_cast<int>(left.count()) : 0);
        if (rc < 0 && errno == EINTR)
            continue;
        if (rc <= 0)
            return Read::TimedOut;
        const ssize_t n = ::recv(socket, bytes + done, size - done, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return Read::Closed;
        done += static_cast<size_t>(n);
    }
    return Read::Done;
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
    const QByteArray payload = QByteArray(exportName) + '\0' + libraryPath + '\0';
    if (static_cast<size_t>(payload.size()) > kMaxRegistrationRequest)
        return 0;
    const RegistrationFrame header{++h.sequence, static_cast<uint32_t>(payload.size())};
    h.request = QByteArray(reinterpret_cast<const char*>(&header), sizeof header) + payload;
    // A helper that ended after its idle time, runs in other surroundings, or has sent bytes
    // since its last answer (a library wrote on its socket) is replaced.
    if (h.pid && (hasEnded(h.pid) || h.surroundings != surroundings() || hasStrayBytes(h.socket)))
        discard(h);
    if (h.observer)
        h.observer(libraryPath);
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
    Helper& h = helper();
    std::lock_guard lock(h.mutex);
    if (pid <= 0 || pid != h.pid)
        return false;
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    bool taken = false;
    bool resent = false;
    for (;;) {
        RegistrationFrame frame{};
        const Read read = readAll(h.socket, &frame, sizeof frame, deadline);
        if (read == Read::TimedOut)
            return false;
        if (read == Read::Closed) {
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
        const uint32_t expectedLength = taken ? 1 : 0;
        char outcome = 0;
        const bool awaited = frame.sequence == h.sequence && frame.length == expectedLength &&
                             (!taken || readAll(h.socket, &outcome, 1, deadline) == Read::Done);
        if (!awaited) {
            // Not what the helper says: something in it wrote on its socket. Nothing it sends
            // can be trusted any more.
            discard(h);
            if (answer)
                *answer = -1;
            return true;
        }
        if (!taken) {
            taken = true;
            continue;
        }
        if (answer)
            *answer = static_cast<unsigned char>(outcome);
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

void setRegistrationHelperIdleForTesting(int milliseconds) {
    Helper& h = helper();
    std::lock_guard lock(h.mutex);
    h.idleMilliseconds = milliseconds;
}

void setRegistrationRequestObserverForTesting(std::function<void(const QByteArray&)> observer) {
    Helper& h = helper();
    std::lock_guard lock(h.mutex);
    h.observer = std::move(observer);
}

} // namespace sys
