/*
 * Tests when the forms controls emit their events and which runtime errors they raise on bad
 * indexes and paths. Each test builds its controls on its own and drives them with calls or
 * synthetic Qt events sent straight to the widget. The message box test shows a real box and
 * measures how its long line wraps against the screen and font.
 */
#include "platform/forms/ComboBox.h"
#include "platform/forms/ControlArray.h"
#include "platform/forms/FileListBox.h"
#include "platform/forms/ImageControl.h"
#include "platform/forms/Label.h"
#include "platform/forms/MessageBox.h"
#include "platform/forms/OptionButton.h"
#include "platform/forms/TextBox.h"
#include "platform/runtime/RuntimeError.h"

#include "platform/forms/testing/TestApp.h"
#include "platform/runtime/testing/Errors.h"
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Registers the shared test environment with gtest during static initialisation; gtest owns the
// pointer from then on.
const auto* const g_env =
    ::testing::AddGlobalTestEnvironment(new forms::testing::TestAppEnvironment);

using rt::testing::errorOf;

// Counts Click emissions from the moment the fixture is set up.
struct ComboFixture : ::testing::Test {
    forms::ComboBox combo;
    int clicks = 0;
    void SetUp() override {
        QObject::connect(&combo, &forms::ComboBox::Click, [this] { ++clicks; });
    }
};

TEST_F(ComboFixture, AddingItemsSelectsNothingAndRunsNoClick) {
    combo.AddItem("Front");
    combo.AddItem("Back");
    EXPECT_EQ(combo.ListIndex(), -1);
    EXPECT_EQ(combo.Text(), QString());
    EXPECT_EQ(combo.ListCount(), 2);
    EXPECT_EQ(combo.List(1), "Back");
    // Reading one past the last item gives an empty string rather than an error.
    EXPECT_EQ(combo.List(2), QString());
    EXPECT_EQ(clicks, 0);
}

TEST_F(ComboFixture, SelectingIndexZeroOfAnEmptyListRaises380) {
    // Each out-of-range index raises 380: 0 on an empty list, 1 with a single item, and anything
    // below -1. A failed set leaves the index at -1 and emits no Click.
    EXPECT_EQ(errorOf([&] { combo.setListIndex(0); }), rt::err::InvalidPropertyValue);
    combo.AddItem("only");
    EXPECT_EQ(errorOf([&] { combo.setListIndex(1); }), rt::err::InvalidPropertyValue);
    EXPECT_EQ(errorOf([&] { combo.setListIndex(-2); }), rt::err::InvalidPropertyValue);
    EXPECT_EQ(combo.ListIndex(), -1);
    EXPECT_EQ(clicks, 0);
}

TEST_F(ComboFixture, SettingTheListIndexRunsClickEveryTimeClearingDoesNot) {
    combo.AddItem("Front");
    combo.AddItem("Back");
    int seenInClick = -2;
    QObject::connect(&combo, &forms::ComboBox::Click, [&] { seenInClick = combo.ListIndex(); });
    combo.setListIndex(1);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(seenInClick, 1); // the handler already sees the new index
    // Setting the index it already has still emits Click, so the count goes from 1 to 2.
    combo.setListIndex(1);
    EXPECT_EQ(clicks, 2);
    combo.Clear();
    EXPECT_EQ(combo.ListIndex(), -1);
    combo.AddItem("Vorderseite");
    EXPECT_EQ(combo.ListIndex(), -1);
    // Clearing and deselecting with -1 emit no Click, so the count stays at 2.
    combo.setListIndex(-1);
    EXPECT_EQ(clicks, 2);
}

TEST_F(ComboFixture, AChoiceOfTheUserRunsClick) {
    combo.AddItem("Front");
    combo.AddItem("Back");
    // This set gives the first click; the Down key moves the selection to index 1 and gives the
    // second.
    combo.setListIndex(0);
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QCoreApplication::sendEvent(&combo, &down);
    EXPECT_EQ(combo.ListIndex(), 1);
    EXPECT_EQ(clicks, 2);
}

TEST_F(ComboFixture, ItemDataKeepsThirtyTwoBitsPerItem) {
    combo.AddItem("a");
    combo.AddItem("b");
    combo.setItemData(0, INT32_MIN);
    // The value 70000 needs more than 16 bits, and INT32_MIN is the low end of the range; both
    // must come back unchanged.
    combo.setItemData(1, 70000);
    EXPECT_EQ(combo.ItemData(0), INT32_MIN);
    EXPECT_EQ(combo.ItemData(1), 70000);
    // Index 2 with two items and index -1 both raise 381.
    EXPECT_EQ(errorOf([&] { combo.ItemData(2); }), 381);
    EXPECT_EQ(errorOf([&] { combo.setItemData(-1, 1); }), 381);
}

