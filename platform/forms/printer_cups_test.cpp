// End to end through the real CUPS default printer: a page printed by the program's printer object
// arrives at CUPS with its copy count and comes out of the cups-pdf queue that scripts/test sets
// up, with its lines and pictures at the right millimetres; a queue that refuses the job is one
// printer error, a paused queue holds it, and the object follows the user's default printer.
#include "platform/forms/Printer.h"
#include "platform/forms/QtPrinter.h"
#include "platform/forms/testing/CupsJobs.h"
#include "platform/forms/testing/PdfPages.h"
#include "platform/forms/testing/TestApp.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/system/Gdi.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPrinterInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <optional>

using namespace forms::testing;

namespace {

constexpr int RenderDpi = 300;

class CupsPrinter : public ::testing::Test {
protected:
    void SetUp() override {
        testApp();
        LORVEX_REQUIRE_CUPS_QUEUES();
        pdfDir = cupsQueueFolder(qEnvironmentVariable("LORVEX_CUPS_QUEUE"));
    }
    QString uniqueTitle(const char* what) const {
        return QStringLiteral("lorvex-%1-%2-%3")
            .arg(QLatin1String(what))
            .arg(QCoreApplication::applicationPid())
            .arg(QDateTime::currentMSecsSinceEpoch());
    }
    QString pdfDir;
    QTemporaryDir work;
};

// The printable area is the driver's imageable area, on the printer's own paper.
TEST_F(CupsPrinter, ThePaperAndPrintableAreaAreTheDrivers) {
    constexpr double Pt = 25.4 / 72; // mm
    const struct {
        const char* queue;
        double widthMm, heightMm;        // paper
        double left, top, right, bottom; // unprintable borders in points
    } cases[] = {
        {"LorvexPDF", 210, 297, 0, 0, 0, 0},
        {"LorvexPDFBorders", 210, 297, 12, 12, 18, 36},
        {"LorvexPDFLetter", 215.9, 279.4, 18, 12, 18, 36},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.queue);
        auto printer = forms::QtPrinter::named(QLatin1String(c.queue));
        printer->setScaleMode(forms::scale::Millimeter);
        EXPECT_NEAR(printer->Width(), c.widthMm * 1440 / 25.4, 1.0);
        EXPECT_NEAR(printer->Height(), c.heightMm * 1440 / 25.4, 1.0);
        // The margins are worked out at 11.8125 dots per millimetre: the device counts 300 dots
        // per inch, so a border of 12 points is 50 dots.
        EXPECT_EQ(printer->resolution(), 300);
        EXPECT_EQ(sys::GetDeviceCaps(printer->hDC(), sys::PHYSICALOFFSETX), c.left * 300 / 72);
        EXPECT_EQ(sys::GetDeviceCaps(printer->hDC(), sys::PHYSICALOFFSETY), c.top * 300 / 72);
        // The printable area is counted in whole device dots: within two dots (0.17 mm).
        EXPECT_NEAR(printer->ScaleWidth(), c.widthMm - (c.left + c.right) * Pt, 0.2);
        EXPECT_NEAR(printer->ScaleHeight(), c.heightMm - (c.top + c.bottom) * Pt, 0.2);
    }
    // The plain queue is the default printer of the tests' HOME.
    forms::QtPrinter defaultPrinter;
    EXPECT_FALSE(defaultPrinter.isBuiltInPdf());
    EXPECT_EQ(defaultPrinter.deviceCaps(sys::PHYSICALOFFSETY), 0);
    EXPECT_EQ(defaultPrinter.printerName(), QStringLiteral("LorvexPDF"));
}

