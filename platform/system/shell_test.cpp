/*
 * Checks ShellExecuteA, whose links go through QDesktopServices. Each fixture installs a
 * UrlCatcher for mailto, https and file, so every case records the link that would have been
 * opened and no program starts. A result above 32 counts as success and 32 or below as failure, as
 * each assertion here treats it.
 */
#include "platform/system/Shell.h"

#include "platform/system/testing/UrlCatcher.h"
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

// Links open only in a program with a GUI application object; created once, never destroyed.
void app() {
    // Static storage keeps argc and argv valid for the whole life of the application object, as
    // QGuiApplication requires.
    static int argc = 1;
    static char name[] = "shell_test";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* app = new QGuiApplication(argc, argv);
    Q_UNUSED(app);
}

class ShellTest : public ::testing::Test {
protected:
    // Runs before the first fixture is built, so each catcher below is created while the
    // application object already exists.
    static void SetUpTestSuite() { app(); }
    sys::testing::UrlCatcher catcher{
        {QStringLiteral("mailto"), QStringLiteral("https"), QStringLiteral("file")}};
};

TEST_F(ShellTest, OpenHandsLinksToTheDefaultHandler) {
    struct Case {
        const char* verb;
        const char* link;
    } cases[] = {
        {"Open", "mailto:support@quillmark.example"},
        {"open", "https://quillmark.example/lorvex"},
        {"", "mailto:someone@quillmark.example"},
    };
    for (const Case& c : cases) {
        // Cleared for each case so that the size check counts only this call's link.
        catcher.opened.clear();
        const int32_t result = sys::ShellExecuteA(nullptr, QString::fromLatin1(c.verb),
                                                  QString::fromLatin1(c.link), {}, {}, 1);
        EXPECT_GT(result, 32) << c.link;
        ASSERT_EQ(catcher.opened.size(), 1) << c.link;
        EXPECT_EQ(catcher.opened.front().toString(), QString::fromLatin1(c.link));
    }
}

TEST_F(ShellTest, OtherVerbsAndMissingDocumentsFailWithoutOpeningAnything) {
    EXPECT_LE(sys::ShellExecuteA(nullptr, QStringLiteral("Print"),
                                 QStringLiteral("mailto:support@quillmark.example"), {}, {}, 1),
              32);
    // A relative name that does not exist under the given folder fails before anything reaches a
    // handler.
    EXPECT_LE(sys::ShellExecuteA(nullptr, QStringLiteral("Open"),
                                 QStringLiteral("no-such-document.txt"), {}, QDir::tempPath(), 1),
              32);
    EXPECT_TRUE(catcher.opened.isEmpty());
}

TEST_F(ShellTest, RelativeDocumentResolvesAgainstTheGivenFolder) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile f(dir.filePath(QStringLiteral("readme.txt")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    EXPECT_GT(sys::ShellExecuteA(nullptr, QStringLiteral("Open"), QStringLiteral("readme.txt"), {},
                                 dir.path(), 1),
              32);
    ASSERT_EQ(catcher.opened.size(), 1);
    // The relative name is joined to the given folder and handed over as a file URL of that
    // absolute path.
    EXPECT_EQ(catcher.opened.front(), QUrl::fromLocalFile(f.fileName()));
}

} // namespace
