/*
 * Checks the print drawing of the main form. PaintNotes and PaintCoins draw onto a
 * RecordingSurface, which keeps each line and picture with its millimetre coordinates, and the
 * tests compare these with values worked out for the A4 example. The fixture gives the form a
 * coloured sheet, so one pixel of a recorded picture shows which cell it came from. Reports are
 * collected rather than stopping the drawing, so each test can also check which errors were
 * raised.
 */
#include "app/frmCoins.h"
#include "app/testing/ColouredSheet.h"
#include "app/testing/frmLorvexTesting.h"

#include "platform/forms/testing/RecordingSurface.h"
#include "platform/runtime/Numbers.h"
#include "platform/runtime/Trap.h"
#include "platform/runtime/testing/ScriptedReporter.h"

#include "platform/forms/testing/TestApp.h"
#include <QApplication>
#include <QPainter>

#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

// Registering the environment during static initialisation makes it set up the test application
// before any test runs.
const auto* const g_env =
    ::testing::AddGlobalTestEnvironment(new forms::testing::TestAppEnvironment);

using forms::testing::LineCall;
using forms::testing::RecordingSurface;

// Coordinates are floats built from sums such as 16 + 36.4 * k, so exact equality is only used
// where the values are whole numbers.
constexpr float Tol = 1e-3f;

using apptest::cellColour;
using apptest::colouredSheet;

void expectLine(const LineCall& l, float x1, float y1, float x2, float y2) {
    EXPECT_NEAR(l.x1, x1, Tol);
    EXPECT_NEAR(l.y1, y1, Tol);
    EXPECT_NEAR(l.x2, x2, Tol);
    EXPECT_NEAR(l.y2, y2, Tol);
    // Every cut line is expected to be black.
    EXPECT_EQ(l.color, QColor(0, 0, 0));
}

// The state of the A4 example: printable 201.5 x 287.2 mm, top margin 5 mm. Every report is
// answered with Ignore, so drawing goes on.
struct Drawing : ::testing::Test {
    std::unique_ptr<frmLorvexTesting> form;
    RecordingSurface paper{201.5f, 287.2f};
    rt::testing::ScriptedReporter reporter;
    // This reference binds to reporter.reports during construction, so reporter must stay declared
    // above it.
    const std::vector<rt::testing::ScriptedReporter::Report>& reports = reporter.reports;

    void SetUp() override {
        reporter.otherwise = rt::Ignore;
        form = std::make_unique<frmLorvexTesting>();
        form->SizeNotes();
        form->clpPics.setPicture(colouredSheet());
        // This sets the top margin as a fraction of the 287.2 mm height: 5 / 287.2 of it is 5 mm.
        form->TopFraction = rt::CSng(5.0 / double(287.2f));
    }
    void TearDown() override {
        // The form is destroyed before the reports are checked, so reports raised during its
        // destruction are checked too.
        form.reset();
        for (const auto& r : reports)
            EXPECT_EQ(r.module, "frmLorvex");
    }
};

TEST_F(Drawing, NotesOfValueOneFrontOnA4) {
    form->NoteIndex = 1;
    form->NoteSide = 0;
    form->RowsPerPage = 7;
    form->PaintNotes(paper, 1, 1);

    ASSERT_EQ(paper.lines.size(), 3u + 7u);
    // The vertical lines run from the 5 mm margin to 5 + 7 * 36.4 + 30 = 289.8, which is 30 mm
    // beyond the last note.
    expectLine(paper.lines[0], 66, 5, 66, 289.8f);
    expectLine(paper.lines[1], 138, 5, 138, 289.8f);
    // The top cut line lies 10 mm below the margin and reaches 30 mm past each vertical line, from
    // 36 to 166. The first picture starts 1 mm below it, at 16.
    expectLine(paper.lines[2], 36, 15, 166, 15);
    for (int k = 1; k <= 7; ++k) {
        SCOPED_TRACE(k);
        const float y = 16 + 36.4f * k; // 52.4, 88.8, ..., 270.8
        expectLine(paper.lines[2 + k], 36, y, 166, y);
    }
    ASSERT_EQ(paper.pictures.size(), 7u);
    for (int k = 0; k < 7; ++k) {
        SCOPED_TRACE(k);
        const auto& pic = paper.pictures[k];
        EXPECT_NEAR(pic.x, 67, Tol);
        EXPECT_NEAR(pic.y, 16 + 36.4f * k, Tol);
        EXPECT_NEAR(pic.width, 70, Tol);
        EXPECT_NEAR(pic.height, 36.4f, Tol);
        EXPECT_EQ(pic.picture.pixelColor(4, 4), cellColour(0, 0));
    }
    EXPECT_TRUE(reports.empty());
}

