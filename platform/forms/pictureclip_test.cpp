// The picture clip hands out the cells of its grid, counted row by row.
#include "platform/forms/PictureClip.h"
#include "platform/runtime/RuntimeError.h"

#include <QPainter>
#include <gtest/gtest.h>

namespace {

// A 900 x 2320 sheet of 10 rows x 2 columns whose cell k is filled with a colour of its own.
QRgb cellColour(int k) {
    // Each k from 0 to 19 gets its own red channel (10k), so no two cells share a colour; k = 3
    // gives qRgb(30, 225, 111).
    return qRgb(10 * k, 255 - 10 * k, (k * 37) % 256);
}
// Cell k sits in column k % 2 and row k / 2, each 450 x 232; k = 5 starts at x 450, y 464.
QImage testSheet() {
    QImage sheet(900, 2320, QImage::Format_RGB32);
    QPainter p(&sheet);
    for (int k = 0; k < 20; ++k)
        p.fillRect(k % 2 * 450, k / 2 * 232, 450, 232, QColor(cellColour(k)));
    return sheet;
}

// The test fails if f returns normally; a RuntimeError must carry InvalidPropertyValue.
void expectError380(const std::function<void()>& f, const char* what) {
    try {
        f();
        ADD_FAILURE() << what << " accepted";
    } catch (const rt::RuntimeError& e) {
        EXPECT_EQ(e.number(), rt::err::InvalidPropertyValue) << what;
    }
}

TEST(PictureClip, HandsOutEveryCellOfTheSheet) {
    forms::PictureClip clip(10, 2);
    clip.setPicture(testSheet());
    for (int k = 0; k < 20; ++k) {
        const QImage cell = clip.GraphicCell(k);
        ASSERT_EQ(cell.size(), QSize(450, 232)) << k;
        // The four corners and the centre are sampled, so a cell off by one pixel would pick up a
        // neighbour's colour.
        for (const QPoint corner :
             {QPoint(0, 0), QPoint(449, 0), QPoint(0, 231), QPoint(449, 231), QPoint(225, 116)})
            EXPECT_EQ(cell.pixel(corner), cellColour(k)) << "cell " << k;
    }
}

TEST(PictureClip, KeepsThePictureUntilTheNextAssignment) {
    forms::PictureClip clip(10, 2);
    QImage sheet = testSheet();
    clip.setPicture(sheet);
    sheet.fill(Qt::black); // the caller's copy changes, the clip's does not
    EXPECT_EQ(clip.GraphicCell(5).pixel(10, 10), cellColour(5));

    QImage other(900, 2320, QImage::Format_RGB32);
    other.fill(Qt::white);
    clip.setPicture(other);
    EXPECT_EQ(clip.GraphicCell(5).pixel(10, 10), qRgb(255, 255, 255));
}

TEST(PictureClip, CellsOutsideTheGridAreRefusedAndAClipWithoutPictureGivesEmptyCells) {
    forms::PictureClip clip(10, 2);
    // Without a picture an in-range cell is a null image, yet an index outside the grid is still
    // refused.
    EXPECT_TRUE(clip.GraphicCell(0).isNull());
    expectError380([&] { clip.GraphicCell(20); }, "cell 20 of no picture");
    clip.setPicture(testSheet());
    expectError380([&] { clip.GraphicCell(-1); }, "cell -1");
    expectError380([&] { clip.GraphicCell(20); }, "cell 20");
    expectError380([&] { clip.setRows(0); }, "0 rows");
    expectError380([&] { clip.setCols(-1); }, "-1 columns");
    // The refused setters leave the grid at 10 x 2.
    EXPECT_EQ(clip.Rows(), 10);
    EXPECT_EQ(clip.Cols(), 2);
    clip.setCols(3);
    // Three columns make cells 900 / 3 = 300 wide and number them 0 to 29.
    EXPECT_EQ(clip.GraphicCell(29).size(), QSize(300, 232));
}

} // namespace
