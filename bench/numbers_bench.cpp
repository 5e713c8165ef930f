// The cursor read-out rewrites its X and Y texts on every mouse move, and
// the axis labels redraw with every zoom step: these must stay cheap.
#include <benchmark/benchmark.h>

#include "core/DeviceInfo.h"
#include "core/EngNotation.h"
#include "core/UnitConv.h"
#include "core/state.h"

namespace {

void setUpRecord(int16_t xUnit, int16_t yUnit) {
    DeviceInfo_Clear(DeviceInfo);
    DeviceInfo.MemorySize = 524288;
    DeviceInfo.Frequency = 1000;
    DeviceInfo.Period = 0.001;
    DeviceInfo.Amplitude = 10;
    DeviceInfo.XUnit = xUnit;
    DeviceInfo.YUnit = yUnit;
    ViewWindow = {0, 0, 524288, 65534};
}

void BM_EngStrDigits(benchmark::State& state) {
    double v = 1.234567e-7;
    for (auto _ : state) {
        benchmark::DoNotOptimize(EngStr_Digits(v, 7));
        v *= 1.0001;
    }
}
BENCHMARK(BM_EngStrDigits);

void BM_FormatDigits(benchmark::State& state) {
    double v = 12345.678;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Format_Digits(v, 8));
        v += 1.0;
    }
}
BENCHMARK(BM_FormatDigits);

void BM_EngVal(benchmark::State& state) {
    const QString text = QStringLiteral("12.5m");
    for (auto _ : state) benchmark::DoNotOptimize(EngVal(text));
}
BENCHMARK(BM_EngVal);

// One cursor read-out: the X and Y texts at a pixel of a 1000x400 picture.
void BM_CursorReadout(benchmark::State& state) {
    setUpRecord(1, 1);
    int16_t p = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(XGrid_Text(p, 1000));
        benchmark::DoNotOptimize(YGrid_Text(static_cast<int16_t>(p % 400), 400));
        p = static_cast<int16_t>((p + 1) % 1000);
    }
}
BENCHMARK(BM_CursorReadout);

void BM_IndexToXPixel(benchmark::State& state) {
    setUpRecord(0, 0);
    double i = 0;
    for (auto _ : state) {
        double copy = i;
        benchmark::DoNotOptimize(Index_To_XPixel(copy, 1000));
        i = i < 524288 ? i + 1.5 : 0;
    }
}
BENCHMARK(BM_IndexToXPixel);

}  // namespace
