// Reports through OnError, driven by clicks on the shown dialog, and the protocol log.
#include "errreport/ErrPtnr.h"
#include "errreport/testing/ErrPtnrTesting.h"
#include "platform/runtime/Trap.h"
#include "platform/runtime/testing/Errors.h"
#include "platform/runtime/testing/Files.h"
#include "platform/system/App.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

using rt::testing::readFile;
// ASSERT_TRUE on a failed open returns from this helper only; the calling test goes on without the
// file written.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Each test gets a fresh temporary folder as the application path, so the EPT protocol log lands
// there and does not exist at the start of the test.
class ReportTest : public ::testing::Test {
protected:
    void SetUp() override {
        errtest::app();
        ASSERT_TRUE(folder.isValid());
        sys::App::setPathForTesting(folder.path());
        sys::App::setVersion(2, 10, 244);
        ErrPtnr::setClockForTesting([] { return QDateTime(QDate(2024, 3, 5), QTime(9, 7, 2)); });
        // An empty program line is filled from the EXE name and the version at the next report, as
        // ProgramInfoIsFilledOnceAndKept shows.
        dialog.SetProgInfo(QString());
        // The log path follows the application path, so it is read only after setPathForTesting
        // above.
        logPath = ErrPtnrTesting::protocolPath(QStringLiteral("EPT"));
    }
    void TearDown() override {
        sys::App::setPathForTesting(QString());
        ErrPtnr::setClockForTesting({});
        // Resets the runtime reporter so that what a test set up through ErrPtnr::install does not
        // reach the next test.
        rt::setReporter({});
    }
    // OnError reads the error that setCurrentError stored and returns the index of the
    // continuation button the driver clicks.
    int16_t report(int32_t number, const QString& description, int32_t line,
                   const QString& module = QStringLiteral("frmLorvex"),
                   const QString& procedure = QStringLiteral("PaintNotes")) {
        rt::setCurrentError({number, description, line});
        return dialog.OnError(module, procedure);
    }
    QString currentProtocol() {
        QString protocol;
        ErrPtnrTesting::BuildProtocol(dialog, protocol);
        return protocol;
    }

    ErrPtnr& dialog = errtest::dialog();
    QTemporaryDir folder;
    QString logPath;
};

// For each of the four continuation buttons, the labels shown while the dialog is up read "number
// (description)", module, procedure and line; the click returns that button's index and hides the
// dialog.
TEST_F(ReportTest, EachContinuationButtonReturnsItsIndex) {
    for (int16_t index = 0; index < 4; ++index) {
        // A new driver on each pass; finished() confirms that its one dialog handler was used.
        errtest::ModalDriver driver;
        QStringList shown;
        driver.when(errtest::isDialog, [&](QWidget*) {
            for (int i = 0; i < 4; ++i)
                shown << dialog.lblError(i).text();
            errtest::click(dialog.cmdContinue(index));
        });
        EXPECT_EQ(report(11, QStringLiteral("Division by zero"), 50050), index);
        EXPECT_TRUE(driver.finished());
        EXPECT_EQ(shown,
                  QStringList({QStringLiteral("11 (Division by zero)"), QStringLiteral("frmLorvex"),
                               QStringLiteral("PaintNotes"), QStringLiteral("50050")}));
        EXPECT_FALSE(dialog.isVisible());
    }
}

// Two override cursors are stacked, and none is left while the dialog shows, so OnError clears the
// whole stack and not only the top entry.
TEST_F(ReportTest, MousePointerIsResetBeforeTheDialogShows) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QApplication::setOverrideCursor(Qt::BusyCursor);
    errtest::ModalDriver driver;
    bool cursorSet = true;
    driver.when(errtest::isDialog, [&](QWidget*) {
        cursorSet = QApplication::overrideCursor() != nullptr;
        errtest::click(dialog.cmdContinue(1));
    });
    report(13, QStringLiteral("Type mismatch"), 50010);
    EXPECT_TRUE(driver.finished());
    EXPECT_FALSE(cursorSet);
}

// Escape, Return on a protocol button, Enter on a continuation button and close() all leave the
// dialog up; only the click on continuation button 2 ends the report and decides its result.
TEST_F(ReportTest, EnterEscapeAndCloseDoNotEndTheReport) {
    errtest::ModalDriver driver;
    bool stillShown = false;
    driver.when(errtest::isDialog, [&](QWidget*) {
        QTest::keyClick(&dialog, Qt::Key_Escape);
        QTest::keyClick(&dialog.cmdProtocol(0), Qt::Key_Return);
        QTest::keyClick(&dialog.cmdContinue(0), Qt::Key_Enter);
        dialog.close();
        stillShown = dialog.isVisible();
        errtest::click(dialog.cmdContinue(2));
    });
    EXPECT_EQ(report(5, QStringLiteral("Invalid procedure call or argument"), 50020), 2);
    EXPECT_TRUE(stillShown);
}

