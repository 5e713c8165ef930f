// The print settings: the font and margins the printouts use. The start gives
// them their first values; the print dialog changes them.
#pragma once

#include <QString>
#include <array>
#include <cstdint>

extern QString PrintFontName;
extern double PrintFontSize;
extern bool PrintFontBold;
extern bool PrintFontItalic;
extern bool PrintFontStrikethru;
extern bool PrintFontUnderline;
// Millimetres: 0 left, 1 top, 2 bottom; 3 and 4 unused.
extern std::array<int16_t, 5> PrintMargin;

// The dialog font at size 10, plain; margins of 5 mm.
void Init_PrintSettings(const QString& uiFontName);
