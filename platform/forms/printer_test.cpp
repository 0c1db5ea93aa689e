// The printer object on a PDF-file printer of known paper, printable area and resolution, and a
// printer that does not exist.
#include "platform/forms/Printer.h"
#include "platform/forms/QtPrinter.h"
#include "platform/forms/testing/PdfPages.h"
#include "platform/forms/testing/RecordingSurface.h"
#include "platform/forms/testing/TestApp.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/system/Gdi.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using forms::QtPrinter;
using namespace forms::testing;

namespace {

// Resolution the PDF pages are rendered at for measuring, so one rendered pixel is 25.4 / 300 ≈
// 0.085 mm on the paper.
constexpr int RenderDpi = 300;

// One paper setup and what the printer must report for it. The paper size is given both in twips
// (1440 per inch) and in millimetres: A4's 210 mm is 210 / 25.4 × 1440 ≈ 11906 twips.
struct PaperCase {
    const char* name;
    QPageSize paper;
    QMarginsF marginsMm; // left, top, right, bottom
    int dpi;
    int32_t widthTwips, heightTwips;
    double paperWidthMm, paperHeightMm;
};

// Each case gets its own temporary folder for the PDF. SetUp makes sure the shared application
// exists before any printer object is made.
class PrinterMetrics : public ::testing::TestWithParam<PaperCase> {
protected:
    void SetUp() override { testApp(); }
    QTemporaryDir dir;
};

TEST_P(PrinterMetrics, PaperPrintableAreaAndOffsets) {
    const PaperCase& c = GetParam();
    // The printer writes to a PDF file at the case's resolution, so the metrics come without any
    // installed device.
    auto printer = QtPrinter::pdfFile(dir.filePath("out.pdf"), c.paper, c.marginsMm, c.dpi);

    // A new printer starts in twips. Width and Height give the whole paper in twips, not the
    // printable area.
    EXPECT_EQ(printer->ScaleMode(), forms::scale::Twip);
    EXPECT_EQ(printer->Width(), c.widthTwips);
    EXPECT_EQ(printer->Height(), c.heightTwips);

    printer->setScaleMode(forms::scale::Millimeter);
    EXPECT_EQ(printer->ScaleMode(), forms::scale::Millimeter);
    // The paper stays in twips whatever the unit.
    EXPECT_EQ(printer->Width(), c.widthTwips);
    // Qt places the printable area on whole points of the paper: each edge may move by half a
    // point (0.18 mm) from the margin asked for.
    const double halfPointMm = 25.4 / 144;
    // ScaleWidth is the printable area in the current unit: the paper less both side margins. For
    // the A4 case that is 210 − 5 − 3 = 202 mm. Each of the two edges may be off by half a point,
    // hence the tolerance of two half-points.
    EXPECT_NEAR(printer->ScaleWidth(), c.paperWidthMm - c.marginsMm.left() - c.marginsMm.right(),
                2 * halfPointMm);
    EXPECT_NEAR(printer->ScaleHeight(), c.paperHeightMm - c.marginsMm.top() - c.marginsMm.bottom(),
                2 * halfPointMm);

    // The handle must be nonzero, since GetDeviceCaps finds the printer by it.
    const int32_t hdc = printer->hDC();
    EXPECT_NE(hdc, 0);
    // Half a point in device dots: at 1200 dpi that is 1200 / 144 ≈ 8.3 dots. The extra 1 in the
    // tolerances below allows for rounding to whole dots.
    const double halfPointDots = c.dpi / 144.0;
    // The physical offsets are the dots from the paper's edge to the printable area. For a 5 mm
    // left margin at 1200 dpi: 5 / 25.4 × 1200 ≈ 236 dots.
    const int32_t left = sys::GetDeviceCaps(hdc, sys::PHYSICALOFFSETX);
    const int32_t top = sys::GetDeviceCaps(hdc, sys::PHYSICALOFFSETY);
    EXPECT_NEAR(left, c.marginsMm.left() / 25.4 * c.dpi, halfPointDots + 1);
    EXPECT_NEAR(top, c.marginsMm.top() / 25.4 * c.dpi, halfPointDots + 1);
    // The lookup through the handle and the printer's own deviceCaps must agree exactly.
    EXPECT_EQ(left, printer->deviceCaps(sys::PHYSICALOFFSETX));
    EXPECT_EQ(top, printer->deviceCaps(sys::PHYSICALOFFSETY));

    // In pixels the printable area is the paper less both offsets (the paper's own size and the
    // far margin on whole points too).
    printer->setScaleMode(forms::scale::Pixel);
    // In pixels, the far edge of the printable area less the left offset. For A4 at 1200 dpi: (210
    // − 3) / 25.4 × 1200 ≈ 9780, less ≈ 236, is ≈ 9543. Four half-points allow for the paper and
    // both margins each rounding.
    EXPECT_NEAR(printer->ScaleWidth(), (c.paperWidthMm - c.marginsMm.right()) / 25.4 * c.dpi - left,
                4 * halfPointDots);
    EXPECT_NEAR(printer->ScaleHeight(),
                (c.paperHeightMm - c.marginsMm.bottom()) / 25.4 * c.dpi - top, 4 * halfPointDots);
}

// Two resolutions of A4, and Letter at 600 dpi with a deeper bottom margin. Letter's 8.5 × 11
// inches give 12240 × 15840 twips and 215.9 × 279.4 mm. The lambda names each instance after its
// case.
INSTANTIATE_TEST_SUITE_P(
    Papers, PrinterMetrics,
    ::testing::Values(PaperCase{"A4", QPageSize(QPageSize::A4), QMarginsF(5, 7, 3, 4), 1200, 11906,
                                16838, 210, 297},
                      PaperCase{"A4_300dpi", QPageSize(QPageSize::A4),
                                QMarginsF(4.23, 4.23, 4.23, 4.23), 300, 11906, 16838, 210, 297},
                      PaperCase{"Letter", QPageSize(QPageSize::Letter),
                                QMarginsF(6.35, 6.35, 6.35, 12.7), 600, 12240, 15840, 215.9,
                                279.4}),
    [](const auto& info) { return std::string(info.param.name); });

// a4() builds an A4 printer at 1200 dpi writing out.pdf in the fixture's folder. Its default
// margins are 5, 7, 3 and 4 mm.
class PdfPrinter : public ::testing::Test {
protected:
    void SetUp() override { testApp(); }
    QString pdfPath() const { return dir.filePath("out.pdf"); }
    std::unique_ptr<QtPrinter> a4(const QMarginsF& margins = QMarginsF(5, 7, 3, 4)) {
        return QtPrinter::pdfFile(pdfPath(), QPageSize(QPageSize::A4), margins, 1200);
    }
    QTemporaryDir dir;
};

TEST_F(PdfPrinter, ScaleModesMeasureThePrintableAreaInTheirUnits) {
    auto printer = a4();
    printer->setScaleMode(forms::scale::Millimeter);
    // The millimetre width is the reference. Every other unit must equal it times its factor per
    // millimetre, to one part in 100000. For example, ≈ 202 mm becomes 202 × 1440 / 25.4 ≈ 11452
    // twips.
    const double mm = printer->ScaleWidth();
    struct Unit {
        int16_t mode;
        double perMm;
    };
    // The pixel factor uses 1200 because a4() makes the printer at 1200 dpi.
    for (const Unit u :
         {Unit{forms::scale::Twip, 1440 / 25.4}, Unit{forms::scale::Point, 72 / 25.4},
          Unit{forms::scale::Pixel, 1200 / 25.4}, Unit{forms::scale::Inch, 1 / 25.4},
          Unit{forms::scale::Centimeter, 0.1}, Unit{forms::scale::Millimeter, 1}}) {
        printer->setScaleMode(u.mode);
        EXPECT_EQ(printer->ScaleMode(), u.mode);
        EXPECT_NEAR(printer->ScaleWidth(), mm * u.perMm, mm * u.perMm * 1e-5) << "mode " << u.mode;
    }
    // Units the printer does not have are refused and change nothing.
    for (const int16_t bad : {int16_t(0), int16_t(4), int16_t(8), int16_t(-1)}) {
        try {
            printer->setScaleMode(bad);
            ADD_FAILURE() << "mode " << bad << " accepted";
        } catch (const rt::RuntimeError& e) {
            EXPECT_EQ(e.number(), rt::err::InvalidPropertyValue);
        }
        EXPECT_EQ(printer->ScaleMode(), forms::scale::Millimeter);
    }
}

// Copies starts at 1 and accepts 3. Zero, negatives and the int16 minimum each throw PrinterError,
// whose description names the refused number, and the count stays 3.
TEST_F(PdfPrinter, CopiesBelowOneAreRefusedWithPrinterError) {
    auto printer = a4();
    EXPECT_EQ(printer->Copies(), 1);
    printer->setCopies(3);
    EXPECT_EQ(printer->Copies(), 3);
    for (const int16_t bad : {int16_t(0), int16_t(-2), int16_t(-32768)}) {
        try {
            printer->setCopies(bad);
            ADD_FAILURE() << "copy count " << bad << " accepted";
        } catch (const rt::RuntimeError& e) {
            EXPECT_EQ(e.number(), rt::err::PrinterError);
            EXPECT_TRUE(e.description().contains(QString::number(bad))) << e.what();
        }
        EXPECT_EQ(printer->Copies(), 3);
    }
}

// A line at x = 66 mm of the printable area lies 66 mm + the left margin from the paper's edge;
// a picture is stretched whole onto its rectangle.
TEST_F(PdfPrinter, LinesAndPicturesLandAtTheirMillimetres) {
    const QMarginsF margins(5, 7, 3, 4);
    auto printer = a4(margins);
    printer->setScaleMode(forms::scale::Millimeter);
    // Left half red, right half blue. On the page, the colour change marks where the picture's
    // middle landed: 100 + 70 / 2 = 135 mm into the printable area.
    QImage picture(450, 232, QImage::Format_RGB32);
    picture.fill(Qt::red);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = picture.width() / 2; x < picture.width(); ++x)
            picture.setPixel(x, y, qRgb(0, 0, 255));