TEST(OptionButton, ClickRunsOnceWhenItBecomesSelectedByCodeOrUser) {
    QWidget frame;
    forms::OptionButton a(&frame), b(&frame);
    int clicksA = 0, clicksB = 0;
    QObject::connect(&a, &forms::OptionButton::Click, [&] { ++clicksA; });
    QObject::connect(&b, &forms::OptionButton::Click, [&] { ++clicksB; });
    EXPECT_FALSE(a.Value());
    EXPECT_FALSE(b.Value());

    a.setValue(true);
    EXPECT_EQ(clicksA, 1);
    // A second setValue(true) on a button that is already selected emits nothing.
    a.setValue(true); // already selected
    EXPECT_EQ(clicksA, 1);

    // Both buttons share one parent, so clicking b deselects a.
    b.click(); // as the user clicks it
    EXPECT_TRUE(b.Value());
    EXPECT_FALSE(a.Value());
    EXPECT_EQ(clicksB, 1);
    EXPECT_EQ(clicksA, 1); // losing the selection is no click
}

TEST(TextBox, ChangeRunsForEveryChangeByCodeOrTypingAndGotFocusOnFocus) {
    forms::TextBox box;
    int changes = 0, focus = 0;
    QObject::connect(&box, &forms::TextBox::Change, [&] { ++changes; });
    QObject::connect(&box, &forms::TextBox::GotFocus, [&] { ++focus; });
    box.setText("1");
    EXPECT_EQ(changes, 1);
    box.setText("10");
    EXPECT_EQ(changes, 2);
    // The caret sits at the end after setText, so typing 5 gives "105" and a third Change.
    QKeyEvent key(QEvent::KeyPress, Qt::Key_5, Qt::NoModifier, "5");
    QCoreApplication::sendEvent(&box, &key);
    EXPECT_EQ(box.Text(), "105");
    EXPECT_EQ(changes, 3);
    QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
    QCoreApplication::sendEvent(&box, &in);
    EXPECT_EQ(focus, 1);
    box.select(0, 3);
    EXPECT_EQ(box.selectedText(), "105");
}

// A click into the box brings the focus and places the caret: what the GotFocus handler
// selected must still be selected afterwards, so that typing replaces it.
TEST(TextBox, WhatGotFocusSelectsSurvivesTheClickThatBroughtTheFocus) {
    forms::TextBox box;
    box.resize(80, 24);
    box.setText("1");
    QObject::connect(&box, &forms::TextBox::GotFocus, [&] { box.select(0, box.Text().size()); });
    // A mouse-reason focus arms the restore. The handler has already selected "1" before the press
    // places the caret.
    QFocusEvent in(QEvent::FocusIn, Qt::MouseFocusReason);
    QCoreApplication::sendEvent(&box, &in);
    const QPointF at(5, 12);
    QMouseEvent press(QEvent::MouseButtonPress, at, box.mapToGlobal(at), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&box, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, box.mapToGlobal(at), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&box, &release);
    EXPECT_EQ(box.selectedText(), "1");
    QKeyEvent key(QEvent::KeyPress, Qt::Key_2, Qt::NoModifier, "2");
    QCoreApplication::sendEvent(&box, &key);
    // The restored selection is replaced by the typed key, leaving "2" alone.
    EXPECT_EQ(box.Text(), "2");

    // A later click inside the focused box just places the caret.
    box.select(0, 1);
    // No focus event comes first this time, so the restore is not armed and the press clears the
    // selection.
    QCoreApplication::sendEvent(&box, &press);
    QCoreApplication::sendEvent(&box, &release);
    EXPECT_FALSE(box.hasSelectedText());
}

