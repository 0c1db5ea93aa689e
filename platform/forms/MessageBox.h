#pragma once
// A message box of the forms: plain text in the forms' font, its lines shown as they were laid
// out (the box grows to the longest line instead of wrapping it, as far as the screen allows).
#include <QMessageBox>
#include <QString>

namespace forms {

class MessageBox : public QMessageBox {
    Q_OBJECT
public:
    MessageBox(QWidget* owner, const QString& title, const QString& text,
               QMessageBox::StandardButtons buttons);
};

} // namespace forms
