// The PWF parameter printout: the selected parameter-variable definition's
// name and, for each of its parameters, the parameter's name and current
// value. One page, no page break.
#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <vector>

#include "PrintSetup.h"

class PrinterObject;

struct PwfPrintParameter {
    QString name;  // the label beside its entry field
    double value = 0.0;
};

struct PwfPrintDefinition {
    QString name;  // as the definition list shows it
    int paramCount = 0;
    std::array<PwfPrintParameter, 5> params;
};

struct PwfPrint {
    int IsWaveIdx = -1;                           // the selected definition, 0..24
    std::vector<PwfPrintDefinition> definitions;  // by index
};

// A selection outside 0..24 (or past the table) ends the printout after the
// heading lines; a parameter count is taken within 0..5.
void Print_Pwf_Parameter(const PwfPrint& data, PrinterObject& printer, const PrintSetup& setup);
