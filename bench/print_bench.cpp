// What printing the main window's wave costs: the printout of a 524288-point
// noise wave at zoom 1 on the high-resolution printer, written to a PDF, and
// how large that file becomes.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <cstdlib>
#include <memory>

#include "brontal.h"
#include "print/PrintJob.h"
#include "print/QtPrinterObject.h"
#include "print/WavePrint.h"

namespace {

constexpr int kSamples = 524288;

// Printing needs the application's font and printing support; no display.
QGuiApplication& application() {
    static int argc = 1;
    static char name[] = "print_bench";
    static char* argv[] = {name, nullptr};
    static std::unique_ptr<QGuiApplication> app = [] {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        setenv("CUPS_SERVER", "/nonexistent/ondrel-bench-cups.sock", 1);
        return std::make_unique<QGuiApplication>(argc, argv);
    }();
    return *app;
}

void BM_PrintWaveToPdf(benchmark::State& state) {
    application();
    const intptr_t wave = W_AllocMemory(kSamples);
    W_InitRand(1);
    W_MakeNoise(wave, 0, kSamples, 0, 65534);
    WavePrint view;
    view.wave = wave;
    view.memorySize = kSamples;
    view.blockCount = kSamples / 32768;
    view.wMax = "32767";
    view.wOffs = "0";
    view.wMin = "-32767";
    view.start = "0";
    view.end = "524288";
    PrintSetup setup;
    setup.font = {"DejaVu Sans", 10};
    const QString path = QDir::temp().filePath(QStringLiteral("ondrel-print-bench-%1.pdf").arg(getpid()));
    QtPrinterObject printer;
    printer.qprinter()->setOutputFileName(path);
    for (auto _ : state) {
        const bool ok = runPrintJob(printer, setup, "DejaVu Sans",
                                    [&](PrinterObject& p, const PrintSetup& s) { Print_Wave(view, p, s); });
        if (!ok) state.SkipWithError("the printout failed");
    }
    state.counters["pdf_bytes"] = static_cast<double>(QFileInfo(path).size());
    QFile::remove(path);
    W_FreeMemory(wave);
}
BENCHMARK(BM_PrintWaveToPdf)->Unit(benchmark::kMillisecond);

}  // namespace
