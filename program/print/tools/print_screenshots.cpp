// Pictures for the documentation: the print dialog in English and in
// Japanese, and a waveform printout written to a PDF (docs/make-print-
// screenshots.sh renders its first page). Usage:
//   print_screenshots <output folder>
// Writes print-dialog-en.png, print-dialog-ja.png and wave-printout.pdf.
#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <cstdio>

#include "brontal.h"
#include "core/Captions.h"
#include "core/Language.h"
#include "core/PrintSettings.h"
#include "core/state.h"
#include "print/PrintDialog.h"
#include "print/PrintJob.h"
#include "print/PrintSetup.h"
#include "print/QtPrinterObject.h"
#include "print/WavePrint.h"

namespace {

bool shootDialog(bool english, const QString& file) {
    EnglishMode = english;
    Set_FontNames();
    Init_PrintSettings(UIFontName);
    PrintMargin = {15, 20, 10, 0, 0};
    // Opened from the create dialog: the margins can be edited.
    QWidget createDialog;
    createDialog.show();
    PrintDialogHooks hooks;
    hooks.createDialog = PrintOpener::of(&createDialog);
    PrintDialog dialog(programPrinter(), hooks);
    dialog.show();
    dialog.activateWindow();
    QApplication::processEvents();
    for (int i = 0; i < 20; ++i) QApplication::processEvents();
    return dialog.grab().save(file);
}

bool printWave(const QString& file) {
    EnglishMode = true;
    Set_FontNames();
    Init_PrintSettings(UIFontName);
    constexpr int kSamples = 65536;
    const intptr_t wave = W_AllocMemory(kSamples);
    W_MakeSin(wave, 0, kSamples, 0, 50000, 3, 0);
    W_InitRand(7);
    W_MakeNoise(wave, kSamples * 3 / 4, kSamples / 4, 0, 20000);
    WavePrint view;
    view.wave = wave;
    view.memorySize = kSamples;
    view.blockCount = 2;
    view.wMax = "5.00000V";
    view.wOffs = "0.00000V";
    view.wMin = "-5.00000V";
    view.start = "0.000000sec";
    view.end = "1.00000msec";
    QtPrinterObject printer;
    printer.qprinter()->setOutputFileName(file);
    const bool ok = runPrintJob(printer, currentPrintSetup(), UIFontName,
                                [&](PrinterObject& p, const PrintSetup& s) { Print_Wave(view, p, s); });
    W_FreeMemory(wave);
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: print_screenshots <output folder>\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    bool ok = shootDialog(true, out.filePath("print-dialog-en.png"));
    ok = shootDialog(false, out.filePath("print-dialog-ja.png")) && ok;
    ok = printWave(out.filePath("wave-printout.pdf")) && ok;
    return ok ? 0 : 1;
}