    printer->Print();
    // The fore colour is light grey, while each Line passes black.
    printer->setForeColor(QColor(192, 192, 192));
    printer->Line(66, 20, 66, 120, QColor(Qt::black));
    printer->Line(10, 150, 60, 150, QColor(Qt::black));
    printer->PaintPicture(picture, 100, 200, 70, 36.4f);
    printer->EndDoc();

    // The page is rendered at 300 dpi and measured from the paper's edge, which is why every
    // expected position adds the margin.
    ASSERT_EQ(pdfPageCount(pdfPath()), 1);
    const QImage page = renderPdfPage(pdfPath(), RenderDpi);
    ASSERT_FALSE(page.isNull());
    const double tolerance = 0.25; // mm: three pixels at 300 dpi
    const auto mm = [](int px) { return pixelToMm(px, RenderDpi); };

    // The vertical line: left of the horizontal one's area, above y = 150 mm.
    const QRect upper(0, 0, page.width(), int((150 - 2 + margins.top()) / 25.4 * RenderDpi));
    const auto vertical = boundsOf(page.copy(upper), isDark);
    ASSERT_TRUE(vertical);
    // The midpoint of the line's left and right edges should sit at 66 + 5 = 71 mm from the
    // paper's edge.
    EXPECT_NEAR((mm(vertical->left()) + mm(vertical->right())) / 2, 66 + margins.left(), tolerance);
    EXPECT_NEAR(mm(vertical->top()), 20 + margins.top(), tolerance);
    EXPECT_NEAR(mm(vertical->bottom()), 120 + margins.top(), tolerance);
    // A cut line is thin.
    EXPECT_LE(vertical->width() * 25.4 / RenderDpi, 0.4);

