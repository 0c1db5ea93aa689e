// The print button: one page of the sheet the preview shows, in the copies the box asks for, on a
// recording printer (exact requests, copy counts, failures), on the real CUPS default printer
// (the page measured in millimetres; a queue that refuses the job; a default that changes while
// the program runs) and on the built-in PDF printer (copies, a save that is retried).
#include "app/frmCoins.h"
#include "app/testing/ColouredSheet.h"
#include "app/testing/frmLorvexTesting.h"
#include "platform/runtime/testing/ScriptedReporter.h"

#include "platform/forms/Printer.h"
#include "platform/forms/QtPrinter.h"
#include "platform/forms/testing/CupsJobs.h"
#include "platform/forms/testing/ModalDriver.h"
#include "platform/forms/testing/PdfPages.h"
#include "platform/forms/testing/RecordingSurface.h"
#include "platform/forms/testing/TestApp.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/system/Gdi.h"

#include <QApplication>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <vector>

using rt::testing::ScriptedReporter;

using forms::testing::RecordingPrinter;

namespace {

using apptest::cellColour;
using apptest::colouredSheet;

// A4 with a printable area of 201.5 x 287.2 mm and 5 mm margins: 7 notes of value 1 or 2,
// 9 coin strips.
class RecordedPrint : public ::testing::Test {
protected:
    void SetUp() override {
        forms::testing::testApp();
        auto owned = std::make_unique<RecordingPrinter>();
        printer = owned.get();
        previous = forms::setPrinter(std::move(owned));
        form = std::make_unique<frmLorvexTesting>();
        form->SizeNotes();
        form->clpPics.setPicture(colouredSheet());
        select(1, 0);
    }
    void TearDown() override {
        form.reset();
        forms::setPrinter(std::move(previous));
    }
    // What the value option and the side list leave behind.
    void select(int16_t noteIndex, int16_t side) {
        form->NoteIndex = noteIndex;
        form->NoteSide = side;
        form->ScaleFactor();
    }
    void print(const QString& copies) {
        form->txtCopy->setText(copies);
        // A message box of the copies box would block the print: it is closed, and the test fails.
        forms::testing::ModalDriver guard(20);
        guard.closingLeftovers();
        form->PicBut_click(0);
    }