TEST_F(ReportTest, AccessKeyPressesItsButton) {
    errtest::ModalDriver driver;
    driver.when(errtest::isDialog,
                [&](QWidget*) { QTest::keyClick(&dialog, Qt::Key_I, Qt::AltModifier); });
    EXPECT_EQ(report(5, QStringLiteral("Invalid procedure call or argument"), 50020), 1);
    EXPECT_TRUE(driver.finished());
}

// A second OnError while the dialog is up returns 2 at once and leaves the shown labels unchanged,
// so the procedure still reads PaintNotes; the first report then returns the choice clicked for
// it.
TEST_F(ReportTest, ReportWhileTheDialogIsUpLeavesAndKeepsTheFirst) {
    errtest::ModalDriver driver;
    int16_t nested = -1;
    QString shownAfter;
    driver.when(errtest::isDialog, [&](QWidget*) {
        // Another handler fails while the user reads the first report.
        rt::setCurrentError({11, QStringLiteral("Division by zero"), 50070});
        nested = dialog.OnError(QStringLiteral("frmLorvex"), QStringLiteral("Form_ReSize"));
        shownAfter = dialog.isVisible() ? dialog.lblError(2).text() : QString();
        errtest::click(dialog.cmdContinue(1));
    });
    EXPECT_EQ(report(6, QStringLiteral("Overflow"), 50010), 1);
    EXPECT_EQ(nested, 2);
    EXPECT_EQ(shownAfter, QStringLiteral("PaintNotes"));
    // Not shown, but logged: the first report's entry, then the one of the error behind it.
    const QString log = QString::fromLocal8Bit(readFile(logPath));
    const qsizetype first = log.indexOf(QStringLiteral("6 (Overflow)"));
    const qsizetype second = log.indexOf(QStringLiteral("11 (Division by zero)"));
    EXPECT_GE(first, 0);
    EXPECT_GT(second, first);
    EXPECT_TRUE(log.mid(second).contains(QStringLiteral("Form_ReSize")));
    EXPECT_TRUE(log.mid(second).contains(QStringLiteral("50070")));
    // Two protocol headers: the nested report is logged even though it is never shown.
    EXPECT_EQ(log.count(QStringLiteral("E R R O R   P R O T O C O L L")), 2);
}

// The program line is the EXE name, two spaces and "V" with the version; once filled it is kept
// across a version change, an explicit SetProgInfo replaces it, and clearing it makes the next
// report rebuild it with 3.0.1.
TEST_F(ReportTest, ProgramInfoIsFilledOnceAndKept) {
    const QString program = sys::App::EXEName() + QStringLiteral("  V2.10.244");
    errtest::ModalDriver driver;
    // Each dialogClicks adds a handler for one more showing of the dialog; finished() at the end
    // checks that all four were used.
    driver.dialogClicks(dialog.cmdContinue(1));
    report(6, QStringLiteral("Overflow"), 50010);
    EXPECT_EQ(dialog.lblProgInfo->text(), program);

    sys::App::setVersion(3, 0, 1);
    driver.dialogClicks(dialog.cmdContinue(1));
    report(6, QStringLiteral("Overflow"), 50010);
    EXPECT_EQ(dialog.lblProgInfo->text(), program) << "a later report keeps the line";

    dialog.SetProgInfo(QStringLiteral("Lorvex special build"));
    driver.dialogClicks(dialog.cmdContinue(1));
    report(6, QStringLiteral("Overflow"), 50010);
    EXPECT_EQ(dialog.lblProgInfo->text(), QStringLiteral("Lorvex special build"));

    dialog.SetProgInfo(QString());
    driver.dialogClicks(dialog.cmdContinue(1));
    report(6, QStringLiteral("Overflow"), 50010);
    EXPECT_EQ(dialog.lblProgInfo->text(), sys::App::EXEName() + QStringLiteral("  V3.0.1"));
    EXPECT_TRUE(driver.finished());
}

TEST_F(ReportTest, EmptyDescriptionShowsEmptyBrackets) {
    errtest::ModalDriver driver;
    QString shown;
    driver.when(errtest::isDialog, [&](QWidget*) {
        shown = dialog.lblError(0).text();
        errtest::click(dialog.cmdContinue(1));
    });
    // With an empty description the parentheses stay, giving "13 ()".
    report(13, QString(), 50010);
    EXPECT_EQ(shown, QStringLiteral("13 ()"));
}

