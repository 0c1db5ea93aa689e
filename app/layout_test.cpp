/*
 * Tests the window layout in two layers: the pure arithmetic of the layout namespace, checked
 * against worked numbers, and the real window driven through show, resize, minimise, option clicks
 * and list selections. The Window fixture installs a recording printer before it builds the form,
 * then loads the sheet picture and sets NoteIndex and ScaleFactor before sizing to 800x600, so
 * each test starts from the unshown design state. CountingWindow counts RepaintPreview calls, so
 * tests can assert exactly how many repaints a step causes. expectLaidOutFor recomputes every
 * expected rectangle from the window size and compares it with the widgets.
 */
#include "app/frmLorvex_layout.h"
#include "app/testing/frmLorvexTesting.h"

#include "platform/forms/Printer.h"
#include "platform/forms/testing/RecordingSurface.h"
#include "platform/runtime/Numbers.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/runtime/Trap.h"
#include "platform/runtime/testing/ScriptedReporter.h"

#include "platform/forms/testing/TestApp.h"
#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>

#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

// The variable exists only so the environment is registered during static initialisation; gtest
// takes ownership of the object.
const auto* const g_env =
    ::testing::AddGlobalTestEnvironment(new forms::testing::TestAppEnvironment);

TEST(LayoutArithmetic, ExampleWindowOf800By600WithFortyPixelButtons) {
    // The strip width is 1.15 times the button size (40 gives 46, 38 gives 43.7), its left edge is
    // the window width minus that (800 - 46 = 754), and its height is the window height plus 6.
    const layout::Box strip = layout::toolStrip(800, 600, 40);
    EXPECT_DOUBLE_EQ(strip.left, 754);
    EXPECT_DOUBLE_EQ(strip.top, 0);
    EXPECT_DOUBLE_EQ(strip.width, 46);
    EXPECT_DOUBLE_EQ(strip.height, 606);

    const int16_t buttons[] = {0, 2, 3, 10, 11, 12};
    // Indices 2 and 3, and 10, 11 and 12, sit exactly one button height apart, so the tops move
    // with the button size; button 0 stays at 3 either way.
    const double tops[] = {3, 110, 150, 303, 343, 383};
    const double designTops[] = {3, 106, 144, 288, 326, 364}; // 38-pixel buttons
    for (int i = 0; i < 6; ++i) {
        EXPECT_DOUBLE_EQ(layout::toolButtonTop(buttons[i], 40), tops[i]) << buttons[i];
        EXPECT_DOUBLE_EQ(layout::toolButtonTop(buttons[i], 38), designTops[i]) << buttons[i];
    }

    // The page box is 5% of the width in from the left (40), 2% of the height down (12), 65% of
    // the height wide (390), and that width times the ratio high (390 x 1.5 = 585).
    const layout::Box page = layout::page(800, 600, 1.5f);
    EXPECT_DOUBLE_EQ(page.left, 40);
    EXPECT_DOUBLE_EQ(page.top, 12);
    EXPECT_DOUBLE_EQ(page.width, 390);
    EXPECT_DOUBLE_EQ(page.height, 585);
    const QRect pagePixels = layout::toPixels(page);
    EXPECT_EQ(pagePixels, QRect(40, 12, 390, 585));
    EXPECT_EQ(pagePixels.translated(10, 10), QRect(50, 22, 390, 585)); // the shadow

    // The frame sits 1.15 page widths right of the page's left edge, 40 + 1.15 x 390 = 488.5,
    // level with the page top.
    const QPointF frame = layout::selectionFrame(pagePixels);
    EXPECT_DOUBLE_EQ(frame.x(), 488.5);
    EXPECT_DOUBLE_EQ(frame.y(), 12);
}

TEST(LayoutArithmetic, WholePixelsRoundHalvesToEven) {
    // Halves go to the even neighbour, so 488.5 becomes 488 and 12.5 becomes 12, while 489.5
    // becomes 490 and -1.5 becomes -2; other values round to the nearest integer.
    EXPECT_EQ(layout::toPixels({488.5, 12.5, 43.7, 549.87}), QRect(488, 12, 44, 550));
    EXPECT_EQ(layout::toPixels({489.5, 13.5, -0.5, -1.5}), QRect(490, 14, 0, -2));
}

TEST(LayoutArithmetic, LandscapePageIsWiderThanHighAndFollowsTheHeightOnly) {
    // With a 2000x400 window the width is still 0.65 x 400 = 260 and the height is 260 x 0.7 =
    // 182; the window width only sets the left edge, 100. EXPECT_NEAR is used because 0.7f is not
    // exact.
    const layout::Box page = layout::page(2000, 400, 0.7f);
    EXPECT_DOUBLE_EQ(page.left, 100);
    EXPECT_DOUBLE_EQ(page.width, 260);
    EXPECT_NEAR(page.height, 182, 1e-4);
}

