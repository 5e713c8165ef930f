// What every scroll, zoom and marker drag costs: a 524288-sample view drawn
// into a picture 1000 pixels wide.
#include <benchmark/benchmark.h>

#include <QImage>
#include <algorithm>

#include "brontal.h"
#include "globalmem.h"
#include "qtdrawctx.h"

namespace {

// Times the wave and digital drawing calls over one fixed view, each on a sample memory built
// before the timed loop, so allocating and filling stay out of the result. The Qt cases paint into
// an image, while the NoOutput cases make the same call with stub callbacks, so the gap within
// such a pair is the cost of painting. A plain min/max scan gives a floor for both. Rates are
// counted in samples, which keeps the cases comparable.
constexpr int kSamples = 524288;
constexpr int kWidth = 1000;
constexpr int kHeight = 400;

struct Memory {
    Memory() : h(W_AllocMemory(kSamples)) {
        W_MakeSin(h, 0, kSamples, 0, 60000, 5, 0);
        W_InitRand(9);
        // The count is 524288 / 4 = 131072, a quarter of what the sine call above was given.
        W_MakeNoise(h, 0, kSamples / 4, 0, 20000);
    }
    ~Memory() { W_FreeMemory(h); }
    intptr_t h;
};

// A context that takes every call and draws nothing.
DrawCtx drawingNothing() {
    DrawCtx dc{};
    // The stubs with a result return 1, so a caller that tests a handle or status against zero
    // carries on as after a success.
    dc.CreatePen = [](void*, int32_t, int32_t, uint32_t) -> intptr_t { return 1; };
    dc.SelectObject = [](void*, intptr_t) -> intptr_t { return 1; };
    dc.DeleteObject = [](void*, intptr_t) -> int32_t { return 1; };
    dc.MoveToEx = [](void*, int32_t, int32_t) {};
    dc.LineTo = [](void*, int32_t, int32_t) {};
    dc.Polyline = [](void*, const DrawPoint*, int32_t) {};
    return dc;
}

void BM_DrawWave2_Qt(benchmark::State& state) {
    Memory m;
    QImage img(kWidth, kHeight, QImage::Format_RGB32);
    // Filled once, outside the loop: from the second pass on, the call draws over the picture left
    // by the pass before.
    img.fill(Qt::white);
    QtDrawCtx dc(img);
    for (auto _ : state) {
        W_DrawWave2(dc.ctx(), m.h, 0, 0, kSamples, 65534, kWidth, kHeight);
    }
    state.SetItemsProcessed(state.iterations() * kSamples);
}

void BM_DrawDigitalPattern_Qt(benchmark::State& state) {
    Memory m;
    QImage img(kWidth, kHeight, QImage::Format_RGB32);
    img.fill(Qt::white);
    QtDrawCtx dc(img);
    for (auto _ : state) {
        W_DrawDigitalPattern(dc.ctx(), m.h, 0, kSamples, 0xFFFF, 0xFFFF, 1000, 200000, kWidth, kHeight,
                             0xFF0000, 0, 0xFFFF00, 0x008000);
    }
    state.SetItemsProcessed(state.iterations() * kSamples);
}

void BM_DrawDigital_Qt(benchmark::State& state) {
    Memory m;
    QImage img(kWidth, kHeight, QImage::Format_RGB32);
    img.fill(Qt::white);
    QtDrawCtx dc(img);
    for (auto _ : state) {
        W_DrawDigital(dc.ctx(), m.h, 0, kSamples, 0xFFFF, kWidth, kHeight);
    }
    state.SetItemsProcessed(state.iterations() * kSamples);
}

// The library's own part: the same call into a context that draws nothing.
void BM_DrawWave2_NoOutput(benchmark::State& state) {
    Memory m;
    const DrawCtx dc = drawingNothing();
    for (auto _ : state)
        benchmark::DoNotOptimize(W_DrawWave2(&dc, m.h, 0, 0, kSamples, 65534, kWidth, kHeight));
    state.SetItemsProcessed(state.iterations() * kSamples);
}

void BM_DrawDigitalPattern_NoOutput(benchmark::State& state) {
    Memory m;
    const DrawCtx dc = drawingNothing();
    for (auto _ : state)
        benchmark::DoNotOptimize(W_DrawDigitalPattern(&dc, m.h, 0, kSamples, 0xFFFF, 0xFFFF, 1000, 200000,
                                                      kWidth, kHeight, 0xFF0000, 0, 0xFFFF00, 0x008000));
    state.SetItemsProcessed(state.iterations() * kSamples);
}

// The least any drawing of the view must do: one min/max per column.
void BM_BareMinMaxPass(benchmark::State& state) {
    Memory m;
    const int16_t* p = static_cast<const int16_t*>(GMem_Lock(m.h));
    std::vector<int16_t> lo(kWidth), hi(kWidth);
    for (auto _ : state) {
        const double step = static_cast<double>(kSamples) / kWidth;
        double pos = 0;
        for (int c = 0; c < kWidth; ++c) {
            // The step is 524.288, so column 0 takes samples 0 to 523 and column 1 starts at 524,
            // exactly where column 0 ended. The max keeps at least one sample in a column if the
            // step ever falls below 1: with a step of 0.5, column 0 would still read sample 0.
            const int a = static_cast<int>(pos), b = std::max(a + 1, static_cast<int>(pos + step));
            int16_t l = p[a], h = p[a];
            for (int i = a + 1; i < b; ++i) {
                l = std::min(l, p[i]);
                h = std::max(h, p[i]);
            }
            lo[c] = l;
            hi[c] = h;
            pos += step;
        }
        // Handing out the array addresses keeps the compiler from dropping the column writes,
        // since nothing else reads them.
        benchmark::DoNotOptimize(lo.data());
        benchmark::DoNotOptimize(hi.data());
    }
    GMem_Unlock(m.h);
    state.SetItemsProcessed(state.iterations() * kSamples);
}

}  // namespace

BENCHMARK(BM_DrawWave2_Qt)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawDigitalPattern_Qt)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawDigital_Qt)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawWave2_NoOutput)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawDigitalPattern_NoOutput)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareMinMaxPass)->Unit(benchmark::kMillisecond);
