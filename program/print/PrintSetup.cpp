/*
 * Copies the program-wide margins and print font into plain structs, and places a label and its
 * value on one line for the printouts.
 */
#include "PrintSetup.h"

#include "core/PrintSettings.h"

PrinterFont currentPrintFont() {
    PrinterFont f;
    f.name = PrintFontName;
    f.size = PrintFontSize;
    f.bold = PrintFontBold;
    f.italic = PrintFontItalic;
    f.strikethru = PrintFontStrikethru;
    f.underline = PrintFontUnderline;
    return f;
}

PrintSetup currentPrintSetup() {
    PrintSetup s;
    for (int i = 0; i < 3; ++i) s.margins[static_cast<size_t>(i)] = PrintMargin[static_cast<size_t>(i)];
    s.font = currentPrintFont();
    return s;
}

void printLabel(PrinterObject& printer, double x, const QString& label) {
    printer.setCurrentX(x);
    // Read before printing, because printLine moves to x = 0 one line down. With x = 5 in
    // millimetres, the value starts at 65 on the label's line.
    const double y = printer.currentY();
    printer.printLine(label);
    printer.setCurrentXY(x + kValueColumnMm, y);
}
