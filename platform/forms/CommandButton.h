#pragma once
// Command button in the graphical style: a picture (icon) and no caption. Click is QPushButton's
// clicked.
#include <QIcon>
#include <QPushButton>

namespace forms {

class CommandButton : public QPushButton {
    Q_OBJECT
public:
    explicit CommandButton(QWidget* parent = nullptr);

    // Shows the icon at iconSize (32 x 32 unless set otherwise).
    void setPicture(const QIcon& icon);
};

} // namespace forms
