#include "app/modRegDLL.h"

#include "platform/runtime/testing/Errors.h"
#include "platform/runtime/testing/ScriptedReporter.h"
#include "platform/system/RegistrationHelper.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

#include <dlfcn.h>
#include <sys/wait.h>
#include <unistd.h>

using rt::testing::ScriptedReporter;

namespace {

const QString kFixtures = QStringLiteral(REGSERVE_FIXTURES);
QString fixture(const char* name) {
    return kFixtures + u'/' + QLatin1String(name);
}

bool isLoaded(const QString& path) {
    void* h = ::dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_NOLOAD);
    if (!h)
        return false;
    ::dlclose(h);
    return true;
}

// Processes whose parent is this one, whatever they run.
int childProcesses() {
    const QByteArray self = QByteArray::number(::getpid());
    int n = 0;
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        QFile stat(QStringLiteral("/proc/") + entry + QStringLiteral("/stat"));
        if (!entry.front().isDigit() || !stat.open(QIODevice::ReadOnly))
            continue;
        // "pid (name) state ppid ...": the name may hold blanks and parentheses.
        const QByteArray line = stat.readAll();
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 1 && fields[1] == self)
            ++n;
    }
    return n;
}

int ownThreads() {
    return int(QDir(QStringLiteral("/proc/self/task"))
                   .entryList(QDir::Dirs | QDir::NoDotAndDotDot)
                   .size());
}

class RegServeTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        mark = dir.filePath(QStringLiteral("mark"));
        qputenv("LORVEX_REGSERVE_MARK", QFile::encodeName(mark));
    }
    QByteArray marked() const {
        QFile f(mark);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QTemporaryDir dir;
    QString mark;
    ScriptedReporter reporter;
};

} // namespace

TEST_F(RegServeTest, RunsTheExportInAProcessOfItsOwnAndNeverLoadsTheLibraryItself) {
    const QString lib = fixture("RegRecords.dll");
    sys::setRegistrationHelperIdleForTesting(500);
    RegServe(lib, true);
    // Finished before RegServe returned, in another process.
    const QList<QByteArray> words = marked().trimmed().split(' ');
    ASSERT_EQ(words.size(), 2);
    EXPECT_EQ(words[0], "register");
    EXPECT_NE(words[1].toInt(), ::getpid());
    EXPECT_FALSE(isLoaded(lib));

    RegServe(lib, false);
    EXPECT_TRUE(marked().contains("\nunregister "));
    EXPECT_FALSE(isLoaded(lib));
    // The helper waits for the next request, alone; after its idle time without one it ends by
    // itself, and the next request has a fresh helper.
    EXPECT_EQ(childProcesses(), 1);
    {
        rt::testing::Watchdog watchdog(30);
        siginfo_t ended{};
        ASSERT_EQ(::waitid(P_ALL, 0, &ended, WEXITED | WNOWAIT), 0);
        EXPECT_EQ(ended.si_pid, words[1].toInt());
    }
    RegServe(lib, true);
    const QList<QByteArray> lines = marked().trimmed().split('\n');
    ASSERT_EQ(lines.size(), 3) << marked().constData();
    EXPECT_EQ(lines[1], "unregister " + words[1]);
    EXPECT_TRUE(lines[2].startsWith("register ")) << lines[2].constData();
    EXPECT_NE(lines[2], "register " + words[1]);
    EXPECT_EQ(childProcesses(), 1);
    EXPECT_TRUE(reporter.reports.empty());
    sys::setRegistrationHelperIdleForTesting(0);
    sys::EndIdleRegistrationHelper();
}

TEST_F(RegServeTest, WhatCannotRegisterIsPassedOverSilently) {
    for (const QString& path :
         {fixture("RegNoExports.dll"), fixture("RegText.dll"), fixture("Missing.dll"),
          QStringLiteral("RegRecords.dll"), QString()}) {
        SCOPED_TRACE(qPrintable(path));
        const auto start = std::chrono::steady_clock::now();
        RegServe(path, true);
        RegServe(path, false);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
        if (path.contains(u'/')) {
            EXPECT_FALSE(isLoaded(path));
        }
    }
    // A bare name is not looked for anywhere, not even in the current folder.
    const QString saved = QDir::currentPath();
    QDir::setCurrent(kFixtures);
    RegServe(QStringLiteral("RegRecords.dll"), true);
    QDir::setCurrent(saved);
    EXPECT_FALSE(QFile::exists(mark));
    EXPECT_TRUE(reporter.reports.empty());
}

