#pragma once
// Every entry from Qt into the program's code goes through here: whatever the error trap did not
// handle is logged rather than thrown into Qt's event loop.
#include <QtGlobal>

#include <exception>

template <class F> void guarded(F&& f) noexcept {
    try {
        f();
    } catch (const std::exception& e) {
        qWarning("Lorvex: unhandled error: %s", e.what());
    } catch (...) {
        qWarning("Lorvex: unhandled error");
    }
}
