// The dialog's form: its controls, their texts and the layout ArrangeFrames gives it.
#include "errreport/ErrPtnr.h"
#include "errreport/testing/ErrPtnrTesting.h"

#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionButton>
#include <gtest/gtest.h>

namespace {

constexpr int TwipsPerPixel = 15;

class FormTest : public ::testing::Test {
protected:
    void SetUp() override { errtest::app(); }
    ErrPtnr& dialog = errtest::dialog();
};

TEST_F(FormTest, ArrangeFramesStacksTheFramesAndFitsTheClientArea) {
    // Whatever was hidden before comes back.
    dialog.framFehler->hide();
    dialog.cmdProtocol(1).hide();
    dialog.cmdContinue(3).hide();
    ErrPtnrTesting::ArrangeFrames(dialog);

    const QGroupBox* frames[] = {dialog.framComment, dialog.framFehler, dialog.framProgInfo,
                                 dialog.framProtocol, dialog.framContinue};
    const int tops[] = {0, 975, 2670, 3285, 4140};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(frames[i]->y() * TwipsPerPixel, tops[i]) << i;
        EXPECT_EQ(frames[i]->x(), 0) << i;
        EXPECT_EQ(frames[i]->width() * TwipsPerPixel, 7215) << i;
        EXPECT_FALSE(frames[i]->isHidden()) << i;
    }
    EXPECT_EQ(dialog.width() * TwipsPerPixel, 7215);
    EXPECT_EQ(dialog.height() * TwipsPerPixel, 4995);
    EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize()) << "the border is fixed";

    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(dialog.cmdProtocol(i).isHidden()) << i;
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(dialog.cmdContinue(i).isHidden()) << i;

    const QRect screen = dialog.screen()->geometry();
    const QRect outer = dialog.frameGeometry();
    EXPECT_LE(std::abs((outer.left() - screen.left()) - (screen.right() - outer.right())), 1);
    EXPECT_LE(std::abs((outer.top() - screen.top()) - (screen.bottom() - outer.bottom())), 1);
    EXPECT_EQ(dialog.lblComment->text().size(), 193);
    EXPECT_TRUE(dialog.lblComment->text().startsWith(
        QStringLiteral("There is a problem. Please contact the author if this problem appears "
                       "again.\r\nEs liegt ein Problem vor,")));
}

TEST_F(FormTest, ButtonsCaptionsPositionsAndTabOrder) {
    const char* protocol[] = {"&Drucken/Print", "&Speichern/Save", "&EMail"};
    const char* cont[] = {"Wieder&holen Retry", "&Ignorieren   Ignore", "&Abbrechen Cancel",
                          "&Beenden       End"};
    const int lefts[] = {240, 2040, 3840, 5640};
    std::vector<QPushButton*> all;
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(dialog.cmdProtocol(i).text(), QString::fromUtf8(protocol[i]));
        EXPECT_EQ(dialog.cmdProtocol(i).parentWidget(), dialog.framProtocol);
        all.push_back(&dialog.cmdProtocol(i));
    }
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(dialog.cmdContinue(i).text(), QString::fromUtf8(cont[i]));
        EXPECT_EQ(dialog.cmdContinue(i).parentWidget(), dialog.framContinue);
        all.push_back(&dialog.cmdContinue(i));
    }
    for (std::size_t i = 0; i < all.size(); ++i) {
        const int index = static_cast<int>(i < 3 ? i : i - 3);
        EXPECT_EQ(all[i]->geometry(), QRect(lefts[index] / TwipsPerPixel, 240 / TwipsPerPixel,
                                            1335 / TwipsPerPixel, 495 / TwipsPerPixel))
            << i;
        EXPECT_FALSE(all[i]->autoDefault()) << i;
        EXPECT_FALSE(all[i]->isDefault()) << i;
    }
    // Tab runs through the seven buttons only, protocol buttons first, and wraps around.
    QWidget* w = all.front();
    for (std::size_t step = 1; step <= all.size(); ++step) {
        do
            w = w->nextInFocusChain();
        while (!(w->focusPolicy() & Qt::TabFocus) || !w->isEnabled());
        EXPECT_EQ(w, all[step % all.size()]) << step;
    }
}

