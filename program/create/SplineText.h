// The control-point text files of the interpolation tool: one X and Y pair a
// line, in the current X and Y units with engineering prefixes, separated by
// a blank (.prn), a TAB (.tsv) or a comma (any other name), each line ended
// by CR LF. Reading takes any of the three separators and LF, CR LF or CR as
// line end, whatever the name, and ignores the locale.
#pragma once

#include <QString>
#include <QStringView>
#include <cstddef>
#include <cstdint>

#include "core/SplinePoints.h"

// The longest point line a valid file holds: the program writes about 30
// characters (X and Y with engineering prefixes, the separator, CR LF); 256
// leave room for blanks and digits added by hand.
inline constexpr std::size_t kSplinePointLineBytes = 256;
// The largest control-point file read: a line for each point the table
// holds, and as much again for lines past its capacity or notes after the
// points. A larger file is no point file (a wave, an image picked by
// mistake) and is refused by its size before it is read.
inline constexpr std::size_t kMaxSplineTextBytes = 2 * std::size_t{kSplineMaxPoints} * kSplinePointLineBytes;

// Writes the point table; 0, or 72 when the file could not be written (the
// old file is then left as it was). With no points nothing is written and
// the result is 0.
int32_t Save_SplineText(const QString& path);

// Replaces the point table by the file's points: 0, or 71 ("[path] " and the
// read-error message, shown here) when the file cannot be read, is larger
// than any point file, or gives no number pair on its first line; the table
// is then unchanged. More points than the table holds: the first ones are
// kept with room for the closing point, and message 22 says so. A point
// that changes the Y the two ends share asks message 21 once for the whole
// file: Yes lets every later one through without a question; No ends the
// load with kSplineTextDeclined and the table as it was before.
int32_t Load_SplineText(const QString& path);
inline constexpr int32_t kSplineTextDeclined = 21;

// Reads one number (a decimal number, an optional prefix letter at its end)
// from the front of text: true and text shortened past it and past its
// separator and line end, or false with text as it was.
bool Parse_TextNumber(double& value, QStringView& text);

// The separator a file name chooses: blank, TAB or comma.
QChar splineTextSeparator(const QString& path);
