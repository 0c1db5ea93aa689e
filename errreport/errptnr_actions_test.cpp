// The protocol buttons: print with word wrap, save with the overwrite question, e-mail.
#include "errreport/ErrPtnr.h"
#include "errreport/testing/ErrPtnrTesting.h"
#include "platform/forms/testing/RecordingSurface.h"
#include "platform/forms/testing/TextFit.h"
#include "platform/runtime/Trap.h"
#include "platform/runtime/testing/Errors.h"
#include "platform/runtime/testing/Files.h"
#include "platform/system/App.h"
#include "platform/system/testing/UrlCatcher.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QUrl>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

using forms::testing::RecordingPrinter;
using rt::testing::readFile;

// The report and the press differ by 88 seconds, so a protocol's date line shows whether it was
// built at report time (the log) or at the press (print, save, mail).
const QDateTime ReportTime(QDate(2024, 3, 5), QTime(9, 7, 2));
const QDateTime PressTime(QDate(2024, 3, 5), QTime(9, 8, 30));

class ActionsTest : public ::testing::Test {
protected:
    // The temporary folder becomes the program's path, so the log and saved files are written
    // there.
    void SetUp() override {
        errtest::app();
        ASSERT_TRUE(folder.isValid());
        sys::App::setPathForTesting(folder.path());
        sys::App::setTitle(QStringLiteral("Lorvex"));
        clock = ReportTime;
        // The lambda reads the member, so a test can move the clock while the dialog is up.
        ErrPtnr::setClockForTesting([this] { return clock; });
        // The recording printer stands in for the real one, and TearDown restores the previous
        // printer.
        auto recording = std::make_unique<RecordingPrinter>();
        printer = recording.get();
        previousPrinter = forms::setPrinter(std::move(recording));
        // Set so that the name-and-version default is not used.
        dialog.SetProgInfo(QStringLiteral("Lorvex  V2.10.244"));
        rt::setCurrentError({482, QStringLiteral("Printer error"), 50040});
    }
    // The dialog is a single shared instance, so a caption a test changed must be put back for the
    // next test.
    void TearDown() override {
        forms::setPrinter(std::move(previousPrinter));
        dialog.framProgInfo->setCaption(QStringLiteral("Programm-Info:"));
        sys::App::setPathForTesting(QString());
        ErrPtnr::setClockForTesting({});
    }
    // One report; the driver's steps run while the dialog is up, then Ignore ends it.
    int16_t report(errtest::ModalDriver& driver) {
        driver.dialogClicks(dialog.cmdContinue(1));
        const int16_t choice =
            dialog.OnError(QStringLiteral("Drucker"), QStringLiteral("DruckRand"));
        EXPECT_TRUE(driver.finished());
        return choice;
    }
    // Builds the protocol as it would read at the given time, then restores the fixture's clock.
    QString protocolAt(const QDateTime& at) {
        const QDateTime kept = clock;
        clock = at;
        QString protocol;
        ErrPtnrTesting::BuildProtocol(dialog, protocol);
        clock = kept;
        return protocol;
    }
    // The printed lines that line 5 (indent and program info) of the protocol turned into.
    std::vector<QString> printedProgramInfo() {
        const QString dashes = QString(70, QLatin1Char('-')) + QLatin1Char(' ');
        std::vector<QString> lines;
        for (std::size_t i = 4; i < printer->printed.size() && printer->printed[i] != dashes; ++i)
            lines.push_back(printer->printed[i]);
        return lines;
    }

    ErrPtnr& dialog = errtest::dialog();
    QTemporaryDir folder;
    QDateTime clock;
    RecordingPrinter* printer = nullptr;
    std::unique_ptr<forms::PrinterObject> previousPrinter;
};

QString n(int count, char c) {
    return QString(count, QLatin1Char(c));
}

