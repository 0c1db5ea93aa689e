#include "app/Drucker.h"
#include "app/frmLorvex.h"

#include "platform/forms/Printer.h"
#include "platform/forms/testing/RecordingSurface.h"
#include "platform/runtime/Numbers.h"
#include "platform/runtime/Trap.h"

#include <QApplication>
#include "platform/forms/testing/TestApp.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

const auto* const g_env =
    ::testing::AddGlobalTestEnvironment(new forms::testing::TestAppEnvironment);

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
    forms::testing::RecordingPrinter* printer = nullptr;
    std::unique_ptr<frmLorvex> form;
    std::vector<Report> reports;
    int16_t choice = rt::Leave;

    void SetUp() override {
        auto p = std::make_unique<forms::testing::RecordingPrinter>();
        printer = p.get();
        forms::setPrinter(std::move(p));
        rt::setReporter([this](const QString& m, const QString& proc) {
            reports.push_back({m, proc, rt::currentError().number, rt::currentError().line});
            return choice;
        });
        form = std::make_unique<frmLorvex>();
        form->SizeNotes();
    }
    void TearDown() override {
        form.reset();
        rt::setReporter({});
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
    int16_t l = -99, r = -99, t = -99, b = -99;
    DruckRand(l, r, t, b);
    EXPECT_EQ(l, c.left);
    EXPECT_EQ(r, c.right);
    EXPECT_EQ(t, c.top);
    EXPECT_EQ(b, c.bottom);
    EXPECT_EQ(printer->mode, forms::scale::Twip); // the scale mode is put back
    EXPECT_TRUE(reports.empty());
}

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
    choice = rt::Ignore;
    form->ScaleFactor();
    const QString F = "frmLorvex", SF = "ScaleFactor", D = "Drucker", DR = "DruckRand";
    const std::vector<Report> expected = {
        {F, SF, 482, 50010}, {D, DR, 482, 50010}, {D, DR, 482, 50020}, {D, DR, 482, 50030},
        {D, DR, 482, 50040}, {D, DR, 482, 50050}, {D, DR, 482, 50060}, {D, DR, 482, 50070},
        {D, DR, 482, 50100}, {D, DR, 482, 50130}, {F, SF, 482, 50050}, {F, SF, 482, 50060},
    };
    EXPECT_EQ(reports, expected);
}

TEST_F(Geometry, LeavingAfterAPrinterFailureKeepsTheOldGeometry) {
    form->NoteIndex = 1;
    form->ScaleFactor();
    ASSERT_EQ(form->RowsPerPage, 7.0f);
    printer->fail = true;
    form->NoteIndex = 10;
    form->ScaleFactor();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0], (Report{"frmLorvex", "ScaleFactor", 482, 50010}));
    EXPECT_EQ(form->RowsPerPage, 7.0f);
}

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
    // Remaining height 287.2 - 5 - 6 = 276.2 counts as 276.
    const float rows[] = {10, 7, 7, 6, 6, 6, 6, 5, 5, 5, 5};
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
    EXPECT_TRUE(reports.empty());
}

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
TEST_P(RowsCases, RemainingHeightIsRoundedBeforeTheDivision) {
    const RowsCase c = GetParam();
    const int16_t top = rt::Add16(rt::CInt(c.offsetY / 11.8125), 1);
    printer->offsetYDots = c.offsetY;
    printer->printableHeightMm = c.remaining + top + 1;
    printer->paperHeightTwips = rt::CLng((printer->printableHeightMm + top - 1 + 0.5) * 56.7);
    form->NoteIndex = c.noteIndex;
    form->ScaleFactor();
    ASSERT_EQ(form->MarginTop, top);
    ASSERT_EQ(form->MarginBottom, 1);
    EXPECT_EQ(form->RowsPerPage, c.rows);
    EXPECT_TRUE(reports.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Heights, RowsCases,
    ::testing::Values(RowsCase{242.5, 50, 0, 8},    // 242.5 counts as 242: 8 strips of 27
                      RowsCase{269.5, 50, 0, 10},   // 269.5 counts as 270: 10 strips
                      RowsCase{276.5, 50, 10, 5},   // 276 / 52 (value 1000: 52.5 counts as 52)
                      RowsCase{277.5, 50, 6, 6},    // 278 / 45 (value 50: 44.8 counts as 45)
                      RowsCase{35.5, 50, 1, 1},     // 36 / 36
                      RowsCase{35.4, 50, 1, 0},     // below one note
                      RowsCase{-30, 1000, 0, -1})); // with the coin strip

TEST_F(Geometry, PrintableHeightZeroIsADivisionByZero) {
    printer->printableHeightMm = 0;
    form->NoteIndex = 1;
    form->ScaleFactor();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0], (Report{"frmLorvex", "ScaleFactor", rt::err::DivisionByZero, 50060}));
}

TEST_F(Geometry, ZeroTopMarginOverZeroHeightIsAnOverflow) {
    printer->printableHeightMm = 0;
    printer->offsetYDots = -12; // -1.02 mm gives -1, plus one: a top margin of 0
    form->NoteIndex = 1;
    form->ScaleFactor();
    EXPECT_EQ(form->MarginTop, 0);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0], (Report{"frmLorvex", "ScaleFactor", rt::err::Overflow, 50060}));
}

TEST_F(Geometry, AMarginBeyondSixteenBitsIsAnOverflowInDruckRand) {
    printer->offsetXDots = 400000; // 33862 mm
    choice = rt::Ignore;
    int16_t l = 0, r = 0, t = 0, b = 0;
    DruckRand(l, r, t, b);
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports[0], (Report{"Drucker", "DruckRand", rt::err::Overflow, 50070}));
}

} // namespace
