#pragma once
// A message box of the forms: plain text in the forms' font, its lines shown as they were laid
// out. The box grows to its longest line, up to three quarters of the screen's width; a line
// wider than that breaks, at a path separator or a blank where it can, else anywhere, and
// shows whole. text() is the message as given.
#include <QMessageBox>
#include <QString>

namespace forms {

class Label;

class MessageBox : public QMessageBox {
    Q_OBJECT
public:
    MessageBox(QWidget* owner, const QString& title, const QString& text,
               QMessageBox::StandardButtons buttons);

    // The label that shows the message.
    const Label* shownText() const { return m_shown; }

private:
    Label* m_shown = nullptr;
};

} // namespace forms
