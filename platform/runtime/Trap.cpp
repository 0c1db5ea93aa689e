/*
 * Keeps the process-wide trap state (the current error, the reporter and the end steps) and
 * reports a trapped error through the reporter, or to standard error with a leave choice when none
 * is installed.
 */
#include "platform/runtime/Trap.h"

#include <cstdio>
#include <unistd.h>
#include <vector>

namespace rt {

namespace {
ErrorInfo g_current;
Reporter g_reporter;

// A function-local static is built on first use, so steps can be added even from other files'
// static initialisers.
std::vector<std::function<void()>>& endSteps() {
    static std::vector<std::function<void()>> steps;
    return steps;
}
} // namespace

const ErrorInfo& currentError() {
    return g_current;
}

void setCurrentError(ErrorInfo info) {
    g_current = std::move(info);
}

Reporter setReporter(Reporter reporter) {
    Reporter old = std::move(g_reporter);
    g_reporter = std::move(reporter);
    return old;
}

void atProgramEnd(std::function<void()> step) {
    endSteps().push_back(std::move(step));
}

void endProgram() {
    for (const auto& step : endSteps())
        step();
    // _exit does not flush stdio buffers, so all open output streams are flushed first.
    std::fflush(nullptr);
    ::_exit(0);
}

int16_t Trap::report(const RuntimeError& e, int32_t line) {
    g_current = ErrorInfo{e.number(), e.description(), line};
    if (g_reporter)
        return g_reporter(m_module, m_procedure);
    std::fprintf(stderr, "Lorvex: error %d (%s) in %s.%s, line %d\n", e.number(),
                 qPrintable(e.description()), qPrintable(m_module), qPrintable(m_procedure), line);
    return Leave;
}

} // namespace rt
