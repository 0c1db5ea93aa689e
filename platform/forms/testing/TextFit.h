#pragma once
// Whether every text of a window shows whole: each caption, label, option, list entry, menu
// entry and button text is measured with its control's own font against the room the control's
// style leaves for it. Returns one line per text that does not fit, naming the control.
#include "platform/forms/Frame.h"
#include "platform/forms/Label.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>

namespace forms::testing {

// The text as a control shows it: an ampersand marks the access key and is not drawn.
inline QString shownText(QString text) {
    text.replace(QRegularExpression(QStringLiteral("&(.)")), QStringLiteral("\\1"));
    return text;
}

inline QString controlName(const QWidget* w) {
    const QString name = w->objectName();
    return name.isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : name;
}

inline QString tooWide(const QString& control, const QString& text, int needed, int room) {
    return QStringLiteral("%1: \"%2\" needs %3 px, has %4")
        .arg(control, text)
        .arg(needed)
        .arg(room);
}

inline QStringList labelProblems(const QLabel& label, const QString& name) {
    QStringList problems;
    if (label.text().isEmpty() || label.textFormat() == Qt::RichText)
        return problems;
    const QFontMetrics metrics(label.font());
    const QRect room = label.contentsRect().adjusted(label.margin(), label.margin(),
                                                     -label.margin(), -label.margin());
    const QString text = label.buddy() ? shownText(label.text()) : label.text();
    const QStringList lines = text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    // A box that wraps: every line it takes must fit, and the lines its height.
    auto* classic = dynamic_cast<const forms::Label*>(&label);
    if (classic && label.wordWrap()) {
        const QStringList wrapped = classic->wrappedLines();
        QStringList shown;
        for (const QString& line : wrapped) {
            shown << QString(line).remove(QChar::LineSeparator).trimmed();
            const int needed = metrics.horizontalAdvance(shown.last());
            if (needed > room.width())
                problems << tooWide(name, line, needed, room.width());
        }
        if (wrapped.size() * metrics.lineSpacing() > room.height())
            problems << QStringLiteral("%1: \"%2\" takes %3 lines, has room for %4")
                            .arg(name, text)
                            .arg(wrapped.size())
                            .arg(room.height() / metrics.lineSpacing());
        if (wrapped.join(QString()).remove(QChar::LineSeparator) !=
            QString(text).remove(QRegularExpression(QStringLiteral("[\r\n]"))))
            problems << QStringLiteral("%1: \"%2\" is not shown whole").arg(name, text);
        // A message is shown as laid out: a line that fits the box is not broken, and the box
        // is at most three quarters of the screen wide.
        if (qobject_cast<const QMessageBox*>(label.window()) && label.screen() &&
            room.width() > label.screen()->availableGeometry().width() * 3 / 4)
            problems << QStringLiteral("%1: %2 px wide, more than three quarters of the screen")
                            .arg(name)
                            .arg(room.width());
        if (qobject_cast<const QMessageBox*>(label.window()))
            for (const QString& line : lines)
                if (metrics.horizontalAdvance(line) <= room.width() &&
                    !shown.contains(line.trimmed()))
                    problems << QStringLiteral("%1: \"%2\" fits, yet is broken").arg(name, line);
        return problems;
    }
    // A message's lines are laid out by its text and must not wrap inside.
    if (!label.wordWrap() || qobject_cast<const QMessageBox*>(label.window())) {
        for (const QString& line : lines) {
            const int needed = metrics.horizontalAdvance(line);
            if (needed > room.width())
                problems << tooWide(name, line, needed, room.width());
        }
        return problems;
    }
    // A plain label never breaks a word, so no word may be wider than a line.
    for (const QString& line : lines)
        for (const QString& word : line.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            const int needed = metrics.horizontalAdvance(word);
            if (needed > room.width())
                problems << tooWide(name, word, needed, room.width());
        }
    const int height =
        metrics.boundingRect(room, Qt::TextWordWrap | label.alignment(), text).height();
    if (height > room.height())
        problems << QStringLiteral("%1: \"%2\" needs %3 px of height, has %4")
                        .arg(name, text)
                        .arg(height)
                        .arg(room.height());
    return problems;
}

inline QStringList buttonProblems(const QAbstractButton& button, const QString& name) {
    if (button.text().isEmpty())
        return {};
    QStyleOptionButton option;
    option.initFrom(&button);
    option.text = button.text();
    const bool radio = qobject_cast<const QRadioButton*>(&button) != nullptr;
    const QStyle::SubElement contents =
        radio ? QStyle::SE_RadioButtonContents : QStyle::SE_PushButtonContents;
    int room = button.style()->subElementRect(contents, &option, &button).width();
    if (!button.icon().isNull())
        room -= button.iconSize().width() + 4;
    const QString text = shownText(button.text());
    const int needed = QFontMetrics(button.font()).horizontalAdvance(text);
    return needed > room ? QStringList{tooWide(name, text, needed, room)} : QStringList{};
}

inline QStringList comboProblems(const QComboBox& combo, const QString& name) {
    QStringList problems;
    QStyleOptionComboBox option;
    option.initFrom(&combo);
    option.editable = combo.isEditable();
    const int room =
        combo.style()
            ->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, &combo)
            .width();
    const QFontMetrics metrics(combo.font());
    for (int i = 0; i < combo.count(); ++i) {
        const int needed = metrics.horizontalAdvance(combo.itemText(i));
        if (needed > room)
            problems << tooWide(QStringLiteral("%1 entry %2").arg(name).arg(i), combo.itemText(i),
                                needed, room);
    }
    return problems;
}

