/*
 * Drives Trap through a ScriptedReporter that answers each report from a queue and records the
 * module, procedure and error it saw. The cases check which numbered statements complete under
 * each choice, which line and procedure a report names when errors cross procedures, and that an
 * undo step attached to an error runs once unless the statement is retried. The death tests check
 * that End stops the process with exit code 0 before any later code runs.
 */
#include "platform/runtime/Trap.h"
#include "platform/runtime/testing/ScriptedReporter.h"

#include <gtest/gtest.h>

#include <deque>
#include <vector>

using namespace rt;
using rt::testing::ScriptedReporter;

namespace {

// The first call raises 11 and later calls return, so a retried statement succeeds on its second
// attempt.
void failOnce(int& calls) {
    if (calls++ == 0)
        raiseError(err::DivisionByZero);
}

} // namespace

TEST(Trap, EachContinuationOnAStatementThatFailsOnce) {
    struct Case {
        int16_t choice;
        std::vector<int> ran; // statements that completed
        int attempts;         // how often the failing statement ran
    };
    // 7 is none of the four choices, so line treats it as leave, the same as Leave.
    for (const Case& c : {Case{Retry, {1, 2, 3}, 2}, Case{Ignore, {1, 3}, 1}, Case{Leave, {1}, 1},
                          Case{7, {1}, 1}}) {
        ScriptedReporter rep({c.choice});
        std::vector<int> ran;
        int calls = 0;
        Trap trap{"frmLorvex", "ScaleFactor"};
        trap.body([&] {
            trap.line(50010, [&] { ran.push_back(1); });
            trap.line(50020, [&] {
                failOnce(calls);
                ran.push_back(2);
            });
            trap.line(50030, [&] { ran.push_back(3); });
        });
        EXPECT_EQ(ran, c.ran) << "choice " << c.choice;
        EXPECT_EQ(calls, c.attempts) << "choice " << c.choice;
        ASSERT_EQ(rep.reports.size(), 1u);
        EXPECT_EQ(rep.reports[0].module, QStringLiteral("frmLorvex"));
        EXPECT_EQ(rep.reports[0].procedure, QStringLiteral("ScaleFactor"));
        EXPECT_EQ(rep.reports[0].error.number, err::DivisionByZero);
        EXPECT_EQ(rep.reports[0].error.description, QStringLiteral("Division by zero"));
        EXPECT_EQ(rep.reports[0].error.line, 50020);
    }
}

TEST(Trap, RetryOnAStatementThatAlwaysFailsReportsEachTime) {
    // Three retries run the statement four times, each one reported, before Ignore moves on.
    ScriptedReporter rep({Retry, Retry, Retry, Ignore});
    int attempts = 0;
    bool after = false;
    Trap trap{"m", "p"};
    trap.body([&] {
        trap.line(50010, [&] {
            ++attempts;
            raiseError(err::Overflow);
        });
        trap.line(50020, [&] { after = true; });
    });
    EXPECT_EQ(attempts, 4);
    EXPECT_EQ(rep.reports.size(), 4u);
    EXPECT_TRUE(after);
}

TEST(Trap, IgnoreInsideALoopGoesOnWithTheNextStatementOfThatIteration) {
    // Ignore returns from line only, so the loop and the statement after it in the same pass go
    // on.
    ScriptedReporter rep({Ignore, Ignore, Ignore});
    std::vector<int> seen;
    Trap trap{"m", "p"};
    trap.body([&] {
        for (int k = 1; k <= 3; ++k) {
            trap.line(50010, [&] { raiseError(err::InvalidPropertyValue); });
            trap.line(50020, [&] { seen.push_back(k); });
        }
    });
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(rep.reports.size(), 3u);
}

TEST(Trap, LeaveFromAFunctionReturnsItsCurrentResult) {
    // Leave throws this trap's LeaveSignal, which body catches; the lambda then returns result as
    // it stood, 41, and statement 50030 never runs.
    ScriptedReporter rep({Leave});
    auto f = [] {
        int result = 0;
        Trap trap{"m", "f"};
        trap.body([&] {
            trap.line(50010, [&] { result = 41; });
            trap.line(50020, [&] { raiseError(err::TypeMismatch); });
            trap.line(50030, [&] { result = 99; });
        });
        return result;
    };
    EXPECT_EQ(f(), 41);
}

// A callee without a trap lets its error travel into the caller's statement, so the report names
// the caller's line and procedure but keeps the callee's own text.
TEST(Trap, ErrorOfAnUntrappedCalleeCarriesTheCallersLine) {
    ScriptedReporter rep({Ignore});
    auto untrapped = [] { raiseError(err::PrinterError, QStringLiteral("No default printer")); };
    Trap trap{"frmLorvex", "cmbSide_Click"};
    trap.body([&] {
        trap.line(50010, [&] {});
        trap.line(50020, [&] { untrapped(); });
    });
    ASSERT_EQ(rep.reports.size(), 1u);
    EXPECT_EQ(rep.reports[0].error.line, 50020);
    EXPECT_EQ(rep.reports[0].procedure, QStringLiteral("cmbSide_Click"));
    EXPECT_EQ(rep.reports[0].error.description, QStringLiteral("No default printer"));
}

