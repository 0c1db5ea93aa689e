#pragma once
// Stands in for the error dialog in tests: records every report (module, procedure, error) and
// answers from a script, then with `otherwise` (leave the procedure unless set) once the script
// is used up.
#include "platform/runtime/Trap.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <vector>

namespace rt::testing {

struct ScriptedReporter {
    struct Report {
        QString module, procedure;
        rt::ErrorInfo error;
    };
    std::deque<int16_t> answers;
    std::vector<Report> reports;
    int16_t otherwise = rt::Leave;
    // Runs while the report is open, before it is answered (what happens meanwhile elsewhere).
    std::function<void(const Report&)> whileOpen;
    rt::Reporter previous;

    explicit ScriptedReporter(std::deque<int16_t> script = {}) : answers(std::move(script)) {
        previous = rt::setReporter([this](const QString& m, const QString& p) {
            reports.push_back({m, p, rt::currentError()});
            if (whileOpen)
                whileOpen(reports.back());
            if (answers.empty())
                return otherwise;
            const int16_t a = answers.front();
            answers.pop_front();
            return a;
        });
    }
    ScriptedReporter(const ScriptedReporter&) = delete;
    ScriptedReporter& operator=(const ScriptedReporter&) = delete;
    ~ScriptedReporter() { rt::setReporter(std::move(previous)); }
};

// A reporter under which no report is expected: each one fails the test with its error and
// place, and leaves the procedure.
struct NoReports : ScriptedReporter {
    NoReports() {
        whileOpen = [](const Report& r) {
            ADD_FAILURE() << "error " << r.error.number << " in " << qPrintable(r.module) << '.'
                          << qPrintable(r.procedure) << " line " << r.error.line;
        };
    }
};

} // namespace rt::testing
