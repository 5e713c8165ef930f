/*
 * Prints two heading lines, then the selected definition's name and its parameters, one per line,
 * working down the page from the top margin.
 */
#include "PwfParameterPrint.h"

#include <algorithm>

#include "PrinterObject.h"
#include "core/Captions.h"
#include "core/NumberText.h"

namespace {
constexpr int kDefinitionCount = 25;
constexpr int kMaxParameters = 5;
}  // namespace

void Print_Pwf_Parameter(const PwfPrint& d, PrinterObject& printer, const PrintSetup& setup) {
    const auto label = [](int i) { return PwfPrintLabel.value(i); };
    const double x = setup.margins[0];
    const double h = printer.textHeight(QStringLiteral(" "));
    printer.setCurrentXY(x, setup.margins[1]);
    printer.printLine(label(0));
    // printLine has already moved to the next line, so adding h leaves one line blank.
    printer.setCurrentY(printer.currentY() + h);
    // Set again before each text at the margin, since printLine returns x to 0.
    printer.setCurrentX(x);
    printer.printLine(label(1));
    if (d.IsWaveIdx < 0 || d.IsWaveIdx >= kDefinitionCount ||
        d.IsWaveIdx >= static_cast<int>(d.definitions.size()))
        return;
    const PwfPrintDefinition& def = d.definitions[static_cast<size_t>(d.IsWaveIdx)];
    printer.setCurrentX(x);
    printer.printLine(def.name);
    printer.setCurrentY(printer.currentY() + h);
    printer.setCurrentX(x);
    printer.printLine(label(2));
    // Keeps the index within the five-element params array: a count of 7 prints five parameters,
    // and -1 prints none.
    const int count = std::clamp(def.paramCount, 0, kMaxParameters);
    for (int i = 0; i < count; ++i) {
        const PwfPrintParameter& p = def.params[static_cast<size_t>(i)];
        // Parameters 0 to 4 take labels 3 to 7; printLabel leaves the position at the value
        // column.
        printLabel(printer, x, label(3 + i));
        printer.printLine(p.name + ' ' + numberQText(p.value));
    }
}