// A driver that declares no printable area or a paper of no size: one printer error that says
// so; as the default printer, the built-in PDF printer then stands in, so no cascade follows.
TEST_F(CupsPrinter, ADriverWithoutAPrintableAreaIsOneErrorThenTheBuiltInPrinterStandsIn) {
    const struct {
        const char* queue;
        const char* says;
    } cases[] = {
        {"LorvexPDFNoArea", "declares no printable area"},
        {"LorvexPDFZeroPaper", "declares a paper of no size"},
    };
    const QString lpoptions = QDir::home().filePath(QStringLiteral(".cups/lpoptions"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.queue);
        auto named = forms::QtPrinter::named(QLatin1String(c.queue));
        for (int round = 0; round < 2; ++round) {
            try {
                named->ScaleHeight();
                ADD_FAILURE() << "the broken driver answered";
            } catch (const rt::RuntimeError& e) {
                EXPECT_EQ(e.number(), rt::err::PrinterError);
                EXPECT_TRUE(e.description().contains(QLatin1String(c.says)))
                    << e.description().toStdString();
                EXPECT_TRUE(e.description().contains(QLatin1String(c.queue)));
            }
        }

        QFile options(lpoptions);
        ASSERT_TRUE(options.open(QIODevice::WriteOnly | QIODevice::Truncate));
        options.write(QByteArray("Default ") + c.queue + "\n");
        options.close();
        forms::QtPrinter printer;
        int errors = 0;
        for (int request = 0; request < 5; ++request) {
            try {
                printer.setScaleMode(forms::scale::Millimeter);
                EXPECT_NEAR(printer.ScaleHeight(), 297 - 2 * forms::QtPrinter::BuiltInBorderMm,
                            0.2);
            } catch (const rt::RuntimeError& e) {
                ++errors;
                EXPECT_EQ(e.number(), rt::err::PrinterError);
                EXPECT_TRUE(e.description().contains(QLatin1String(c.says)));
            }
        }
        EXPECT_EQ(errors, 1);
        EXPECT_TRUE(printer.isBuiltInPdf());
    }
    QFile options(lpoptions);
    ASSERT_TRUE(options.open(QIODevice::WriteOnly | QIODevice::Truncate));
    options.write("Default " + qgetenv("LORVEX_CUPS_QUEUE") + "\n");
}

// A default printer that has since been removed is no printer: the built-in one stands in
// without a word.
TEST_F(CupsPrinter, ADefaultThatNoLongerExistsLeavesTheBuiltInPrinter) {
    const QString lpoptions = QDir::home().filePath(QStringLiteral(".cups/lpoptions"));
    QFile options(lpoptions);
    ASSERT_TRUE(options.open(QIODevice::WriteOnly | QIODevice::Truncate));
    options.write("Default LorvexRemovedQueue\n");
    options.close();
    forms::QtPrinter printer;
    EXPECT_NO_THROW(printer.setScaleMode(forms::scale::Millimeter));
    const bool builtIn = printer.isBuiltInPdf();
    ASSERT_TRUE(options.open(QIODevice::WriteOnly | QIODevice::Truncate));
    options.write("Default " + qgetenv("LORVEX_CUPS_QUEUE") + "\n");
    EXPECT_TRUE(builtIn);
}