// The expected lists show several rules. The sort is by text, not by number, so Lorvex10 comes
// before Lorvex2, and case is ignored in sorting, so lorvex3 sits between them. Matching, though,
// keeps case: Lorvex4.DLL is left out, and lorvex3.dll misses Lorvex*. Folders and names with a
// further extension are never listed.
TEST(FileListBox, ListsMatchingFilesOfTheFolderSortedByNameWithoutRegardToCase) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const char* name : {"Lorvex2.dll", "Lorvex10.dll", "lorvex3.dll", "Lorvex1.dll",
                             "Other.dll", "Lorvex4.DLL", "Lorvex5.dll.txt"}) {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    ASSERT_TRUE(QDir(dir.path()).mkdir("LorvexDir.dll"));

    forms::FileListBox list;
    list.setPath(dir.path());
    list.setPattern("*.dll");
    QStringList all;
    for (int i = 0; i < list.ListCount(); ++i)
        all << list.List(i);
    EXPECT_EQ(all, QStringList(
                       {"Lorvex1.dll", "Lorvex10.dll", "Lorvex2.dll", "lorvex3.dll", "Other.dll"}));

    list.setPattern("Lorvex*.dll");
    EXPECT_EQ(list.ListCount(), 3);
    EXPECT_EQ(list.List(0), "Lorvex1.dll");
    EXPECT_EQ(list.List(3), QString());

    // A missing folder raises PathNotFound and keeps the previous path.
    EXPECT_EQ(errorOf([&] { list.setPath(dir.filePath("missing")); }), rt::err::PathNotFound);
    EXPECT_EQ(list.Path(), dir.path());
}

TEST(ControlArray, AMissingElementRaises340) {
    QWidget parent;
    forms::ControlArray<forms::ImageControl> images;
    // Elements are added at indices 0 and 2, so index 1 is a gap.
    images.add(0, new forms::ImageControl(&parent));
    images.add(2, new forms::ImageControl(&parent));
    EXPECT_NO_THROW(images(2));
    EXPECT_EQ(errorOf([&] { images(1); }), 340);
    // Count counts the elements present (2), not the highest index plus one.
    EXPECT_EQ(images.Count(), 2);
}

struct MessageCase {
    const char* name;
    QString line;   // the message's second line
    // An empty ending means any break is allowed.
    QString ending; // every line of it but its last ends so
};

// A message box's line wider than the box may grow breaks after a path separator or a blank (not
// at a hyphen) where it can, else anywhere, and shows whole; the box stays within three quarters
// of the screen, and its other lines stay as they were laid out.
TEST(MessageBox, ALineWiderThanTheRoomBreaksAtASeparatorOrABlankElseAnywhere) {
    QString path;
    // Each segment is 24 characters, so the loop stops at 240 characters, 10 segments. The hyphens
    // inside each segment must not be used as break points.
    while (path.size() < 240)
        path += QStringLiteral("/Lorvex-Waehrungs-Ordner");
    const MessageCase cases[] = {
        {"path", QStringLiteral("Datei '") + path + QStringLiteral("/Lorvex.ERR'"),
         QStringLiteral("/")},
        {"words", QStringLiteral("Standard-Email-Programm ").repeated(20).trimmed(),
         QStringLiteral(" ")},
        {"one word", QStringLiteral("x").repeated(400), QString()},
    };
    const QString first = QStringLiteral("Das Fehlerprotokoll wurde geschrieben:");
    for (const MessageCase& c : cases) {
        SCOPED_TRACE(c.name);
        // "\r\n" separates the message's first line from its second.
        const QString text = first + QStringLiteral("\r\n") + c.line;
        forms::MessageBox box(nullptr, QStringLiteral("Lorvex"), text, QMessageBox::Ok);
        box.show();
        QApplication::processEvents();
        EXPECT_EQ(box.text(), text);
        const forms::Label* shown = box.shownText();
        ASSERT_NE(shown, nullptr);
        ASSERT_TRUE(shown->isVisible());
        const int room = shown->contentsRect().width();
        const QFontMetrics metrics(shown->font());
        EXPECT_LE(room, box.screen()->availableGeometry().width() * 3 / 4);
        // The line must be wider than the label for wrapping to take place at all.
        EXPECT_GT(metrics.horizontalAdvance(c.line), room);

        const QStringList lines = shown->wrappedLines();
        ASSERT_GE(lines.size(), 3);
        // The first line must stay whole; a line separator that ends it is removed before
        // comparing.
        EXPECT_EQ(QString(lines[0]).remove(QChar::LineSeparator), first);
        QString rest;
        for (qsizetype i = 1; i < lines.size(); ++i) {
            EXPECT_LE(metrics.horizontalAdvance(lines[i]), room) << lines[i].toStdString();
            if (i + 1 < lines.size() && !c.ending.isEmpty()) {
                EXPECT_TRUE(lines[i].endsWith(c.ending)) << lines[i].toStdString();
            }
            rest += lines[i];
        }
        // The joined pieces must equal the original line, so breaking neither drops nor adds
        // characters.
        EXPECT_EQ(rest, c.line);
        // Every line must fit in the label's height, so the text is shown whole.
        EXPECT_LE(lines.size() * metrics.lineSpacing(), shown->contentsRect().height());
        box.hide();
    }
}

} // namespace
