/*
 * Runs a printout as one document: opens the page, lets the printout draw, then ends the document,
 * turning a standard exception from any of these steps into an abandoned job and a false result.
 */
#include "PrintJob.h"

#include <exception>

#include "PrinterObject.h"

bool runPrintJob(PrinterObject& printer, const PrintSetup& setup, const QString& uiFontName,
                 const Printout& printout, QString* unwritableFile) {
    if (unwritableFile) unwritableFile->clear();
    if (!printer.hasDestination()) return false;
    try {
        PrinterFont opener;
        opener.name = uiFontName;
        opener.size = 12;
        printer.openPage(opener);  // the page begins in the program font
        printer.setScaleMode(PrinterScale::Millimetres);
        printer.openPage(setup.font);

        if (printout) printout(printer, setup);
        printer.endDoc();
        return true;
    } catch (const PrintFileError& e) {
        printer.abortDoc();
        if (unwritableFile) *unwritableFile = e.path();
        return false;
    } catch (const std::exception&) {
        printer.abortDoc();
        return false;
    }
}
