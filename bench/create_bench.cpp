// All Page OK of one sine page over the whole memory (undo copy, clearing
// the create buffer, generation, copy into the wave) beside a plain loop that
// writes the same codes straight into the wave; and one drag step on that
// page (regeneration and the preview drawn again).
#include <benchmark/benchmark.h>

#include <QImage>
#include <cmath>
#include <numbers>

#include "brontal.h"
#include "core/CreatePages.h"
#include "core/DeviceInfo.h"
#include "core/EditorState.h"
#include "core/state.h"
#include "create/CreatePreview.h"
#include "create/CreateSession.h"
#include "globalmem.h"

namespace {

constexpr int kSamples = 524288;

struct Memory {
    Memory() {
        DeviceInfo_Clear(DeviceInfo);
        DeviceInfo.MemorySize = kSamples;
        int32_t size = 0;
        Alloc_WaveMemory(size);
        Reset_CreatePages(0, 201);
        CreatePage& p = PageList[1];
        p.Effect = p.Visited = -1;
        p.WaveKind = kWaveSin;
        p.PageStart = 0;
        p.PageEnd = kSamples;
        p.Param[kParamSize] = kSamples;
        p.Param[kParamCycle] = 7;
        p.Param[kParamPhase] = 30;
        EditRanges[0] = {0, double(kSamples)};
    }
    ~Memory() { Free_WaveMemory(); }
};

void BM_AllPageOk_SinePage(benchmark::State& state) {
    Memory memory;
    CreateHost host;
    host.saveUndo = [] { W_CopyMemory(WaveHandle[CurWave], WaveHandle[1 - CurWave], 0, 0, kSamples); };
    CreateSession session(nullptr, host);
    session.prepare(true);
    for (auto _ : state) {
        session.Btn_Confirm_Click();
        benchmark::DoNotOptimize(WaveHandle[CurWave]);
    }
}
BENCHMARK(BM_AllPageOk_SinePage)->Unit(benchmark::kMillisecond);

void BM_PlainLoop_SameCodes(benchmark::State& state) {
    Memory memory;
    const CreatePage& p = PageList[1];
    for (auto _ : state) {
        auto* out = static_cast<int16_t*>(GMem_Lock(WaveHandle[CurWave]));
        const double degPerSample = 360.0 / kSamples;
        const double half = p.Param[kParamAmpl] * 0.5;
        for (int i = 0; i < kSamples; ++i) {
            const double angle =
                (i * degPerSample * p.Param[kParamCycle] + p.Param[kParamPhase]) * (std::numbers::pi / 180.0);
            double v = std::floor(p.Param[kParamOffset] + half * std::sin(angle) + 0.5);
            out[i] = int16_t(v > 32767 ? 32767 : v < -32768 ? -32768 : v);
        }
        GMem_Unlock(WaveHandle[CurWave]);
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(BM_PlainLoop_SameCodes)->Unit(benchmark::kMillisecond);

// One mouse step of a cycle and amplitude drag: the page regenerated and the
// 400 x 200 preview drawn again.
void BM_DragStep_SinePage(benchmark::State& state) {
    Memory memory;
    CreateSession session(nullptr, CreateHost{});
    session.prepare(true);
    QImage picture(400, 200, QImage::Format_RGB32);
    PreviewDrag drag;
    drag.press(Qt::LeftButton, Qt::NoModifier, 100, 10, 400, 200, kWaveSin);
    float x = 100;
    for (auto _ : state) {
        x = x == 100 ? 101 : 100;  // back and forth, so the cycle count stays near 7
        drag.move(x, 10, session.page());
        session.Make_Wave(CurPage);
        Draw_Wave_Create(picture, CreateTarget, 0, kSamples);
        benchmark::DoNotOptimize(picture.constBits());
    }
}
BENCHMARK(BM_DragStep_SinePage)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

// The two halves of a drag step alone: the preview drawing and the generation.
void BM_PreviewDraw_WholeMemory(benchmark::State& state) {
    Memory memory;
    CreateSession session(nullptr, CreateHost{});
    session.prepare(true);
    session.Make_Wave(CurPage);
    QImage picture(400, 200, QImage::Format_RGB32);
    for (auto _ : state) {
        Draw_Wave_Create(picture, CreateTarget, 0, kSamples);
        benchmark::DoNotOptimize(picture.constBits());
    }
}
BENCHMARK(BM_PreviewDraw_WholeMemory)->Unit(benchmark::kMillisecond);

// The generation alone, with the cycle count a drag step leaves.
void BM_MakeWave_SinePage(benchmark::State& state) {
    Memory memory;
    CreateSession session(nullptr, CreateHost{});
    session.prepare(true);
    session.page().Param[kParamCycle] = state.range(0) / 100.0;
    for (auto _ : state) benchmark::DoNotOptimize(session.Make_Wave(CurPage));
}
BENCHMARK(BM_MakeWave_SinePage)->Arg(700)->Arg(698)->Unit(benchmark::kMillisecond);

}  // namespace
