// The registration helper: runs registration exports of libraries in a process of its own, one
// request at a time.
//   lorvex-regsvr <host process id> [<idle milliseconds>]
// Requests and answers are frames on the socket at descriptor 3 (RegistrationHelperAnswer.h). The
// libraries stay loaded, so the next library finds what they brought already there. The helper
// leads a process group of its own that holds everything a library starts; when the helper ends
// (after the idle time without a request, by default a second; when its host closes the socket,
// ends it, or ends itself) it ends that whole group. It links the C and C++ run-times and the
// loader; a library brings what it needs.
#include "platform/com/ServerExports.h"
#include "platform/system/RegistrationHelperAnswer.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <string>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kSocket = 3;
int g_idleMilliseconds = 1000;

bool isRegularFile(const char* path) {
    // Not waiting on a pipe or device in the library's place.
    const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return false;
    struct stat st {};
    const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    ::close(fd);
    return regular;
}

// Ends the group: whatever a library forked goes with the helper. Only a helper that leads its
// group does so (one started by hand would take its shell's group along).
void endGroup() {
    if (::getpgrp() == ::getpid())
        ::kill(0, SIGKILL);
}

void onEnd(int) {
    endGroup();
    ::_exit(0);
}

[[noreturn]] void leave() {
    // The libraries' own teardown is not run: their work is done.
    std::fflush(nullptr);
    endGroup();
    ::_exit(0);
}

bool receiveAll(void* buffer, size_t size) {
    auto* bytes = static_cast<char*>(buffer);
    size_t done = 0;
    while (done < size) {
        const ssize_t n = ::recv(kSocket, bytes + done, size - done, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

bool sendFrame(uint32_t sequence, const char* bytes, uint32_t length) {
    char frame[sizeof(sys::RegistrationFrame) + 1];
    const sys::RegistrationFrame header{sequence, length};
    std::memcpy(frame, &header, sizeof header);
    if (length)
        std::memcpy(frame + sizeof header, bytes, length);
    const size_t size = sizeof header + length;
    return ::send(kSocket, frame, size, MSG_NOSIGNAL) == static_cast<ssize_t>(size);
}

// The next request; false when the host has closed the socket, sent nothing for the idle time,
// or sent something that is not a request.
bool nextRequest(uint32_t& sequence, std::string& exportName, std::string& path) {
    pollfd p{kSocket, POLLIN, 0};
    int rc;
    do
        rc = ::poll(&p, 1, g_idleMilliseconds);
    while (rc < 0 && errno == EINTR);
    sys::RegistrationFrame header{};
    if (rc <= 0 || !receiveAll(&header, sizeof header) || header.length == 0 ||
        header.length > sys::kMaxRegistrationRequest)
        return false;
    std::string bytes(header.length, '\0');
    if (!receiveAll(bytes.data(), bytes.size()) || bytes.back() != '\0')
        return false;
    const size_t end = bytes.find('\0');
    if (end + 1 >= bytes.size())
        return false;
    sequence = header.sequence;
    exportName = bytes.substr(0, end);
    path = bytes.substr(end + 1, bytes.size() - end - 2);
    return path.find('\0') == std::string::npos;
}

int run(const std::string& exportName, const std::string& path) {
    if (exportName != "DllRegisterServer" && exportName != "DllUnregisterServer")
        return sys::HelperWrongUse;
    // A full path only: nothing is searched on a library path.
    if (path.find('/') == std::string::npos || !isRegularFile(path.c_str()))
        return sys::HelperCannotLoad;
    void* library = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library)
        return sys::HelperCannotLoad;
    auto exported = com::serverExport<com::RegisterServerFn>(library, exportName.c_str());
    if (!exported)
        return sys::HelperNoExport;
    return com::failed(exported()) ? sys::HelperExportFailed : sys::HelperExportSucceeded;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2 && argc != 3)
        return sys::HelperWrongUse;
    if (argc == 3)
        g_idleMilliseconds = std::atoi(argv[2]);
    // A helper whose host has gone must not finish a registration nobody waits for, and takes its
    // group along.
    struct sigaction action {};
    action.sa_handler = onEnd;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGTERM, &action, nullptr);
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (::getppid() != static_cast<pid_t>(std::strtol(argv[1], nullptr, 10)))
        leave();
    uint32_t sequence = 0;
    std::string exportName, path;
    while (nextRequest(sequence, exportName, path)) {
        if (!sendFrame(sequence, nullptr, 0))
            break;
        const char outcome = static_cast<char>(run(exportName, path));
        std::fflush(nullptr);
        if (!sendFrame(sequence, &outcome, 1))
            break;
    }
    leave();
}
