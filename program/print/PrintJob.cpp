#include "PrintJob.h"

#include <exception>

#include "PrinterObject.h"

bool runPrintJob(PrinterObject& printer, const PrintSetup& setup, const QString& uiFontName,
                 const Printout& printout) {
    if (!printer.hasDestination()) return false;
    try {
        PrinterFont opener;
        opener.name = uiFontName;
        opener.size = 12;
        printer.setFont(opener);
        printer.printLine(QStringLiteral(" "));  // opens the page
        printer.setCurrentXY(0, 0);
        printer.setBkModeTransparent();

        printer.setScaleMode(PrinterScale::Millimetres);
        printer.setFont(setup.font);
        printer.printLine(QStringLiteral(" "));
        printer.setCurrentXY(0, 0);
        printer.setBkModeTransparent();

        if (printout) printout(printer, setup);
        printer.endDoc();
        return true;
    } catch (const std::exception&) {
        printer.abortDoc();
        return false;
    }
}
