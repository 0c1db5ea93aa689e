// The dialog's form: its controls, their texts and the layout ArrangeFrames gives it.
#include "errreport/ErrPtnr.h"
#include "errreport/testing/ErrPtnrTesting.h"

#include "platform/forms/Label.h"
#include "platform/forms/testing/FrameLines.h"

#include <QFontInfo>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionButton>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

// Expected sizes below are written in units of which 15 make one pixel, so a value is divided (or
// a pixel multiplied) by this; for example 7215 / 15 = 481 pixels and 975 / 15 = 65 pixels.
constexpr int TwipsPerPixel = 15;

class FormTest : public ::testing::Test {
protected:
    void SetUp() override { errtest::app(); }
    // The reference is bound when the fixture is constructed, which is before SetUp runs
    // errtest::app().
    ErrPtnr& dialog = errtest::dialog();
};

// One frame and two buttons are hidden first, so the checks below prove that ArrangeFrames shows
// them again.
TEST_F(FormTest, ArrangeFramesStacksTheFramesAndFitsTheClientArea) {
    // Whatever was hidden before comes back.
    dialog.framFehler->hide();
    dialog.cmdProtocol(1).hide();
    dialog.cmdContinue(3).hide();
    ErrPtnrTesting::ArrangeFrames(dialog);

    const forms::Frame* frames[] = {dialog.framComment, dialog.framFehler, dialog.framProgInfo,
                                    dialog.framProtocol, dialog.framContinue};
    // Top edge of each frame in the units above, in stacking order; for example framFehler at 975
    // is 65 pixels down.
    const int tops[] = {0, 975, 2670, 3285, 4140};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(frames[i]->y() * TwipsPerPixel, tops[i]) << i;
        EXPECT_EQ(frames[i]->x(), 0) << i;
        // Every frame spans the full client width, the same 7215 that the dialog itself must have.
        EXPECT_EQ(frames[i]->width() * TwipsPerPixel, 7215) << i;
        EXPECT_FALSE(frames[i]->isHidden()) << i;
    }
    EXPECT_EQ(dialog.width() * TwipsPerPixel, 7215);
    EXPECT_EQ(dialog.height() * TwipsPerPixel, 4995);
    // Equal minimum and maximum sizes leave nothing to resize.
    EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize()) << "the border is fixed";

    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(dialog.cmdProtocol(i).isHidden()) << i;
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(dialog.cmdContinue(i).isHidden()) << i;

    const QRect screen = dialog.screen()->geometry();
    const QRect outer = dialog.frameGeometry();
    // The left gap must equal the right gap within one pixel, so the window is centred on its
    // screen; both QRect edges are inclusive, so the two gaps are measured alike.
    EXPECT_LE(std::abs((outer.left() - screen.left()) - (screen.right() - outer.right())), 1);
    EXPECT_LE(std::abs((outer.top() - screen.top()) - (screen.bottom() - outer.bottom())), 1);
    // The comment text is exactly 193 characters: an English sentence, a CR LF pair, then German.
    EXPECT_EQ(dialog.lblComment->text().size(), 193);
    EXPECT_TRUE(dialog.lblComment->text().startsWith(
        QStringLiteral("There is a problem. Please contact the author if this problem appears "
                       "again.\r\nEs liegt ein Problem vor,")));
}

TEST_F(FormTest, ButtonsCaptionsPositionsAndTabOrder) {
    const char* protocol[] = {"&Drucken/Print", "&Speichern/Save", "&EMail"};
    const char* cont[] = {"Wieder&holen Retry", "&Ignorieren   Ignore", "&Abbrechen Cancel",
                          "&Beenden       End"};
    // Left edge of each button column; each frame has its own coordinates, so protocol and
    // continue buttons reuse the same columns.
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
        // Buttons 0 to 2 are the protocol buttons and 3 to 6 the continue buttons, both counted
        // from column 0; for example all[5] is cmdContinue(2) at 3840 / 15 = 256 pixels.
        const int index = static_cast<int>(i < 3 ? i : i - 3);
        // Integer division of the unit values: the top is 240 / 15 = 16, the width 1335 / 15 = 89
        // and the height 495 / 15 = 33 pixels.
        EXPECT_EQ(all[i]->geometry(), QRect(lefts[index] / TwipsPerPixel, 240 / TwipsPerPixel,
                                            1335 / TwipsPerPixel, 495 / TwipsPerPixel))
            << i;
        // No button is the default, and none becomes the default when it gets focus.
        EXPECT_FALSE(all[i]->autoDefault()) << i;
        EXPECT_FALSE(all[i]->isDefault()) << i;
    }
    // Tab runs through the seven buttons only, protocol buttons first, and wraps around.
    QWidget* w = all.front();
    // Each step walks the focus chain past widgets that take no Tab focus or are disabled; step %
    // 7 makes the seventh step expect all[0], which proves the chain wraps back to the first
    // button.
    for (std::size_t step = 1; step <= all.size(); ++step) {
        do
            w = w->nextInFocusChain();
        while (!(w->focusPolicy() & Qt::TabFocus) || !w->isEnabled());
        EXPECT_EQ(w, all[step % all.size()]) << step;
    }
}