    RecordingPrinter* printer = nullptr;
    std::unique_ptr<forms::PrinterObject> previous;
    std::unique_ptr<frmLorvexTesting> form;
};

TEST_F(RecordedPrint, OnePageOfTheChosenNoteAndSideInLightGreyAtMillimetreScale) {
    const struct {
        int16_t noteIndex, side;
        size_t count;
        float x, width, height; // x: the notes' left edge
        int row, col;
    } cases[] = {
        {1, 0, 7, 67, 70, 36.4f, 0, 0},
        {1, 1, 7, 67, 70, 36.4f, 0, 1},
        {3, 1, 6, 63, 77, 39.9f, 2, 1},
        {10, 0, 5, 51, 101.5f, 52.5f, 9, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "value " << c.noteIndex << " side " << c.side);
        ScriptedReporter reporter;
        printer->pictures.clear();
        printer->printed.clear();
        printer->endDocs = 0;
        select(c.noteIndex, c.side);
        print(QStringLiteral("1"));

        EXPECT_TRUE(reporter.reports.empty());
        EXPECT_EQ(printer->printed, std::vector<QString>{QString()});
        EXPECT_EQ(printer->foreColor, QColor(192, 192, 192));
        EXPECT_EQ(printer->endDocs, 1);
        ASSERT_EQ(printer->pictures.size(), c.count);
        for (size_t k = 0; k < c.count; ++k) {
            const auto& pic = printer->pictures[k];
            EXPECT_NEAR(pic.x, c.x, 1e-3);
            EXPECT_NEAR(pic.y, 16 + c.height * k, 1e-3);
            EXPECT_NEAR(pic.width, c.width, 1e-3);
            EXPECT_NEAR(pic.height, c.height, 1e-3);
            EXPECT_EQ(pic.picture.pixelColor(4, 4), cellColour(c.row, c.col));
        }
    }
}

TEST_F(RecordedPrint, CoinStripsOfTheChosenSide) {
    for (int16_t side : {0, 1}) {
        SCOPED_TRACE(side);
        ScriptedReporter reporter;
        printer->pictures.clear();
        select(0, side);
        print(QStringLiteral("1"));
        EXPECT_TRUE(reporter.reports.empty());
        // 9 strips of 27 mm fit below the first one's top, 15 mm down, and above 281.2 mm.
        ASSERT_EQ(printer->pictures.size(), 9u);
        for (size_t k = 0; k < 9; ++k) {
            EXPECT_NEAR(printer->pictures[k].x, 10, 1e-3);
            EXPECT_NEAR(printer->pictures[k].y, 15 + 27.0 * k, 1e-3);
            EXPECT_NEAR(printer->pictures[k].width, 180.9, 1e-3);
            EXPECT_NEAR(printer->pictures[k].height, 27, 1e-3);
            EXPECT_EQ(printer->pictures[k].picture, frmCoins::instance().imgCoins(side).Picture());
        }
    }
}

TEST_F(RecordedPrint, TheCopiesBoxSetsTheCountForTheJobAndTheCountIsRestored) {
    // The printer's own count is 5; it refuses counts below 1.
    const struct {
        const char* text;
        int16_t atEndDoc;
    } cases[] = {
        {"1", 1}, {"3", 3},  {"2.5", 2}, {"3.5", 4}, {"10", 10}, {"1e1", 10},   {" 7 ", 7},
        {"0", 5}, {"-2", 5}, {"", 5},    {"abc", 5}, {"0.4", 5}, {"-40000", 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        ScriptedReporter reporter;
        printer->copies = 5;
        printer->copiesAtEndDoc.clear();
        print(QString::fromLatin1(c.text));
        EXPECT_TRUE(reporter.reports.empty());
        EXPECT_EQ(printer->copiesAtEndDoc, std::vector<int16_t>{c.atEndDoc});
        EXPECT_EQ(printer->copies, 5);
    }
}

TEST_F(RecordedPrint, WithoutAPrinterTheErrorIsReportedAndTheProgramGoesOn) {
    printer->fail = true;
    ScriptedReporter reporter{{rt::Leave}};
    print(QStringLiteral("3"));
    ASSERT_EQ(reporter.reports.size(), 1u);
    EXPECT_EQ(reporter.reports[0].module, QStringLiteral("frmLorvex"));
    EXPECT_EQ(reporter.reports[0].procedure, QStringLiteral("PicBut_click"));
    EXPECT_EQ(reporter.reports[0].error.number, rt::err::PrinterError);
    EXPECT_EQ(reporter.reports[0].error.line, 50010);
    EXPECT_EQ(printer->endDocs, 0);

    // Once a printer is there, the next click prints.
    printer->fail = false;
    print(QStringLiteral("2"));
    EXPECT_EQ(printer->copiesAtEndDoc, std::vector<int16_t>{2});
}

// A printer that refuses to begin the job.
struct RefusingPrinter : RecordingPrinter {
    void Print() override {
        rt::raiseError(rt::err::PrinterError, QStringLiteral("the job cannot begin"));
    }
};

TEST(PrintFailure, LeavingSkipsTheRestAndGoingOnFinishesThePage) {
    forms::testing::testApp();
    const struct {
        int16_t choice;
        int endDocs;
        int16_t copiesAfter;
    } cases[] = {{rt::Leave, 0, 3}, {rt::Ignore, 1, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.choice);
        auto owned = std::make_unique<RefusingPrinter>();
        RefusingPrinter* printer = owned.get();
        auto previous = forms::setPrinter(std::move(owned));
        {
            frmLorvexTesting form;
            form.SizeNotes();
            form.clpPics.setPicture(colouredSheet());
            form.NoteIndex = 1;
            form.ScaleFactor();
            form.txtCopy->setText(QStringLiteral("3"));
            ScriptedReporter reporter{{c.choice}};
            form.PicBut_click(0);
            ASSERT_EQ(reporter.reports.size(), 1u);
            EXPECT_EQ(reporter.reports[0].procedure, QStringLiteral("PicBut_click"));
            EXPECT_EQ(reporter.reports[0].error.number, rt::err::PrinterError);
            EXPECT_EQ(printer->endDocs, c.endDocs);
            EXPECT_EQ(printer->copies, c.copiesAfter);
        }
        forms::setPrinter(std::move(previous));
    }
}

TEST_F(RecordedPrint, ADrawingErrorIsReportedByTheDrawingAndThePageStillEnds) {
    form->RowsPerPage = 3e38f; // the column would reach past every coordinate: overflow
    printer->copies = 5;
    ScriptedReporter reporter{{rt::Leave}};
    print(QStringLiteral("2"));
    ASSERT_EQ(reporter.reports.size(), 1u);
    EXPECT_EQ(reporter.reports[0].procedure, QStringLiteral("PaintNotes"));
    EXPECT_EQ(printer->copiesAtEndDoc, std::vector<int16_t>{2});
    EXPECT_EQ(printer->copies, 5);
}

// --- The real CUPS default printer ----------------------------------------------------------

constexpr int RenderDpi = 400; // 0.064 mm a pixel; a page stays within Qt's image size limit
constexpr double TolMm = 0.2;

// Blue-framed red cells: the frame shows each item's outline, the red its place in the column.
QImage framedPicture(int width, int height, int frame) {
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(QColor(0, 0, 255));
    QPainter(&picture).fillRect(frame, frame, width - 2 * frame, height - 2 * frame,
                                QColor(255, 0, 0));
    return picture;
}

QImage framedSheet() {
    QImage sheet(2 * 100, 10 * 52, QImage::Format_RGB32);
    QPainter p(&sheet);
    for (int row = 0; row < 10; ++row)
        for (int col = 0; col < 2; ++col)
            p.drawImage(col * 100, row * 52, framedPicture(100, 52, 4));
    return sheet;
}

bool isItem(QRgb c) {
    return forms::testing::isRed(c) || forms::testing::isBlue(c);
}

// The tops of the red runs down the page at column x, in millimetres from the paper's top.
std::vector<double> redRunTops(const QImage& page, int x) {
    std::vector<double> tops;
    bool inRed = false;
    for (int y = 0; y < page.height(); ++y) {
        const bool red = forms::testing::isRed(page.pixel(x, y));
        if (red && !inRed)
            tops.push_back(forms::testing::pixelToMm(y, RenderDpi));
        inRed = red;
    }
    return tops;
}

// A paper and its printable area in points, the area's corners counted from the paper's lower
// left corner, as a PPD's *PaperDimension and *ImageableArea give them.
struct PaperArea {
    double width, height, left, bottom, right, top;
};

std::optional<PaperArea> ppdArea(const QString& ppd, const QString& paper) {
    QFile f(ppd);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    std::optional<QStringList> dimension, area;
    const auto values = [](const QString& line) {
        return line.section(u'"', 1, 1).split(u' ', Qt::SkipEmptyParts);
    };
    for (const QString& line : QString::fromLatin1(f.readAll()).split(u'\n')) {
        if (line.startsWith(QStringLiteral("*PaperDimension ") + paper + u'/'))
            dimension = values(line);
        if (line.startsWith(QStringLiteral("*ImageableArea ") + paper + u'/'))
            area = values(line);
    }
    if (!dimension || !area || dimension->size() != 2 || area->size() != 4)
        return std::nullopt;
    return PaperArea{(*dimension)[0].toDouble(), (*dimension)[1].toDouble(), (*area)[0].toDouble(),
                     (*area)[1].toDouble(),      (*area)[2].toDouble(),      (*area)[3].toDouble()};
}

// How many items of that height fit on the page, from the paper and its printable area alone:
// the margins are the printable area's offsets at 11.8125 dots per millimetre (300 dots per
// inch) plus a millimetre, the paper counted in twips at 56.7 per millimetre; the column starts
// firstItem millimetres below the top margin.
int rowsOn(const PaperArea& a, double itemHeight, double firstItem, int* marginTop = nullptr) {
    const double dotsPerPoint = 300.0 / 72;
    const double paperHeight = std::nearbyint(a.height * 20) / 56.7;
    const double printable = std::nearbyint((a.top - a.bottom) * dotsPerPoint) / (300 / 25.4);
    int top = int(std::nearbyint(std::nearbyint((a.height - a.top) * dotsPerPoint) / 11.8125));
    const int bottom = int(std::floor(paperHeight - printable - top)) + 1;
    top += 1;
    if (marginTop)
        *marginTop = top;
    return int(std::trunc((printable - top - bottom - firstItem) / itemHeight));
}

const QString StockPpd = QStringLiteral("/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd");
const QString BorderedPpd = QStringLiteral(LORVEX_TEST_PPD_DIR "/pdf-with-borders.ppd");

// The open file dialog, filled in and saved as a person does; returns the path it offered (its
// folder and name box).
QString saveAs(QWidget* w, const QString& path) {
    auto* dialog = qobject_cast<QFileDialog*>(w);
    if (!dialog)
        return {};
    auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    auto* box = dialog->findChild<QDialogButtonBox*>();
    if (!name || !box || !box->button(QDialogButtonBox::Save))
        return {};
    const QString offered = QDir(dialog->directory()).absoluteFilePath(name->text());
    name->setFocus();
    QTest::keyClick(name, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(name, path);
    forms::testing::click(*box->button(QDialogButtonBox::Save));
    return offered;
}

bool isFileDialog(QWidget* w) {
    return qobject_cast<QFileDialog*>(w) != nullptr;
}

class CupsPrint : public ::testing::Test {
protected:
    void SetUp() override {
        forms::testing::testApp();
        LORVEX_REQUIRE_CUPS_QUEUES();
        pdfDir = forms::testing::cupsQueueFolder(qEnvironmentVariable("LORVEX_CUPS_QUEUE"));
        auto owned = std::make_unique<forms::QtPrinter>();
        printer = owned.get();
        previous = forms::setPrinter(std::move(owned));
        form = std::make_unique<frmLorvexTesting>();
        form->SizeNotes();
        form->clpPics.setPicture(framedSheet());
    }
    void TearDown() override {
        form.reset();
        if (printer)
            forms::setPrinter(std::move(previous));
        forms::testing::setDefaultPrinter(qEnvironmentVariable("LORVEX_CUPS_QUEUE"));
    }
    QString title(const char* what) const {
        return QStringLiteral("lorvex-%1-%2-%3")
            .arg(QLatin1String(what))
            .arg(QCoreApplication::applicationPid())
            .arg(QDateTime::currentMSecsSinceEpoch());
    }
    // Prints the current sheet in that many copies and returns the PDF that the queue wrote.
    QString print(const QString& jobTitle, const QString& copies) {
        printer->setJobTitle(jobTitle);
        form->txtCopy->setText(copies);
        ScriptedReporter reporter;
        form->PicBut_click(0);
        EXPECT_TRUE(reporter.reports.empty());
        EXPECT_EQ(forms::testing::waitForCopies(printer->printerName(), jobTitle, work.path()),
                  copies.toInt());
        return forms::testing::waitForPdf(pdfDir, jobTitle);
    }
    // The printable area's offsets from the paper's edges, in millimetres.
    double offsetMm(int32_t index) {
        return printer->deviceCaps(index) * 25.4 / printer->resolution();
    }

    QString pdfDir;
    QTemporaryDir work;
    forms::QtPrinter* printer = nullptr;
    std::unique_ptr<forms::PrinterObject> previous;
    std::unique_ptr<frmLorvexTesting> form;
};

TEST_F(CupsPrint, ValueOneNotesComeOutAtTheirSizeCentredAndAsManyAsFit) {
    const auto area = ppdArea(StockPpd, QStringLiteral("A4"));
    ASSERT_TRUE(area);
    const int rows = rowsOn(*area, 36.4, 11);
    ASSERT_GT(rows, 1);
    form->NoteIndex = 1;
    form->NoteSide = 0;
    form->ScaleFactor();
    const double left = offsetMm(sys::PHYSICALOFFSETX);
    const double top = offsetMm(sys::PHYSICALOFFSETY);
    const double printableWidth = printer->ScaleWidth();

    const QString pdf = print(title("notes"), QStringLiteral("1"));
    ASSERT_FALSE(pdf.isEmpty()) << "no PDF in " << pdfDir.toStdString();
    EXPECT_EQ(forms::testing::pdfPageCount(pdf), 1);
    const QImage page = forms::testing::renderPdfPage(pdf, RenderDpi);
    ASSERT_FALSE(page.isNull());
    const auto mm = [](int px) { return forms::testing::pixelToMm(px, RenderDpi); };

    const auto column = forms::testing::boundsOf(page, isItem);
    ASSERT_TRUE(column);
    const double columnLeft = mm(column->left()), columnRight = mm(column->right() + 1);
    EXPECT_NEAR(columnRight - columnLeft, 70, TolMm);
    EXPECT_NEAR(mm(column->bottom() + 1) - mm(column->top()), rows * 36.4, TolMm);
    // Centred across the printable area on whole millimetres, the notes 1 mm right of the
    // left cut line.
    EXPECT_NEAR((columnLeft + columnRight) / 2, left + printableWidth / 2, 1.0 + TolMm);
    EXPECT_NEAR(columnLeft, left + int(std::nearbyint(printableWidth - 70)) / 2 + 1, TolMm);
    EXPECT_NEAR(mm(column->top()), top + form->MarginTop + 11, TolMm);

    const std::vector<double> tops = redRunTops(page, column->center().x());
    ASSERT_EQ(int(tops.size()), rows);
    for (size_t k = 1; k < tops.size(); ++k)
        EXPECT_NEAR(tops[k] - tops[k - 1], 36.4, TolMm) << "note " << k;
}

// On the queue with unprintable borders.
TEST_F(CupsPrint, CoinStripsInThreeCopiesAndTheCountIsBackAfterwards) {
    const QString queue = QStringLiteral("LorvexPDFBorders");
    ASSERT_TRUE(forms::testing::setDefaultPrinter(queue));
    pdfDir = forms::testing::cupsQueueFolder(queue);
    const auto area = ppdArea(BorderedPpd, QStringLiteral("A4"));
    ASSERT_TRUE(area);
    const int rows = rowsOn(*area, 27, 10);
    ASSERT_GT(rows, 1);
    frmCoins::instance().imgCoins(0).setPicture(framedPicture(1170, 176, 8));
    form->NoteIndex = 0;
    form->NoteSide = 0;
    form->ScaleFactor();
    ASSERT_EQ(printer->printerName(), queue);
    const double left = offsetMm(sys::PHYSICALOFFSETX);
    const double top = offsetMm(sys::PHYSICALOFFSETY);
    const double printableWidth = printer->ScaleWidth();
    const int16_t before = printer->Copies();
    ASSERT_NE(before, 3);

    const QString pdf = print(title("coins"), QStringLiteral("3"));
    EXPECT_EQ(printer->Copies(), before);
    ASSERT_FALSE(pdf.isEmpty()) << "no PDF in " << pdfDir.toStdString();
    // One page drawn; the queue made the copies.
    EXPECT_EQ(forms::testing::pdfPageCount(pdf), 3);
    const QImage page = forms::testing::renderPdfPage(pdf, RenderDpi);
    ASSERT_FALSE(page.isNull());
    const auto mm = [](int px) { return forms::testing::pixelToMm(px, RenderDpi); };

    const auto column = forms::testing::boundsOf(page, isItem);
    ASSERT_TRUE(column);
    const double columnLeft = mm(column->left()), columnRight = mm(column->right() + 1);
    EXPECT_NEAR(columnRight - columnLeft, 180.9, TolMm);
    EXPECT_NEAR((columnLeft + columnRight) / 2, left + printableWidth / 2, 1.0 + TolMm);
    EXPECT_NEAR(columnLeft, left + int(std::nearbyint(printableWidth - 180.9)) / 2, TolMm);
    EXPECT_NEAR(mm(column->top()), top + form->MarginTop + 10, TolMm);

    const std::vector<double> tops = redRunTops(page, column->center().x());
    ASSERT_EQ(int(tops.size()), rows);
    for (size_t k = 1; k < tops.size(); ++k)
        EXPECT_NEAR(tops[k] - tops[k - 1], 27, TolMm) << "strip " << k;
}

// The default printer rejects jobs: one report from the print button, at the line that ends the
// document, in CUPS's words; nothing waits in the queue.
TEST_F(CupsPrint, ARefusingDefaultPrinterIsOneReportAndNothingIsQueued) {
    const QString queue = QStringLiteral("LorvexPDFRejecting");
    ASSERT_TRUE(forms::testing::setDefaultPrinter(queue));
    form->NoteIndex = 1;
    form->ScaleFactor();
    const QString jobTitle = title("refused");
    printer->setJobTitle(jobTitle);
    form->txtCopy->setText(QStringLiteral("2"));
    ScriptedReporter reporter{{rt::Ignore}};
    form->PicBut_click(0);
    ASSERT_EQ(reporter.reports.size(), 1u);
    EXPECT_EQ(reporter.reports[0].procedure, QStringLiteral("PicBut_click"));
    EXPECT_EQ(reporter.reports[0].error.number, rt::err::PrinterError);
    EXPECT_EQ(reporter.reports[0].error.line, 50070);
    EXPECT_TRUE(reporter.reports[0].error.description.contains(queue));
    EXPECT_TRUE(reporter.reports[0].error.description.contains(QLatin1String("not accepting")))
        << reporter.reports[0].error.description.toStdString();
    EXPECT_EQ(printer->Copies(), 1); // restored after Ignore
    const auto jobs = forms::testing::jobsTitled(queue, jobTitle, work.path());
    ASSERT_TRUE(jobs);
    EXPECT_TRUE(jobs->empty());
}

// The default printer is removed while the program runs: the next print goes to the built-in
// PDF printer with one report at most; once the user has set a new default, the next print
// reaches it, without a restart.
TEST_F(CupsPrint, ARemovedDefaultIsLeftAndANewDefaultIsUsedWithoutARestart) {
    const QString own = QStringLiteral("LorvexRemoved%1").arg(QCoreApplication::applicationPid());
    ASSERT_EQ(forms::testing::cupsCommand(
                  QStringLiteral("lpadmin"),
                  {QStringLiteral("-p"), own, QStringLiteral("-E"), QStringLiteral("-v"),
                   QStringLiteral("ipp://127.0.0.1:9/ipp/print"), QStringLiteral("-P"), StockPpd}),
              QString());
    ASSERT_TRUE(forms::testing::setDefaultPrinter(own));
    form->NoteIndex = 1;
    form->ScaleFactor();
    EXPECT_EQ(printer->printerName(), own);
    ASSERT_EQ(forms::testing::cupsCommand(QStringLiteral("lpadmin"), {QStringLiteral("-x"), own}),
              QString());
    QCoreApplication::processEvents(); // the program waits for the user

    {
        ScriptedReporter reporter{{rt::Ignore}};
        forms::testing::ModalDriver driver(10000);
        bool asked = false;
        driver.when(isFileDialog, [&](QWidget* w) {
            asked = true;
            forms::testing::click(
                *w->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel));
        });
        form->PicBut_click(0);
        EXPECT_LE(reporter.reports.size(), 1u);
        EXPECT_TRUE(asked) << "the built-in PDF printer did not ask where to save";
        EXPECT_TRUE(printer->isBuiltInPdf());
    }

    const QString next = QStringLiteral("LorvexPDFBorders");
    ASSERT_TRUE(forms::testing::setDefaultPrinter(next));
    QCoreApplication::processEvents();
    const QString jobTitle = title("new-default");
    printer->setJobTitle(jobTitle);
    form->txtCopy->setText(QStringLiteral("1"));
    rt::testing::NoReports none;
    form->PicBut_click(0);
    EXPECT_EQ(printer->printerName(), next);
    EXPECT_EQ(forms::testing::waitForCopies(next, jobTitle, work.path()), 1);
}

// No printer: three copies are three pages of one saved file, each with every note at its true
// size and all ink 6.35 mm or more inside the paper's edges. The first path cannot be written;
// Retry asks again with that path filled in, and a good path then takes the page.
TEST_F(CupsPrint, ThreeCopiesToTheBuiltInPrinterAfterARetriedSave) {
    ASSERT_TRUE(forms::testing::setDefaultPrinter(QStringLiteral("LorvexNoSuchQueue")));
    const double border = forms::QtPrinter::BuiltInBorderMm;
    const QSizeF paper = forms::QtPrinter::builtInPaper().size(QPageSize::Point);
    const double b = border / 25.4 * 72;
    const PaperArea area{paper.width(),     paper.height(),    b, b,
                         paper.width() - b, paper.height() - b};
    const int rows = rowsOn(area, 36.4, 11);
    ASSERT_GT(rows, 1);
    form->NoteIndex = 1;
    form->NoteSide = 0;
    form->ScaleFactor();
    ASSERT_TRUE(printer->isBuiltInPdf());

    QTemporaryDir out;
    const QString bad = out.filePath(QStringLiteral("missing/sheet.pdf"));
    const QString good = out.filePath(QStringLiteral("sheet.pdf"));
    QStringList offered;
    forms::testing::ModalDriver driver(10000);
    driver.when(isFileDialog, [&](QWidget* w) { offered << saveAs(w, bad); })
        .when(isFileDialog, [&](QWidget* w) { offered << saveAs(w, good); });
    ScriptedReporter reporter{{rt::Retry}};
    form->txtCopy->setText(QStringLiteral("3"));
    form->PicBut_click(0);
    EXPECT_TRUE(driver.finished());
    ASSERT_EQ(reporter.reports.size(), 1u);
    EXPECT_EQ(reporter.reports[0].error.line, 50070);
    EXPECT_TRUE(reporter.reports[0].error.description.contains(bad));
    ASSERT_EQ(offered.size(), 2);
    EXPECT_EQ(offered[1], bad);

    ASSERT_EQ(forms::testing::pdfPageCount(good), 3);
    QFile::remove(QStringLiteral(LORVEX_TEST_SHOTS "/builtin-three-copies.pdf"));
    QFile::copy(good, QStringLiteral(LORVEX_TEST_SHOTS "/builtin-three-copies.pdf"));
    for (int pageNo = 1; pageNo <= 3; ++pageNo) {
        SCOPED_TRACE(pageNo);
        const QImage page = forms::testing::renderPdfPage(good, RenderDpi, pageNo);
        ASSERT_FALSE(page.isNull());
        const auto mm = [](int px) { return forms::testing::pixelToMm(px, RenderDpi); };
        EXPECT_NEAR(mm(page.width()), paper.width() / 72 * 25.4, TolMm);
        const auto ink = forms::testing::boundsOf(page, [](QRgb c) { return qGray(c) < 250; });
        ASSERT_TRUE(ink);
        EXPECT_GE(mm(ink->left()), border - 0.1);
        EXPECT_GE(mm(ink->top()), border - 0.1);
        EXPECT_LE(mm(ink->right() + 1), paper.width() / 72 * 25.4 - border + 0.1);
        EXPECT_LE(mm(ink->bottom() + 1), paper.height() / 72 * 25.4 - border + 0.1);
        const auto column = forms::testing::boundsOf(page, isItem);
        ASSERT_TRUE(column);
        EXPECT_NEAR(mm(column->right() + 1) - mm(column->left()), 70, TolMm);
        EXPECT_NEAR(mm(column->bottom() + 1) - mm(column->top()), rows * 36.4, TolMm);
        const std::vector<double> tops = redRunTops(page, column->center().x());
        ASSERT_EQ(int(tops.size()), rows);
        for (size_t k = 1; k < tops.size(); ++k)
            EXPECT_NEAR(tops[k] - tops[k - 1], 36.4, TolMm) << "note " << k;
    }
}

} // namespace