TEST_F(Drawing, CoinStripsOnA4) {
    form->NoteIndex = 0;
    form->RowsPerPage = 10;
    for (int16_t side = 0; side <= 1; ++side) {
        SCOPED_TRACE(side);
        RecordingSurface surface{201.5f, 287.2f};
        form->NoteSide = side;
        form->PaintCoins(surface, 0, 1);

        // The coin strip is 180.9 x 27 mm, which is 0.9 times 201 x 30. Unlike the notes, the
        // pictures touch their horizontal cut lines at 15 + 27k, and there are eleven of these
        // lines, not counting the verticals.
        ASSERT_EQ(surface.lines.size(), 2u + 11u);
        // The verticals run 20 mm beyond the last strip: 5 + 10 * 27 + 20 = 295.
        expectLine(surface.lines[0], 10, 5, 10, 295);
        expectLine(surface.lines[1], 189.9f, 5, 189.9f, 295);
        for (int k = 0; k <= 10; ++k)
            expectLine(surface.lines[2 + k], 0, 15 + 27.0f * k, 200.9f, 15 + 27.0f * k);
        ASSERT_EQ(surface.pictures.size(), 10u);
        const QImage& strip = frmCoins::instance().imgCoins(side).Picture();
        ASSERT_FALSE(strip.isNull());
        for (int k = 0; k < 10; ++k) {
            const auto& pic = surface.pictures[k];
            EXPECT_NEAR(pic.x, 10, Tol);
            EXPECT_NEAR(pic.y, 15 + 27.0f * k, Tol);
            EXPECT_NEAR(pic.width, 180.9f, Tol);
            EXPECT_NEAR(pic.height, 27, Tol);
            EXPECT_TRUE(pic.picture == strip);
        }
    }
    // Both sides must draw different strips, so a mix-up between the sides would show here.
    EXPECT_FALSE(frmCoins::instance().imgCoins(0).Picture() ==
                 frmCoins::instance().imgCoins(1).Picture());
    EXPECT_TRUE(reports.empty());
}

TEST_F(Drawing, EachNoteTakesTheCellOfItsValueAndSide) {
    form->RowsPerPage = 2;
    const struct { int16_t index, side; } cases[] = {{1, 1}, {3, 0}, {3, 1}, {10, 0}, {10, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.index << "/" << c.side);
        RecordingSurface surface{201.5f, 287.2f};
        form->NoteIndex = c.index;
        form->NoteSide = c.side;
        // The second argument is the size index: note k uses 2k - 1 for its front and 2k for its
        // back.
        form->PaintNotes(surface, rt::CInt(c.index * 2 + c.side - 1), 1);
        ASSERT_EQ(surface.pictures.size(), 2u);
        for (const auto& pic : surface.pictures)
            EXPECT_EQ(pic.picture.pixelColor(4, 4), cellColour(c.index - 1, c.side));
    }
}

TEST_F(Drawing, ColumnIsCentredOnWholeUnits) {
    form->RowsPerPage = 1;
    const struct {
        float surfaceWidth, x;
    } cases[] = {{115.5f, 23}, {114.5f, 22}, {25, -22}}; // 45.5, 44.5 and -45 left over
    for (const auto& c : cases) {
        SCOPED_TRACE(c.surfaceWidth);
        RecordingSurface surface{c.surfaceWidth, 287.2f};
        form->NoteIndex = 1;
        form->PaintNotes(surface, 1, 1);
        ASSERT_FALSE(surface.lines.empty());
        EXPECT_EQ(surface.lines[0].x1, c.x);
        ASSERT_FALSE(surface.pictures.empty());
        EXPECT_EQ(surface.pictures[0].x, c.x + 1);
    }
}

