#include "platform/system/Shell.h"

#include "platform/forms/testing/TestApp.h"
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

QApplication& app() {
    return forms::testing::testApp();
}

} // namespace

// Stands in for the user's mail program and browser.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    void open(const QUrl& url) { opened.append(url); }
};

namespace {

class ShellTest : public ::testing::Test {
protected:
    void SetUp() override {
        app();
        for (const char* scheme : {"mailto", "https", "file"})
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &catcher, "open");
    }
    void TearDown() override {
        for (const char* scheme : {"mailto", "https", "file"})
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    }
    UrlCatcher catcher;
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
    EXPECT_EQ(catcher.opened.front(), QUrl::fromLocalFile(f.fileName()));
}

} // namespace

#include "shell_test.moc"
