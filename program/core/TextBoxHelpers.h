#pragma once
// Editing helpers for entry fields: select all on focus, and cut, copy, paste
// and delete through the program's own text buffer (never the system
// clipboard). They work on QLineEdit, QPlainTextEdit, QTextEdit, editable
// QComboBox and spin boxes; any other widget is left alone.

#include <QString>

class QLineEdit;
class QEvent;
class QWidget;

// The buffer of Cut_Text, Copy_Text and Paste_Text; empty at start.
extern QString TextClipboard;

void Select_AllText(QWidget* control);
// A field's focus-out event that really leaves the field: a menu or another
// window takes the focus only for a while, and no entry is checked then.
bool Is_FieldLeft(const QEvent* focusOut);
// Tab, Shift+Tab, Return, Enter and Escape: the keys that leave a field or
// reach its dialog (the default button, Cancel). A field that filters its
// keys lets these through, so that no field keeps the keyboard.
bool Is_LeavingKey(int key);
void Select_AllTextBox(QLineEdit* textBox);
void Cut_Text(QWidget* control);
void Copy_Text(QWidget* control);
void Paste_Text(QWidget* control);
void Delete_Text(QWidget* control);