// What a library can do wrong in its registration ends only the helper: the program goes on
// without a report, after at most 5000 ms, with no helper or thread of it left behind, and a
// registration that was given up never lands later.
TEST_F(RegServeTest, CrashOrHangEndsOnlyTheHelperAndNothingLandsLater) {
    struct Case {
        const char* what;
        const char* library;
        bool registerFlag;
        bool outlastsTheWait;
    } cases[] = {
        {"registration slower than the wait", "RegSlow.dll", true, true},
        {"load-time initialiser that never returns", "RegHangOnLoad.dll", true, true},
        {"registration that crashes (SIGSEGV)", "RegCrash.dll", true, false},
        {"unregistration that aborts", "RegCrash.dll", false, false},
    };
    const int threads = ownThreads();
    // Watches from aside while RegServe waits: never more than one helper at a time.
    std::atomic<bool> done{false};
    std::atomic<int> most{0};
    std::thread watcher([&] {
        while (!done) {
            most = std::max(most.load(), childProcesses());
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    });
    const auto first = std::chrono::steady_clock::now();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rt::testing::Watchdog watchdog(30);
        const auto start = std::chrono::steady_clock::now();
        RegServe(fixture(c.library), c.registerFlag);
        const std::chrono::duration<double> waited = std::chrono::steady_clock::now() - start;
        if (c.outlastsTheWait) {
            EXPECT_GE(waited.count(), 4.9);
            EXPECT_LT(waited.count(), 6.5);
        } else {
            EXPECT_LT(waited.count(), 2.0);
        }
        EXPECT_EQ(childProcesses(), 0);
        EXPECT_EQ(ownThreads(), threads + 1) << "a worker runs on";
    }
    done = true;
    watcher.join();
    EXPECT_EQ(most.load(), 1);
    EXPECT_TRUE(reporter.reports.empty());
    // The slow registration would have landed 7 s after it began.
    std::this_thread::sleep_until(first + std::chrono::seconds(8));
    EXPECT_FALSE(QFile::exists(mark)) << marked().constData();
}

TEST(RegistrationHelper, AnswerTellsWhatBecameOfTheExport) {
    struct Case {
        QString library;
        const char* exportName;
        int answer;
    } cases[] = {
        {fixture("RegRecords.dll"), "DllRegisterServer", sys::HelperExportSucceeded},
        {fixture("RegRecords.dll"), "DllUnregisterServer", sys::HelperExportSucceeded},
        {fixture("RegRecords.dll"), "DllCanUnloadNow", sys::HelperWrongUse},
        {fixture("RegNoExports.dll"), "DllRegisterServer", sys::HelperNoExport},
        {fixture("RegText.dll"), "DllRegisterServer", sys::HelperCannotLoad},
        {fixture("Missing.dll"), "DllRegisterServer", sys::HelperCannotLoad},
        {kFixtures, "DllRegisterServer", sys::HelperCannotLoad},
        {QStringLiteral("RegRecords.dll"), "DllRegisterServer", sys::HelperCannotLoad},
        {fixture("RegCrash.dll"), "DllRegisterServer", -1},
        {fixture("RegRecords.dll"), "DllRegisterServer", sys::HelperExportSucceeded},
        // Bytes on the helper's channel that are not its answer: it is ended, the request failed,
        // and the next request has a fresh helper.
        {fixture("RegJunk.dll"), "DllRegisterServer", -1},
        {fixture("RegRecords.dll"), "DllRegisterServer", sys::HelperExportSucceeded},
    };
    const QString saved = QDir::currentPath();
    QDir::setCurrent(kFixtures);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << qPrintable(c.library) << ' ' << c.exportName);
        const pid_t helper =
            sys::StartRegistrationHelper(QFile::encodeName(c.library), c.exportName);
        ASSERT_GT(helper, 0);
        int answer = -2;
        ASSERT_TRUE(sys::WaitForRegistrationHelper(helper, 5000, &answer));
        EXPECT_EQ(answer, c.answer);
        EXPECT_EQ(childProcesses(), c.answer == -1 ? 0 : 1);
    }
    QDir::setCurrent(saved);
}