    // The next 20 mm (≈ 236 px) holds the horizontal line. Its bounds are relative to the band, so
    // the y check adds upper.height() back.
    const QRect middle(0, upper.height(), page.width(), int(20 / 25.4 * RenderDpi));
    const auto horizontal = boundsOf(page.copy(middle), isDark);
    ASSERT_TRUE(horizontal);
    EXPECT_NEAR(mm(horizontal->left()), 10 + margins.left(), tolerance);
    EXPECT_NEAR(mm(horizontal->right()), 60 + margins.left(), tolerance);
    EXPECT_NEAR(mm(upper.height() + (horizontal->top() + horizontal->bottom()) / 2),
                150 + margins.top(), tolerance);

    // Red and blue are sought over the whole page, since only the picture is drawn in them.
    const auto red = boundsOf(page, isRed);
    const auto blue = boundsOf(page, isBlue);
    ASSERT_TRUE(red && blue);
    EXPECT_NEAR(mm(red->left()), 100 + margins.left(), tolerance);
    EXPECT_NEAR(mm(red->top()), 200 + margins.top(), tolerance);
    // The halves meet in the middle (smoothing blends a pixel or two there).
    EXPECT_NEAR((mm(red->right()) + mm(blue->left())) / 2, 135 + margins.left(), tolerance);
    // Blue ends at 100 + 70 = 170 mm across, and the picture's bottom at 200 + 36.4 mm down, both
    // plus the margins.
    EXPECT_NEAR(mm(blue->right()), 170 + margins.left(), tolerance);
    EXPECT_NEAR(mm(blue->bottom()), 236.4 + margins.top(), tolerance);
}

