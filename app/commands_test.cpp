// The copies box, the end, help and language buttons, and the help menu's entries, used as a
// person at the screen would use them.
#include "app/Globals.h"
#include "app/ModResFiles.h"
#include "app/frmInfo.h"
#include "app/testing/frmLorvexTesting.h"
#include "platform/runtime/testing/ScriptedReporter.h"

#include "platform/forms/Printer.h"
#include "platform/forms/testing/ModalDriver.h"
#include "platform/forms/testing/RecordingSurface.h"
#include "platform/forms/testing/TestApp.h"
#include "platform/system/App.h"
#include "platform/system/Settings.h"
#include "platform/system/testing/UrlCatcher.h"

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

using rt::testing::ScriptedReporter;

using forms::testing::RecordingPrinter;

namespace {

// Acts on every modal window and pop-up menu as it comes up; one still up after 10 s is closed
// and the test fails.
struct Person : forms::testing::ModalDriver {
    // Waits up to 10000 ms, and act runs on each modal window or pop-up as it appears.
    explicit Person(Act act) : ModalDriver(10000) { onEveryWindow(std::move(act)); }
};

// The file behind the settings; removing it clears the stored language.
QString settingsFile() {
    return qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/Lorvex/Lorvex.ini");
}

// "(none)" as the default tells "nothing stored" apart from any stored offset, " 0" included.
QString storedLanguage() {
    return sys::GetSetting(sys::App::Title(), QStringLiteral("Optionen"), QStringLiteral("Sprache"),
                           QStringLiteral("(none)"));
}

// Records the side of every preview repaint.
struct WatchedForm : frmLorvexTesting {
    std::vector<int16_t> repaintedSides;
    // Replaces the drawing with a record of NoteSide, so tests can see which side was repainted
    // last.
    void RepaintPreview() override { repaintedSides.push_back(NoteSide); }
};

class MainWindow : public ::testing::Test {
protected:
    void SetUp() override {
        forms::testing::testApp();
        sys::App::setTitle(QStringLiteral("Lorvex"));
        LangOffset = 0;
        // The form's labels come from this table, so it is extracted before the form is built.
        LangFile = QDir(qEnvironmentVariable("TMPDIR")).filePath(QStringLiteral("~tmp.lng"));
        SaveResItemToDisk(1000, QStringLiteral("CUSTOM"), LangFile);
        QFile::remove(settingsFile());
        auto owned = std::make_unique<RecordingPrinter>();
        printer = owned.get();
        // setPrinter gives back the printer that was installed, which TearDown puts back.
        previous = forms::setPrinter(std::move(owned));
        form = std::make_unique<WatchedForm>();
        form->SizeNotes();
    }
    void TearDown() override {
        // The form goes first, while the recording printer is still installed.
        form.reset();
        forms::setPrinter(std::move(previous));
        // LangOffset is shared by all tests, so it returns to German for the next one.
        LangOffset = 0;
    }