TEST_F(ReportTest, RetriedStatementLogsEveryReport) {
    // An older log is only ever added to.
    {
        QFile old(logPath);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("older entry\r\n\r\n");
    }
    // With install, errors raised inside the trap below come to this dialog, and the driver's
    // clicks decide how the procedure continues.
    ErrPtnr::install();
    errtest::ModalDriver driver;
    QByteArray logWhenShown;
    // This handler serves the first showing and copies the log at that moment; the dialogClicks
    // handler below serves the second.
    driver.when(errtest::isDialog, [&](QWidget*) {
        logWhenShown = readFile(logPath);
        errtest::click(dialog.cmdContinue(0));
    });
    driver.dialogClicks(dialog.cmdContinue(0));

    int attempts = 0;
    bool after = false;
    // The trap's module and procedure names become labels 1 and 2 of the report.
    rt::Trap trap{QStringLiteral("Drucker"), QStringLiteral("DruckRand")};
    trap.body([&] {
        trap.line(50010, [] {});
        trap.line(50020, [] {});
        trap.line(50030, [] {});
        trap.line(50040, [] {});
        trap.line(50050, [&] {
            if (++attempts < 3)
                rt::raiseError(rt::err::PrinterError);
        });
        trap.line(50060, [&] { after = true; });
    });
    EXPECT_EQ(attempts, 3);
    EXPECT_TRUE(after);
    EXPECT_TRUE(driver.finished());

    EXPECT_EQ(dialog.lblError(1).text(), QStringLiteral("Drucker"));
    EXPECT_EQ(dialog.lblError(2).text(), QStringLiteral("DruckRand"));
    EXPECT_EQ(dialog.lblError(3).text(), QStringLiteral("50050"));
    // Both reports show the same texts at the same fixed time: two equal entries.
    const QByteArray entry = (currentProtocol() + QStringLiteral("\r\n")).toLocal8Bit();
    EXPECT_EQ(logWhenShown, "older entry\r\n\r\n" + entry) << "logged before it is shown";
    EXPECT_EQ(readFile(logPath), "older entry\r\n\r\n" + entry + entry);
    EXPECT_TRUE(entry.endsWith(QByteArray(70, '-') + "\r\n\r\n"));
}

// A missing log is created and holds exactly one entry, with nothing in front of it.
TEST_F(ReportTest, LogIsCreatedWhenMissing) {
    ASSERT_FALSE(QFile::exists(logPath));
    errtest::ModalDriver driver;
    driver.dialogClicks(dialog.cmdContinue(2));
    report(53, QStringLiteral("File not found"), 50030);
    const QByteArray entry = (currentProtocol() + QStringLiteral("\r\n")).toLocal8Bit();
    EXPECT_EQ(readFile(logPath), entry);
}

// The log is written before the dialog shows, so the failed write brings up one message box naming
// badLog, which is answered with Ok; the dialog then still returns choice 1.
TEST_F(ReportTest, UnwritableLogIsShownAndTheChoiceStillComesBack) {
    // A folder below a plain file cannot be created, not even by an administrator.
    QFile plain(folder.filePath(QStringLiteral("plain")));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    sys::App::setPathForTesting(folder.filePath(QStringLiteral("plain/sub")));
    const QString badLog = ErrPtnrTesting::protocolPath(QStringLiteral("EPT"));

    errtest::ModalDriver driver;
    driver.messageAnswers(QMessageBox::Ok).dialogClicks(dialog.cmdContinue(1));
    EXPECT_EQ(report(75, QStringLiteral("Path/File access error"), 50040), 1);
    EXPECT_TRUE(driver.finished());
    ASSERT_EQ(driver.messages.size(), 1u);
    EXPECT_TRUE(driver.messages[0].contains(badLog)) << driver.messages[0].toStdString();
    EXPECT_TRUE(driver.messages[0].contains(QStringLiteral("could not be appended")));
}