TEST_F(FormTest, LabelsAndFrames) {
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Fehler / Error! "));
    EXPECT_EQ(dialog.framComment->Caption(), QString());
    EXPECT_EQ(dialog.framFehler->Caption(),
              QStringLiteral("Fehlerbeschreibung / error description:"));
    EXPECT_EQ(dialog.framProgInfo->Caption(), QStringLiteral("Programm-Info:"));
    EXPECT_EQ(dialog.framProtocol->Caption(),
              QStringLiteral("Fehlerprotokoll ... / error protocoll..."));
    EXPECT_EQ(dialog.framContinue->Caption(),
              QStringLiteral("Weiterer Programmablauf... / Continue..."));

    const char* titles[] = {
        "Fehler-Nr / error :", "Modul:", "Prozedur / procedure:", "Zeile / Line:"};
    // Title rows in units; the first is 240 / 15 = 16 pixels, the same y that the fixed title
    // rectangle gives.
    const int tops[] = {240, 960, 1200, 1440};
    for (int i = 0; i < 4; ++i) {
        const QLabel& title = dialog.lblErrTitel(i);
        EXPECT_EQ(title.text(), QString::fromUtf8(titles[i]));
        EXPECT_TRUE(title.font().italic()) << i;
        EXPECT_DOUBLE_EQ(title.font().pointSizeF(), 8.25) << i;
        EXPECT_EQ(title.geometry(), QRect(8, tops[i] / TwipsPerPixel, 120, 17)) << i;
        // Values start at 1920 / 15 = 128 pixels, exactly where a title box ends (x 8 plus width
        // 120).
        EXPECT_EQ(dialog.lblError(i).x() * TwipsPerPixel, 1920) << i;
        EXPECT_EQ(dialog.lblError(i).y(), title.y()) << i;
        EXPECT_FALSE(dialog.lblError(i).font().italic()) << i;
    }
    // Only the description value wraps, in a box of 347 by 45 pixels.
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
        // The '&' is removed from a copy of the caption because it marks a mnemonic and is not
        // drawn; the remaining width must fit the style's contents rectangle.
        EXPECT_LE(button->fontMetrics().horizontalAdvance(button->text().remove(QLatin1Char('&'))),
                  room.width())
            << button->text().toStdString();
    }
    const QLabel& comment = *dialog.lblComment;
    // The comment, wrapped at the label's contents width, must need no more height than the label
    // has.
    EXPECT_LE(comment.fontMetrics()
                  .boundingRect(comment.contentsRect(), Qt::TextWordWrap, comment.text())
                  .height(),
              comment.height());
}

// Rows of the picture that hold dark ink, between top (inclusive) and bottom (exclusive).
int inkRows(const QImage& picture, int left, int right, int top, int bottom,
            int* lowest = nullptr) {
    int rows = 0;
    // Both ranges are clamped to the picture, so callers may pass bounds beyond it. Rows go
    // top-down, so lowest ends as the last inked row, or stays untouched when no row has ink.
    for (int y = std::max(top, 0); y < std::min(bottom, picture.height()); ++y) {
        bool ink = false;
        // A row counts as soon as one pixel is darker than gray 110; the rest of that row is
        // skipped.
        for (int x = std::max(left, 0); x < std::min(right, picture.width()) && !ink; ++x)
            ink = qGray(picture.pixel(x, y)) < 110;
        if (ink) {
            ++rows;
            if (lowest)
                *lowest = y;
        }
    }
    return rows;
}

