// The program's printer object when CUPS cannot be reached: the built-in PDF printer stands in,
// with the paper of LC_PAPER, a printable area inset 6.35 mm on every side and one page per copy;
// a job ends in the save dialog, is kept for a retry when it cannot be saved, and leaves no
// temporary folder behind.
#include "platform/forms/Printer.h"
#include "platform/forms/QtPrinter.h"
#include "platform/forms/testing/PdfPages.h"
#include "platform/forms/testing/TestApp.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/runtime/Trap.h"
#include "platform/runtime/testing/ScriptedReporter.h"
#include "platform/system/Gdi.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

using namespace forms::testing;

namespace {

constexpr int RenderDpi = 150;
constexpr double Border = 6.35; // mm

// The temporary folders the built-in printer's jobs live in (named after the application).
QStringList jobFolders() {
    return QDir(QDir::tempPath())
        .entryList({QCoreApplication::applicationName() + QStringLiteral("-*")},
                   QDir::Dirs | QDir::NoDotAndDotDot);
}

class NoCups : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Before anything in this process talks to CUPS: a server that is not there.
        ::setenv("CUPS_SERVER", "/nonexistent/lorvex/cups.sock", 1);
        // A locale that measures in metric units, whatever the machine's: A4.
        ::setenv("LC_ALL", "de_DE.UTF-8", 1);
        testApp();
    }
    void SetUp() override {
        previous = forms::QtPrinter::setSaveAsChooser([this](const QString& suggested) {
            suggestions.push_back(suggested);
            return answer;
        });
    }
    void TearDown() override { forms::QtPrinter::setSaveAsChooser(previous); }

    // One page: a 70 x 36.4 mm red note 20 mm from the printable area's top left corner, a
    // text line at its top, and a cut line along its left and right edges.
    static void printOnePage(forms::PrinterObject& printer, int16_t copies = 1) {
        QImage note(70, 36, QImage::Format_RGB32);
        note.fill(Qt::red);
        printer.setScaleMode(forms::scale::Millimeter);
        printer.setCopies(copies);
        printer.Print();
        printer.PaintPicture(note, 20, 20, 70, 36.4f);
        printer.Print(QStringLiteral("protocol line"));
        printer.Line(0, 100, 0, 120, QColor(Qt::black));
        printer.Line(printer.ScaleWidth(), 100, printer.ScaleWidth(), 120, QColor(Qt::black));
        printer.EndDoc();
    }

    forms::QtPrinter::SaveAsChooser previous;
    QStringList suggestions;
    QString answer;
    // Not named like the printer's job folders.
    QTemporaryDir dir{QDir::tempPath() + QStringLiteral("/work-XXXXXX")};
};

TEST_F(NoCups, TheBuiltInPdfPrinterIsA4InsetAQuarterInchAt300Dots) {
    forms::QtPrinter printer;
    printer.setScaleMode(forms::scale::Millimeter);
    EXPECT_TRUE(printer.isBuiltInPdf());
    EXPECT_EQ(printer.printerName(), QString());
    EXPECT_EQ(printer.Width(), 11906);
    EXPECT_EQ(printer.Height(), 16838);
    EXPECT_NEAR(printer.ScaleWidth(), 210 - 2 * Border, 0.2); // whole device dots
    EXPECT_NEAR(printer.ScaleHeight(), 297 - 2 * Border, 0.2);
    EXPECT_EQ(printer.resolution(), 300);
    // 6.35 mm at 300 dots per inch.
    EXPECT_EQ(sys::GetDeviceCaps(printer.hDC(), sys::PHYSICALOFFSETX), 75);
    EXPECT_EQ(sys::GetDeviceCaps(printer.hDC(), sys::PHYSICALOFFSETY), 75);
    // Measuring begins no job: nothing in the temporary folder.
    EXPECT_TRUE(jobFolders().isEmpty());
}

