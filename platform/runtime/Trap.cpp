#include "platform/runtime/Trap.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <unistd.h>
#include <vector>

namespace rt {

namespace {
ErrorInfo g_current;
Reporter g_reporter;

struct EndSteps {
    std::mutex mutex;
    std::vector<void (*)()> steps;
};
EndSteps& endSteps() {
    static auto* s = new EndSteps; // never destroyed: steps may run during exit
    return *s;
}

// Each step once, whichever way the process ends first.
void runEndSteps() {
    EndSteps& s = endSteps();
    for (;;) {
        void (*step)() = nullptr;
        {
            std::lock_guard lock(s.mutex);
            if (s.steps.empty())
                return;
            step = s.steps.back();
            s.steps.pop_back();
        }
        step();
    }
}
} // namespace

void atProgramEnd(void (*step)()) {
    EndSteps& s = endSteps();
    std::lock_guard lock(s.mutex);
    static const bool atExit = std::atexit(&runEndSteps) == 0;
    (void)atExit;
    s.steps.push_back(step);
}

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

void endProgram(int exitCode) {
    runEndSteps();
    std::fflush(nullptr);
    ::_exit(exitCode);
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
