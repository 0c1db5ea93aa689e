#pragma once
// The error trap every procedure of the program carries: numbered statements, and on a run-time
// error the reporter's choice: 0 retry the statement, 1 go on after it, 2 leave the procedure,
// 3 end the program at once, anything else leaves.
//
//   rt::Trap trap{"frmLorvex", "ScaleFactor"};
//   trap.body([&] {
//       trap.line(50010, [&] { ... });
//       trap.line(50020, [&] { ... });
//   });
#include "platform/runtime/RuntimeError.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <new>
#include <utility>

namespace rt {

// The error a trap is handling, as the reporter reads it.
struct ErrorInfo {
    int32_t number = 0;
    QString description;
    int32_t line = 0;
};
const ErrorInfo& currentError();
void setCurrentError(ErrorInfo info);

enum Continuation : int16_t { Retry = 0, Ignore = 1, Leave = 2, End = 3 };

// Receives the module and procedure names of the failing procedure and returns the choice.
using Reporter = std::function<int16_t(const QString& module, const QString& procedure)>;
// Installs the reporter and returns the previous one. Without one, errors are written to
// standard error and the procedure is left.
Reporter setReporter(Reporter reporter);

// Ends the process at once with exitCode: no destructor, no closing step of the program runs,
// only the end steps below.
[[noreturn]] void endProgram(int exitCode = 0);
// Adds a step that endProgram runs before the process ends (the last added first): what the
// platform must not leave behind, such as a helper process or a folder made for the run. A
// normal exit runs them too.
void atProgramEnd(void (*step)());

class Trap {
public:
    Trap(QString module, QString procedure)
        : m_module(std::move(module)), m_procedure(std::move(procedure)) {}
    Trap(const Trap&) = delete;
    Trap& operator=(const Trap&) = delete;

    // Runs the procedure's body; a leave choice returns from here.
    template <class F> void body(F&& f) {
        try {
            f();
        } catch (const LeaveSignal& s) {
            if (s.trap != this)
                throw;
        } catch (const RuntimeError& e) {
            // An error outside a numbered statement cannot be resumed: report it, then leave.
            if (report(e, 0) == End)
                endProgram();
        }
    }

    // One numbered statement.
    template <class F> void line(int32_t number, F&& f) {
        for (;;) {
            int16_t choice;
            try {
                f();
                return;
            } catch (const RuntimeError& e) {
                choice = report(e, number);
                if (choice == Retry)
                    e.retrying();
            } catch (const std::bad_alloc&) {
                choice = report(RuntimeError(err::OutOfMemory, describe(err::OutOfMemory)), number);
            }
            if (choice == Retry)
                continue;
            if (choice == Ignore)
                return;
            if (choice == End)
                endProgram();
            throw LeaveSignal{this};
        }
    }

    // A statement run with errors switched off: a run-time error in it is skipped, unreported.
    template <class F> static void ignoring(F&& f) {
        try {
            f();
        } catch (const RuntimeError&) {
        }
    }

    const QString& module() const { return m_module; }
    const QString& procedure() const { return m_procedure; }

private:
    struct LeaveSignal {
        const Trap* trap;
    };
    int16_t report(const RuntimeError& e, int32_t line);

    QString m_module;
    QString m_procedure;
};

} // namespace rt
