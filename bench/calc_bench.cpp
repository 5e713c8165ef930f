// The compress/expand rebuild over the whole memory (the starting wave
// copied into the work buffer, the range expanded, its level rescaled, the
// result copied over the wave) beside a plain loop with the same copies and
// a linear resample; and the operation's Result over the whole memory beside
// a plain loop with the same unit arithmetic.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "brontal.h"
#include "core/DeviceInfo.h"
#include "core/EditorState.h"
#include "core/state.h"
#include "create/CalcWork.h"
#include "create/ElasticSession.h"
#include "globalmem.h"

namespace {

constexpr int kSamples = 524288;

struct Memory {
    Memory() {
        DeviceInfo_Clear(DeviceInfo);
        DeviceInfo.MemorySize = kSamples;
        DeviceInfo.YUnit = 1;  // volts, with an offset
        DeviceInfo.Amplitude = 10;
        DeviceInfo.Offset = 1;
        int32_t size = 0;
        Alloc_WaveMemory(size);
        CurWave = 0;
        auto* p = static_cast<int16_t*>(GMem_Lock(WaveHandle[0]));
        for (int i = 0; i < kSamples; ++i) p[i] = int16_t(std::lround(20000 * std::sin(i * 0.001)));
        GMem_Unlock(WaveHandle[0]);
    }
    ~Memory() { Free_WaveMemory(); }
};

// The first half of the memory expanded over all of it, the level brought
// to full scale.
void BM_ElasticApply_WholeMemory(benchmark::State& state) {
    Memory memory;
    EditRanges[0] = {0, kSamples / 2.0};
    ElasticSession session;
    session.open();
    session.NewMarkA = 0;
    session.NewMarkB = kSamples;
    for (auto _ : state) {
        session.NewMax = 32767;
        session.NewMin = -32767;
        session.MaxMinMode = ElasticSession::kModeFit;
        session.Apply_Elastic();
        benchmark::DoNotOptimize(WaveHandle[CurWave]);
    }
}
BENCHMARK(BM_ElasticApply_WholeMemory)->Unit(benchmark::kMillisecond);

void BM_PlainLoop_CopiesAndLinearResample(benchmark::State& state) {
    Memory memory;
    W_CopyMemory(WaveHandle[0], WaveHandle[1], 0, 0, kSamples);
    for (auto _ : state) {
        auto* start = static_cast<int16_t*>(GMem_Lock(WaveHandle[1]));
        auto* work = static_cast<int16_t*>(GMem_Lock(WorkBuffer));
        auto* wave = static_cast<int16_t*>(GMem_Lock(WaveHandle[0]));
        std::memcpy(work, start, kSamples * sizeof(int16_t));
        // Twice as long by linear interpolation into a scratch block, then
        // rescaled to full scale.
        static int16_t resampled[kSamples];
        const int half = kSamples / 2;
        int lo = work[0], hi = work[0];
        for (int k = 0; k < half; ++k) {
            const int y0 = work[k], y1 = work[k + 1];
            resampled[2 * k] = int16_t(y0);
            resampled[2 * k + 1] = int16_t(y0 + std::floor((y1 - y0) * 0.5 + 0.5));
            lo = std::min({lo, y0, int(resampled[2 * k + 1])});
            hi = std::max({hi, y0, int(resampled[2 * k + 1])});
        }
        const double mid = (lo + hi) * 0.5, scale = hi > lo ? 65534.0 / (hi - lo) : 0.0;
        for (int i = 0; i < kSamples; ++i)
            work[i] = int16_t(std::clamp(std::floor((resampled[i] - mid) * scale + 0.5), -32768.0, 32767.0));
        std::memcpy(wave, work, kSamples * sizeof(int16_t));
        GMem_Unlock(WaveHandle[0]);
        GMem_Unlock(WorkBuffer);
        GMem_Unlock(WaveHandle[1]);
        benchmark::DoNotOptimize(wave);
    }
}
BENCHMARK(BM_PlainLoop_CopiesAndLinearResample)->Unit(benchmark::kMillisecond);

// Result of "*" over the whole memory in volts with an offset.
void BM_CalcResult_WholeMemory(benchmark::State& state) {
    Memory memory;
    EditRanges[0] = {0, double(kSamples)};
    CalcWork work;
    work.allocate();
    W_CopyMemory(WaveHandle[0], work.operand(), 0, 0, kSamples);
    for (auto _ : state) {
        work.computeResult(kCalcMultiply);
        benchmark::DoNotOptimize(work.result());
    }
}
BENCHMARK(BM_CalcResult_WholeMemory)->Unit(benchmark::kMillisecond);

void BM_PlainLoop_SameUnitArithmetic(benchmark::State& state) {
    Memory memory;
    static int16_t operand[kSamples], result[kSamples];
    const auto* source = static_cast<const int16_t*>(GMem_Lock(WaveHandle[0]));
    std::memcpy(operand, source, sizeof(operand));
    // The physical span of full scale: -4 V .. 6 V.
    const double lo = -4, hi = 6;
    const double step = (hi - lo) * (1.0 / 65534.0), mid = (lo + hi) * 0.5;
    for (auto _ : state) {
        for (int i = 0; i < kSamples; ++i) {
            const double r = (step * source[i] + mid) * (step * operand[i] + mid);
            const double code = std::floor((r - mid) / step + 0.5);
            result[i] = int16_t(code > 32767 ? 32767 : code < -32768 ? -32768 : code);
        }
        benchmark::DoNotOptimize(result);
    }
    GMem_Unlock(WaveHandle[0]);
}
BENCHMARK(BM_PlainLoop_SameUnitArithmetic)->Unit(benchmark::kMillisecond);

}  // namespace
