// End to end through the real CUPS default printer: a page printed by the program's printer object
// arrives at CUPS with its copy count and comes out of the cups-pdf queue that scripts/test sets
// up, with its lines and pictures at the right millimetres.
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
        if (QPrinterInfo::defaultPrinter().isNull())
            GTEST_SKIP() << "No CUPS default printer is set up; scripts/test sets one up "
                            "(cups-pdf) and runs this test";
        pdfDir = qEnvironmentVariable("LORVEX_CUPS_PDF_DIR");
        if (pdfDir.isEmpty())
            GTEST_SKIP()
                << "The default printer \""
                << QPrinterInfo::defaultPrinter().printerName().toStdString()
                << "\" is not the cups-pdf queue of scripts/test (LORVEX_CUPS_PDF_DIR is not set); "
                   "nothing is printed on it";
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

TEST_F(CupsPrinter, ThePaperAndPrintableAreaOfTheDefaultPrinter) {
    forms::QtPrinter printer;
    printer.setScaleMode(forms::scale::Millimeter);
    const QPageLayout layout =
        QPrinter(QPrinterInfo::defaultPrinter(), QPrinter::HighResolution).pageLayout();
    const QSizeF paperMm = layout.fullRect(QPageLayout::Millimeter).size();
    EXPECT_NEAR(printer.Width(), paperMm.width() * 1440 / 25.4, 1.0);
    EXPECT_NEAR(printer.Height(), paperMm.height() * 1440 / 25.4, 1.0);

    // The page margins are worked out at 11.8125 dots per millimetre: the device counts 300 dots
    // per inch.
    EXPECT_EQ(printer.resolution(), 300);
    const double left = sys::GetDeviceCaps(printer.hDC(), sys::PHYSICALOFFSETX) / 11.8125;
    const double top = sys::GetDeviceCaps(printer.hDC(), sys::PHYSICALOFFSETY) / 11.8125;
    const QMarginsF margins = layout.margins(QPageLayout::Millimeter);
    EXPECT_NEAR(left, margins.left(), 0.1);
    EXPECT_NEAR(top, margins.top(), 0.1);
    // The printable area is counted in whole device dots: within two dots (0.17 mm).
    EXPECT_NEAR(printer.ScaleWidth(), paperMm.width() - margins.left() - margins.right(), 0.2);
    EXPECT_NEAR(printer.ScaleHeight(), paperMm.height() - margins.top() - margins.bottom(), 0.2);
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

} // namespace