TEST_F(CupsPrinter, APagePrintedInThreeCopiesComesOutOfTheQueue) {
    forms::QtPrinter printer;
    const QString title = uniqueTitle("copies");
    printer.setJobTitle(title);
    printer.setScaleMode(forms::scale::Millimeter);
    printer.setCopies(3);
    for (const int16_t refused : {int16_t(0), int16_t(-2)}) {
        try {
            printer.setCopies(refused);
            ADD_FAILURE() << refused << " copies accepted";
        } catch (const rt::RuntimeError& e) {
            EXPECT_EQ(e.number(), rt::err::PrinterError);
        }
    }
    ASSERT_EQ(printer.Copies(), 3);

    QImage picture(450, 232, QImage::Format_RGB32);
    picture.fill(Qt::red);
    printer.Print();
    printer.setForeColor(QColor(192, 192, 192));
    printer.Line(66, 20, 66, 120, QColor(Qt::black));
    printer.PaintPicture(picture, 100, 150, 70, 36.4f);
    printer.EndDoc();
    const double dotsPerMm = printer.resolution() / 25.4;
    const double left = printer.deviceCaps(sys::PHYSICALOFFSETX) / dotsPerMm;
    const double top = printer.deviceCaps(sys::PHYSICALOFFSETY) / dotsPerMm;

    // The next job goes out once: the count is the printer's at the job's start.
    const QString single = uniqueTitle("single");
    printer.setJobTitle(single);
    printer.setCopies(1);
    printer.Print(QStringLiteral("one copy"));
    printer.EndDoc();

    const QString printerName = printer.printerName();
    EXPECT_EQ(waitForCopies(printerName, title, work.path()), 3);
    EXPECT_EQ(waitForCopies(printerName, single, work.path()), 1);

    const QString pdf = waitForPdf(pdfDir, title);
    ASSERT_FALSE(pdf.isEmpty()) << "no PDF for " << title.toStdString() << " in "
                                << pdfDir.toStdString();
    // The queue's filters make the copies: the file holds the page three times.
    EXPECT_EQ(pdfPageCount(pdf), 3);
    const QImage page = renderPdfPage(pdf, RenderDpi);
    ASSERT_FALSE(page.isNull());
    const auto mm = [](int px) { return pixelToMm(px, RenderDpi); };
    const double tolerance = 0.3;

    const auto line = boundsOf(page, isDark);
    ASSERT_TRUE(line);
    EXPECT_NEAR((mm(line->left()) + mm(line->right())) / 2, 66 + left, tolerance);
    EXPECT_NEAR(mm(line->top()), 20 + top, tolerance);
    EXPECT_NEAR(mm(line->bottom()), 120 + top, tolerance);

    const auto red = boundsOf(page, isRed);
    ASSERT_TRUE(red);
    EXPECT_NEAR(mm(red->left()), 100 + left, tolerance);
    EXPECT_NEAR(mm(red->top()), 150 + top, tolerance);
    EXPECT_NEAR(mm(red->right()), 170 + left, tolerance);
    EXPECT_NEAR(mm(red->bottom()), 186.4 + top, tolerance);
}

// What the scheduler answers to the job: a queue that rejects jobs is one printer error in
// CUPS's words with the printer's name, nothing waits in the queue and the object goes on; a
// paused queue accepts the job and holds it until it is resumed, which is no error.
TEST_F(CupsPrinter, ARefusedJobIsOnePrinterErrorAndAPausedQueueHoldsTheJob) {
    const struct {
        const char* queue;
        bool refused;
    } cases[] = {{"LorvexPDFRejecting", true}, {"LorvexPDFPaused", false}};
    for (const auto& c : cases) {
        const QString queue = QLatin1String(c.queue);
        for (const bool asDefault : {false, true}) {
            SCOPED_TRACE(queue.toStdString() + (asDefault ? " as the default" : " by name"));
            if (asDefault) {
                ASSERT_TRUE(setDefaultPrinter(queue));
            }
            std::unique_ptr<forms::QtPrinter> printer =
                asDefault ? std::make_unique<forms::QtPrinter>() : forms::QtPrinter::named(queue);
            const QString title = uniqueTitle("answered");
            printer->setJobTitle(title);
            printer->setScaleMode(forms::scale::Millimeter);
            printer->Print(QStringLiteral("a line"));
            int errors = 0;
            try {
                printer->EndDoc();
            } catch (const rt::RuntimeError& e) {
                ++errors;
                EXPECT_EQ(e.number(), rt::err::PrinterError);
                EXPECT_TRUE(e.description().contains(queue)) << e.description().toStdString();
                EXPECT_TRUE(e.description().contains(QLatin1String("not accepting jobs")))
                    << e.description().toStdString();
            }
            EXPECT_EQ(errors, c.refused ? 1 : 0);
            EXPECT_EQ(printer->printerName(), queue);
            EXPECT_NO_THROW(printer->ScaleHeight());
            EXPECT_NO_THROW(printer->EndDoc()); // no job left to end
            const auto jobs = jobsTitled(queue, title, work.path());
            ASSERT_TRUE(jobs);
            if (c.refused) {
                EXPECT_TRUE(jobs->empty());
                continue;
            }
            ASSERT_EQ(jobs->size(), 1u);
            EXPECT_TRUE(jobs->front().state == 3 || jobs->front().state == 4)
                << jobs->front().state;
            // The queue stays as it was for the other tests.
            EXPECT_EQ(cupsCommand(QStringLiteral("cancel"),
                                  {queue + u'-' + QString::number(jobs->front().id)}),
                      QString());
        }
    }
    ASSERT_TRUE(setDefaultPrinter(qEnvironmentVariable("LORVEX_CUPS_QUEUE")));
}

