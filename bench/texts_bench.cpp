// What a window's load pays for its captions, and a message lookup.
#include <benchmark/benchmark.h>

#include <QApplication>

#include "CaptionTestForms.h"
#include "core/Captions.h"
#include "core/Language.h"
#include "core/Messages.h"

namespace {

// Function-local statics build the application on the first call and share it afterwards. argc and
// argv are static too, because QApplication keeps referring to them for its whole life.
QApplication& application() {
    static int argc = 1;
    static char name[] = "texts_bench";
    static char* argv[] = {name, nullptr};
    // Has to run before the constructor, which picks the platform. A value already present in the
    // environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(argc, argv);
    return app;
}

void BM_SystemDialogCaptions(benchmark::State& state) {
    application();
    // The argument selects the language: 0 times the captions with EnglishMode off, 1 with it on.
    EnglishMode = state.range(0) != 0;
    auto form = buildCaptionTestForm(QStringLiteral("SystemDialog"));
    for (auto _ : state) Set_SystemDialogText(form.get());
}
BENCHMARK(BM_SystemDialogCaptions)->Arg(0)->Arg(1);

void BM_MainWindowCaptions(benchmark::State& state) {
    application();
    EnglishMode = true;
    auto form = buildCaptionTestForm(QStringLiteral("MainWindow"));
    for (auto _ : state) {
        Set_MainMenuText(form.get());
        Set_MainLabelText(form.get());
    }
}
BENCHMARK(BM_MainWindowCaptions);

void BM_GetErrMessage(benchmark::State& state) {
    Init_ErrMessage();
    EnglishMode = false;
    int code = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Get_ErrMessage(code));
        // Cycles through codes 0 to kMsgCodeCount - 1, so the result averages over the codes
        // instead of timing a single one.
        code = (code + 1) % kMsgCodeCount;
    }
}
BENCHMARK(BM_GetErrMessage);

}  // namespace