    ScriptedReporter reporter;
    RecordingPrinter* printer = nullptr;
    std::unique_ptr<forms::PrinterObject> previous;
    std::unique_ptr<WatchedForm> form;
};

// --- The copies box ---------------------------------------------------------------------------

TEST_F(MainWindow, MoreThanTenCopiesAreRefusedWithAMessageThatLeavesTen) {
    const struct {
        const char* typed;
        bool message;
    } cases[] = {
        {"11", true},   {"1 1", true}, {"1e2", true}, {"10.5", true}, {"10", false},
        {"1e1", false}, {"0", false},  {"-2", false}, {"", false},    {"abc", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        const QString typed = QString::fromLatin1(c.typed);
        // Each case starts from an empty box, so only the typed text counts.
        form->txtCopy->setText(QString());
        struct Seen {
            QString text, title, boxText;
            QMessageBox::Icon icon;
            QMessageBox::StandardButtons buttons;
        };
        std::vector<Seen> seen;
        {
            // The Person lives only inside this block, so the checks below run after the driver
            // has stopped.
            Person person([&](QWidget* w) {
                auto* box = qobject_cast<QMessageBox*>(w);
                ASSERT_TRUE(box) << w->metaObject()->className();
                seen.push_back({box->text(), box->windowTitle(), form->txtCopy->text(), box->icon(),
                                box->standardButtons()});
                // Clicking OK closes the box, and only then does the handler write "10".
                QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
            });
            // keyClicks types one character at a time, and each change of text goes through the
            // form's check.
            QTest::keyClicks(form->txtCopy, typed);
        }
        if (c.message) {
            ASSERT_EQ(seen.size(), 1u);
            EXPECT_EQ(seen[0].text, QStringLiteral("Max 10 Kopien!"));
            EXPECT_EQ(seen[0].title, QStringLiteral("Lorvex"));
            EXPECT_EQ(seen[0].icon, QMessageBox::NoIcon);
            EXPECT_EQ(seen[0].buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
            // The box comes while the typed text still stands; "10" replaces it afterwards.
            EXPECT_EQ(seen[0].boxText, typed);
            EXPECT_EQ(form->txtCopy->text(), QStringLiteral("10"));
        } else {
            EXPECT_TRUE(seen.empty());
            EXPECT_EQ(form->txtCopy->text(), typed);
        }
    }
    EXPECT_TRUE(reporter.reports.empty());
}

TEST_F(MainWindow, TheMessageIsTheSameInEveryLanguage) {
    // Only the offset changes, without relabelling.
    LangOffset = 1000;
    std::vector<QString> texts;
    Person person([&](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        ASSERT_TRUE(box);
        texts.push_back(box->text());
        box->button(QMessageBox::Ok)->click();
    });
    // A text set by code goes through the same check as typed text.
    form->txtCopy->setText(QStringLiteral("12"));
    EXPECT_EQ(texts, std::vector<QString>{QStringLiteral("Max 10 Kopien!")});
}

TEST_F(MainWindow, TheCopiesBoxSelectsItsWholeTextWhenItGetsTheFocus) {
    form->show();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    // Focus is put elsewhere first, so giving it to the copies box is a real change of focus.
    form->cmbSide->setFocus();
    form->txtCopy->setText(QStringLiteral("10"));
    // The cursor is placed mid-text with nothing selected, so any selection seen later comes from
    // the form's focus handling.
    form->txtCopy->setCursorPosition(1);
    ASSERT_FALSE(form->txtCopy->hasSelectedText());

    // Focus given by code: the line edit itself would select nothing.
    form->txtCopy->setFocus(Qt::OtherFocusReason);
    QApplication::processEvents();
    ASSERT_TRUE(form->txtCopy->hasFocus());
    EXPECT_EQ(form->txtCopy->selectionStart(), 0);
    EXPECT_EQ(form->txtCopy->selectedText(), QStringLiteral("10"));
    form->hide();
}

// --- The language buttons ---------------------------------------------------------------------

TEST_F(MainWindow, ALanguageButtonRelabelsAtOnceShowsTheFrontAndStoresTheLanguage) {
    form->Sprache();
    const struct {
        int16_t button;
        int16_t offset;
        const char* copies;
        const char* front;
        const char* back;
        const char* stored;
    } cases[] = {
        {11, 1000, "&Copies:", "Front", "Back", " 1000"},
        // The language in use again: the same texts and setting are written once more.
        {11, 1000, "&Copies:", "Front", "Back", " 1000"},
        {12, 2000, "&Copias:", "Anverso", "Reverso", " 2000"},
        {10, 0, "&Kopien:", "Vorderseite", "R\u00fcckseite", " 0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        // The back side is chosen first, so the click's reset to the front can be seen.
        form->cmbSide->setListIndex(1);
        ASSERT_EQ(form->NoteSide, 1);
        // The settings are removed, so the stored value checked afterwards can only come from this
        // click.
        QFile::remove(settingsFile());
        ASSERT_EQ(storedLanguage(), QStringLiteral("(none)"));
        form->repaintedSides.clear();

        // From the cases: button 10 means German, 11 English and 12 Spanish.
        QTest::mouseClick(&form->PicBut(c.button), Qt::LeftButton);

        EXPECT_EQ(LangOffset, c.offset);
        EXPECT_EQ(form->Label3->text(), QString::fromUtf8(c.copies));
        ASSERT_EQ(form->cmbSide->ListCount(), 2);
        EXPECT_EQ(form->cmbSide->List(0), QString::fromUtf8(c.front));
        EXPECT_EQ(form->cmbSide->List(1), QString::fromUtf8(c.back));
        // After the click the side list and NoteSide are back at the front, and the last repaint
        // showed side 0.
        EXPECT_EQ(form->cmbSide->ListIndex(), 0);
        EXPECT_EQ(form->NoteSide, 0);
        ASSERT_FALSE(form->repaintedSides.empty());
        EXPECT_EQ(form->repaintedSides.back(), 0);
        EXPECT_EQ(storedLanguage(), QString::fromLatin1(c.stored));
    }
    EXPECT_TRUE(reporter.reports.empty());
}

TEST_F(MainWindow, OtherButtonIndexesDoNothing) {
    form->txtCopy->setText(QStringLiteral("3"));
    Person person([](QWidget* w) {
        ADD_FAILURE() << "unexpected window " << w->metaObject()->className();
        w->close();
    });
    // None of these indexes may open a window, print, or change or store the language.
    for (int16_t index : {-1, 1, 4, 9, 13, 100}) {
        form->PicBut_click(index);
        QApplication::processEvents();
    }
    EXPECT_TRUE(printer->printed.empty());
    // The copies box says 3, yet the printer keeps 1 because nothing was printed.
    EXPECT_EQ(printer->copies, 1);
    EXPECT_EQ(LangOffset, 0);
    EXPECT_EQ(storedLanguage(), QStringLiteral("(none)"));
    EXPECT_TRUE(reporter.reports.empty());
}

// --- The end button ---------------------------------------------------------------------------

// The program as it runs: a window whose plug-in folder holds a library that notes its
// (un)registration. Ending it must unregister the library and end the process.
[[noreturn]] void endWithTheEndButton(const QString& folder) {
    // Runs in the child process of the death test, with its own application and recording printer.
    forms::testing::testApp();
    auto owned = std::make_unique<RecordingPrinter>();
    forms::setPrinter(std::move(owned));
    frmLorvexTesting window;
    // AppPath points the shut-down at the folder that holds the fixture library.
    AppPath = folder;
    window.lstFiles->setPath(folder);
    window.show();
    // Button 2 is the end button.
    QTest::mouseClick(&window.PicBut(2), Qt::LeftButton);
    QApplication::processEvents();
    // Still here: the shut-down did not end the program.
    std::_Exit(window.isVisible() ? 11 : 12);
}

TEST(EndButton, RunsTheShutDownOfTheCloseBox) {
    // The threadsafe style starts the test program anew for the child instead of forking the
    // running one.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const QDir tmp(qEnvironmentVariable("TMPDIR"));
    const QString folder = tmp.filePath(QStringLiteral("program"));
    const QString mark = tmp.filePath(QStringLiteral("regserve.mark"));
    QDir().mkpath(folder);
    // QFile::copy does not overwrite an existing file, so an old copy is removed first.
    QFile::remove(folder + QStringLiteral("/RegRecords.dll"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(REGSERVE_FIXTURES "/RegRecords.dll"),
                            folder + QStringLiteral("/RegRecords.dll")));
    QFile::remove(mark);
    // The child inherits the environment, so the library's notes land in the mark file read below.
    qputenv("LORVEX_REGSERVE_MARK", QFile::encodeName(mark));

    EXPECT_EXIT(endWithTheEndButton(folder), ::testing::ExitedWithCode(0), "");

    QFile f(mark);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << "the plug-in was not unregistered";
    // A single line means the run unregistered the library once and noted nothing else.
    const QList<QByteArray> lines = f.readAll().trimmed().split('\n');
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].startsWith("unregister ")) << lines[0].toStdString();
}

// --- The help button and its menu -------------------------------------------------------------

class HelpMenu : public MainWindow {
protected:
    // Presses the help button and picks the entry from the menu that pops up; the about box, if
    // it comes, is closed with its OK button. Returns the windows seen, in order.
    std::vector<QString> chooseFromHelp(QAction* entry) {
        std::vector<QString> seen;
        Person person([&](QWidget* w) {
            // A window is named by its object name, or by its class when it has none.
            seen.push_back(w->objectName().isEmpty()
                               ? QString::fromLatin1(w->metaObject()->className())
                               : w->objectName());
            // The help menu comes up as its own window. Its position is kept, and the entry is
            // clicked at its centre.
            if (w == form->mnuHilf) {
                menuAt = w->pos();
                QTest::mouseClick(w, Qt::LeftButton, {},
                                  form->mnuHilf->actionGeometry(entry).center());
            } else if (auto* about = qobject_cast<frmInfo*>(w)) {
                QTest::mouseClick(about->ok, Qt::LeftButton);
            } else {
                ADD_FAILURE() << "unexpected window " << w->metaObject()->className();
                w->close();
            }
        });
        // Button 3 is the help button. The Person handles the menu and the about box while the
        // click is being processed.
        QTest::mouseClick(&form->PicBut(3), Qt::LeftButton);
        return seen;
    }

    sys::testing::UrlCatcher links;
    QPoint menuAt;
};

TEST_F(HelpMenu, PopsUpAtTheMousePointer) {
    form->show();
    // The position is read back rather than taken as set, in case the platform places the pointer
    // elsewhere.
    QCursor::setPos(QPoint(200, 150));
    const QPoint pointer = QCursor::pos();
    const auto seen = chooseFromHelp(form->mnuHomepage);
    EXPECT_EQ(seen, std::vector<QString>{QStringLiteral("mnuHilf")});
    EXPECT_EQ(menuAt, pointer);
    form->hide();
}

TEST_F(HelpMenu, TheWebAndMailEntriesOpenTheMakersLinks) {
    const struct {
        // A member pointer lets each case take its action from the form built for this test.
        QAction* frmLorvex::*entry;
        const char* link;
    } cases[] = {
        {&frmLorvexTesting::mnuHomepage, "https://www.quillmark.example/"},
        {&frmLorvexTesting::mnuEMail, "mailto:support@quillmark.example"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.link);
        links.opened.clear();
        const auto seen = chooseFromHelp(form.get()->*c.entry);
        // The menu is the only window; the link is open once the button's handler is done.
        EXPECT_EQ(seen, std::vector<QString>{QStringLiteral("mnuHilf")});
        EXPECT_EQ(links.opened, QList<QUrl>{QUrl(QString::fromLatin1(c.link))});
    }
    EXPECT_TRUE(reporter.reports.empty());
}

TEST_F(HelpMenu, TheAboutEntryShowsTheAboutBoxEachTimeItIsChosen) {
    for (int time = 1; time <= 2; ++time) {
        SCOPED_TRACE(time);
        const auto seen = chooseFromHelp(form->mnuUeber);
        EXPECT_EQ(seen,
                  (std::vector<QString>{QStringLiteral("mnuHilf"), QStringLiteral("frmInfo")}));
        // After OK, no modal window is left over from the about box.
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
    // The about entry opens no link.
    EXPECT_TRUE(links.opened.empty());
    EXPECT_TRUE(reporter.reports.empty());
}

TEST_F(HelpMenu, ALinkThatNothingOpensShowsNothing) {
    links.release();
    // No program on the search path can take the link.
    const QByteArray path = qgetenv("PATH");
    // An empty PATH leaves no program that could take the link.
    qputenv("PATH", QByteArray());
    std::vector<QWidget*> seen;
    {
        Person person([&](QWidget* w) {
            seen.push_back(w);
            w->close();
        });
        // The handlers are called directly, without the menu.
        form->mnuHomepage_Click();
        form->mnuEMail_Click();
        // The wait gives a late window the chance to come up while the Person is still watching.
        QTest::qWait(100);
    }
    // PATH is restored before the checks, so that later tests find their programs.
    qputenv("PATH", path);
    // A link that cannot be opened shows no window and causes no trap report.
    EXPECT_TRUE(seen.empty());
    EXPECT_TRUE(reporter.reports.empty());
}

} // namespace
