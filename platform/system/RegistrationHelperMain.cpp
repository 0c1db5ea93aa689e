// The registration helper: runs one registration export of one library in a process of its own.
//   lorvex-regsvr DllRegisterServer|DllUnregisterServer <library path> <host process id>
// Its exit status is the export's outcome (RegistrationHelperExit). It links only the C and C++
// run-times; the library it loads brings what it needs.
#include "platform/system/RegistrationHelperExit.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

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

[[noreturn]] void leave(int status) {
    // The library's own teardown is not run: its work is done or it failed.
    std::fflush(nullptr);
    ::_exit(status);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4)
        leave(sys::HelperWrongUse);
    const char* exportName = argv[1];
    const char* path = argv[2];
    if (std::strcmp(exportName, "DllRegisterServer") != 0 &&
        std::strcmp(exportName, "DllUnregisterServer") != 0)
        leave(sys::HelperWrongUse);
    // A helper whose host has gone must not finish a registration nobody waits for.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != static_cast<pid_t>(std::strtol(argv[3], nullptr, 10)))
        leave(sys::HelperWrongUse);
    // A full path only: nothing is searched on a library path.
    if (!std::strchr(path, '/') || !isRegularFile(path))
        leave(sys::HelperCannotLoad);
    void* library = ::dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (!library)
        leave(sys::HelperCannotLoad);
    using Export = int32_t (*)();
    auto run = reinterpret_cast<Export>(::dlsym(library, exportName));
    if (!run)
        leave(sys::HelperNoExport);
    leave(run() < 0 ? sys::HelperExportFailed : sys::HelperExportSucceeded);
}
