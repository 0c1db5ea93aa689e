/*
 * Checks the printer geometry against a recording printer: the margins DruckRand takes from the
 * printer offsets, the rows per page ScaleFactor computes, the note size table, and that painted
 * notes and coin strips end above the bottom margin on several papers. Each test gets a fresh
 * recording printer and main window from the Geometry fixture. A scripted reporter collects every
 * error report with its module, procedure, number and trap line. Setting the reporter's otherwise
 * to rt::Ignore lets a procedure go on after each failing line, so every failing line reports
 * once. With the default answer, ScaleFactor leaves at its first report.
 */
#include "app/Drucker.h"
#include "app/testing/frmLorvexTesting.h"

#include "platform/forms/Printer.h"
#include "platform/forms/testing/RecordingSurface.h"
#include "platform/runtime/Numbers.h"
#include "platform/runtime/Trap.h"
#include "platform/runtime/testing/ScriptedReporter.h"

#include "platform/forms/testing/TestApp.h"
#include <QApplication>

#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

// gtest owns the environment object and sets it up once, before the first test of the binary.
const auto* const g_env =
    ::testing::AddGlobalTestEnvironment(new forms::testing::TestAppEnvironment);

// Compared field by field through the defaulted ==; the operator<< below lets gtest print a
// differing report as module/procedure #number @line.
struct Report {
    QString module, procedure;
    int32_t number, line;
    bool operator==(const Report&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Report& r) {
    return os << qPrintable(r.module) << "/" << qPrintable(r.procedure) << " #" << r.number << " @"
              << r.line;
}

// A printer of chosen geometry, a fresh main window and a reporter that records and answers.
struct Geometry : ::testing::Test {
    // After SetUp this is owned through forms::setPrinter. It is kept here to set the fake's
    // fields and read what it recorded, and it is valid until TearDown.
    forms::testing::RecordingPrinter* printer = nullptr;
    std::unique_ptr<frmLorvexTesting> form;
    rt::testing::ScriptedReporter reporter;

    // What the reporter was shown, by module, procedure, error number and line.
    std::vector<Report> reports() const {
        std::vector<Report> seen;
        for (const auto& r : reporter.reports)
            seen.push_back({r.module, r.procedure, r.error.number, r.error.line});
        return seen;
    }