TEST_F(ActionsTest, PrintWrapsAtSeventyThreeColumns) {
    const QString indent = n(10, ' ');
    const QString continuation = n(20, ' ');
    struct Case {
        QString programInfo;
        std::vector<QString> printed;
    } cases[] = {
        // Ten one-blank words, 41 and 21 + 1 (the appended blank): exactly 73.
        {n(40, 'a') + ' ' + n(21, 'b'), {indent + n(40, 'a') + ' ' + n(21, 'b') + ' '}},
        // 74: the last word moves to a continuation line.
        {n(40, 'a') + ' ' + n(22, 'b'),
         {indent + n(40, 'a') + ' ', continuation + n(22, 'b') + ' '}},
        // A word longer than 73 stands alone after the continuation indent.
        {n(80, 'c'), {indent, continuation + n(80, 'c') + ' '}},
        // Runs of blanks survive as one-blank words and count.
        {n(2, ' ') + n(60, 'd'), {indent + n(2, ' ') + n(60, 'd') + ' '}},
        {n(3, ' ') + n(60, 'd'), {indent + n(3, ' '), continuation + n(60, 'd') + ' '}},
    };
    for (const Case& c : cases) {
        dialog.SetProgInfo(c.programInfo);
        printer->printed.clear();
        errtest::ModalDriver driver;
        driver.dialogClicks(dialog.cmdProtocol(0));
        report(driver);
        EXPECT_EQ(printedProgramInfo(), c.printed) << c.programInfo.toStdString();
    }
}

// Two presses give two jobs of 19 lines each.
TEST_F(ActionsTest, PrintedProtocolLinesAndEndOfJob) {
    // A sheet printed before leaves the printer drawing in light grey; the protocol is black.
    printer->foreColor = QColor(192, 192, 192);
    errtest::ModalDriver driver;
    driver.dialogClicks(dialog.cmdProtocol(0)).dialogClicks(dialog.cmdProtocol(0));
    report(driver);
    EXPECT_EQ(printer->endDocs, 2) << "one job per press";
    ASSERT_EQ(printer->printed.size(), 2 * 19u);
    // Each line of the protocol plus a blank, and the final line break as one more blank line.
    const QStringList lines = protocolAt(ReportTime).split(QStringLiteral("\r\n"));
    for (int i = 0; i < 19; ++i)
        EXPECT_EQ(printer->printed[i], lines[i] + QLatin1Char(' ')) << i;
    EXPECT_EQ(printer->printed[18], QStringLiteral(" "));
    for (std::size_t i = 0; i < printer->printed.size(); ++i)
        EXPECT_EQ(printer->printedColors[i], QColor(Qt::black)) << i;
}

TEST_F(ActionsTest, LongFirstWordStandsAloneAndEmptyLinePrintsOneBlank) {
    errtest::ModalDriver driver;
    dialog.framProgInfo->setCaption(n(80, 'x'));
    driver.dialogClicks(dialog.cmdProtocol(0));
    report(driver);
    ASSERT_GT(printer->printed.size(), 4u);
    // An 80-character caption plus its blank is 81 characters, past 73, but as the line's first
    // word it prints alone, upper-cased, without an indent.
    EXPECT_EQ(printer->printed[3], n(80, 'X') + ' ');

    dialog.framProgInfo->setCaption(QString());
    printer->printed.clear();
    driver.dialogClicks(dialog.cmdProtocol(0));
    report(driver);
    ASSERT_GT(printer->printed.size(), 4u);
    EXPECT_EQ(printer->printed[3], QStringLiteral(" "));
}

TEST_F(ActionsTest, PrinterFailureIsShownAndTheDialogGoesOn) {
    printer->fail = true;
    errtest::ModalDriver driver;
    driver.dialogClicks(dialog.cmdProtocol(0)).messageAnswers(QMessageBox::Ok);
    EXPECT_EQ(report(driver), 1);
    ASSERT_EQ(driver.messages.size(), 1u);
    EXPECT_TRUE(driver.messages[0].contains(QStringLiteral("could not be printed")));
    // The dialog's own message holds only failureText and the reason, so the number 482 must have
    // reached it through the printer failure's reason.
    EXPECT_TRUE(driver.messages[0].contains(QStringLiteral("482")));
}

