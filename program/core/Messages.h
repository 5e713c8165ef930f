#pragma once
// The message table (codes 0 to 250, Japanese and English) and the four
// standard message boxes.

#include <QByteArray>
#include <QMessageBox>
#include <QString>
#include <QStringList>

inline constexpr int kMsgCodeCount = 251;
inline constexpr int kMsgJapanese = 0;
inline constexpr int kMsgEnglish = 1;

// Msg[language][code]; language 2 is never filled. Codes without a text are
// empty in both languages.
extern QString Msg[3][kMsgCodeCount];

// Fills Msg from a message table; refused rows are reported in errors and
// leave their code empty.
void loadMessageTable(const QByteArray& utf8, QStringList* errors);

// Fills Msg from the embedded table; call once at start.
void Init_ErrMessage();

// The code's text in the program's language followed by one carriage
// return. A code without a text, or outside 0..250, gives a lone CR.
QString Get_ErrMessage(int code);

// "Error Message", the code's text, OK, no icon.
void Show_ErrMessage(int code);
// "Error Message", the given text, OK, no icon.
void Show_ErrorText(const QString& text);
// "Error Message", "[path] " and the code's text: a file that could not be
// read or written, named so the user knows which one.
void Show_FileErrMessage(const QString& path, int code);
// A command whose window this build lacks says so instead of doing nothing
// (a silent Save would look like a saved file).
void Show_NotAvailable();
// "Warning Message", the given text, Yes and No, the stop icon; Yes or No.
QMessageBox::StandardButton Show_WarningText(const QString& text);
// "Caution Message", the code's text, Yes and No, the question icon; Yes or No.
QMessageBox::StandardButton Show_CautionMessage(int code);