TEST_F(NoCups, ThePaperFollowsTheLocale) {
    const struct {
        const char* locale;
        QPageSize::PageSizeId paper;
    } cases[] = {
        {"en_US", QPageSize::Letter}, {"es_US", QPageSize::Letter}, {"de_DE", QPageSize::A4},
        {"en_GB", QPageSize::A4},     {"it_IT", QPageSize::A4},     {"C", QPageSize::A4},
    };
    for (const auto& c : cases)
        EXPECT_EQ(forms::QtPrinter::builtInPaper(QLocale(QLatin1String(c.locale))).id(), c.paper)
            << c.locale;
}

// The paper is the locale's paper (LC_PAPER), whatever the locale of measurement or language.
TEST_F(NoCups, ThePaperComesFromLcPaper) {
    // The two locales compiled into a folder of this test's own (LOCPATH); nothing of the
    // system's changes.
    QTemporaryDir locales{QDir::tempPath() + QStringLiteral("/locales-XXXXXX")};
    for (const char* name : {"en_US", "de_DE"}) {
        QProcess localedef;
        localedef.start(QStringLiteral("localedef"),
                        {QStringLiteral("-i"), QLatin1String(name), QStringLiteral("-f"),
                         QStringLiteral("UTF-8"),
                         locales.filePath(QLatin1String(name) + QStringLiteral(".UTF-8"))});
        ASSERT_TRUE(localedef.waitForFinished(120000));
        ASSERT_EQ(localedef.exitCode(), 0)
            << "localedef (Debian package locales): " << localedef.readAllStandardError().data();
    }
    const struct {
        const char *paper, *lang;
        QPageSize::PageSizeId expected;
    } cases[] = {
        {"en_US.UTF-8", "de_DE.UTF-8", QPageSize::Letter},
        {"de_DE.UTF-8", "en_US.UTF-8", QPageSize::A4},
        {nullptr, "en_US.UTF-8", QPageSize::Letter},
        {nullptr, "de_DE.UTF-8", QPageSize::A4},
    };
    const QByteArray lcAll = qgetenv("LC_ALL");
    ::unsetenv("LC_ALL");
    ::setenv("LOCPATH", locales.path().toLocal8Bit().constData(), 1);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.paper ? c.paper : "-") + " " + c.lang);
        if (c.paper)
            ::setenv("LC_PAPER", c.paper, 1);
        else
            ::unsetenv("LC_PAPER");
        ::setenv("LANG", c.lang, 1);
        EXPECT_EQ(forms::QtPrinter::builtInPaper().id(), c.expected);
        forms::QtPrinter printer;
        EXPECT_EQ(printer.Width(),
                  c.expected == QPageSize::Letter ? 12240 : 11906); // 8.5 in, 210 mm
    }
    ::unsetenv("LC_PAPER");
    ::unsetenv("LANG");
    ::unsetenv("LOCPATH");
    ::setenv("LC_ALL", lcAll.constData(), 1);
}

