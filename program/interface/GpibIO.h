// Text routines for the texts that travel to and from the instrument: script
// rows, instrument replies (bytes, Latin-1), and the user's folder names.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <cstdint>

// Removes one quote (single or double) at the start, then one at the end; the
// two need not match, and a lone quote gives "".
QByteArray Strip_Quotes(const QByteArray& text);
QString Strip_Quotes(const QString& text);

// Removes, from both ends, blanks, control characters and the filler codes
// instruments and old drivers leave around replies: 0..32, 96 (back-quote),
// 127, 160, 248..255. Characters in the middle stay.
QByteArray Trim_ControlChars(const QByteArray& text);
QString Trim_ControlChars(const QString& text);

// Splits at `separator` outside quotes (either quote character toggles the
// quoted state). A single blank or tab separator counts a run as one and skips
// runs at the start; a last part opened by a quote but not closed gets the
// quote appended. Returns the number of parts stored in `parts`.
int16_t Split_Quoted(const QByteArray& text, const QByteArray& separator, QList<QByteArray>& parts);
int16_t Split_Quoted(const QString& text, const QString& separator, QList<QString>& parts);
