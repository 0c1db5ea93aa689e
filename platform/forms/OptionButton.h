#pragma once
// Option button: one of a group (the buttons of one container exclude each other). Click is
// emitted once whenever the button becomes selected, by the user or by setting Value; setting
// Value on the selected button changes nothing and emits nothing.
#include <QColor>
#include <QRadioButton>

namespace forms {

class OptionButton : public QRadioButton {
    Q_OBJECT
public:
    explicit OptionButton(QWidget* parent = nullptr);

    bool Value() const { return isChecked(); }
    void setValue(bool value) { setChecked(value); }
    void setBackColor(QColor color);
    void setForeColor(QColor color);

signals:
    void Click();
};

} // namespace forms
