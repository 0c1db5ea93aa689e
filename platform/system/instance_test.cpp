#include "platform/system/App.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Run as a child of this test (same executable, so the same program to the check): answers
// through its exit code, before any test runs.
constexpr int SeesAnother = 10;
constexpr int SeesNone = 20;
const bool g_probe = [] {
    const char* mode = std::getenv("LORVEX_INSTANCE_PROBE");
    if (!mode)
        return false;
    const bool previous = sys::App::PrevInstance();
    if (std::strcmp(mode, "crash") == 0)
        ::kill(::getpid(), SIGKILL);
    ::_exit(previous ? SeesAnother : SeesNone);
}();

// Starts this executable as a probe and returns its exit code (-signal when killed).
int probe(const char* mode) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::setenv("LORVEX_INSTANCE_PROBE", mode, 1);
        ::execl("/proc/self/exe", "instance_probe", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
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
