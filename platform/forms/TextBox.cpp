/*
 * Turns textChanged into Change and focus-in into GotFocus. It also puts back the selection that
 * the GotFocus handler made when the focusing click's release has cleared it.
 */
#include "platform/forms/TextBox.h"

#include <QFocusEvent>
#include <QMouseEvent>

namespace forms {

TextBox::TextBox(QWidget* parent) : QLineEdit(parent) {
    connect(this, &QLineEdit::textChanged, this, [this] { emit Change(); });
}

void TextBox::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    emit GotFocus();
    // The selection is recorded after GotFocus has run, so it is what the handler selected. Only a
    // focus brought by the mouse arms the restore.
    m_restoreSelection = event->reason() == Qt::MouseFocusReason && hasSelectedText();
    m_selectionStart = selectionStart();
    m_selectionLength = static_cast<int>(selectedText().size());
}

void TextBox::mouseReleaseEvent(QMouseEvent* event) {
    QLineEdit::mouseReleaseEvent(event);
    // A drag that selected text of its own keeps it.
    if (m_restoreSelection && !hasSelectedText())
        setSelection(m_selectionStart, m_selectionLength);
    // The restore is disarmed after every release, so later clicks in the focused box just place
    // the caret.
    m_restoreSelection = false;
}

} // namespace forms
