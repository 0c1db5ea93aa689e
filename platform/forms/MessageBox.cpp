#include "platform/forms/MessageBox.h"

#include "platform/forms/Fonts.h"
#include "platform/forms/Label.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QRegularExpression>
#include <QScreen>
#include <algorithm>
#include <memory>

namespace forms {

MessageBox::MessageBox(QWidget* owner, const QString& title, const QString& text,
                       QMessageBox::StandardButtons buttons)
    : QMessageBox(QMessageBox::NoIcon, title, text, buttons, owner) {
    setTextFormat(Qt::PlainText);
    // A message box is a window of its own and does not take its owner's font.
    setFont(formFont(8.25));
    auto* qtLabel = findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    if (!qtLabel || !layout())
        return;
    // Qt's label keeps the text for text(); the forms' label shows it in the same place, as it
    // breaks a word that is longer than its line instead of cutting it off.
    auto shown = std::make_unique<Label>(text, this);
    shown->setObjectName(QStringLiteral("msgbox_text"));
    shown->setTextFormat(Qt::PlainText);
    shown->setWordWrap(true);
    shown->setAlignment(qtLabel->alignment());
    shown->setContentsMargins(qtLabel->contentsMargins());
    shown->setFont(font());
    std::unique_ptr<QLayoutItem> replaced(layout()->replaceWidget(qtLabel, shown.get()));
    if (!replaced)
        return;
    qtLabel->hide();
    m_shown = shown.release();

    const QFontMetrics metrics(m_shown->font());
    int widest = 0;
    for (const QString& line : text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n"))))
        widest = std::max(widest, metrics.horizontalAdvance(line));
    // Qt's box would wrap every line wider than half the screen; this one grows to its longest
    // line, up to three quarters of the screen.
    const QScreen* screen =
        owner && owner->screen() ? owner->screen() : QGuiApplication::primaryScreen();
    const int room = screen ? screen->availableGeometry().width() * 3 / 4 : widest + 1;
    const QMargins margins = m_shown->contentsMargins();
    m_shown->setMinimumWidth(std::min(widest + 1, room) + margins.left() + margins.right());
}

} // namespace forms
