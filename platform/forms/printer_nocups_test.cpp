// The program's printer object when CUPS cannot be reached: the built-in PDF printer stands in,
// with the locale's paper and no border, and a job ends in the save dialog.
#include "platform/forms/Printer.h"
#include "platform/forms/QtPrinter.h"
#include "platform/forms/testing/PdfPages.h"
#include "platform/forms/testing/TestApp.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/system/Gdi.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>

using namespace forms::testing;

namespace {

constexpr int RenderDpi = 150;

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

    // One page: a 70 x 36.4 mm red note 20 mm from the top left corner, and a text line.
    static void printOnePage(forms::PrinterObject& printer) {
        QImage note(70, 36, QImage::Format_RGB32);
        note.fill(Qt::red);
        printer.setScaleMode(forms::scale::Millimeter);
        printer.setCopies(3); // a file is one copy whatever the count
        printer.Print();
        printer.PaintPicture(note, 20, 20, 70, 36.4f);
        printer.Print(QStringLiteral("protocol line"));
        printer.EndDoc();
    }

    forms::QtPrinter::SaveAsChooser previous;
    QStringList suggestions;
    QString answer;
    QTemporaryDir dir;
};

TEST_F(NoCups, TheBuiltInPdfPrinterHasTheWholeA4PageAt300Dots) {
    forms::QtPrinter printer;
    printer.setScaleMode(forms::scale::Millimeter);
    EXPECT_TRUE(printer.isBuiltInPdf());
    EXPECT_EQ(printer.printerName(), QString());
    EXPECT_EQ(printer.Width(), 11906);
    EXPECT_EQ(printer.Height(), 16838);
    EXPECT_NEAR(printer.ScaleWidth(), 210, 0.2); // whole device dots
    EXPECT_NEAR(printer.ScaleHeight(), 297, 0.2);
    EXPECT_EQ(printer.resolution(), 300);
    EXPECT_EQ(sys::GetDeviceCaps(printer.hDC(), sys::PHYSICALOFFSETX), 0);
    EXPECT_EQ(sys::GetDeviceCaps(printer.hDC(), sys::PHYSICALOFFSETY), 0);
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

TEST_F(NoCups, AJobIsSavedWhereTheUserSaysAsOnePageAtTrueSize) {
    answer = dir.filePath(QStringLiteral("sheet.pdf"));
    forms::QtPrinter printer;
    printOnePage(printer);

    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString folder = QDir(documents).exists() ? documents : QDir::homePath();
    ASSERT_EQ(suggestions.size(), 1);
    EXPECT_EQ(suggestions[0], QDir(folder).filePath(QStringLiteral("Lorvex.pdf")));
    ASSERT_EQ(pdfPageCount(answer), 1);
    const QImage page = renderPdfPage(answer, RenderDpi);
    ASSERT_FALSE(page.isNull());
    EXPECT_NEAR(pixelToMm(page.width(), RenderDpi), 210, 0.3);
    EXPECT_NEAR(pixelToMm(page.height(), RenderDpi), 297, 0.3);
    const auto red = boundsOf(page, isRed);
    ASSERT_TRUE(red);
    EXPECT_NEAR(pixelToMm(red->left(), RenderDpi), 20, 0.3);
    EXPECT_NEAR(pixelToMm(red->top(), RenderDpi), 20, 0.3);
    EXPECT_NEAR(pixelToMm(red->right(), RenderDpi), 90, 0.3);
    EXPECT_NEAR(pixelToMm(red->bottom(), RenderDpi), 56.4, 0.3);

    // The next job asks again and replaces the file.
    answer = dir.filePath(QStringLiteral("second.pdf"));
    printOnePage(printer);
    EXPECT_EQ(suggestions.size(), 2);
    EXPECT_EQ(pdfPageCount(answer), 1);
}

TEST_F(NoCups, CancellingTheSaveDialogPrintsNothingAndIsNoError) {
    answer.clear();
    forms::QtPrinter printer;
    EXPECT_NO_THROW(printOnePage(printer));
    EXPECT_EQ(suggestions.size(), 1);
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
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
        // The printer goes on: the next job is saved.
        answer = dir.filePath(QStringLiteral("after.pdf"));
        EXPECT_NO_THROW(printOnePage(printer));
        EXPECT_EQ(pdfPageCount(answer), 1);
    }
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("kept"));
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
