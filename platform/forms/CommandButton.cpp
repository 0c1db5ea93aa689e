/*
 * Sets up the picture-only button: icons at 32 x 32, and setPicture drops any caption.
 */
#include "platform/forms/CommandButton.h"

namespace forms {

CommandButton::CommandButton(QWidget* parent) : QPushButton(parent) {
    setIconSize(QSize(32, 32));
}

void CommandButton::setPicture(const QIcon& icon) {
    setText(QString());
    setIcon(icon);
}

} // namespace forms
