/*
 * Holds the shared print settings and gives them their starting values; until Init_PrintSettings
 * runs, the font name is empty and the margins are 0.
 */
#include "PrintSettings.h"

QString PrintFontName;
double PrintFontSize = 10.0;
bool PrintFontBold = false;
bool PrintFontItalic = false;
bool PrintFontStrikethru = false;
bool PrintFontUnderline = false;
std::array<int16_t, 5> PrintMargin{};

void Init_PrintSettings(const QString& uiFontName) {
    PrintFontName = uiFontName;
    PrintFontSize = 10.0;
    PrintFontBold = PrintFontItalic = PrintFontStrikethru = PrintFontUnderline = false;
    PrintMargin[0] = PrintMargin[1] = PrintMargin[2] = 5;
}
