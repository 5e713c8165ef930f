/*
 * Edits entry fields of several widget kinds through one private text buffer, and classifies the
 * focus and key events that end an entry. The public functions first reduce a control to its line
 * edit or its text cursor, so an unsupported widget yields no selection and no change. Cut and
 * copy fill TextClipboard, paste reads it, and cut, paste and delete share one replacement routine
 * that respects read-only fields.
 */
#include "TextBoxHelpers.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextEdit>

#include "FieldCommit.h"

QString TextClipboard;

namespace {

// The line edit inside a control that has one.
QLineEdit* lineEditOf(QWidget* control) {
    // A combo box that is not editable has no line edit, so it gives nullptr here and is then
    // treated like an unsupported widget.
    if (auto* edit = qobject_cast<QLineEdit*>(control)) return edit;
    if (auto* combo = qobject_cast<QComboBox*>(control)) return combo->lineEdit();
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(control))
        return spin->findChild<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly);
    return nullptr;
}

template <typename Edit>
QString selectedOf(Edit* edit) {
    // QTextCursor marks paragraph ends with U+2029; the control's own text
    // has line feeds.
    return edit->textCursor().selectedText().replace(QChar(0x2029), u'\n');
}

QString selectedText(QWidget* control) {
    if (QLineEdit* edit = lineEditOf(control)) return edit->selectedText();
    if (auto* plain = qobject_cast<QPlainTextEdit*>(control)) return selectedOf(plain);
    if (auto* rich = qobject_cast<QTextEdit*>(control)) return selectedOf(rich);
    return {};
}

// Replaces the selection, or inserts at the caret when nothing is selected.
void replaceSelection(QWidget* control, const QString& text) {
    // The read-only test sits here because programmatic edits are not stopped by the widget's own
    // read-only state.
    if (QLineEdit* edit = lineEditOf(control)) {
        if (edit->isReadOnly()) return;
        if (!text.isEmpty())
            edit->insert(text);
        else if (edit->hasSelectedText())
            edit->del();  // without a selection del() would take a character
        return;
    }
    auto replaceAtCursor = [&](auto* edit) {
        if (edit->isReadOnly()) return;
        QTextCursor cursor = edit->textCursor();
        if (text.isEmpty()) {
            if (cursor.hasSelection()) cursor.removeSelectedText();
        } else {
            cursor.insertText(text);
        }
        // textCursor() hands out a copy, so the caret moves in the widget only when the changed
        // cursor is set back.
        edit->setTextCursor(cursor);
    };
    if (auto* plain = qobject_cast<QPlainTextEdit*>(control))
        replaceAtCursor(plain);
    else if (auto* rich = qobject_cast<QTextEdit*>(control))
        replaceAtCursor(rich);
}

}  // namespace

void Select_AllText(QWidget* control) {
    if (QLineEdit* edit = lineEditOf(control))
        edit->selectAll();
    else if (auto* plain = qobject_cast<QPlainTextEdit*>(control))
        plain->selectAll();
    else if (auto* rich = qobject_cast<QTextEdit*>(control))
        rich->selectAll();
}

void Select_AllTextBox(QLineEdit* textBox) {
    if (textBox) textBox->selectAll();
}

// An empty selection leaves the buffer as it was. On a read-only field the text still reaches the
// buffer but stays in the field, so cutting acts as copying.
void Cut_Text(QWidget* control) {
    const QString selected = selectedText(control);
    if (selected.isEmpty()) return;
    TextClipboard = selected;
    replaceSelection(control, QString());
}

void Copy_Text(QWidget* control) {
    const QString selected = selectedText(control);
    if (!selected.isEmpty()) TextClipboard = selected;
}

void Paste_Text(QWidget* control) {
    // An empty buffer still replaces the selection with nothing.
    if (TextClipboard.isEmpty() && selectedText(control).isEmpty()) return;
    replaceSelection(control, TextClipboard);
}

void Delete_Text(QWidget* control) {
    if (selectedText(control).isEmpty()) return;
    replaceSelection(control, QString());
}

// The event must be a QFocusEvent, because the cast below is unchecked. FieldCommit is asked first
// so that a field it has already handled is not reported as left a second time.
bool Is_FieldLeft(const QEvent* focusOut) {
    // A button pressed by the mouse took the field already, before its press.
    if (FieldCommit::tookFocusOut(focusOut)) return false;
    const Qt::FocusReason reason = static_cast<const QFocusEvent*>(focusOut)->reason();
    return reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason;
}

bool Is_LeavingKey(int key) {
    return key == Qt::Key_Tab || key == Qt::Key_Backtab || key == Qt::Key_Return || key == Qt::Key_Enter ||
           key == Qt::Key_Escape;
}
