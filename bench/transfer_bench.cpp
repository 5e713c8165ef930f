// The conversion of a whole memory into the transfer's data block must keep
// up with a plain loop: the busy window shows it, and a 524288-point wave is
// converted before every transfer.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "transfer/WaveBlock.h"

namespace {

constexpr int32_t kPoints = 524288;

std::vector<int16_t> testWave() {
    std::vector<int16_t> wave(kPoints);
    uint32_t state = 1;
    for (auto& s : wave) {
        state = state * 214013u + 2531011u;
        s = static_cast<int16_t>(state >> 16);
    }
    return wave;
}

// Arguments: the divisor (1 or 4) and the byte swap (0 or 1).
void BM_Conv_WaveBytes16(benchmark::State& state) {
    const std::vector<int16_t> wave = testWave();
    BlockFormat format;
    format.header = true;
    format.headerCount = kPoints;
    format.divisor = static_cast<int32_t>(state.range(0));
    format.swap = state.range(1) != 0;
    QByteArray block;
    int32_t last = 0;
    const BlockProgress progress = [&last](int32_t p) {
        last = p;
        return true;
    };
    for (auto _ : state) {
        Conv_WaveBytes16(wave, format, block, progress);
        benchmark::DoNotOptimize(block.data());
        benchmark::DoNotOptimize(last);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kPoints * 2);
}
BENCHMARK(BM_Conv_WaveBytes16)->Args({1, 0})->Args({4, 0})->Args({4, 1});

// The same work written plainly: halves to even, low 16 bits, the byte order.
void BM_PlainLoop(benchmark::State& state) {
    const std::vector<int16_t> wave = testWave();
    const int32_t divisor = static_cast<int32_t>(state.range(0));
    const bool swap = state.range(1) != 0;
    std::vector<unsigned char> out(8 + 2 * size_t(kPoints));
    for (auto _ : state) {
        for (int32_t i = 0; i < kPoints; ++i) {
            const int32_t code = wave[size_t(i)];
            int32_t q = code / divisor;
            const int32_t r = code % divisor;
            const int32_t twice = 2 * std::abs(r);
            if (twice > divisor || (twice == divisor && (q & 1))) q += code < 0 ? -1 : 1;
            const auto v = static_cast<uint16_t>(q);
            unsigned char* p = out.data() + 8 + 2 * size_t(i);
            p[swap ? 1 : 0] = static_cast<unsigned char>(v >> 8);
            p[swap ? 0 : 1] = static_cast<unsigned char>(v & 0xFF);
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kPoints * 2);
}
BENCHMARK(BM_PlainLoop)->Args({1, 0})->Args({4, 0})->Args({4, 1});

}  // namespace