TEST_F(ActionsTest, SaveAsksBeforeReplacingAnExistingFile) {
    const QString path = ErrPtnrTesting::protocolPath(QStringLiteral("ERR"));
    const QString written =
        QStringLiteral("Das Fehlerprotokoll wurde in die Datei '") + path +
        QStringLiteral("' geschrieben!\nError protocoll was written to file '") + path +
        QStringLiteral("'!");
    const QString question = QStringLiteral("Vorhandene Datei '") + path +
                             QStringLiteral("' überschreiben?\nOverwrite file '") + path +
                             QStringLiteral("' ?");
    // Three presses: the first writes with no question, the second is answered No over a file
    // holding "kept", and the third is answered Yes.
    errtest::ModalDriver driver;
    // First save: no question. The protocol carries the time of the press.
    driver.when(errtest::isDialog, [&](QWidget*) {
        clock = PressTime;
        errtest::click(dialog.cmdProtocol(1));
    });
    driver.messageAnswers(QMessageBox::Ok);
    // Second save answered No: the file stays as it is.
    driver.when(errtest::isDialog, [&](QWidget*) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("kept");
        f.close();
        errtest::click(dialog.cmdProtocol(1));
    });
    driver.messageAnswers(QMessageBox::No);
    driver.when(errtest::isDialog, [&](QWidget*) {
        EXPECT_EQ(readFile(path), "kept");
        errtest::click(dialog.cmdProtocol(1));
    });
    driver.messageAnswers(QMessageBox::Yes).messageAnswers(QMessageBox::Ok);
    EXPECT_EQ(report(driver), 1);

    EXPECT_EQ(driver.messages, std::vector<QString>({written, question, question, written}));
    // The saved file holds the protocol from the first press's time and keeps that content,
    // because the No answer left it and the Yes save rebuilt it at the same clock.
    EXPECT_EQ(readFile(path), (protocolAt(PressTime) + QStringLiteral("\r\n")).toLocal8Bit());
    // The log has the time of the report.
    EXPECT_EQ(readFile(ErrPtnrTesting::protocolPath(QStringLiteral("EPT"))),
              (protocolAt(ReportTime) + QStringLiteral("\r\n")).toLocal8Bit());
}

// The program's path lies under a plain file, so access fails with an error other than denied
// rights, the protocol stays in that path, and replacing the file fails.
TEST_F(ActionsTest, UnwritableSaveIsShownWithItsPath) {
    QFile plain(folder.filePath(QStringLiteral("plain")));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    const QString path = folder.filePath(QStringLiteral("plain/sub/")) + sys::App::EXEName() +
                         QStringLiteral(".ERR");
    errtest::ModalDriver driver;
    driver.when(errtest::isDialog, [&](QWidget*) {
        sys::App::setPathForTesting(folder.filePath(QStringLiteral("plain/sub")));
        errtest::click(dialog.cmdProtocol(1));
    });
    driver.messageAnswers(QMessageBox::Ok);
    EXPECT_EQ(report(driver), 1);
    ASSERT_EQ(driver.messages.size(), 1u) << "a failed save is not confirmed";
    EXPECT_TRUE(
        driver.messages[0].contains(QStringLiteral("could not be written to file '") + path))
        << driver.messages[0].toStdString();
}

