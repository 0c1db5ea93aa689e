#pragma once
// Helpers for tests that feed bad input: the error a call raises, and a watchdog that ends the
// test process when something blocks for good instead of stalling the run.
#include "platform/runtime/RuntimeError.h"

#include <cstdint>
#include <functional>
#include <unistd.h>

namespace rt::testing {

struct Watchdog {
    explicit Watchdog(unsigned seconds) { ::alarm(seconds); }
    ~Watchdog() { ::alarm(0); }
};

// The run-time error number a call raises, 0 when it returns.
inline int32_t errorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const rt::RuntimeError& e) {
        return e.number();
    }
    return 0;
}

} // namespace rt::testing