TEST(LayoutArithmetic, SheetRatioOfPrintableAreaPlusMargins) {
    // The margins are added to each side: (287.2 + 5 + 6) / (201.5 + 5 + 5). A zero width with
    // zero side margins makes the divisor zero, which must raise DivisionByZero rather than give
    // an infinite ratio.
    EXPECT_FLOAT_EQ(layout::sheetRatio(201.5, 287.2, 5, 5, 5, 6), 298.2f / 211.5f);
    try {
        layout::sheetRatio(0, 287.2, 0, 0, 5, 6);
        FAIL() << "no error";
    } catch (const rt::RuntimeError& e) {
        EXPECT_EQ(e.number(), rt::err::DivisionByZero);
    }
}

TEST(LayoutArithmetic, TilesCoverTheScreenIncludingABoundOnATilePosition) {
    const std::vector<QPoint> expected = {{0, 0},   {400, 0},   {800, 0},
                                          {0, 400}, {400, 400}, {800, 400}};
    // A tile starting exactly on the screen edge (x = 800) is still counted, but one starting past
    // it (y = 800 > 600) is not. That gives 2 tiles for 799x399, 5 x 3 tiles for 1920x1080, and
    // none for a zero tile width.
    EXPECT_EQ(layout::backgroundTiles(800, 600, 400, 400), expected);
    EXPECT_EQ(layout::backgroundTiles(799, 399, 400, 400).size(), 2u);
    EXPECT_EQ(layout::backgroundTiles(1920, 1080, 400, 400).size(), 5u * 3u);
    EXPECT_TRUE(layout::backgroundTiles(800, 600, 0, 400).empty());
}

// The real window on an A4 printer with 5/5/5/6 mm margins, counting the preview's repaints.
class CountingWindow : public frmLorvexTesting {
public:
    int repaints = 0;
    void RepaintPreview() override {
        ++repaints;
        frmLorvexTesting::RepaintPreview();
    }
};

struct Window : ::testing::Test {
    std::unique_ptr<CountingWindow> form;
    rt::testing::NoReports reporter;

    // The printer must be in place before the form is constructed so the form is built against it;
    // the form is then sized only after NoteIndex and ScaleFactor are set.
    void SetUp() override {
        forms::setPrinter(std::make_unique<forms::testing::RecordingPrinter>());
        form = std::make_unique<CountingWindow>();
        QImage sheet(QStringLiteral(LORVEX_ARTWORK_DIR "/sheet_Lorvex1.jpg"));
        ASSERT_FALSE(sheet.isNull());
        form->clpPics.setPicture(sheet);
        form->SizeNotes();
        form->NoteIndex = 1;
        form->ScaleFactor();
        form->resize(800, 600);
    }
    void TearDown() override {
        // The form is destroyed while its printer is still installed.
        form.reset();
        forms::setPrinter(nullptr);
    }

    // At 800x600: stripLeft = CLng(756.3) = 756, so buttons start at 760. The page is (40, 12,
    // 390, CLng(549.87) = 550), and the frame x is CLng(488.5) = 488.
    void expectLaidOutFor(int width, int height) {
        ASSERT_EQ(form->size(), QSize(width, height));
        // 38-pixel buttons: the strip is 43.7 wide.
        const int stripLeft = rt::CLng(width - 43.7);
        EXPECT_EQ(form->lblToolbar->geometry(), QRect(stripLeft, 0, 44, height + 6));
        const int16_t buttons[] = {0, 2, 3, 10, 11, 12};
        const int tops[] = {3, 106, 144, 288, 326, 364};
        for (int i = 0; i < 6; ++i) {
            EXPECT_EQ(form->PicBut(buttons[i]).geometry(), QRect(stripLeft + 4, tops[i], 38, 38));
            EXPECT_TRUE(form->PicBut(buttons[i]).isVisible());
        }
        const float r = rt::CSng((287.2f + 5 + 6) / (201.5f + 5.0 + 5));
        const QRect page(rt::CLng(0.05 * width), rt::CLng(0.02 * height), rt::CLng(0.65 * height),
                         rt::CLng(0.65 * height * r));
        EXPECT_EQ(form->Bild->geometry(), page);
        EXPECT_EQ(form->shpBlatt(0).geometry(), page.translated(10, 10));
        EXPECT_EQ(form->Frame1->pos(),
                  QPoint(rt::CLng(page.left() + 1.15 * page.width()), page.top()));
        // PreviewScale is the page's pixel height per millimetre of the 287.2 mm sheet height.
        EXPECT_FLOAT_EQ(form->PreviewScale, rt::CSng(page.height() / double(287.2f)));
        EXPECT_TRUE(form->lblToolbar->isVisible());
        EXPECT_TRUE(form->Frame1->isVisible());
        EXPECT_TRUE(form->Bild->isVisible());
    }
};