TEST_F(NoCups, AJobIsSavedWhereTheUserSaysOnePagePerCopyAllInsideTheBorder) {
    answer = dir.filePath(QStringLiteral("sheet.pdf"));
    forms::QtPrinter printer;
    QStringList foldersWhileAsked;
    forms::QtPrinter::setSaveAsChooser([&](const QString& suggested) {
        suggestions.push_back(suggested);
        foldersWhileAsked = jobFolders();
        return answer;
    });
    printOnePage(printer, 3);

    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString folder = QDir(documents).exists() ? documents : QDir::homePath();
    ASSERT_EQ(suggestions.size(), 1);
    EXPECT_EQ(suggestions[0], QDir(folder).filePath(QStringLiteral("Lorvex.pdf")));
    // The job's folder lives while the dialog asks, and goes once the job is saved.
    EXPECT_EQ(foldersWhileAsked.size(), 1);
    EXPECT_TRUE(jobFolders().isEmpty());
    // One job, three identical pages; everything drawn lies 6.35 mm or more inside the paper.
    ASSERT_EQ(pdfPageCount(answer), 3);
    for (int pageNo = 1; pageNo <= 3; ++pageNo) {
        SCOPED_TRACE(pageNo);
        const QImage page = renderPdfPage(answer, RenderDpi, pageNo);
        ASSERT_FALSE(page.isNull());
        const auto mm = [](int px) { return pixelToMm(px, RenderDpi); };
        EXPECT_NEAR(mm(page.width()), 210, 0.3);
        EXPECT_NEAR(mm(page.height()), 297, 0.3);
        const auto red = boundsOf(page, isRed);
        ASSERT_TRUE(red);
        EXPECT_NEAR(mm(red->left()), Border + 20, 0.3);
        EXPECT_NEAR(mm(red->top()), Border + 20, 0.3);
        EXPECT_NEAR(mm(red->right()), Border + 90, 0.3);
        EXPECT_NEAR(mm(red->bottom()), Border + 56.4, 0.3);
        const auto ink = boundsOf(page, [](QRgb c) { return qGray(c) < 250; });
        ASSERT_TRUE(ink);
        // The text and the cut lines at the printable area's edges.
        EXPECT_NEAR(mm(ink->left()), Border, 0.3);
        EXPECT_NEAR(mm(ink->right()), 210 - Border, 0.3);
        EXPECT_GE(mm(ink->left()) + 0.1, Border);
        EXPECT_GE(mm(ink->top()) + 0.1, Border);
        EXPECT_LE(mm(ink->right()) - 0.1, 210 - Border);
        EXPECT_LE(mm(ink->bottom()) - 0.1, 297 - Border);
        if (pageNo > 1) {
            EXPECT_EQ(page, renderPdfPage(answer, RenderDpi, 1));
        }
    }

    // The next job asks again and replaces the file; a copy count is that job's.
    answer = dir.filePath(QStringLiteral("second.pdf"));
    printOnePage(printer, 1);
    EXPECT_EQ(suggestions.size(), 2);
    EXPECT_EQ(pdfPageCount(answer), 1);
}

TEST_F(NoCups, CancellingTheSaveDialogPrintsNothingAndIsNoError) {
    answer.clear();
    forms::QtPrinter printer;
    EXPECT_NO_THROW(printOnePage(printer));
    EXPECT_EQ(suggestions.size(), 1);
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
    EXPECT_TRUE(jobFolders().isEmpty());
}

TEST_F(NoCups, ASavePathThatCannotBeWrittenIsOneErrorAndLosesNothing) {
    // A folder in the file's place, holding a file of its own; and a folder that is not there.
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("taken.pdf")));
    QFile kept(dir.filePath(QStringLiteral("taken.pdf/kept.txt")));
    ASSERT_TRUE(kept.open(QIODevice::WriteOnly));
    kept.write("kept");
    kept.close();
    for (const QString& target : {dir.filePath(QStringLiteral("taken.pdf")),
                                  dir.filePath(QStringLiteral("missing/sheet.pdf"))}) {
        SCOPED_TRACE(target.toStdString());
        answer = target;
        forms::QtPrinter printer;
        try {
            printOnePage(printer);
            ADD_FAILURE() << "an unwritable path was reported as saved";
        } catch (const rt::RuntimeError& e) {
            EXPECT_EQ(e.number(), rt::err::PrinterError);
            EXPECT_TRUE(e.description().contains(target)) << e.description().toStdString();
        }
        // Given up outside a trap's retry: the job and its folder are gone.
        EXPECT_TRUE(jobFolders().isEmpty());
        // The printer goes on: the next job is saved.
        answer = dir.filePath(QStringLiteral("after.pdf"));
        EXPECT_NO_THROW(printOnePage(printer));
        EXPECT_EQ(pdfPageCount(answer), 1);
    }
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("kept"));
}

