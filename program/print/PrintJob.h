// One print job: the printer prepared as every printout expects it
// (millimetre scale, print font, transparent background, position 0, 0,
// the page opened), the printout, and the end of the document that sends
// it. A job that cannot print (no printer and no file chosen, a document
// that cannot begin, a printer error, an output file that cannot be written)
// is abandoned and reported as failed.
#pragma once

#include <QString>
#include <functional>

#include "PrintSetup.h"

class PrinterObject;

using Printout = std::function<void(PrinterObject&, const PrintSetup&)>;

// False when the job failed and was abandoned; nothing is shown here. When
// it failed because its output file could not be written, that file's path
// goes to `unwritableFile` (when given); it stays empty for every other
// failure. uiFontName: the font of the page-opening blank (the dialog font,
// 12 pt).
bool runPrintJob(PrinterObject& printer, const PrintSetup& setup, const QString& uiFontName,
                 const Printout& printout, QString* unwritableFile = nullptr);