TEST_F(FormTest, LabelsAndFrames) {
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Fehler / Error! "));
    EXPECT_EQ(dialog.framComment->title(), QString());
    EXPECT_EQ(dialog.framFehler->title(),
              QStringLiteral("Fehlerbeschreibung / error description:"));
    EXPECT_EQ(dialog.framProgInfo->title(), QStringLiteral("Programm-Info:"));
    EXPECT_EQ(dialog.framProtocol->title(),
              QStringLiteral("Fehlerprotokoll ... / error protocoll..."));
    EXPECT_EQ(dialog.framContinue->title(),
              QStringLiteral("Weiterer Programmablauf... / Continue..."));

    const char* titles[] = {
        "Fehler-Nr / error :", "Modul:", "Prozedur / procedure:", "Zeile / Line:"};
    const int tops[] = {240, 960, 1200, 1440};
    for (int i = 0; i < 4; ++i) {
        const QLabel& title = dialog.lblErrTitel(i);
        EXPECT_EQ(title.text(), QString::fromUtf8(titles[i]));
        EXPECT_TRUE(title.font().italic()) << i;
        EXPECT_DOUBLE_EQ(title.font().pointSizeF(), 8.25) << i;
        EXPECT_EQ(title.geometry(), QRect(8, tops[i] / TwipsPerPixel, 120, 17)) << i;
        EXPECT_EQ(dialog.lblError(i).x() * TwipsPerPixel, 1920) << i;
        EXPECT_EQ(dialog.lblError(i).y(), title.y()) << i;
        EXPECT_FALSE(dialog.lblError(i).font().italic()) << i;
    }
    EXPECT_TRUE(dialog.lblError(0).wordWrap());
    EXPECT_EQ(dialog.lblError(0).size(), QSize(5205 / TwipsPerPixel, 675 / TwipsPerPixel));
    EXPECT_TRUE(dialog.lblProgInfo->alignment() & Qt::AlignHCenter);
    EXPECT_EQ(dialog.lblProgInfo->geometry(), QRect(2, 16, 474, 13));
}

TEST_F(FormTest, CaptionsAndCommentFitTheirBoxes) {
    ErrPtnrTesting::ArrangeFrames(dialog);
    for (QPushButton* button : dialog.findChildren<QPushButton*>()) {
        QStyleOptionButton option;
        option.initFrom(button);
        const QRect room =
            button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
        EXPECT_LE(button->fontMetrics().horizontalAdvance(button->text().remove(QLatin1Char('&'))),
                  room.width())
            << button->text().toStdString();
    }
    const QLabel& comment = *dialog.lblComment;
    EXPECT_LE(comment.fontMetrics()
                  .boundingRect(comment.contentsRect(), Qt::TextWordWrap, comment.text())
                  .height(),
              comment.height());
}

TEST_F(FormTest, FrameCaptionsAreRed) {
    ErrPtnrTesting::ArrangeFrames(dialog);
    const QImage picture = dialog.framFehler->grab().toImage();
    bool red = false;
    for (int y = 0; y < 16 && !red; ++y)
        for (int x = 0; x < picture.width() && !red; ++x) {
            const QColor c = picture.pixelColor(x, y);
            red = c.red() > 200 && c.green() < 60 && c.blue() < 60;
        }
    EXPECT_TRUE(red);
}

TEST_F(FormTest, FirstShownWithFocusOnPrint) {
    EXPECT_EQ(dialog.focusWidget(), &dialog.cmdProtocol(0));
    dialog.show();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));
    EXPECT_EQ(QApplication::focusWidget(), &dialog.cmdProtocol(0));
    dialog.hide();
}

TEST_F(FormTest, TitleBarWithoutSystemMenuOrCloseButton) {
    const Qt::WindowFlags flags = dialog.windowFlags();
    EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Dialog);
    EXPECT_TRUE(flags & Qt::CustomizeWindowHint);
    EXPECT_TRUE(flags & Qt::WindowTitleHint);
    for (Qt::WindowType hint : {Qt::WindowSystemMenuHint, Qt::WindowCloseButtonHint,
                                Qt::WindowMinimizeButtonHint, Qt::WindowMaximizeButtonHint})
        EXPECT_FALSE(flags & hint) << hint;
    EXPECT_EQ(dialog.parentWidget(), nullptr);
    // The embedded icon: one picture of 50 x 50.
    EXPECT_EQ(dialog.windowIcon().availableSizes(), QList<QSize>({QSize(50, 50)}));
}

} // namespace
