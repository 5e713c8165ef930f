// What the PWF tool costs: OK generates the whole memory (entry check,
// constant-block check, text, evaluation), which should stay within a tenth
// of the evaluator's own time on the same text; a preview step builds the
// text, evaluates 4096 points and draws them.
#include <benchmark/benchmark.h>

#include <QImage>

#include "brontal.h"
#include "core/DeviceInfo.h"
#include "core/state.h"
#include "create/CreatePreview.h"
#include "create/PwfGeneration.h"
#include "vellix.h"

namespace {

constexpr int32_t kPoints = 524288;

struct Setup {
    Setup() : target(W_AllocMemory(kPoints)) {
        DeviceInfo_Clear(DeviceInfo);
        DeviceInfo.MemorySize = kPoints;
        forcePwfUserUnits(DeviceInfo);
        PwfDefinitionTable table;
        parsePwfDefinitions(
            "PWF \nVER=\nNUM=\n[definition]\n"
            "Damped "
            "sine\"Cycle|0|1000|0.1|5|Decay|0|100|0.1|5|Ampl|0|1|0.01|1|\"\"ampl*exp(-decay*x)*sin(2*pi*"
            "cycle*x)\"1\n",
            table);
        definition = table[0];
        entries.texts = {QStringLiteral("5.0"), QStringLiteral("5.0"), QStringLiteral("1.00")};
    }
    ~Setup() {
        W_FreeMemory(target);
        ClearConstant();
    }
    intptr_t target;
    PwfDefinition definition;
    PwfEntries entries;
};

void BM_PwfOkWholeMemory(benchmark::State& state) {
    Setup s;
    for (auto _ : state) {
        const PwfOutcome out = Make_PwfExpr(s.definition, s.entries, kPwfWhole, s.target);
        benchmark::DoNotOptimize(out.code);
    }
    state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(BM_PwfOkWholeMemory)->Unit(benchmark::kMillisecond);

void BM_EvalArray1AloneWholeMemory(benchmark::State& state) {
    Setup s;
    const QByteArray text = pwfExpressionText(s.definition, s.entries, kPwfWhole).toLatin1();
    for (auto _ : state) {
        int16_t end = 0;
        benchmark::DoNotOptimize(EvalArray1(0, kPoints, s.target, &end, text.constData()));
    }
    state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(BM_EvalArray1AloneWholeMemory)->Unit(benchmark::kMillisecond);

// One change of a parameter as the dialog handles it, into a picture of the
// dialog's default size and of a large one.
void BM_PwfPreviewStep(benchmark::State& state) {
    Setup s;
    QImage picture(int(state.range(0)), int(state.range(1)), QImage::Format_RGB32);
    for (auto _ : state) {
        const PwfOutcome out = Make_PwfExpr(s.definition, s.entries, kPwfPreview, s.target);
        Draw_Wave_Create(picture, s.target, 0, kPwfPreviewPoints);
        benchmark::DoNotOptimize(out.code);
    }
}
BENCHMARK(BM_PwfPreviewStep)->Args({400, 220})->Args({1600, 900})->Unit(benchmark::kMicrosecond);

}  // namespace
