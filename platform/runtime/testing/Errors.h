#pragma once
// Test helpers: the run-time error a call raises, a watchdog that ends the test process when
// something blocks for good instead of stalling the run, and a limit on file sizes that makes
// writes fail as on a full disk.
#include "platform/runtime/RuntimeError.h"

#include <QString>
#include <csignal>
#include <cstdint>
#include <functional>
#include <sys/resource.h>
#include <unistd.h>

namespace rt::testing {

struct Watchdog {
    explicit Watchdog(unsigned seconds) { ::alarm(seconds); }
    ~Watchdog() { ::alarm(0); }
};

// The run-time error number a call raises, 0 when it returns; description, when given, receives
// the error's description.
inline int32_t errorOf(const std::function<void()>& f, QString* description = nullptr) {
    try {
        f();
    } catch (const rt::RuntimeError& e) {
        if (description)
            *description = e.description();
        return e.number();
    }
    return 0;
}

// Files of this process cannot grow beyond the given size while the object lives; a write
// past it fails (EFBIG) instead of raising SIGXFSZ.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &m_saved);
        m_handler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_saved;
        limit.rlim_cur = bytes;
        m_set = ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    bool set() const { return m_set; }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_handler);
    }

private:
    rlimit m_saved{};
    void (*m_handler)(int) = SIG_DFL;
    bool m_set = false;
};

} // namespace rt::testing