// Construction, the picture load and the first resize must leave no option selected, the toolbar
// hidden and no repaint done.
TEST_F(Window, DesignStateBeforeTheFirstLayout) {
    EXPECT_EQ(form->optIndex.Count(), 11);
    for (int k = 0; k <= 10; ++k)
        EXPECT_FALSE(form->optIndex(k).Value()) << k;
    EXPECT_EQ(form->optIndex(10).text(), "1000");
    EXPECT_FALSE(form->lblToolbar->isVisibleTo(form.get()));
    EXPECT_FALSE(form->Frame1->isVisibleTo(form.get()));
    EXPECT_FALSE(form->PicBut(0).isVisibleTo(form.get()));
    EXPECT_FALSE(form->imgHG->isVisibleTo(form.get()));
    EXPECT_FALSE(form->lstFiles->isVisibleTo(form.get()));
    EXPECT_EQ(form->PicBut(11).toolTip(), "English");
    EXPECT_EQ(form->PicBut(12).toolTip(), QString::fromUtf8("Español"));
    EXPECT_EQ(form->PicBut(0).size(), QSize(38, 38));
    for (int16_t i : {0, 2, 3, 10, 11, 12}) {
        EXPECT_FALSE(form->PicBut(i).icon().isNull()) << i;
        EXPECT_TRUE(form->PicBut(i).text().isEmpty()) << i;
    }
    EXPECT_TRUE(form->windowIcon().availableSizes().contains(QSize(32, 32)));
    // A fresh form that was never resized keeps the geometry it was designed with.
    EXPECT_EQ(frmLorvexTesting().geometry(),
              QRect(88, 69, 725, 588)); // the client area as designed
    EXPECT_EQ(form->txtCopy->Text(), "1");
    EXPECT_EQ(form->cmbAuswahl->ListIndex(), -1);
    EXPECT_EQ(form->imgHG->size(), QSize(400, 400));
    EXPECT_EQ(form->repaints, 0);
    // The tab order as designed, over the controls that take the focus.
    const QList<QWidget*> order = {&form->PicBut(0),   &form->PicBut(2),   &form->PicBut(3),
                                   &form->PicBut(10),  &form->PicBut(11),  &form->PicBut(12),
                                   form->txtCopy,      &form->optIndex(9), &form->optIndex(8),
                                   &form->optIndex(7), &form->optIndex(6), &form->optIndex(5),
                                   &form->optIndex(4), &form->optIndex(3), &form->optIndex(10),
                                   &form->optIndex(2), &form->optIndex(1), form->cmbSide,
                                   form->cmbAuswahl,   form->lstFiles,     &form->optIndex(0)};
    QList<QWidget*> chain;
    // Walks the focus chain from the first button, keeping only widgets that take tab focus, until
    // as many are collected as expected; optIndex(10) sits between 3 and 2.
    for (QWidget* w = order[0]; chain.size() < order.size(); w = w->nextInFocusChain())
        if (w->focusPolicy() & Qt::TabFocus)
            chain << w;
    EXPECT_EQ(chain, order);
    EXPECT_EQ(form->Label3->buddy(), form->txtCopy);
}

TEST_F(Window, FirstLayoutPlacesEverythingSelectsValueOneAndPaintsTwice) {
    // Showing the window does the first layout, selects option 1 and repaints twice.
    form->show();
    expectLaidOutFor(800, 600);
    EXPECT_TRUE(form->optIndex(1).Value());
    EXPECT_EQ(form->NoteIndex, 1);
    EXPECT_EQ(form->repaints, 2);
    EXPECT_EQ(form->RowsPerPage, 7.0f);
    // The page shows notes: grey-white paper with coloured pictures in the column.
    const QImage& page = form->Bild->image();
    const int x = rt::CLng(page.width() / 2.0);
    // The point is given in millimetres from the sheet top and converted with PreviewScale; it
    // must land on a picture, not plain white paper.
    const int y = rt::CLng(form->PreviewScale * (5 + 11 + 36.4 / 2));
    EXPECT_NE(page.pixelColor(x, y), QColor(Qt::white));
    EXPECT_TRUE(reporter.reports.empty());
}