TEST_F(FormTest, TitlesAndValuesShareTheirBaselineInOneFont) {
    dialog.lblError(0).setText(QStringLiteral("11 (Division by zero)"));
    dialog.lblError(1).setText(QStringLiteral("frmLorvex"));
    dialog.lblError(2).setText(QStringLiteral("PaintNotes"));
    dialog.lblError(3).setText(QStringLiteral("50080"));
    // Title 0's value wraps in its fixed box, so only values 1 to 3 are shrunk to their text.
    for (int i = 1; i < 4; ++i)
        dialog.lblError(i).adjustSize();
    ErrPtnrTesting::ArrangeFrames(dialog);
    const QImage picture = dialog.framFehler->grab().toImage();
    for (int i = 0; i < 4; ++i) {
        const QLabel& title = dialog.lblErrTitel(i);
        const QLabel& value = dialog.lblError(i);
        EXPECT_EQ(QFontInfo(title.font()).family(), QFontInfo(value.font()).family()) << i;
        EXPECT_EQ(QFontInfo(title.font()).pixelSize(), QFontInfo(value.font()).pixelSize()) << i;
        // The bottom of the ink of letters without descenders is the baseline.
        if (i == 1 || i == 3) {
            int titleBase = -1, valueBase = -1;
            inkRows(picture, title.x(), title.geometry().right(), title.y(), title.y() + 20,
                    &titleBase);
            inkRows(picture, value.x(), value.geometry().right(), value.y(), value.y() + 20,
                    &valueBase);
            // A positive base shows that ink was found within the 20 rows scanned below the
            // label's top.
            EXPECT_GT(titleBase, 0) << i;
            EXPECT_EQ(titleBase, valueBase) << i;
        }
    }
}

TEST_F(FormTest, AWordLongerThanTheDescriptionLineBreaksThereInsteadOfBeingCut) {
    const QString file = QStringLiteral("LorvexPlugInWithAFileNameOfOneHundredCharactersThatHasNo"
                                        "BlankAnywhereInsideItSoItCannotWrapAtAll.dll");
    // The file name is one word of 100 characters with no blank, longer than the description line.
    ASSERT_EQ(file.size(), 100);
    // The cast gives access to wrappedLines, which only forms::Label offers.
    auto* description = dynamic_cast<forms::Label*>(&dialog.lblError(0));
    ASSERT_NE(description, nullptr);
    description->setText(QStringLiteral("53 (File not found: ") + file + u')');
    ErrPtnrTesting::ArrangeFrames(dialog);

    const QStringList lines = description->wrappedLines();
    // Joining the lines must rebuild the text, so wrapping drops or adds no character.
    EXPECT_EQ(lines.join(QString()), description->text());
    EXPECT_EQ(lines.value(0), QStringLiteral("53 (File not found: "))
        << "a blank still breaks first";
    const QFontMetrics metrics(description->font());
    // Trailing blanks are trimmed before measuring, since a blank at a break takes no room on
    // screen.
    for (const QString& line : lines)
        EXPECT_LE(metrics.horizontalAdvance(line.trimmed()), description->contentsRect().width())
            << line.toStdString();

    // On screen the rest of the word goes on below: letters on the third line (below the reach
    // of the second line's descenders).
    const QImage picture = description->grab().toImage();
    const int line = metrics.lineSpacing();
    // The band runs from just below the second line's descenders to the end of the third line; for
    // example, with a spacing of 16 and a descent of 4, that is rows 37 to 47, which must hold at
    // least x-height minus one inked rows.
    EXPECT_GE(inkRows(picture, 0, picture.width(), 2 * line + metrics.descent() + 1, 3 * line),
              metrics.xHeight() - 1);
}