// The trap's retry asks again with the failed path filled in and can still save the page; any
// other choice drops the job and its folder.
TEST_F(NoCups, AFailedSaveIsKeptForTheTrapsRetryOnly) {
    const QString bad = dir.filePath(QStringLiteral("missing/sheet.pdf"));
    const QString good = dir.filePath(QStringLiteral("sheet.pdf"));
    const struct {
        int16_t choice;
        int asked;    // save dialogs
        bool written; // the page reached the good path
        bool after;   // the statement after EndDoc ran
    } cases[] = {
        {rt::Retry, 2, true, true},
        {rt::Ignore, 1, false, true},
        {rt::Leave, 1, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.choice);
        QFile::remove(good);
        suggestions.clear();
        QStringList answers{bad, good};
        forms::QtPrinter::setSaveAsChooser([&](const QString& suggested) {
            suggestions.push_back(suggested);
            return answers.isEmpty() ? QString() : answers.takeFirst();
        });
        forms::QtPrinter printer;
        rt::testing::ScriptedReporter reporter{{c.choice}};
        reporter.whileOpen = [](const auto&) {
            // While the error is shown, the page waits in its folder.
            EXPECT_EQ(jobFolders().size(), 1);
        };
        bool after = false;
        rt::Trap trap{"m", "p"};
        trap.body([&] {
            trap.line(50010, [&] { printer.setScaleMode(forms::scale::Millimeter); });
            trap.line(50020, [&] { printer.Print(QStringLiteral("a line")); });
            trap.line(50030, [&] { printer.EndDoc(); });
            trap.line(50040, [&] { after = true; });
        });
        ASSERT_EQ(reporter.reports.size(), 1u);
        EXPECT_EQ(reporter.reports[0].error.number, rt::err::PrinterError);
        EXPECT_EQ(reporter.reports[0].error.line, 50030);
        EXPECT_TRUE(reporter.reports[0].error.description.contains(bad));
        ASSERT_EQ(suggestions.size(), c.asked);
        if (c.asked > 1) {
            EXPECT_EQ(suggestions[1], bad);
        }
        EXPECT_EQ(pdfPageCount(good), c.written ? 1 : 0);
        EXPECT_EQ(after, c.after);
        EXPECT_TRUE(jobFolders().isEmpty());
        // An EndDoc later has no job left to save.
        EXPECT_NO_THROW(printer.EndDoc());
        EXPECT_EQ(suggestions.size(), c.asked);
    }
}

// The program ends at once from the error dialog (its End) while a page waits for a retry: the
// page's folder goes with it.
TEST_F(NoCups, EndingTheProgramLeavesNoJobFolder) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const QString bad = dir.filePath(QStringLiteral("missing/sheet.pdf"));
    const auto endWhileTheSaveFailed = [&] {
        forms::QtPrinter::setSaveAsChooser([&](const QString&) { return bad; });
        rt::setReporter([](const QString&, const QString&) {
            std::fprintf(stderr, "job folders: %d\n", int(jobFolders().size()));
            return int16_t(rt::End);
        });
        auto* printer = new forms::QtPrinter; // never destroyed: the process ends at once
        rt::Trap trap{"m", "p"};
        trap.body([&] {
            trap.line(50010, [&] { printer->Print(QStringLiteral("a line")); });
            trap.line(50020, [&] { printer->EndDoc(); });
        });
        std::exit(7);
    };
    EXPECT_EXIT(endWhileTheSaveFailed(), ::testing::ExitedWithCode(0), "job folders: 1\n");
    EXPECT_TRUE(jobFolders().isEmpty()) << jobFolders().join(u' ').toStdString();
}

TEST_F(NoCups, ANamedPrinterThatIsNotThereRaisesPrinterError) {
    auto printer = forms::QtPrinter::named(QStringLiteral("NoSuchQueue"));
    for (int round = 0; round < 2; ++round) {
        try {
            printer->ScaleHeight();
            ADD_FAILURE() << "a missing printer answered";
        } catch (const rt::RuntimeError& e) {
            EXPECT_EQ(e.number(), rt::err::PrinterError);
            EXPECT_EQ(e.description(), QStringLiteral("The printer \"NoSuchQueue\" is not set up"));
        }
    }
    // An unknown handle is no device.
    EXPECT_EQ(sys::GetDeviceCaps(0x7777, sys::PHYSICALOFFSETX), 0);
}

} // namespace