// The object stands for the user's default printer as it is at each request after the program
// was idle, and after each job: a new default is used at once, a default that has gone leaves
// the built-in PDF printer without an error.
TEST_F(CupsPrinter, TheDefaultPrinterIsFollowedWithoutARestart) {
    const auto idle = [] { QCoreApplication::processEvents(); };
    forms::QtPrinter printer;
    EXPECT_EQ(printer.deviceCaps(sys::PHYSICALOFFSETY), 0);
    EXPECT_EQ(printer.printerName(), QStringLiteral("LorvexPDF"));

    ASSERT_TRUE(setDefaultPrinter(QStringLiteral("LorvexPDFBorders")));
    // Within one action the printer stays the same.
    EXPECT_EQ(printer.deviceCaps(sys::PHYSICALOFFSETY), 0);
    idle();
    EXPECT_EQ(printer.deviceCaps(sys::PHYSICALOFFSETY), 50); // 12 points at 300 dpi
    EXPECT_EQ(printer.printerName(), QStringLiteral("LorvexPDFBorders"));

    // A queue of this test's own, made the default and then removed.
    const QString own = QStringLiteral("LorvexGone%1").arg(QCoreApplication::applicationPid());
    ASSERT_EQ(cupsCommand(QStringLiteral("lpadmin"),
                          {QStringLiteral("-p"), own, QStringLiteral("-E"), QStringLiteral("-v"),
                           QStringLiteral("ipp://127.0.0.1:9/ipp/print"), QStringLiteral("-P"),
                           QStringLiteral("/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd")}),
              QString());
    ASSERT_TRUE(setDefaultPrinter(own));
    idle();
    EXPECT_EQ(printer.deviceCaps(sys::PHYSICALOFFSETY), 0);
    EXPECT_EQ(printer.printerName(), own);
    // Removed while a job is under way: the scheduler's answer is one printer error.
    printer.Print(QStringLiteral("to a printer about to go"));
    ASSERT_EQ(cupsCommand(QStringLiteral("lpadmin"), {QStringLiteral("-x"), own}), QString());
    try {
        printer.EndDoc();
        ADD_FAILURE() << "a job for a removed printer was taken";
    } catch (const rt::RuntimeError& e) {
        EXPECT_EQ(e.number(), rt::err::PrinterError);
        EXPECT_TRUE(e.description().contains(own)) << e.description().toStdString();
    }
    idle();
    EXPECT_NO_THROW(printer.setScaleMode(forms::scale::Millimeter));
    EXPECT_TRUE(printer.isBuiltInPdf());
    EXPECT_EQ(printer.deviceCaps(sys::PHYSICALOFFSETY), 75);

    ASSERT_TRUE(setDefaultPrinter(QStringLiteral("LorvexPDFLetter")));
    idle();
    EXPECT_FALSE(printer.isBuiltInPdf());
    EXPECT_EQ(printer.Width(), 12240);
    const QString onLetter = uniqueTitle("on-letter");
    printer.setJobTitle(onLetter);
    printer.Print(QStringLiteral("on Letter"));
    printer.EndDoc();
    // After a job, the next one looks again, idle or not.
    ASSERT_TRUE(setDefaultPrinter(qEnvironmentVariable("LORVEX_CUPS_QUEUE")));
    const QString onPlain = uniqueTitle("on-plain");
    printer.setJobTitle(onPlain);
    printer.Print(QStringLiteral("on the plain queue"));
    printer.EndDoc();
    EXPECT_EQ(printer.printerName(), qEnvironmentVariable("LORVEX_CUPS_QUEUE"));
    EXPECT_EQ(waitForCopies(QStringLiteral("LorvexPDFLetter"), onLetter, work.path()), 1);
    EXPECT_EQ(waitForCopies(qEnvironmentVariable("LORVEX_CUPS_QUEUE"), onPlain, work.path()), 1);
}

} // namespace
