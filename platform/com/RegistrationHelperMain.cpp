// The registration helper: runs registration exports of libraries in a process of its own, one
// request at a time.
//   lorvex-regsvr <host process id>      (requests and answers on the socket at descriptor 3)
// A request is the export's name and the library's path, each ended by a NUL. The helper answers
// 'R' when it takes a request, then one byte, the outcome (RegistrationHelperAnswer). The
// libraries stay loaded, so the next library finds what they brought already there. The process
// ends after a second without a request, when its host closes the socket or ends it, or when the
// host ends. It links only the C and C++ run-times; a library brings what it needs.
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
constexpr int kIdleMilliseconds = 1000;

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

[[noreturn]] void leave() {
    // The libraries' own teardown is not run: their work is done.
    std::fflush(nullptr);
    ::_exit(0);
}

// The next request's two fields; false when the host has closed the socket or sent nothing for
// the idle time.
bool nextRequest(std::string& exportName, std::string& path) {
    std::string* field = &exportName;
    exportName.clear();
    path.clear();
    pollfd p{kSocket, POLLIN, 0};
    int rc;
    do
        rc = ::poll(&p, 1, kIdleMilliseconds);
    while (rc < 0 && errno == EINTR);
    if (rc <= 0)
        return false;
    for (;;) {
        char c;
        const ssize_t n = ::recv(kSocket, &c, 1, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        if (c != '\0') {
            field->push_back(c);
        } else if (field == &exportName) {
            field = &path;
        } else {
            return true;
        }
    }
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
    if (argc != 2)
        return sys::HelperWrongUse;
    // A helper whose host has gone must not finish a registration nobody waits for.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != static_cast<pid_t>(std::strtol(argv[1], nullptr, 10)))
        return sys::HelperWrongUse;
    std::string exportName, path;
    while (nextRequest(exportName, path)) {
        if (::send(kSocket, "R", 1, MSG_NOSIGNAL) != 1)
            break;
        const char outcome = static_cast<char>(run(exportName, path));
        std::fflush(nullptr);
        if (::send(kSocket, &outcome, 1, MSG_NOSIGNAL) != 1)
            break;
    }
    leave();
}
