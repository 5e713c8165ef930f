// Filling a 524288-sample memory through 10000 control points.
#include <benchmark/benchmark.h>
#include <gsl/gsl_interp.h>

#include <cmath>
#include <vector>

#include "globalmem.h"
#include "quenor.h"

namespace {

// Measures the program's spline and line fillers on one synthetic set of points, with GSL's cubic
// splines as the yardstick. Each benchmark builds its points and output before the loop. The timed
// part is the whole fill, and for GSL that includes allocating and solving the spline, so neither
// side gets its preparation for free.
constexpr int kSamples = 524288;
constexpr int kPoints = 10000;

struct Points {
    Points() : x(kPoints), y(kPoints) {
        for (int i = 0; i < kPoints; ++i) {
            // Points lie 52.4288 samples apart, floored to whole samples: 0, 52, 104, 157. They
            // stay strictly increasing, as GSL requires, and the last is 524235, short of the end
            // of the memory.
            x[i] = std::floor(static_cast<double>(i) * kSamples / kPoints);
            // The two sines add up to at most 25000 in size, so the points themselves fit a 16-bit
            // sample.
            y[i] = 20000 * std::sin(i * 0.01) + 5000 * std::sin(i * 0.37);
        }
    }
    std::vector<double> x, y;
};

struct Memory {
    // Two bytes for each 16-bit sample.
    Memory() : h(GMem_Alloc(kSamples * 2)) {}
    ~Memory() { GMem_Free(h); }
    intptr_t h;
};

void BM_SplineNatural(benchmark::State& state) {
    Points p;
    Memory m;
    // The first argument is what separates the three spline benchmarks: 0 here, 2 for periodic, 1
    // for continued.
    for (auto _ : state)
        Spline_Hokan_Spline(0, m.h, 0, kSamples, p.x.data(), p.y.data(), kPoints, kSamples, 32767);
    state.SetItemsProcessed(state.iterations() * kSamples);
}

void BM_SplinePeriodic(benchmark::State& state) {
    Points p;
    Memory m;
    for (auto _ : state)
        Spline_Hokan_Spline(2, m.h, 0, kSamples, p.x.data(), p.y.data(), kPoints, kSamples, 32767);
    state.SetItemsProcessed(state.iterations() * kSamples);
}

void BM_SplineContinued(benchmark::State& state) {
    Points p;
    Memory m;
    for (auto _ : state)
        Spline_Hokan_Spline(1, m.h, 0, kSamples, p.x.data(), p.y.data(), kPoints, kSamples, 32767);
    state.SetItemsProcessed(state.iterations() * kSamples);
}

void BM_Linear(benchmark::State& state) {
    Points p;
    Memory m;
    for (auto _ : state)
        Spline_Hokan_Line(m.h, 0, kSamples, p.x.data(), p.y.data(), kPoints, kSamples, 32767);
    state.SetItemsProcessed(state.iterations() * kSamples);
}

// GSL on the same points, writing the same rounded and saturated codes.
void gslFill(benchmark::State& state, const gsl_interp_type* type, bool periodic) {
    Points p;
    if (periodic) {
        // A periodic GSL spline needs equal first and last values, so the first point is repeated
        // at 524288, making 10001 points.
        p.x.push_back(kSamples);
        p.y.push_back(p.y[0]);
    } else {
        // Moved from 524235, because GSL reports a domain error for positions beyond the last
        // point and the loop runs to 524287.
        p.x.back() = kSamples;  // cover the whole memory
    }
    std::vector<int16_t> out(kSamples);
    for (auto _ : state) {
        gsl_interp* interp = gsl_interp_alloc(type, p.x.size());
        gsl_interp_init(interp, p.x.data(), p.y.data(), p.x.size());
        // Remembers the last interval found; as j only rises, most lookups hit it at once.
        gsl_interp_accel* acc = gsl_interp_accel_alloc();
        for (int j = 0; j < kSamples; ++j) {
            // Halves round upward, so -2.5 gives -2.
            const double v = std::floor(gsl_interp_eval(interp, p.x.data(), p.y.data(), j, acc) + 0.5);
            // Clamped before the cast because a spline can overshoot its points, and converting an
            // out-of-range double is undefined.
            out[j] = static_cast<int16_t>(std::clamp(v, -32768.0, 32767.0));
        }
        gsl_interp_accel_free(acc);
        gsl_interp_free(interp);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * kSamples);
}

void BM_GslNatural(benchmark::State& state) { gslFill(state, gsl_interp_cspline, false); }
void BM_GslPeriodic(benchmark::State& state) { gslFill(state, gsl_interp_cspline_periodic, true); }

}  // namespace

BENCHMARK(BM_SplineNatural)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GslNatural)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SplinePeriodic)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GslPeriodic)->Unit(benchmark::kMillisecond);
// This and the linear fill have no GSL counterpart here.
BENCHMARK(BM_SplineContinued)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Linear)->Unit(benchmark::kMillisecond);
