#include "app/modRegDLL.h"

#include "app/testing/ScriptedReporter.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <chrono>
#include <thread>

#include <dlfcn.h>
#include <unistd.h>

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

TEST_F(RegServeTest, RunsTheExportOnAnotherThreadThenFreesTheLibrary) {
    const QString lib = fixture("RegRecords.dll");
    RegServe(lib, true);
    // Finished before RegServe returned, on a thread of its own.
    const QList<QByteArray> words = marked().trimmed().split(' ');
    ASSERT_EQ(words.size(), 2);
    EXPECT_EQ(words[0], "register");
    EXPECT_NE(words[1].toInt(), ::gettid());
    EXPECT_FALSE(isLoaded(lib));

    RegServe(lib, false);
    EXPECT_TRUE(marked().contains("\nunregister "));
    EXPECT_FALSE(isLoaded(lib));
    EXPECT_TRUE(reporter.reports.empty());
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

TEST_F(RegServeTest, SlowRegistrationIsGivenUpAfter5000msAndKeepsItsLibrary) {
    const QString lib = fixture("RegSlow.dll");
    const auto start = std::chrono::steady_clock::now();
    RegServe(lib, true);
    const std::chrono::duration<double> waited = std::chrono::steady_clock::now() - start;
    EXPECT_GE(waited.count(), 4.9);
    EXPECT_LT(waited.count(), 6.5);
    EXPECT_TRUE(reporter.reports.empty());
    EXPECT_FALSE(QFile::exists(mark));
    // The worker still runs in the library, so it must still be there; it finishes later.
    EXPECT_TRUE(isLoaded(lib));
    for (int i = 0; i < 100 && !QFile::exists(mark); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_TRUE(marked().startsWith("register "));
}
