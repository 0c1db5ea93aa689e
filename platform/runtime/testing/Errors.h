#pragma once
// Test helpers: the run-time error a call raises, and a watchdog that ends the test process when
// something blocks for good instead of stalling the run.
#include "platform/runtime/RuntimeError.h"

#include <QString>
#include <cstdint>
#include <functional>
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

} // namespace rt::testing