TEST_F(FormTest, APathInTheDescriptionBreaksAtItsSeparators) {
    auto* description = dynamic_cast<forms::Label*>(&dialog.lblError(0));
    ASSERT_NE(description, nullptr);
    const QString path = QStringLiteral("/home/benutzer/Programme/Spielgeld/LorvexWaehrungen/"
                                        "Zusatzwaehrungen/Lorvex4.dll");
    description->setText(QStringLiteral("429 (ActiveX component can't create object: cannot "
                                        "load ") +
                         path + u')');
    ErrPtnrTesting::ArrangeFrames(dialog);

    const QStringList lines = description->wrappedLines();
    EXPECT_EQ(lines.join(QString()), description->text());
    const QFontMetrics metrics(description->font());
    // All lines together must fit the label's height, so no line is cut off at the bottom.
    EXPECT_LE(lines.size() * metrics.lineSpacing(), description->contentsRect().height());
    for (qsizetype i = 0; i < lines.size(); ++i) {
        EXPECT_LE(metrics.horizontalAdvance(lines[i].trimmed()),
                  description->contentsRect().width())
            << lines[i].toStdString();
        // Every line but the last must end at a blank or a '/', never in the middle of a name.
        if (i + 1 < lines.size()) {
            EXPECT_TRUE(lines[i].endsWith(u' ') || lines[i].endsWith(u'/'))
                << lines[i].toStdString();
        }
    }
    // At least one break must fall on a path separator, not only on blanks.
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const QString& line) {
        return line.endsWith(u'/');
    })) << lines.join(u'|').toStdString();
}

TEST_F(FormTest, FrameCaptionsAreRed) {
    ErrPtnrTesting::ArrangeFrames(dialog);
    const QImage picture = dialog.framFehler->grab().toImage();
    bool red = false;
    // Only the top 16 rows, where the caption is drawn, are searched for one strongly red pixel.
    for (int y = 0; y < 16 && !red; ++y)
        for (int x = 0; x < picture.width() && !red; ++x) {
            const QColor c = picture.pixelColor(x, y);
            red = c.red() > 200 && c.green() < 60 && c.blue() < 60;
        }
    EXPECT_TRUE(red);
}

TEST_F(FormTest, NoFrameLineCrossesATextOrAButtonAndEachCaptionSitsOnItsLine) {
    dialog.lblError(0).setText(
        QStringLiteral("53 (File not found: /home/user/Lorvex/Lorvex4.dll)"));
    dialog.lblError(1).setText(QStringLiteral("frmLorvex"));
    dialog.lblError(2).setText(QStringLiteral("CreatePicture"));
    dialog.lblError(3).setText(QStringLiteral("50080"));
    for (int i = 1; i < 4; ++i)
        dialog.lblError(i).adjustSize();
    dialog.SetProgInfo(QStringLiteral("Lorvex  V2.10.244"));
    ErrPtnrTesting::ArrangeFrames(dialog);
    const std::pair<const QWidget*, bool> frames[] = {
        {dialog.framComment, false}, {dialog.framFehler, true},   {dialog.framProgInfo, true},
        {dialog.framProtocol, true}, {dialog.framContinue, true},
    };
    QStringList problems;
    for (const auto& [frame, captioned] : frames)
        problems << forms::testing::frameLineProblems(*frame, captioned);
    EXPECT_TRUE(problems.isEmpty()) << problems.join(QLatin1Char('\n')).toStdString();
    dialog.SetProgInfo(QString());
}

TEST_F(FormTest, FirstShownWithFocusOnPrint) {
    // Focus is already on Print before the dialog is ever shown, and it must still be there once
    // the window is active.
    EXPECT_EQ(dialog.focusWidget(), &dialog.cmdProtocol(0));
    dialog.show();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));
    EXPECT_EQ(QApplication::focusWidget(), &dialog.cmdProtocol(0));
    dialog.hide();
}

TEST_F(FormTest, TitleBarWithoutSystemMenuOrCloseButton) {
    const Qt::WindowFlags flags = dialog.windowFlags();
    // The window type bits alone must say Dialog; the custom hint lets the title bar go without
    // the usual buttons.
    EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Dialog);
    EXPECT_TRUE(flags & Qt::CustomizeWindowHint);
    EXPECT_TRUE(flags & Qt::WindowTitleHint);
    for (Qt::WindowType hint : {Qt::WindowSystemMenuHint, Qt::WindowCloseButtonHint,
                                Qt::WindowMinimizeButtonHint, Qt::WindowMaximizeButtonHint})
        EXPECT_FALSE(flags & hint) << hint;
    // Without a parent the dialog is a top-level window of its own.
    EXPECT_EQ(dialog.parentWidget(), nullptr);
    // The embedded icon: one picture of 50 x 50.
    EXPECT_EQ(dialog.windowIcon().availableSizes(), QList<QSize>({QSize(50, 50)}));
}

} // namespace