// Something else in the saved protocol's place: saving neither blocks nor writes through a link;
// the failure is shown with the path and the dialog goes on.
TEST_F(ActionsTest, SomethingElseInPlaceOfTheSavedProtocolIsShownWithItsPath) {
    const QString path = ErrPtnrTesting::protocolPath(QStringLiteral("ERR"));
    const QString victim = folder.filePath(QStringLiteral("victim"));
    const QString nowhere = folder.filePath(QStringLiteral("nowhere"));
    struct Case {
        const char* what;
        std::function<void()> plant;
        bool asks; // whether something exists there, so the overwrite question comes first
    } cases[] = {
        {"a named pipe", [&] { ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0); },
         true},
        {"a folder", [&] { ASSERT_TRUE(QDir().mkdir(path)); }, true},
        {"a link to a file", [&] { ASSERT_TRUE(QFile::link(victim, path)); }, true},
        {"a link to nowhere", [&] { ASSERT_TRUE(QFile::link(nowhere, path)); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(path);
        QDir().rmdir(path);
        {
            QFile f(victim);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write("keep me");
        }
        c.plant();
        // Needed for the named-pipe case, where opening a FIFO for writing can wait for a reader.
        rt::testing::Watchdog watchdog(30);
        errtest::ModalDriver driver;
        driver.when(errtest::isDialog, [&](QWidget*) { errtest::click(dialog.cmdProtocol(1)); });
        // A dangling link counts as absent, so that case gets no overwrite question.
        if (c.asks)
            driver.messageAnswers(QMessageBox::Yes);
        driver.messageAnswers(QMessageBox::Ok);
        EXPECT_EQ(report(driver), 1);
        ASSERT_EQ(driver.messages.size(), c.asks ? 2u : 1u);
        EXPECT_TRUE(driver.messages.back().contains(
            QStringLiteral("75 (Path/File access error: '") + path + u'\''))
            << driver.messages.back().toStdString();
        // The victim file and the link target are unchanged, so saving neither wrote through a
        // link nor created its target.
        EXPECT_EQ(readFile(victim), "keep me");
        EXPECT_FALSE(QFile::exists(nowhere));
    }
    QFile::remove(path);
    QDir().rmdir(path);
}

TEST_F(ActionsTest, MailShowsTheMessageThenFillsTheClipboardThenOpensTheLink) {
    sys::testing::UrlCatcher mail;
    QString clipboardAtOpen;
    mail.onOpen = [&](const QUrl&) { clipboardAtOpen = QGuiApplication::clipboard()->text(); };
    // Presetting the clipboard shows whether it was filled before the message.
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));

    errtest::ModalDriver driver;
    QString clipboardDuringMessage;
    qsizetype openedDuringMessage = -1;
    QStringList fitProblems{QStringLiteral("no message box")};
    driver.when(errtest::isDialog, [&](QWidget*) {
        clock = PressTime;
        errtest::click(dialog.cmdProtocol(2));
    });
    driver.when(errtest::isMessageBox, [&](QWidget* w) {
        clipboardDuringMessage = QGuiApplication::clipboard()->text();
        openedDuringMessage = mail.opened.size();
        driver.messages.push_back(static_cast<QMessageBox*>(w)->text());
        // Shown as laid out: no line is wrapped inside.
        fitProblems = forms::testing::textFitProblems(*w);
        errtest::click(*static_cast<QMessageBox*>(w)->button(QMessageBox::Ok));
    });
    report(driver);
    mail.release();

    EXPECT_EQ(clipboardDuringMessage, QStringLiteral("before"));
    // Zero opens at message time proves the link is opened only after the message is closed.
    EXPECT_EQ(openedDuringMessage, 0);
    ASSERT_EQ(mail.opened.size(), 1);
    EXPECT_EQ(mail.opened[0].toString(), QStringLiteral("mailto:support@quillmark.example"));
    EXPECT_EQ(clipboardAtOpen, protocolAt(PressTime));
    ASSERT_EQ(driver.messages.size(), 1u);
    EXPECT_EQ(fitProblems, QStringList()) << fitProblems.join(QLatin1Char('\n')).toStdString();
    // Twelve lines joined by CR LF; no other line break.
    const QStringList lines = driver.messages[0].split(QStringLiteral("\r\n"));
    // The twelve source lines, joined by CR LF, including four empty ones.
    ASSERT_EQ(lines.size(), 12);
    for (const QString& line : lines)
        EXPECT_FALSE(line.contains(QLatin1Char('\n')) || line.contains(QLatin1Char('\r')));
    EXPECT_EQ(lines[0], QStringLiteral("Es wird jetzt Ihr Standard-Email-Programm aufgerufen. Die "
                                       "Fehlerbeschreibung sowie das Fehlerprotokoll"));
    EXPECT_EQ(lines[2], QString());
    EXPECT_EQ(lines[8], QStringLiteral("Your email application will be started. The error "
                                       "description will be copied to the clipboard."));
    EXPECT_EQ(lines[11], QStringLiteral("use the menu or toolbar command of your email program. "));
}

} // namespace