TEST_F(PdfPrinter, TextGoesDownOneLineAtATimeInTheDrawingColour) {
    // With 10 mm margins, the printable area's left edge is 10 / 25.4 × 72 ≈ 28.35 points from the
    // paper's edge.
    auto printer = a4(QMarginsF(10, 10, 10, 10));
    printer->setForeColor(QColor(255, 0, 0));
    printer->Print(QStringLiteral("Alpha"));
    printer->Print(QStringLiteral("Beta"));
    printer->Print();
    printer->Print(QStringLiteral("Gamma"));
    printer->EndDoc();

    // pdftotext -bbox writes each word with its box in points. The text is read from its standard
    // output after waiting up to 60 s.
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdfPath(), QStringLiteral("-")});
    ASSERT_TRUE(p.waitForFinished(60000));
    const QString html = QString::fromUtf8(p.readAllStandardOutput());
    // Finds the first word element whose text is exactly the given word and returns its xMin and
    // yMin. On a miss it records a failure, and the empty captures convert to 0.
    const auto top = [&](const QString& word) {
        const QRegularExpression re(
            QStringLiteral("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\"[^>]*>%1<").arg(word));
        const auto m = re.match(html);
        EXPECT_TRUE(m.hasMatch()) << word.toStdString() << " not printed";
        return std::pair{m.captured(1).toDouble(), m.captured(2).toDouble()}; // points
    };
    const auto [ax, ay] = top(QStringLiteral("Alpha"));
    const auto [bx, by] = top(QStringLiteral("Beta"));
    const auto [cx, cy] = top(QStringLiteral("Gamma"));
    // One line step is the distance from Alpha's top to Beta's. The textless Print between Beta
    // and Gamma adds an empty line, so Gamma sits two steps below Beta.
    const double line = by - ay;
    EXPECT_GT(line, 8.0); // a 10-point font's line
    EXPECT_LT(line, 20.0);
    EXPECT_NEAR(cy - by, 2 * line, 0.5); // the empty line between
    for (double x : {ax, bx, cx})
        EXPECT_NEAR(x, 10 / 25.4 * 72, 1.5); // the printable area's left edge
    EXPECT_NEAR(ay, 10 / 25.4 * 72, 3.0);

    const QImage page = renderPdfPage(pdfPath(), RenderDpi);
    EXPECT_TRUE(boundsOf(page, isRed)) << "text not in the drawing colour";
    // Nothing dark may appear, so no word came out in a colour other than the red fore colour.
    EXPECT_FALSE(boundsOf(page, isDark));
}

