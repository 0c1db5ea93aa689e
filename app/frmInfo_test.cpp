/*
 * Drives the about box through showModal the way the program shows it, with a modal driver that
 * hands the open box to a callback acting as the user. Each test starts in German, with a language
 * table extracted to a temporary file, a fixed title and version, and no settings file. The tests
 * check the layout and texts, the language switch by flag, the saved setting, and that a missing
 * table leaves the hint empty. A ScriptedReporter fixture member collects error reports, which two
 * tests expect to stay empty.
 */
#include "app/frmInfo.h"

#include "app/Globals.h"
#include "app/ModResFiles.h"
#include "platform/runtime/testing/ScriptedReporter.h"
#include "platform/system/App.h"
#include "platform/system/Settings.h"

#include "platform/forms/testing/ModalDriver.h"
#include "platform/forms/testing/TestApp.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <functional>

using rt::testing::ScriptedReporter;

namespace {

QApplication& app() {
    return forms::testing::testApp();
}

// SetUp removes this file, so a test can tell whether any setting was written.
QString settingsFile() {
    return qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/Lorvex/Lorvex.ini");
}

// Shows the about box as the program does and hands it, once it is up, to the person at the
// screen; the person must close it. A box still open after 10 s is closed and the test fails.
void showAndUse(const std::function<void(frmInfo&)>& person) {
    // Stays false if no frmInfo reached the callback, so a box that never appeared fails the test.
    bool seen = false;
    forms::testing::ModalDriver driver(10000);
    driver.closingLeftovers().when([](QWidget* w) { return qobject_cast<frmInfo*>(w) != nullptr; },
                                   [&](QWidget* w) {
                                       seen = true;
                                       person(*static_cast<frmInfo*>(w));
                                   });
    // Blocks until the box is closed; the driver runs the callback while the modal loop is
    // running.
    frmInfo::showModal();
    EXPECT_TRUE(seen);
}

// Controls are found by the object names that frmInfo gives them.
QString text(frmInfo& box, const char* label) {
    return box.findChild<QLabel*>(QLatin1String(label))->text();
}
void click(frmInfo& box, const char* name) {
    QTest::mouseClick(box.findChild<QWidget*>(QLatin1String(name)), Qt::LeftButton);
}

class AboutBox : public ::testing::Test {
protected:
    void SetUp() override {
        app();
        sys::App::setTitle(QStringLiteral("Lorvex"));
        // Together with the title this gives the title line "Lorvex  2.10.0244"; the build number
        // is padded to four digits.
        sys::App::setVersion(2, 10, 244);
        LangOffset = 0;
        LangFile = qEnvironmentVariable("TMPDIR") + QStringLiteral("/~tmp.lng");
        // Extracts the language table from resource 1000 to the file that GetLang reads.
        SaveResItemToDisk(1000, QStringLiteral("CUSTOM"), LangFile);
        QFile::remove(settingsFile());
    }
    ScriptedReporter reporter;
};

const QString kGermanHint = QStringLiteral("Weitere Informationen siehe README.HTM!");
const QString kEnglishHint = QStringLiteral("For more information see README.HTM!");

} // namespace

TEST_F(AboutBox, ShowsTitleAndHintCentredAndAFlagSwitchesTheLanguage) {
    showAndUse([](frmInfo& box) {
        EXPECT_EQ(text(box, "Label0"), QStringLiteral("Lorvex  2.10.0244"));
        EXPECT_EQ(text(box, "Label3"), kGermanHint);
        // The box's 5340 x 4935 twips, in pixels.
        EXPECT_EQ(box.size(), QSize(356, 329));
        EXPECT_TRUE(box.windowFlags() & Qt::FramelessWindowHint);
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        // The box must be centred on the primary screen to within one pixel.
        EXPECT_LE((box.frameGeometry().center() - screen.center()).manhattanLength(), 1);
        EXPECT_EQ(box.focusWidget(), box.ok);
        EXPECT_EQ(box.imgLang(1).toolTip(), QStringLiteral("English"));
        EXPECT_EQ(box.imgLang(2).toolTip(), QStringLiteral(u"Espa\u00F1ol"));
        EXPECT_FALSE(box.Image2->Picture().isNull());

        click(box, "imgLang1");
        EXPECT_EQ(LangOffset, 1000);
        EXPECT_EQ(text(box, "Label3"), kEnglishHint);
        EXPECT_EQ(text(box, "Label0"), QStringLiteral("Lorvex  2.10.0244"));
        // The offset is stored with a leading space: " 1000".
        EXPECT_EQ(sys::GetSetting("Lorvex", "Optionen", "Sprache"), QStringLiteral(" 1000"));
        EXPECT_TRUE(box.isVisible());
        click(box, "ok");
    });
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_TRUE(reporter.reports.empty());
}

TEST_F(AboutBox, FlagOfTheLanguageInUseWritesNothing) {
    showAndUse([](frmInfo& box) {
        click(box, "imgLang0");
        EXPECT_EQ(LangOffset, 0);
        EXPECT_EQ(text(box, "Label3"), kGermanHint);
        click(box, "ok");
    });
    // Clicking the flag already in use must not create the settings file.
    EXPECT_FALSE(QFile::exists(settingsFile()));
}

TEST_F(AboutBox, EachDisplayStartsFromTheCurrentLanguage) {
    showAndUse([](frmInfo& box) {
        click(box, "imgLang2");
        click(box, "ok");
    });
    showAndUse([](frmInfo& box) {
        // The second display shows Spanish, because LangOffset kept the 2000 set by the first one.
        EXPECT_EQ(text(box, "Label3"),
                  QStringLiteral(u"Para m\u00E1s informaci\u00F3n vea: README.HTM!"));
        click(box, "ok");
    });
    LangOffset = 1000; // as a language button of the main window leaves it
    showAndUse([](frmInfo& box) {
        EXPECT_EQ(text(box, "Label3"), kEnglishHint);
        box.close(); // any other way of closing unloads it as well
    });
    // The third display changed nothing, so the setting still holds the Spanish offset from the
    // first one.
    EXPECT_EQ(sys::GetSetting("Lorvex", "Optionen", "Sprache"), QStringLiteral(" 2000"));
}

TEST_F(AboutBox, NoLanguageTableLeavesTheHintEmpty) {
    LangFile = qEnvironmentVariable("TMPDIR") + QStringLiteral("/missing.lng");
    showAndUse([](frmInfo& box) {
        EXPECT_EQ(text(box, "Label0"), QStringLiteral("Lorvex  2.10.0244"));
        // With no table file the hint is empty, and no error is reported.
        EXPECT_EQ(text(box, "Label3"), QString());
        click(box, "ok");
    });
    EXPECT_TRUE(reporter.reports.empty());
}
