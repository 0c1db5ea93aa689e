// The preview picture box keeps what is drawn on it across exposes, until Cls.
#include "platform/forms/PictureBox.h"
#include "platform/forms/testing/TestApp.h"
#include "platform/runtime/RuntimeError.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

namespace {

// qRgb sets full alpha, which matches the pixels of an RGB32 grab.
const QRgb White = qRgb(255, 255, 255);
const QRgb Black = qRgb(0, 0, 0);

class PictureBoxTest : public ::testing::Test {
protected:
    void SetUp() override {
        box.resize(200, 100);
        // The box is shown and events are processed, so it is on screen before a test draws on it.
        box.show();
        QCoreApplication::processEvents();
    }
    // What the box shows on the screen, painted by the box itself.
    QImage shown() {
        // Pending paints are flushed first, so the grab includes the latest drawing.
        QCoreApplication::processEvents();
        return box.grab().toImage().convertToFormat(QImage::Format_RGB32);
    }
    QApplication& app = forms::testing::testApp();
    forms::PictureBox box;
};

TEST_F(PictureBoxTest, StartsWhiteWithLightGreyDrawingColourAndMeasuresItsInside) {
    EXPECT_EQ(box.BackColor(), QColor(Qt::white));
    EXPECT_EQ(box.ForeColor(), QColor(192, 192, 192));
    // The scale starts equal to the pixel size and follows resizes.
    EXPECT_EQ(box.ScaleWidth(), 200.0f);
    EXPECT_EQ(box.ScaleHeight(), 100.0f);
    const QImage image = shown();
    EXPECT_EQ(image.pixel(0, 0), White);
    EXPECT_EQ(image.pixel(199, 99), White);
    box.resize(321, 123);
    EXPECT_EQ(box.ScaleWidth(), 321.0f);
    EXPECT_EQ(box.ScaleHeight(), 123.0f);
}

TEST_F(PictureBoxTest, KeepsItsDrawingAcrossAnExposeUntilCls) {
    QImage picture(2, 2, QImage::Format_RGB32);
    picture.setPixel(0, 0, qRgb(255, 0, 0));
    picture.setPixel(1, 0, qRgb(0, 255, 0));
    picture.setPixel(0, 1, qRgb(0, 0, 255));
    picture.setPixel(1, 1, qRgb(255, 255, 0));
    box.Line(10, 5, 190, 5, QColor(Qt::black)); // the colour passed, not the drawing colour
    box.PaintPicture(picture, 100, 20, 80, 60);

    // Hiding and showing forces an expose, so the drawing must come from what the box kept.
    box.hide();
    QCoreApplication::processEvents();
    box.show();
    box.update();
    const QImage image = shown();
    EXPECT_EQ(image.pixel(100, 5), Black);
    EXPECT_EQ(image.pixel(100, 4), White) << "a line is one pixel wide";
    EXPECT_EQ(image.pixel(100, 6), White);
    // The picture is stretched whole over its rectangle.
    EXPECT_EQ(image.pixel(115, 30), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(165, 30), qRgb(0, 255, 0));
    EXPECT_EQ(image.pixel(115, 70), qRgb(0, 0, 255));
    EXPECT_EQ(image.pixel(165, 70), qRgb(255, 255, 0));
    // Columns 99 and 181 lie just outside the picture's 100..179 span.
    EXPECT_EQ(image.pixel(99, 50), White);
    EXPECT_EQ(image.pixel(181, 50), White);
    // What is on screen must match the box's own kept image.
    EXPECT_EQ(image, box.image());

    box.Cls();
    const QImage cleared = shown();
    for (int y = 0; y < cleared.height(); ++y)
        for (int x = 0; x < cleared.width(); ++x)
            ASSERT_EQ(cleared.pixel(x, y), White) << x << "," << y;
}

TEST_F(PictureBoxTest, LinesAreCrispWithoutSmoothing) {
    box.Line(0.0f, 0.0f, 150.0f, 70.3f, QColor(Qt::black));
    const QImage image = shown();
    int drawn = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb c = image.pixel(x, y);
            // A pixel that is neither white nor black would mean antialiasing blended it.
            ASSERT_TRUE(c == White || c == Black) << "blended pixel at " << x << "," << y;
            drawn += c == Black;
        }
    // A line that is 150 pixels wide and 70 high covers about one pixel per column, 151 in all.
    // The range allows for how the ends are counted.
    EXPECT_GE(drawn, 150);
    EXPECT_LE(drawn, 152);
}

TEST_F(PictureBoxTest, ResizingKeepsWhatFits) {
    box.Line(2, 2, 40, 2, QColor(Qt::black));
    box.Line(2, 90, 190, 90, QColor(Qt::black));
    // Shrinking to 100x50 cuts off the line at y 90; growing back does not bring it back.
    box.resize(100, 50);
    QCoreApplication::processEvents();
    box.resize(200, 100);
    const QImage image = shown();
    EXPECT_EQ(image.pixel(20, 2), Black);
    EXPECT_EQ(image.pixel(20, 90), White) << "what was cut off is gone";
    EXPECT_EQ(image.pixel(150, 90), White);
}

TEST_F(PictureBoxTest, CoordinatesBeyondThePixelRangeOverflow) {
    try {
        // 3e9 is beyond the int range of pixel coordinates, so the call must raise Overflow.
        box.Line(0, 0, 3e9f, 0, QColor(Qt::black));
        ADD_FAILURE() << "accepted";
    } catch (const rt::RuntimeError& e) {
        EXPECT_EQ(e.number(), rt::err::Overflow);
    }
}

} // namespace