TEST(Trap, ATrappedCalleeReportsItselfAndTheCallerGoesOn) {
    // The callee's body catches the LeaveSignal that names its own trap, so the caller sees a
    // normal return and goes on; only the callee's error is reported.
    ScriptedReporter rep({Leave});
    std::vector<QString> done;
    auto callee = [&] {
        Trap t{"frmLorvex", "PaintNotes"};
        t.body([&] {
            t.line(50010, [&] { raiseError(err::Overflow); });
            t.line(50020, [&] { done.push_back(QStringLiteral("callee after")); });
        });
    };
    Trap trap{"frmLorvex", "PicBut_click"};
    trap.body([&] {
        trap.line(50010, [&] { callee(); });
        trap.line(50020, [&] { done.push_back(QStringLiteral("caller after")); });
    });
    ASSERT_EQ(rep.reports.size(), 1u);
    EXPECT_EQ(rep.reports[0].procedure, QStringLiteral("PaintNotes"));
    EXPECT_EQ(done, (std::vector<QString>{QStringLiteral("caller after")}));
}

TEST(Trap, AnErrorOutsideANumberedStatementReportsLineZeroAndLeaves) {
    // body can only leave, so the Retry answer is used up without any repeat.
    ScriptedReporter rep({Retry});
    bool after = false;
    Trap trap{"m", "p"};
    trap.body([&] {
        raiseError(err::TypeMismatch);
        after = true;
    });
    ASSERT_EQ(rep.reports.size(), 1u);
    EXPECT_EQ(rep.reports[0].error.line, 0);
    EXPECT_FALSE(after);
}

TEST(Trap, IgnoringSkipsTheErrorWithoutAReport) {
    // With errors switched off, the reporter is never called and the statement completes normally.
    ScriptedReporter rep;
    bool after = false;
    Trap trap{"m", "p"};
    trap.body([&] {
        trap.line(50010, [&] { Trap::ignoring([] { raiseError(err::PrinterError); }); });
        trap.line(50020, [&] { after = true; });
    });
    EXPECT_TRUE(rep.reports.empty());
    EXPECT_TRUE(after);
}

TEST(TrapDeathTest, EndStopsTheProcessAtOnce) {
    // The threadsafe style runs the case in a freshly started child process, and the parent checks
    // the exit code and the standard error output.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto endInTrap = [] {
        setReporter([](const QString&, const QString&) { return int16_t(End); });
        Trap trap{"m", "p"};
        trap.body([&] {
            trap.line(50010, [&] { raiseError(err::Overflow); });
            trap.line(50020, [&] { std::fputs("statement after end ran\n", stderr); });
        });
        std::fputs("code after the procedure ran\n", stderr);
        std::exit(7);
    };
    // endProgram exits with 0 before either fputs or exit(7) can run, so the child's standard
    // error must be empty.
    EXPECT_EXIT(endInTrap(), ::testing::ExitedWithCode(0), "^$");
}

// What a failed statement keeps for another attempt stays only while the trap retries it.
TEST(Trap, AnErrorsUndoStepRunsOnceUnlessTheStatementIsRetried) {
    struct Case {
        std::deque<int16_t> choices;
        int undone;   // undo steps run by the time the procedure has returned
        int attempts; // how often the statement ran
    };
    // Whatever the choices, the step runs once in the end: retried errors skip theirs, and only
    // the last error's step runs.
    for (const Case& c : {Case{{Retry, Ignore}, 1, 2}, Case{{Retry, Retry, Leave}, 1, 3},
                          Case{{Ignore}, 1, 1}, Case{{Leave}, 1, 1}, Case{{7}, 1, 1}}) {
        ScriptedReporter rep(c.choices);
        int attempts = 0, undone = 0, keptWhenRun = 0;
        bool kept = false;
        Trap trap{"m", "p"};
        trap.body([&] {
            trap.line(50010, [&] {
                ++attempts;
                // The retry finds what the failed attempt kept.
                if (kept)
                    ++keptWhenRun;
                kept = true;
                // Each attempt throws a new error with its own Undo record.
                RuntimeError e(err::PrinterError, QStringLiteral("not saved"));
                // Only the last attempt's error is given up; each one undoes its own.
                e.unlessRetried([&] {
                    ++undone;
                    kept = false;
                });
                // The thrown copy shares the record with the local e, so the step runs only when
                // the exception object is freed after its handler.
                throw e;
            });
        });
        SCOPED_TRACE(c.choices.size());
        EXPECT_EQ(attempts, c.attempts);
        EXPECT_EQ(keptWhenRun, c.attempts - 1);
        EXPECT_EQ(undone, c.undone);
        EXPECT_FALSE(kept);
    }
    // An error skipped without a report, or never trapped, is given up too.
    int undone = 0;
    // ignoring drops the error in its catch, so the record's last copy dies with retrying unset
    // and the step runs.
    Trap::ignoring([&] {
        RuntimeError e(err::PrinterError, QStringLiteral("x"));
        e.unlessRetried([&] { ++undone; });
        throw e;
    });
    EXPECT_EQ(undone, 1);
}

TEST(TrapDeathTest, EndRunsThePlatformsEndStepsOnly) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto endInTrap = [] {
        atProgramEnd([] { std::fputs("end step 1\n", stderr); });
        atProgramEnd([] { std::fputs("end step 2\n", stderr); });
        setReporter([](const QString&, const QString&) { return int16_t(End); });
        Trap trap{"m", "p"};
        // End reaches endProgram, so exit(7) is never reached.
        trap.body([&] { trap.line(50010, [&] { raiseError(err::Overflow); }); });
        std::exit(7);
    };
    // The child's standard error must contain only the lines written by the two end steps.
    EXPECT_EXIT(endInTrap(), ::testing::ExitedWithCode(0), "^end step 2\nend step 1\n$");
}