TEST_F(PdfPrinter, EndDocEndsTheJobAndTheNextDrawingBeginsAnother) {
    // With zero margins, positions in the printable area equal positions from the paper's edge.
    auto printer = a4(QMarginsF(0, 0, 0, 0));
    printer->setScaleMode(forms::scale::Millimeter);
    printer->Line(20, 10, 20, 50, QColor(Qt::black));
    printer->EndDoc();
    ASSERT_TRUE(QFile::exists(pdfPath()));
    const auto first = boundsOf(renderPdfPage(pdfPath(), RenderDpi), isDark);
    ASSERT_TRUE(first);
    EXPECT_NEAR(pixelToMm(first->left(), RenderDpi), 20, 0.25);

    // After EndDoc, this Line starts a new job that rewrites out.pdf. The file must then hold one
    // page with only the line at 100 mm; the one at 20 mm is gone.
    printer->Line(100, 10, 100, 50, QColor(Qt::black));
    printer->EndDoc();
    ASSERT_EQ(pdfPageCount(pdfPath()), 1);
    const auto second = boundsOf(renderPdfPage(pdfPath(), RenderDpi), isDark);
    ASSERT_TRUE(second);
    EXPECT_NEAR(pixelToMm(second->left(), RenderDpi), 100, 0.25);
    EXPECT_NEAR(pixelToMm(second->right(), RenderDpi), 100, 0.25);
}

// 1e9 mm lies far beyond the device's coordinates, so Line must throw Overflow.
TEST_F(PdfPrinter, CoordinatesBeyondTheDeviceOverflow) {
    auto printer = a4();
    printer->setScaleMode(forms::scale::Millimeter);
    try {
        printer->Line(0, 0, 1e9f, 0, QColor(Qt::black));
        ADD_FAILURE() << "accepted";
    } catch (const rt::RuntimeError& e) {
        EXPECT_EQ(e.number(), rt::err::Overflow);
    }
}

TEST_F(PdfPrinter, AnUnwritableFileIsAPrinterError) {
    // The folder does not exist, and making the printer does not throw. The error comes at the
    // first drawing request, as PrinterError saying the file cannot be written.
    auto printer = QtPrinter::pdfFile(dir.filePath("missing/folder/out.pdf"),
                                      QPageSize(QPageSize::A4), QMarginsF(5, 5, 5, 5));
    try {
        printer->Print(QStringLiteral("x"));
        ADD_FAILURE() << "accepted";
    } catch (const rt::RuntimeError& e) {
        EXPECT_EQ(e.number(), rt::err::PrinterError);
        EXPECT_TRUE(e.description().contains(QStringLiteral("cannot be written"))) << e.what();
    }
}