// A caption sits on the frame's top line, indented on the left and kept off the right edge by
// as much.
inline QStringList frameProblems(const forms::Frame& frame, const QString& name) {
    if (frame.Caption().isEmpty())
        return {};
    const QString text = shownText(frame.Caption());
    const int needed = QFontMetrics(frame.font()).horizontalAdvance(text);
    const int room = frame.width() - 2 * forms::Frame::CaptionIndent;
    return needed > room ? QStringList{tooWide(name, text, needed, room)} : QStringList{};
}

// Menu entries are measured against the room the open menu gives each of them.
inline QStringList menuProblems(const QMenu& menu) {
    QStringList problems;
    const QFontMetrics metrics(menu.font());
    for (QAction* action : menu.actions()) {
        if (action->isSeparator() || action->text().isEmpty())
            continue;
        const QString text = shownText(action->text());
        const QRect entry = menu.actionGeometry(action);
        const int needed = metrics.horizontalAdvance(text);
        if (needed > entry.width() || !menu.rect().contains(entry))
            problems << tooWide(controlName(&menu) + QLatin1Char('.') + action->objectName(), text,
                                needed, entry.width());
    }
    return problems;
}

// Every visible text control of the window, and the window itself when it is a menu or a label
// (a tooltip).
inline QStringList textFitProblems(const QWidget& window) {
    QStringList problems;
    if (auto* menu = qobject_cast<const QMenu*>(&window))
        problems << menuProblems(*menu);
    if (auto* label = qobject_cast<const QLabel*>(&window))
        problems << labelProblems(*label, controlName(label));
    for (const QWidget* w : window.findChildren<QWidget*>()) {
        if (!w->isVisibleTo(&window))
            continue;
        const QString name = controlName(w);
        if (auto* label = qobject_cast<const QLabel*>(w))
            problems << labelProblems(*label, name);
        else if (auto* button = qobject_cast<const QAbstractButton*>(w))
            problems << buttonProblems(*button, name);
        else if (auto* combo = qobject_cast<const QComboBox*>(w))
            problems << comboProblems(*combo, name);
        else if (auto* frame = qobject_cast<const forms::Frame*>(w))
            problems << frameProblems(*frame, name);
    }
    return problems;
}

} // namespace forms::testing
