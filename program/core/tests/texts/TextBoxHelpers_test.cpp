/*
 * Checks the select, cut, copy, paste and delete helpers on real Qt entry widgets. Cut and copy
 * put the selected text into the global TextClipboard, and paste inserts it at the cursor or over
 * the selection. The tests look at the widget and at TextClipboard after each step, since a wrong
 * helper could damage either one.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTextEdit>

#include "QtPrinters.h"
#include "core/TextBoxHelpers.h"

namespace {

// TextClipboard is global, so it is emptied before and after each test; the paste-before-copy and
// delete tests depend on starting with nothing in it.
class TextBoxHelpers : public ::testing::Test {
protected:
    void SetUp() override { TextClipboard.clear(); }
    void TearDown() override { TextClipboard.clear(); }
};

TEST_F(TextBoxHelpers, SelectAllOnEveryKindOfEntryField) {
    QLineEdit line(QStringLiteral("12.5"));
    QPlainTextEdit plain(QStringLiteral("a\nb"));
    QComboBox combo;
    combo.setEditable(true);
    combo.setEditText(QStringLiteral("1:16"));
    QSpinBox spin;
    spin.setValue(42);
    // The casts give the list a single element type, QWidget*, without which the loop would not
    // compile.
    for (QWidget* w : {static_cast<QWidget*>(&line), static_cast<QWidget*>(&plain),
                       static_cast<QWidget*>(&combo), static_cast<QWidget*>(&spin)})
        Select_AllText(w);
    EXPECT_EQ(line.selectedText(), QStringLiteral("12.5"));
    // A Qt text cursor reports a paragraph break in a selection as U+2029, not as a line feed.
    EXPECT_EQ(plain.textCursor().selectedText(), QString(QStringLiteral("a")) + QChar(0x2029) + u'b');
    EXPECT_EQ(combo.lineEdit()->selectedText(), QStringLiteral("1:16"));
    // QSpinBox keeps its line edit protected, so the test reaches it as a child object.
    EXPECT_EQ(spin.findChild<QLineEdit*>()->selectedText(), QStringLiteral("42"));
    QLineEdit box(QStringLiteral("xyz"));
    Select_AllTextBox(&box);
    EXPECT_EQ(box.selectionStart(), 0);
    EXPECT_EQ(box.selectedText().size(), 3);
}

TEST_F(TextBoxHelpers, CutThenPasteMovesTheTextAndASecondPasteRepeatsIt) {
    QLineEdit from(QStringLiteral("0101"));
    QLineEdit to(QStringLiteral("ab"));
    // Two characters from position 1 of "0101" are "10", which leaves "01".
    from.setSelection(1, 2);
    Cut_Text(&from);
    EXPECT_EQ(from.text(), QStringLiteral("01"));
    EXPECT_EQ(TextClipboard, QStringLiteral("10"));
    to.setCursorPosition(1);
    Paste_Text(&to);
    EXPECT_EQ(to.text(), QStringLiteral("a10b"));
    // The cursor stands after the pasted text, so the second paste lands there: "a10" + "10" +
    // "b". Pasting must not empty TextClipboard.
    Paste_Text(&to);
    EXPECT_EQ(to.text(), QStringLiteral("a1010b"));
}

// An empty selection must not overwrite TextClipboard with an empty string; this holds for cut as
// well as copy.
TEST_F(TextBoxHelpers, CopyWithNothingSelectedKeepsTheEarlierCopy) {
    QLineEdit field(QStringLiteral("abc"));
    field.setSelection(0, 1);
    Copy_Text(&field);
    field.deselect();
    Copy_Text(&field);
    EXPECT_EQ(TextClipboard, QStringLiteral("a"));
    Cut_Text(&field);
    EXPECT_EQ(field.text(), QStringLiteral("abc"));
    EXPECT_EQ(TextClipboard, QStringLiteral("a"));
}

// Pasting replaces the selection even when TextClipboard is empty, so "abcd" with "bc" selected
// becomes "ad".
TEST_F(TextBoxHelpers, PasteBeforeAnyCopyRemovesTheSelection) {
    QLineEdit field(QStringLiteral("abcd"));
    field.setSelection(1, 2);
    Paste_Text(&field);
    EXPECT_EQ(field.text(), QStringLiteral("ad"));
    field.setCursorPosition(1);
    Paste_Text(&field);  // nothing selected, nothing to paste: no character is lost
    EXPECT_EQ(field.text(), QStringLiteral("ad"));
}

// Unlike the Delete key, the helper removes nothing when no text is selected, even with characters
// after the cursor. It is also no cut: TextClipboard stays empty.
TEST_F(TextBoxHelpers, DeleteRemovesOnlyTheSelection) {
    QLineEdit field(QStringLiteral("abcd"));
    field.setCursorPosition(0);
    Delete_Text(&field);
    EXPECT_EQ(field.text(), QStringLiteral("abcd"));
    field.setSelection(2, 2);
    Delete_Text(&field);
    EXPECT_EQ(field.text(), QStringLiteral("ab"));
    EXPECT_TRUE(TextClipboard.isEmpty());
}

// Qt marks the line break in a selection with U+2029, so the helper has to store a line feed for
// the text to paste correctly elsewhere.
TEST_F(TextBoxHelpers, MultiLineFieldsKeepLineFeeds) {
    QTextEdit from;
    from.setPlainText(QStringLiteral("one\ntwo"));
    Select_AllText(&from);
    Cut_Text(&from);
    EXPECT_EQ(TextClipboard, QStringLiteral("one\ntwo"));
    EXPECT_TRUE(from.toPlainText().isEmpty());
    QPlainTextEdit to;
    Paste_Text(&to);
    EXPECT_EQ(to.toPlainText(), QStringLiteral("one\ntwo"));
}

TEST_F(TextBoxHelpers, JapaneseTextMovesWhole) {
    // The last four bytes form one character that QString stores as two UTF-16 units; copying must
    // not split the pair.
    const QString text = QString::fromUtf8("\xef\xbe\x8c\xef\xbd\xa7\xe6\xb3\xa2\xf0\x9f\x98\x80");
    QLineEdit from(text);
    from.selectAll();
    Copy_Text(&from);
    QLineEdit to;
    Paste_Text(&to);
    EXPECT_EQ(to.text().toUtf8(), text.toUtf8());
}

// A widget that is read-only, not an entry field or null is ignored without a crash.
TEST_F(TextBoxHelpers, ReadOnlyAndForeignWidgetsAreLeftAlone) {
    QLineEdit locked(QStringLiteral("keep"));
    locked.setReadOnly(true);
    locked.selectAll();
    Cut_Text(&locked);
    EXPECT_EQ(locked.text(), QStringLiteral("keep"));
    QLabel label(QStringLiteral("label"));
    // TextClipboard is filled so that a paste into the label would show.
    TextClipboard = QStringLiteral("x");
    Cut_Text(&label);
    Paste_Text(&label);
    Delete_Text(&label);
    Select_AllText(&label);
    Select_AllText(nullptr);
    Select_AllTextBox(nullptr);
    Cut_Text(nullptr);
    Paste_Text(nullptr);
    EXPECT_EQ(label.text(), QStringLiteral("label"));
}

}  // namespace
