#include "platform/forms/MessageBox.h"

#include "platform/forms/Fonts.h"

#include <QGuiApplication>
#include <QLabel>
#include <QRegularExpression>
#include <QScreen>
#include <algorithm>

namespace forms {

MessageBox::MessageBox(QWidget* owner, const QString& title, const QString& text,
                       QMessageBox::StandardButtons buttons)
    : QMessageBox(QMessageBox::NoIcon, title, text, buttons, owner) {
    setTextFormat(Qt::PlainText);
    // A message box is a window of its own and does not take its owner's font.
    setFont(formFont(8.25));
    auto* label = findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    if (!label)
        return;
    label->setFont(font());
    const QFontMetrics metrics(label->font());
    int widest = 0;
    for (const QString& line : text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n"))))
        widest = std::max(widest, metrics.horizontalAdvance(line));
    // The box would wrap every line wider than half the screen; a line that is wider than the
    // screen still wraps.
    const QScreen* screen =
        owner && owner->screen() ? owner->screen() : QGuiApplication::primaryScreen();
    const int room = screen ? screen->availableGeometry().width() * 3 / 4 : widest;
    label->setMinimumWidth(std::min(widest + 1, room));
}

} // namespace forms
