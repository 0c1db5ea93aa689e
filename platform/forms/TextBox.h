#pragma once
// Text box: Change is emitted on every change of the text, typed or set by code; GotFocus when
// the box receives the keyboard focus.
#include <QLineEdit>

namespace forms {

class TextBox : public QLineEdit {
    Q_OBJECT
public:
    explicit TextBox(QWidget* parent = nullptr);

    QString Text() const { return text(); }
    void setText(const QString& text) { QLineEdit::setText(text); }
    // Selects length characters from start (the classic SelStart / SelLength pair).
    void select(int start, int length) { setSelection(start, length); }

signals:
    void Change();
    void GotFocus();

protected:
    void focusInEvent(QFocusEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // A click that brings the focus also places the caret, which would undo what the GotFocus
    // handler selected; the selection is put back when the click ends.
    bool m_restoreSelection = false;
    int m_selectionStart = -1;
    int m_selectionLength = 0;
};

} // namespace forms
