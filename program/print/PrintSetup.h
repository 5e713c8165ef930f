// The print settings as the printouts take them: a plain copy of the
// program-wide margins and print font, so a printout depends on nothing but
// this, its own data and the printer object.
#pragma once

#include <array>
#include <cstdint>

#include "PrinterObject.h"

// Column of the values, millimetres right of the labels.
inline constexpr double kValueColumnMm = 60.0;

// Prints the label at x on the current line, then puts the position back on
// that line at the value column, where the value goes next.
void printLabel(PrinterObject& printer, double x, const QString& label);

struct PrintSetup {
    std::array<int16_t, 3> margins{5, 5, 5};  // millimetres: left, top, bottom
    PrinterFont font;                         // the print font
};

// The program's print settings as they stand.
PrintSetup currentPrintSetup();
// The program's print font.
PrinterFont currentPrintFont();