// Every request to a printer that is not there raises the printer error; nothing crashes.
TEST(MissingPrinter, EveryRequestRaisesPrinterError) {
    testApp();
    // Making a printer object for an uninstalled name succeeds; it is the requests on it that
    // fail.
    auto printer = QtPrinter::named(QStringLiteral("lorvex-no-such-printer"));
    const QImage picture(4, 4, QImage::Format_RGB32);
    // Each entry pairs a name for failure messages with a call. The calls capture the printer and
    // the picture by reference.
    const std::vector<std::pair<const char*, std::function<void()>>> requests = {
        {"ScaleMode", [&] { printer->ScaleMode(); }},
        {"setScaleMode", [&] { printer->setScaleMode(forms::scale::Millimeter); }},
        {"Width", [&] { printer->Width(); }},
        {"Height", [&] { printer->Height(); }},
        {"ScaleWidth", [&] { printer->ScaleWidth(); }},
        {"ScaleHeight", [&] { printer->ScaleHeight(); }},
        {"hDC", [&] { printer->hDC(); }},
        {"deviceCaps", [&] { printer->deviceCaps(sys::PHYSICALOFFSETX); }},
        {"Copies", [&] { printer->Copies(); }},
        {"setCopies", [&] { printer->setCopies(2); }},
        {"setForeColor", [&] { printer->setForeColor(Qt::gray); }},
        {"Print", [&] { printer->Print(); }},
        {"Print text", [&] { printer->Print(QStringLiteral("x")); }},
        {"Line", [&] { printer->Line(0, 0, 1, 1, QColor(Qt::black)); }},
        {"PaintPicture", [&] { printer->PaintPicture(picture, 0, 0, 1, 1); }},
        {"EndDoc", [&] { printer->EndDoc(); }},
    };
    // Every call must throw PrinterError with exactly this description, which quotes the printer's
    // name. A call that returns is reported by its name.
    for (const auto& [name, request] : requests) {
        try {
            request();
            ADD_FAILURE() << name << " succeeded";
        } catch (const rt::RuntimeError& e) {
            EXPECT_EQ(e.number(), rt::err::PrinterError) << name;
            EXPECT_EQ(e.description(),
                      QStringLiteral("The printer \"lorvex-no-such-printer\" is not set up"))
                << name;
        }
    }
}

TEST(DeviceContext, ResolvesTheInstalledPrinterAndNothingElse) {
    testApp();
    // A recording printer with fixed offsets of 77 and 88 dots becomes the global printer.
    // setPrinter returns the printer it replaced, so that one can be put back at the end.
    auto recording = std::make_unique<RecordingPrinter>();
    recording->offsetXDots = 77;
    recording->offsetYDots = 88;
    RecordingPrinter* installed = recording.get();
    auto previous = forms::setPrinter(std::move(recording));
    EXPECT_EQ(&forms::Printer(), installed);

    const int32_t hdc = forms::Printer().hDC();
    EXPECT_EQ(sys::GetDeviceCaps(hdc, sys::PHYSICALOFFSETX), 77);
    EXPECT_EQ(sys::GetDeviceCaps(hdc, sys::PHYSICALOFFSETY), 88);
    // Handles that belong to no printer, here the next number and 0, give 0.
    EXPECT_EQ(sys::GetDeviceCaps(hdc + 1, sys::PHYSICALOFFSETX), 0);
    EXPECT_EQ(sys::GetDeviceCaps(0, sys::PHYSICALOFFSETX), 0);

    // A printer object of its own has a handle of its own.
    QTemporaryDir dir;
    // The separate PDF printer at 600 dpi has a top offset of 3 / 25.4 × 600 ≈ 71 dots, within
    // half a point (≈ 4.2 dots) plus one.
    auto pdf = QtPrinter::pdfFile(dir.filePath("x.pdf"), QPageSize(QPageSize::A4),
                                  QMarginsF(2, 3, 2, 3), 600);
    const int32_t pdfDc = pdf->hDC();
    EXPECT_NE(pdfDc, hdc);
    const int32_t top = pdf->deviceCaps(sys::PHYSICALOFFSETY);
    EXPECT_NEAR(top, 3 / 25.4 * 600, 600 / 144.0 + 1);
    EXPECT_EQ(sys::GetDeviceCaps(pdfDc, sys::PHYSICALOFFSETY), top);
    // Once the PDF printer is destroyed, its handle no longer resolves, and GetDeviceCaps gives 0.
    pdf.reset();
    EXPECT_EQ(sys::GetDeviceCaps(pdfDc, sys::PHYSICALOFFSETY), 0);

    // Puts the previous printer back. What comes out must be the recording printer installed
    // above.
    auto back = forms::setPrinter(std::move(previous));
    EXPECT_EQ(back.get(), installed);
}

} // namespace
