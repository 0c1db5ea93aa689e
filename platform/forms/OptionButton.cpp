/*
 * Turns the radio button's selection changes into Click and sets its colours through its palette.
 */
#include "platform/forms/OptionButton.h"

#include <QPalette>

namespace forms {

OptionButton::OptionButton(QWidget* parent) : QRadioButton(parent) {
    // toggled also fires when a sibling takes the selection; only becoming checked emits Click.
    connect(this, &QRadioButton::toggled, this, [this](bool checked) {
        if (checked)
            emit Click();
    });
}

void OptionButton::setBackColor(QColor color) {
    QPalette p = palette();
    p.setColor(QPalette::Window, color);
    p.setColor(QPalette::Button, color);
    setPalette(p);
    // Without auto-fill, the Window colour would not be painted behind the button.
    setAutoFillBackground(true);
}

void OptionButton::setForeColor(QColor color) {
    QPalette p = palette();
    p.setColor(QPalette::WindowText, color);
    p.setColor(QPalette::ButtonText, color);
    setPalette(p);
}

} // namespace forms