TEST_F(Window, BackgroundIsTiledOverTheScreen) {
    form->show();
    const QImage& bg = form->background();
    const QSize screen = form->screen()->geometry().size();
    ASSERT_GE(bg.width(), screen.width());
    ASSERT_GE(bg.height(), screen.height());
    const QImage& tile = form->imgHG->Picture();
    // Tiles are 400 apart. Sample points that fall outside the background are skipped, because the
    // background need only be as large as the screen.
    for (const QPoint at : {QPoint(0, 0), QPoint(400, 0), QPoint(0, 400), QPoint(400, 400)})
        for (const QPoint in : {QPoint(3, 5), QPoint(399, 399), QPoint(200, 17)}) {
            const QPoint p = at + in;
            if (p.x() < bg.width() && p.y() < bg.height()) {
                EXPECT_EQ(bg.pixel(p), tile.pixel(in)) << p.x() << "," << p.y();
            }
        }
}

TEST_F(Window, ResizingLaysOutAgainAndMinimisingChangesNothing) {
    form->show();
    ASSERT_EQ(form->repaints, 2);
    // A resize lays out again and repaints once; the option is already selected, so it does not
    // cause a second paint.
    form->resize(1000, 700);
    expectLaidOutFor(1000, 700);
    EXPECT_EQ(form->repaints, 3); // the option stays selected: no second paint

    const QRect page = form->Bild->geometry();
    const float scale = form->PreviewScale;
    // Minimising must leave the page, the scale and the repaint count untouched, and restoring
    // lays out and repaints again.
    form->setWindowState(Qt::WindowMinimized);
    EXPECT_EQ(form->repaints, 3);
    EXPECT_EQ(form->Bild->geometry(), page);
    EXPECT_EQ(form->PreviewScale, scale);

    form->setWindowState(Qt::WindowNoState);
    EXPECT_EQ(form->repaints, 4);
    expectLaidOutFor(1000, 700);

    // Maximising changes state and size together: the layout follows the new size.
    form->setWindowState(Qt::WindowMaximized);
    // Lets the size change that comes with maximising arrive before the layout is checked.
    QApplication::processEvents();
    EXPECT_NE(form->size(), QSize(1000, 700));
    expectLaidOutFor(form->width(), form->height());
    EXPECT_TRUE(reporter.reports.empty());
}

TEST_F(Window, OptionsSelectTheItemAndSideListTheSide) {
    form->show();
    // A click selects the entry and repaints once; setting the value directly has the same effect
    // with no click.
    form->optIndex(0).click();
    EXPECT_EQ(form->NoteIndex, 0);
    EXPECT_EQ(form->RowsPerPage, 9.0f); // 287.2 - 5 - 6 - 10 mm: 9 strips of 27
    EXPECT_EQ(form->repaints, 3);

    form->optIndex(10).setValue(true);
    EXPECT_EQ(form->NoteIndex, 10);
    EXPECT_EQ(form->RowsPerPage, 5.0f);
    EXPECT_EQ(form->repaints, 4);

    // Adding items does not repaint; only the selection does.
    form->cmbSide->AddItem("Vorderseite");
    form->cmbSide->AddItem("Rueckseite");
    form->cmbSide->setListIndex(1);
    EXPECT_EQ(form->NoteSide, 1);
    EXPECT_EQ(form->repaints, 5);
    EXPECT_TRUE(reporter.reports.empty());
}

// An entry whose plug-in is gone: the load is reported, the page is redrawn all the same.
TEST_F(Window, SelectingACurrencyWhosePluginIsGoneReportsAndRepaints) {
    form->show();
    form->cmbAuswahl->AddItem("Lorvex");
    EXPECT_EQ(form->repaints, 2);
    // The reporter is created after the window is shown, so it collects only what the selection
    // reports.
    rt::testing::ScriptedReporter scripted;
    form->cmbAuswahl->setListIndex(0);
    std::vector<QString> reported;
    for (const auto& r : scripted.reports)
        reported.push_back(r.module + "." + r.procedure + " " + QString::number(r.error.number));
    EXPECT_EQ(reported, std::vector<QString>{"frmLorvex.CreatePicture 429"});
    // The failed load is reported once, and the page is still redrawn.
    EXPECT_EQ(form->repaints, 3);
}

// Saves what the window shows, for looking at it: to the file LORVEX_SCREENSHOT names, else into
// the build folder. What is saved reads back as the whole window.
TEST_F(Window, Screenshot) {
    QString file = qEnvironmentVariable("LORVEX_SCREENSHOT");
    if (file.isEmpty())
        file = QStringLiteral(LORVEX_LAYOUT_SHOT);
    form->show();
    QApplication::processEvents();
    const QPixmap shot = form->grab();
    ASSERT_TRUE(shot.save(file));
    const QImage saved(file);
    EXPECT_EQ(saved.size(), shot.size());
    // The saved file must match the grab in pixels, which is the window's logical size times the
    // device pixel ratio.
    EXPECT_EQ(saved.size(), form->size() * shot.devicePixelRatio());
}

} // namespace