    // The printer is installed before the form is made. SizeNotes fills NoteSizes, which
    // ScaleFactor and the paint procedures read.
    void SetUp() override {
        auto p = std::make_unique<forms::testing::RecordingPrinter>();
        printer = p.get();
        forms::setPrinter(std::move(p));
        form = std::make_unique<frmLorvexTesting>();
        form->SizeNotes();
    }
    // The form goes first, while the recording printer is still installed; after
    // setPrinter(nullptr) the printer pointer is stale.
    void TearDown() override {
        form.reset();
        forms::setPrinter(nullptr);
    }
};

struct MarginCase {
    int32_t offsetX, offsetY;
    int16_t left, right, top, bottom;
};

class DruckRandCases : public Geometry, public ::testing::WithParamInterface<MarginCase> {};

TEST_P(DruckRandCases, MarginsOfAnA4Printer) {
    const MarginCase c = GetParam();
    printer->offsetXDots = c.offsetX;
    printer->offsetYDots = c.offsetY;
    // Preset to -99, so a margin DruckRand leaves unwritten fails its comparison.
    int16_t l = -99, r = -99, t = -99, b = -99;
    DruckRand(l, r, t, b);
    EXPECT_EQ(l, c.left);
    EXPECT_EQ(r, c.right);
    EXPECT_EQ(t, c.top);
    EXPECT_EQ(b, c.bottom);
    EXPECT_EQ(printer->mode, forms::scale::Twip); // the scale mode is put back
    EXPECT_TRUE(reports().empty());
}

// Only the offsets change; the paper and printable area stay those of a freshly made recording
// printer.
INSTANTIATE_TEST_SUITE_P(Offsets, DruckRandCases,
                         ::testing::Values(
                             // 50 dots: 4.23 mm gives 4; right floor(209.98 - 201.5 - 4) + 1;
                             // bottom floor(296.97 - 287.2 - 4) + 1.
                             MarginCase{50, 50, 5, 5, 5, 6},
                             // 100 dots: 8.47 gives 8; right floor(0.48) + 1.
                             MarginCase{100, 100, 9, 1, 9, 2},
                             // No offset: a margin of 1 mm.
                             MarginCase{0, 0, 1, 9, 1, 10},
                             // 6 dots: 0.508 mm rounds to 1, 5 dots: 0.42 mm to 0.
                             MarginCase{6, 5, 2, 8, 1, 10}));

TEST_F(Geometry, PrinterFailuresAreReportedUnderTheProcedureThatMadeTheRequest) {
    printer->fail = true;
    reporter.otherwise = rt::Ignore;
    form->ScaleFactor();
    const QString F = "frmLorvex", SF = "ScaleFactor", D = "Drucker", DR = "DruckRand";
    const std::vector<Report> expected = {
        {F, SF, 482, 50010}, {D, DR, 482, 50010}, {D, DR, 482, 50020}, {D, DR, 482, 50030},
        {D, DR, 482, 50040}, {D, DR, 482, 50050}, {D, DR, 482, 50060}, {D, DR, 482, 50070},
        {D, DR, 482, 50100}, {D, DR, 482, 50130}, {F, SF, 482, 50050}, {F, SF, 482, 50060},
    };
    EXPECT_EQ(reports(), expected);
}

TEST_F(Geometry, LeavingAfterAPrinterFailureKeepsTheOldGeometry) {
    form->NoteIndex = 1;
    form->ScaleFactor();
    ASSERT_EQ(form->RowsPerPage, 7.0f);
    printer->fail = true;
    form->NoteIndex = 10;
    form->ScaleFactor();
    ASSERT_EQ(reports().size(), 1u);
    EXPECT_EQ(reports()[0], (Report{"frmLorvex", "ScaleFactor", 482, 50010}));
    EXPECT_EQ(form->RowsPerPage, 7.0f);
}

// Entry 0 is the coin strip, 201 x 30 at 90 %. Entries 2k-1 and 2k hold the front and back of
// value k, (95 + 5k) wide at 70 %, so k = 1 gives 70 x 36.4.
TEST_F(Geometry, SizeTableHoldsCoinStripAndBothSidesOfEveryNote) {
    EXPECT_EQ(form->NoteSizes[0].width, 180.9f);
    EXPECT_EQ(form->NoteSizes[0].height, 27.0f);
    const float widths[] = {70, 73.5f, 77, 80.5f, 84, 87.5f, 91, 94.5f, 98, 101.5f};
    const float heights[] = {36.4f, 37.8f, 39.9f, 41.3f, 43.4f, 44.8f, 46.9f, 49, 50.4f, 52.5f};
    for (int k = 1; k <= 10; ++k)
        for (int side = 0; side <= 1; ++side) {
            SCOPED_TRACE(k * 2 - 1 + side);
            EXPECT_FLOAT_EQ(form->NoteSizes[k * 2 - 1 + side].width, widths[k - 1]);
            EXPECT_FLOAT_EQ(form->NoteSizes[k * 2 - 1 + side].height, heights[k - 1]);
        }
}

TEST_F(Geometry, RowsPerPageOnA4ForEveryItemAndSide) {
    // 287.2 - 5 - 6 = 276.2 mm between the margins; the first strip begins 10 mm, the first note
    // 11 mm below the top margin: 266.2 mm for strips of 27, 265.2 mm for notes.
    const float rows[] = {9, 7, 7, 6, 6, 6, 5, 5, 5, 5, 5};
    // Both sides of index 0 give 9, because sizeIndex returns 0 whenever NoteIndex is 0. Index 1
    // gives 265.2 / 36.4 = 7.29, so 7 rows; index 3 gives 265.2 / 39.9 = 6.65, so 6; index 10
    // gives 265.2 / 52.5 = 5.05, so 5.
    for (int16_t index = 0; index <= 10; ++index)
        for (int16_t side = 0; side <= 1; ++side) {
            SCOPED_TRACE(testing::Message() << "NoteIndex " << index << " side " << side);
            form->NoteIndex = index;
            form->NoteSide = side;
            form->ScaleFactor();
            EXPECT_EQ(form->RowsPerPage, rows[index]);
            EXPECT_EQ(form->TopFraction, rt::CSng(5.0 / double(287.2f)));
            EXPECT_EQ(form->MarginLeft, 5);
            EXPECT_EQ(form->MarginRight, 5);
            EXPECT_EQ(form->MarginTop, 5);
            EXPECT_EQ(form->MarginBottom, 6);
        }
    EXPECT_EQ(printer->mode, forms::scale::Millimeter); // the printer stays in millimetres
    EXPECT_TRUE(reports().empty());
}

// ScaleFactor clears Bild with Cls, so a black line drawn beforehand must read white afterwards.
TEST_F(Geometry, ScaleFactorClearsThePreview) {
    form->Bild->resize(50, 50);
    form->Bild->Line(0, 10, 49, 10, Qt::black);
    ASSERT_EQ(form->Bild->image().pixelColor(20, 10), QColor(Qt::black));
    form->NoteIndex = 1;
    form->ScaleFactor();
    EXPECT_EQ(form->Bild->image().pixelColor(20, 10), QColor(Qt::white));
}

struct RowsCase {
    double remaining; // printable height less top and bottom margin
    int32_t offsetY;
    int16_t noteIndex;
    float rows;
};

class RowsCases : public Geometry, public ::testing::WithParamInterface<RowsCase> {};

// The paper is chosen so that the bottom margin is 1 mm; the top margin follows the offset.
TEST_P(RowsCases, OnlyWholeItemsBelowTheFirstItemsTopCount) {
    const RowsCase c = GetParam();
    // With offsetY 50, 50 / 11.8125 = 4.23 and CInt gives 4, so the top margin is 5. The printable
    // height is remaining plus both margins, so ScaleFactor's room is remaining less the first
    // item's offset.
    const int16_t top = rt::Add16(rt::CInt(c.offsetY / 11.8125), 1);
    printer->offsetYDots = c.offsetY;
    printer->printableHeightMm = c.remaining + top + 1;
    printer->paperHeightTwips = rt::CLng((printer->printableHeightMm + top - 1 + 0.5) * 56.7);
    form->NoteIndex = c.noteIndex;
    form->ScaleFactor();
    ASSERT_EQ(form->MarginTop, top);
    ASSERT_EQ(form->MarginBottom, 1);
    EXPECT_EQ(form->RowsPerPage, c.rows);
    EXPECT_TRUE(reports().empty());
}

// First case: room 216.1 / 27 = 8.004, so 8 rows. Last case: offsetY 1000 gives top 86 and
// printable 57, so room 57 - 86 - 1 - 10 = -40 and trunc(-40 / 27) = -1.
INSTANTIATE_TEST_SUITE_P(
    Heights, RowsCases,
    ::testing::Values(RowsCase{10 + 27 * 8 + 0.1, 50, 0, 8},    // 8 strips of 27 below 10 mm
                      RowsCase{10 + 27 * 8 - 0.1, 50, 0, 7},    // the 8th strip 0.1 mm short
                      RowsCase{11 + 52.5 * 5 + 0.1, 50, 10, 5}, // value 1000 at its true 52.5
                      RowsCase{11 + 52.5 * 5 - 0.4, 50, 10, 4}, // 52 would still count 5
                      RowsCase{11 + 36.4 - 0.1, 50, 1, 0},      // below one note
                      RowsCase{-30, 1000, 0, -1}));             // with the coin strip

// A printer of some paper, printable area and resolution (as GetDeviceCaps and the printer
// object report them).
struct Device {
    const char* name;
    int32_t paperWidthTwips, paperHeightTwips;
    double printableWidthMm, printableHeightMm;
    int32_t offsetXDots, offsetYDots, dpi;
};

constexpr double Pt = 25.4 / 72; // mm
const Device Devices[] = {
    {"A4 whole page", 11906, 16838, 210, 297, 0, 0, 300},
    // Borders of 12, 12, 18 and 36 points (left, top, right, bottom).
    {"A4 with borders", 11906, 16838, 210 - 30 * Pt, 297 - 48 * Pt, 50, 50, 300},
    {"A4 at 600 dpi", 11906, 16838, 201.5, 287.2, 100, 100, 600},
    {"Letter whole page", 12240, 15840, 215.9, 279.4, 0, 0, 300},
    {"Letter with borders", 12240, 15840, 215.9 - 36 * Pt, 279.4 - 48 * Pt, 75, 50, 300},
    {"Letter at 600 dpi", 12240, 15840, 207.4, 269.6, 100, 100, 600},
};

// Every item on every paper: the last item and its closing cut line lie inside the printable
// area above the bottom margin, and one more item would not.
TEST_F(Geometry, TheLastItemOfEverySizeStaysAboveTheBottomMargin) {
    // For each paper, item and side, every printer field is set again and the recorded lines and
    // pictures are cleared, so the checks see only this page.
    for (const Device& d : Devices)
        for (int16_t index = 0; index <= 10; ++index)
            for (int16_t side = 0; side <= 1; ++side) {
                if (index == 0 && side == 1)
                    continue; // the coin strip is one size
                SCOPED_TRACE(testing::Message()
                             << d.name << ", NoteIndex " << index << ", side " << side);
                printer->paperWidthTwips = d.paperWidthTwips;
                printer->paperHeightTwips = d.paperHeightTwips;
                printer->printableWidthMm = d.printableWidthMm;
                printer->printableHeightMm = d.printableHeightMm;
                printer->offsetXDots = d.offsetXDots;
                printer->offsetYDots = d.offsetYDots;
                printer->dpi = d.dpi;
                printer->lines.clear();
                printer->pictures.clear();
                form->NoteIndex = index;
                form->NoteSide = side;
                form->ScaleFactor();
                // The same size index sizeIndex() gives: 0 for the coin strip, otherwise 2 *
                // NoteIndex + side - 1.
                const int16_t k = index == 0 ? 0 : index * 2 + side - 1;
                if (index == 0)
                    form->PaintCoins(*printer, 0, 1);
                else
                    form->PaintNotes(*printer, k, 1);
                ASSERT_TRUE(reports().empty());
                ASSERT_GE(form->RowsPerPage, 1.0f);
                ASSERT_EQ(printer->pictures.size(), size_t(form->RowsPerPage));

                // After ScaleFactor the printer is in millimetres. The last item's bottom is the
                // top margin plus the first-item offset plus h * RowsPerPage, with RowsPerPage the
                // truncated room / h. So it lies at or above ScaleHeight - MarginBottom, and one
                // more h would cross it.
                const double limit = printer->ScaleHeight() - form->MarginBottom;
                const double lastBottom =
                    printer->pictures.back().y + printer->pictures.back().height;
                double lowestCut = 0;
                // Only horizontal lines count; the lowest must be the closing cut under the last
                // item.
                for (const auto& l : printer->lines)
                    if (l.y1 == l.y2)
                        lowestCut = std::max<double>(lowestCut, l.y1);
                EXPECT_NEAR(lowestCut, lastBottom, 1e-3);
                EXPECT_LE(lastBottom, limit + 1e-3);
                EXPECT_GT(lastBottom + form->NoteSizes[k].height, limit);
            }
}

TEST_F(Geometry, PrintableHeightZeroIsADivisionByZero) {
    printer->printableHeightMm = 0;
    form->NoteIndex = 1;
    form->ScaleFactor();
    ASSERT_EQ(reports().size(), 1u);
    EXPECT_EQ(reports()[0], (Report{"frmLorvex", "ScaleFactor", rt::err::DivisionByZero, 50060}));
}

// Here 0 / 0 is reported as Overflow, not DivisionByZero.
TEST_F(Geometry, ZeroTopMarginOverZeroHeightIsAnOverflow) {
    printer->printableHeightMm = 0;
    printer->offsetYDots = -12; // -1.02 mm gives -1, plus one: a top margin of 0
    form->NoteIndex = 1;
    form->ScaleFactor();
    EXPECT_EQ(form->MarginTop, 0);
    ASSERT_EQ(reports().size(), 1u);
    EXPECT_EQ(reports()[0], (Report{"frmLorvex", "ScaleFactor", rt::err::Overflow, 50060}));
}

TEST_F(Geometry, AMarginBeyondSixteenBitsIsAnOverflowInDruckRand) {
    printer->offsetXDots = 400000; // 33862 mm
    reporter.otherwise = rt::Ignore;
    int16_t l = 0, r = 0, t = 0, b = 0;
    DruckRand(l, r, t, b);
    ASSERT_FALSE(reports().empty());
    EXPECT_EQ(reports()[0], (Report{"Drucker", "DruckRand", rt::err::Overflow, 50070}));
}

} // namespace
