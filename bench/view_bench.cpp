// What zooming, scrolling and dragging a marker cost on the main window: the
// whole wave picture redrawn from a 524288-sample memory, and the markers
// moved over a finished picture.
#include <benchmark/benchmark.h>

#include "brontal.h"
#include "window/Grid.h"
#include "window/WaveView.h"

namespace {

constexpr int kSamples = 524288;

struct Memory {
    Memory() : h(W_AllocMemory(kSamples)) {
        // The sine is written first and the noise goes over its first quarter, so one picture
        // holds both dense and smooth stretches. The fixed seed repeats the same noise on each
        // run.
        W_MakeSin(h, 0, kSamples, 0, 60000, 5, 0);
        W_InitRand(9);
        W_MakeNoise(h, 0, kSamples / 4, 0, 20000);
    }
    ~Memory() { W_FreeMemory(h); }
    intptr_t h;
};

// Zoom narrows the span: 128 shows 524288 / 128 = 4096 samples, with markers at 1024 and 2048. The
// result keeps the grid's address, so the grid must outlive it.
WaveDrawing wholeMemory(intptr_t wave, const Grid& grid, int zoom) {
    WaveDrawing d;
    d.wave = wave;
    d.view = {0, 0, kSamples / zoom, kViewCodeBottom};
    d.markers = {kSamples / zoom / 4.0, kSamples / zoom / 2.0};
    d.grid = true;
    d.gridPainter = &grid;
    return d;
}

// Arguments: picture width, X zoom factor.
void BM_FullRedraw(benchmark::State& state) {
    const Memory memory;
    const Grid grid;
    WavePicture picture;
    picture.resize({static_cast<int>(state.range(0)), 480});
    const WaveDrawing drawing = wholeMemory(memory.h, grid, static_cast<int>(state.range(1)));
    for (auto _ : state) {
        drawWavePicture(picture, drawing);
        benchmark::DoNotOptimize(picture.image().constBits());
    }
    // Counts the samples in view, not the whole memory: 4096 per redraw at zoom 128.
    state.SetItemsProcessed(state.iterations() * (kSamples / state.range(1)));
}
BENCHMARK(BM_FullRedraw)->Args({1000, 1})->Args({1900, 1})->Args({1000, 128})->Unit(benchmark::kMillisecond);

void BM_MoveMarkers(benchmark::State& state) {
    const Memory memory;
    const Grid grid;
    WavePicture picture;
    picture.resize({1000, 480});
    const WaveDrawing drawing = wholeMemory(memory.h, grid, 1);
    drawWavePicture(picture, drawing);
    double a = 0;
    for (auto _ : state) {
        // The marker advances by 1000 and returns to 0 after 262000, because 263000 would pass the
        // second marker at 262144.
        a = a + 1000 > kSamples / 2 ? 0 : a + 1000;
        picture.moveMarkers({a, kSamples / 2.0}, drawing.view);
        benchmark::DoNotOptimize(picture.image().constBits());
    }
}
BENCHMARK(BM_MoveMarkers)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
