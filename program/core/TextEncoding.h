// Single-byte texts in records and files.
//
// Texts that the Windows program stored as single-byte characters (model
// record fields, file headers) are written in CP932 (Shift-JIS with the
// Windows extensions), cut on a character boundary so a two-byte character
// is never split. They are read as UTF-8 when the bytes are valid UTF-8,
// else as CP932, so files written on either system read back.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

// The text in CP932, at most maxBytes bytes (no limit when negative), cut
// before the first character that would not fit. A character that CP932
// cannot hold becomes "?".
QByteArray encodeCp932(QStringView text, qsizetype maxBytes = -1);

// UTF-8 when the bytes are valid UTF-8, else CP932.
QString decodeSingleByteText(QByteArrayView bytes);

// True when the bytes form valid UTF-8 (plain ASCII included).
bool isValidUtf8(QByteArrayView bytes);

// Bytes of the CP932 character that starts with this byte (1 or 2).
int cp932CharBytes(unsigned char lead);

// Fills a fixed field of `width` bytes: the text in CP932 cut to the width
// on a character boundary, the rest filled with `pad`.
void writeFixedText(char* field, qsizetype width, QStringView text, char pad = ' ');

// The whole fixed field decoded (pads included).
QString readFixedText(const char* field, qsizetype width);

// The field decoded, cut before its first NUL, with outer blanks removed.
QString readFixedTextTrimmed(const char* field, qsizetype width);

// Outer blanks (spaces only) removed, as the program trims texts.
QString trimmedBlanks(QStringView text);