// Something else in the log's place: the report neither blocks nor writes through a link; the
// failure is shown with the path and the report goes on.
TEST_F(ReportTest, SomethingElseInPlaceOfTheLogIsShownWithItsPathAndTheReportGoesOn) {
    // The victim file must keep "keep me" after each pass, and the nowhere path must never be
    // created by a write through the dangling link.
    const QString victim = folder.filePath(QStringLiteral("victim"));
    const QString nowhere = folder.filePath(QStringLiteral("nowhere"));
    struct Case {
        const char* what;
        std::function<void()> plant;
    } cases[] = {
        {"a named pipe",
         [&] { ASSERT_EQ(::mkfifo(QFile::encodeName(logPath).constData(), 0600), 0); }},
        {"a folder", [&] { ASSERT_TRUE(QDir().mkdir(logPath)); }},
        {"a link to a file", [&] { ASSERT_TRUE(QFile::link(victim, logPath)); }},
        {"a link to nowhere", [&] { ASSERT_TRUE(QFile::link(nowhere, logPath)); }},
        {"a link to a device",
         [&] { ASSERT_TRUE(QFile::link(QStringLiteral("/dev/null"), logPath)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Cleans up the previous case: remove deletes a file, pipe or link, and rmdir deletes the
        // empty folder.
        QFile::remove(logPath);
        QDir().rmdir(logPath);
        writeFile(victim, "keep me");
        c.plant();
        // The watchdog bounds each pass, because opening a named pipe for writing can block while
        // it has no reader.
        rt::testing::Watchdog watchdog(30);
        errtest::ModalDriver driver;
        driver.messageAnswers(QMessageBox::Ok).dialogClicks(dialog.cmdContinue(1));
        EXPECT_EQ(report(5, QStringLiteral("Invalid procedure call or argument"), 50020), 1);
        EXPECT_TRUE(driver.finished());
        ASSERT_EQ(driver.messages.size(), 1u);
        // The message carries error 75 and the path that was planted, in quotes.
        EXPECT_TRUE(driver.messages[0].contains(QStringLiteral("75 (Path/File access error: '") +
                                                logPath + u'\''))
            << driver.messages[0].toStdString();
        EXPECT_EQ(readFile(victim), "keep me");
        EXPECT_FALSE(QFile::exists(nowhere));
    }
    // Removes whatever the last case left in the log's place.
    QFile::remove(logPath);
    QDir().rmdir(logPath);
}

// A log that cannot take a whole entry (here: the file size limit, as on a full disk) keeps none
// of it, so the next entry is not glued to a torn one.
TEST_F(ReportTest, FullLogKeepsNoPartOfTheEntry) {
    // Room for only 100 more bytes: the five 72-byte dashes lines of one entry already take 360,
    // so the append fails and the file must stay exactly as before.
    writeFile(logPath, "older entry\r\n\r\n");
    const QByteArray before = readFile(logPath);
    errtest::ModalDriver driver;
    driver.messageAnswers(QMessageBox::Ok).dialogClicks(dialog.cmdContinue(1));
    {
        rt::testing::FileSizeLimit limit(before.size() + 100);
        ASSERT_TRUE(limit.set());
        EXPECT_EQ(report(61, QStringLiteral("Disk full"), 50030), 1);
    }
    EXPECT_TRUE(driver.finished());
    ASSERT_EQ(driver.messages.size(), 1u);
    EXPECT_TRUE(driver.messages[0].contains(logPath));
    EXPECT_EQ(readFile(logPath), before);

    // With room again the next entry follows the older one directly.
    errtest::ModalDriver next;
    next.dialogClicks(dialog.cmdContinue(1));
    report(61, QStringLiteral("Disk full"), 50030);
    const QByteArray entry = (currentProtocol() + QStringLiteral("\r\n")).toLocal8Bit();
    EXPECT_EQ(readFile(logPath), before + entry);
}

// Run in a child process: each ends the process itself.
void quitWhileTheDialogIsUp() {
    // Quitting the application while the dialog's loop runs makes OnError return rt::Leave with
    // the dialog hidden; only then does the child exit with 0.
    errtest::app();
    QTemporaryDir dir;
    sys::App::setPathForTesting(dir.path());
    errtest::ModalDriver driver;
    driver.when(errtest::isDialog, [](QWidget*) { QCoreApplication::exit(0); });
    rt::setCurrentError({7, QStringLiteral("Out of memory"), 50010});
    const int16_t choice =
        ErrPtnr::instance().OnError(QStringLiteral("frmLorvex"), QStringLiteral("Form_Load"));
    std::exit(choice == rt::Leave && !ErrPtnr::instance().isVisible() ? 0 : 1);
}

// Continuation button 3 ends the process with code 0 from inside the report; exit code 7 or 8
// would show that the procedure or its caller went on running.
void endChosenInATrappedProcedure() {
    errtest::app();
    QTemporaryDir dir;
    sys::App::setPathForTesting(dir.path());
    ErrPtnr::install();
    errtest::ModalDriver driver;
    driver.dialogClicks(ErrPtnr::instance().cmdContinue(3));
    rt::Trap trap{QStringLiteral("frmLorvex"), QStringLiteral("ScaleFactor")};
    trap.body([&] {
        trap.line(50010, [] { rt::raiseError(rt::err::DivisionByZero); });
        std::exit(7); // the rest of the procedure
    });
    std::exit(8); // the caller
}

TEST(ReportDeathTest, QuittingApplicationLeavesTheProcedure) {
    // Quitting ends every event loop of the process for good, so it runs in a child.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(quitWhileTheDialogIsUp(), ::testing::ExitedWithCode(0), "");
}

TEST(ReportDeathTest, EndStopsTheProgramAtOnce) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(endChosenInATrappedProcedure(), ::testing::ExitedWithCode(0), "");
}

} // namespace