TEST_F(Drawing, NoRowsLeaveOnlyTheFrameOfCutLines) {
    form->NoteIndex = 1;
    form->RowsPerPage = 0;
    form->PaintNotes(paper, 1, 1);
    // With no rows, only the 30 mm overhang is left below the top line: 5 + 30 = 35.
    ASSERT_EQ(paper.lines.size(), 3u);
    expectLine(paper.lines[0], 66, 5, 66, 35);
    expectLine(paper.lines[1], 138, 5, 138, 35);
    expectLine(paper.lines[2], 36, 15, 166, 15);
    EXPECT_TRUE(paper.pictures.empty());

    RecordingSurface coins{201.5f, 287.2f};
    form->NoteIndex = 0;
    form->PaintCoins(coins, 0, 1);
    ASSERT_EQ(coins.lines.size(), 3u);
    expectLine(coins.lines[0], 10, 5, 10, 25);
    expectLine(coins.lines[1], 189.9f, 5, 189.9f, 25);
    expectLine(coins.lines[2], 0, 15, 200.9f, 15);
    EXPECT_TRUE(coins.pictures.empty());
}

TEST_F(Drawing, NegativeRowsDrawNoItemsAndNoCoinLines) {
    form->RowsPerPage = -1;
    form->NoteIndex = 1;
    form->PaintNotes(paper, 1, 1);
    // With -1 rows the notes still draw their top cut line, while the coins drop theirs and keep
    // only the two verticals.
    ASSERT_EQ(paper.lines.size(), 3u);
    // The vertical line ends at 5 - 36.4 + 30, above where it starts.
    expectLine(paper.lines[0], 66, 5, 66, 5 - 36.4f + 30);
    EXPECT_TRUE(paper.pictures.empty());

    RecordingSurface coins{201.5f, 287.2f};
    form->NoteIndex = 0;
    form->PaintCoins(coins, 0, 1);
    ASSERT_EQ(coins.lines.size(), 2u);
    expectLine(coins.lines[0], 10, 5, 10, 5 - 27 + 20);
    EXPECT_TRUE(coins.pictures.empty());
    EXPECT_TRUE(reports.empty());
}

TEST_F(Drawing, ScaleZeroLeavesTheFixedPartsAroundTheMiddle) {
    form->NoteIndex = 1;
    form->RowsPerPage = 7;
    form->PaintNotes(paper, 1, 0);
    // At scale 0 every item shrinks to nothing, but the 1 mm gaps and the 30 mm overhangs stay,
    // grouped around the rounded middle.
    ASSERT_EQ(paper.lines.size(), 10u);
    // 201.5 counts as 202: the middle is 101.
    expectLine(paper.lines[0], 101, 5, 101, 35);
    expectLine(paper.lines[1], 103, 5, 103, 35);
    for (size_t i = 2; i < paper.lines.size(); ++i)
        expectLine(paper.lines[i], 71, i == 2 ? 15 : 16, 131, i == 2 ? 15 : 16);
    ASSERT_EQ(paper.pictures.size(), 7u);
    for (const auto& pic : paper.pictures) {
        EXPECT_EQ(pic.x, 102);
        EXPECT_NEAR(pic.y, 16, Tol);
        EXPECT_EQ(pic.width, 0);
        EXPECT_EQ(pic.height, 0);
    }
}

// Before any currency is loaded the page shows its cut lines and empty places, unreported.
TEST_F(Drawing, WithoutASheetOnlyTheCutLinesShow) {
    // A null picture in the clip stands for no currency loaded yet.
    form->clpPics.setPicture(QImage());
    form->NoteIndex = 1;
    form->RowsPerPage = 3;
    form->PaintNotes(paper, 1, 1);
    EXPECT_EQ(paper.lines.size(), 6u);
    for (const auto& pic : paper.pictures)
        EXPECT_TRUE(pic.picture.isNull());
    EXPECT_TRUE(reports.empty());
}

TEST_F(Drawing, ASideWithoutCoinStripIsReportedByPaintCoins) {
    form->NoteIndex = 0;
    form->NoteSide = 2;
    form->RowsPerPage = 1;
    form->PaintCoins(paper, 0, 1);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].procedure, "PaintCoins");
    // This is the error number that PaintCoins is expected to report for a side that has no strip.
    EXPECT_EQ(reports[0].error.number, 340);
}

TEST_F(Drawing, ACoordinateOutOfRangeIsAnOverflow) {
    form->NoteIndex = 1;
    form->RowsPerPage = 1;
    // A huge scale pushes the coordinates past what the drawing can hold, so PaintNotes reports an
    // overflow at the expected line label.
    form->PaintNotes(paper, 1, 1e38f);
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports[0].procedure, "PaintNotes");
    EXPECT_EQ(reports[0].error.number, rt::err::Overflow);
    EXPECT_EQ(reports[0].error.line, 50020);
}

} // namespace
