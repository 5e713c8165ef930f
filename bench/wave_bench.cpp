// Each library call beside a plain loop over a std::vector doing the same
// arithmetic, so the cost of handles, range rules and saturation shows.
#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "brontal.h"
#include "globalmem.h"

namespace {

constexpr int kSamples = 524288;
constexpr double kDeg = std::numbers::pi / 180.0;

// Owns one memory of kSamples for the length of a benchmark. A pointer from data() is good only
// while the Wave exists, since the destructor frees the handle.
class Wave {
public:
    Wave() : h_(W_AllocMemory(kSamples)) {}
    ~Wave() { W_FreeMemory(h_); }
    intptr_t h() const { return h_; }
    int16_t* data() const { return static_cast<int16_t*>(GMem_Lock(h_)); }  // stays locked: fine for a bench

private:
    intptr_t h_;
};

inline int16_t plainRound(double v) {
    // Clamping comes before the conversion, because casting a double outside the int16_t range is
    // undefined: 40000 becomes 32767. Halves then round upwards, so 2.5 gives 3 and -2.5 gives -2.
    if (v > 32767) v = 32767;
    if (v < -32768) v = -32768;
    return static_cast<int16_t>(std::floor(v + 0.5));
}

// Library and plain versions both report kSamples items per iteration, which makes their rates
// directly comparable.
void finish(benchmark::State& state) { state.SetItemsProcessed(state.iterations() * kSamples); }

// ---- generators ----

// The parameters as the library gets them: known only at run time, so the
// plain loops cannot fold them into constants.
struct Params {
    double count, offset, amplitude, cycles, phase, shape, transition;
};
Params runTime(double shape, double transition) {
    // Each volatile element has to be read when the code runs. The first five values repeat the
    // arguments of the library calls: amplitude 65534, 16 cycles and a phase of 30 degrees. Just
    // the shape and the transition differ between callers.
    volatile double v[7] = {kSamples, 0, 65534, 16, 30, shape, transition};
    return {v[0], v[1], v[2], v[3], v[4], v[5], v[6]};
}

// The phase fraction as a plain loop would take it, with modf.
inline double plainPhase(double angle) {
    double whole;
    const double f = std::modf(angle / (2 * std::numbers::pi), &whole);
    // Positive angles map to (0, 1], so a full turn of 2 pi gives 1, not 0. Zero and negative
    // angles map to [0, 1): -pi/2 has the fraction -0.25 and becomes 0.75.
    return angle > 0 ? (f == 0 ? 1 : f) : (f < 0 ? f + 1 : f);
}

void BM_MakeSin(benchmark::State& state) {
    Wave w;
    for (auto _ : state) W_MakeSin(w.h(), 0, kSamples, 0, 65534, 16, 30);
    finish(state);
}
void BM_PlainSin(benchmark::State& state) {
    std::vector<int16_t> v(kSamples);
    const Params k = runTime(0, 0);
    for (auto _ : state) {
        // Degrees per sample for a single cycle; the cycle count multiplies it in the loop.
        // Amplitude is peak to peak, hence the factor 0.5: 65534 swings between -32767 and 32767.
        const double d = 360.0 / k.count;
        for (int i = 0; i < kSamples; ++i)
            v[i] = plainRound(k.offset + k.amplitude * 0.5 * std::sin((i * d * k.cycles + k.phase) * kDeg));
        benchmark::DoNotOptimize(v.data());
    }
    finish(state);
}

void BM_MakeSquare(benchmark::State& state) {
    Wave w;
    for (auto _ : state) W_MakeSquare(w.h(), 0, kSamples, 0, 65534, 16, 30, 40, 5);
    finish(state);
}
void BM_PlainSquare(benchmark::State& state) {
    std::vector<int16_t> v(kSamples);
    const Params k = runTime(40, 5);
    for (auto _ : state) {
        const double d = 360.0 / k.count;
        // Shares of one period: with shape 40 and transition 5 the high part dd is 0.4, the low
        // part e is 0.6 and each edge h is 0.025 wide.
        const double dd = k.shape * 0.01, h = k.transition * 0.005, e = (100 - k.shape) * 0.01;
        for (int i = 0; i < kSamples; ++i) {
            const double p = plainPhase((i * d * k.cycles + k.phase) * kDeg);
            double s;
            if (p < dd) {
                // Testing the half first leaves one edge to consider, rising in the first half and
                // falling in the second. With dd = 0.4 and h = 0.025, p = 0.0125 gives 0.5, p =
                // 0.2 gives 1 and p = 0.39 gives 0.4. The low part mirrors this below zero.
                s = p < dd / 2 ? (p < h ? p / h : 1) : (p <= dd - h ? 1 : (dd - p) / h);
            } else {
                const double q = p - dd;
                s = q < e / 2 ? (q < h ? -(q / h) : -1) : (q <= e - h ? -1 : -(e - q) / h);
            }
            v[i] = plainRound(k.offset + k.amplitude * 0.5 * s);
        }
        benchmark::DoNotOptimize(v.data());
    }
    finish(state);
}

void BM_MakeTriangle(benchmark::State& state) {
    Wave w;
    for (auto _ : state) W_MakeTriangle(w.h(), 0, kSamples, 0, 65534, 16, 30, 30);
    finish(state);
}
void BM_PlainTriangle(benchmark::State& state) {
    std::vector<int16_t> v(kSamples);
    const Params k = runTime(30, 0);
    for (auto _ : state) {
        const double d = 360.0 / k.count;
        // Shape 30 gives a = 0.15 and b = 0.85. The wave climbs from 0 to 1 up to a, falls to -1
        // at b and climbs back to 0 at the end of the period, so p = 0.5 lies at 0. The two climbs
        // together take 30 percent.
        const double a = k.shape * 0.005, b = 1 - a;
        for (int i = 0; i < kSamples; ++i) {
            const double p = plainPhase((i * d * k.cycles + k.phase) * kDeg);
            const double s = p <= a ? p / a : (p >= b ? (p - b) / a - 1 : 2 * (b - p) / (b - a) - 1);
            v[i] = plainRound(k.offset + k.amplitude * 0.5 * s);
        }
        benchmark::DoNotOptimize(v.data());
    }
    finish(state);
}

void BM_MakeNoise(benchmark::State& state) {
    Wave w;
    W_InitRand(1);
    for (auto _ : state) W_MakeNoise(w.h(), 0, kSamples, 0, 65534);
    finish(state);
}
void BM_PlainNoise(benchmark::State& state) {
    std::vector<int16_t> v(kSamples);
    const Params k = runTime(0, 0);
    // Starts from 1, the same seed value that BM_MakeNoise passes to W_InitRand.
    uint32_t st = 1;
    auto draw = [&] {
        // The unsigned product wraps modulo 2^32 by definition, which the generator relies on.
        // Each draw yields 15 bits, 0 to 32767.
        st = st * 214013u + 2531011u;
        return static_cast<int32_t>((st >> 16) & 0x7FFF);
    };
    for (auto _ : state) {
        for (int i = 0; i < kSamples; ++i) {
            int32_t w;
            do {
                // The bit is drawn in a statement of its own, which fixes the order of the two
                // draws. It fills in the even values, as 2 * draw() - 32767 is odd. The lowest
                // result, 0 - 1 - 32767 = -32768, is rejected and drawn again, leaving the
                // symmetric range -32767 to 32767.
                const int32_t bit = draw() > 16383;
                w = 2 * draw() - bit - 32767;
            } while (w < -32767);
            v[i] = plainRound(k.offset + k.amplitude * 0.5 * (w * (1.0 / 32767)));
        }
        benchmark::DoNotOptimize(v.data());
    }
    finish(state);
}

void BM_MakeDC(benchmark::State& state) {
    Wave w;
    for (auto _ : state) W_MakeDC(w.h(), 0, kSamples, 1234.4);
    finish(state);
}
void BM_PlainDC(benchmark::State& state) {
    std::vector<int16_t> v(kSamples);
    for (auto _ : state) {
        const int16_t x = plainRound(1234.4);
        for (int i = 0; i < kSamples; ++i) v[i] = x;
        benchmark::DoNotOptimize(v.data());
    }
    finish(state);
}

// ---- arithmetic and rescaling ----

void fillSine(intptr_t h, double cycles) { W_MakeSin(h, 0, kSamples, 0, 60000, cycles, 0); }

void BM_CalcWave(benchmark::State& state) {
    Wave a, b, out;
    fillSine(a.h(), 3);
    fillSine(b.h(), 7);
    const int op = static_cast<int>(state.range(0));
    for (auto _ : state) W_CalcWave(a.h(), b.h(), out.h(), 0, kSamples, -5, 5, op);
    finish(state);
}
void BM_PlainCalc(benchmark::State& state) {
    Wave a, b;
    fillSine(a.h(), 3);
    fillSine(b.h(), 7);
    const int16_t* pa = a.data();
    const int16_t* pb = b.data();
    std::vector<int16_t> out(kSamples);
    const int op = static_cast<int>(state.range(0));
    volatile double lo = -5, hi = 5;  // the span, known only at run time
    // Maps codes to values and back: over -5 to 5, code 32767 stands for 5. A sum of 5 + 5 = 10
    // converts back to 65534, which plainRound limits to 32767.
    const double step = (hi - lo) * (1.0 / 65534), mid = (lo + hi) * 0.5;
    for (auto _ : state) {
        for (int i = 0; i < kSamples; ++i) {
            const double x = step * pa[i] + mid, y = step * pb[i] + mid;
            double r;
            if (op == 0)
                r = x + y;
            else if (op == 1)
                r = x - y;
            else if (op == 2)
                r = x * y;
            else {
                // A zero divisor stores code 0 and skips the rounding. Otherwise 0 / 0 would give
                // a NaN, which passes both clamps and has no defined conversion to int16_t.
                if (y == 0) {
                    out[i] = 0;
                    continue;
                }
                r = x / y;
            }
            out[i] = plainRound((r - mid) / step);
        }
        benchmark::DoNotOptimize(out.data());
    }
    finish(state);
}

void BM_CompWaveX(benchmark::State& state) {
    Wave w;
    fillSine(w.h(), 3);
    // Alternately expand the first half to the whole and compress it back.
    for (auto _ : state) {
        W_CompWaveX(w.h(), 0, kSamples / 2, kSamples, 0, kSamples);
        W_CompWaveX(w.h(), 0, kSamples, kSamples, 0, kSamples / 2);
    }
    // An iteration makes two calls but counts kSamples once. BM_PlainCompX counts its expansion
    // and compression the same way.
    finish(state);
}
void BM_PlainCompX(benchmark::State& state) {
    std::vector<int16_t> p(kSamples), q(kSamples);
    for (int i = 0; i < kSamples; ++i) p[i] = static_cast<int16_t>(20000 * std::sin(i * 0.0001));
    // Ratios read at run time, as the library gets them.
    volatile double up = 2.0, down = 2.0;
    for (auto _ : state) {
        const double ratio = up;
        for (int k = 0; k < kSamples / 2; ++k) {
            // At ratio 2, input k lands on output 2k and the next input on 2k + 2. The last input
            // has no successor in the first half, so its run is closed at kSamples.
            const int b0 = static_cast<int>(std::floor(k * ratio + 0.5));
            const int b1 =
                k + 1 < kSamples / 2 ? static_cast<int>(std::floor((k + 1) * ratio + 0.5)) : kSamples;
            const int y0 = p[k], y1 = p[k + 1];
            q[b0] = static_cast<int16_t>(y0);
            // Fills the gap on a straight line: y0 = 10 and y1 = 13 give a rise of 1.5, and the
            // sample between becomes 10 + floor(2.0) = 12.
            const double rise = (y1 - y0) / ratio;
            for (int o = b0 + 1; o < b1; ++o)
                q[o] = static_cast<int16_t>(y0 + std::floor((o - b0) * rise + 0.5));
        }
        std::copy(q.begin(), q.end(), p.begin());
        const double r2 = down;
        // Takes every second sample. These are the positions where the expansion stored its inputs
        // unchanged, so the first half returns exactly and the next iteration has the same work to
        // do.
        for (int j = 0; j < kSamples / 2; ++j) q[j] = p[static_cast<int>(std::floor(j * r2 + 0.5))];
        std::fill(q.begin() + kSamples / 2, q.end(), p[0]);
        std::copy(q.begin(), q.end(), p.begin());
        benchmark::DoNotOptimize(p.data());
    }
    finish(state);
}

void BM_CompYMaxMin(benchmark::State& state) {
    Wave w;
    fillSine(w.h(), 3);
    bool up = true;
    for (auto _ : state) {
        // Alternating targets make successive passes change the scale, instead of asking again for
        // the range just reached.
        W_CompYMaxMin(w.h(), 0, kSamples, up ? 30000 : 20000, up ? -30000 : -20000);
        up = !up;
    }
    finish(state);
}
void BM_CompYAmpOff(benchmark::State& state) {
    Wave w;
    fillSine(w.h(), 3);
    bool up = true;
    for (auto _ : state) {
        W_CompYAmpOff(w.h(), 0, kSamples, up ? 60000 : 40000, 0);
        up = !up;
    }
    finish(state);
}
void BM_PlainCompY(benchmark::State& state) {
    std::vector<int16_t> p(kSamples);
    for (int i = 0; i < kSamples; ++i) p[i] = static_cast<int16_t>(30000 * std::sin(i * 0.0001));
    bool up = true;
    for (auto _ : state) {
        // The extremes need a full pass of their own before the first write, because the rescaling
        // happens in place. The scale divides by hi - lo, so the input must not be flat; the sine
        // sees to that.
        int16_t lo = p[0], hi = p[0];
        for (int i = 1; i < kSamples; ++i) {
            lo = std::min(lo, p[i]);
            hi = std::max(hi, p[i]);
        }
        // Going from a span of 60000 to 40000 scales by 2/3, and the way back by 1.5.
        const double mid = (lo + hi) * 0.5, scale = (up ? 60000.0 : 40000.0) / (hi - lo);
        for (int i = 0; i < kSamples; ++i) p[i] = plainRound((p[i] - mid) * scale);
        up = !up;
        benchmark::DoNotOptimize(p.data());
    }
    finish(state);
}

// ---- control points ----

// 0: a slow sine (about a thousand points), 1: a triangle of straight runs.
void fillReductionInput(intptr_t h, int64_t which) {
    if (which == 0)
        fillSine(h, 4);
    else
        W_MakeTriangle(h, 0, kSamples, 0, 60000, 50, 0, 30);
}

void BM_ConvCPdata(benchmark::State& state) {
    Wave w;
    fillReductionInput(w.h(), state.range(0));
    // Positions run up to 524287 and need 32 bits, while the values are 16-bit codes. Both tables
    // have room for 10000 points.
    const intptr_t idx = W_AllocMemory32(10000), val = W_AllocMemory(10000);
    int32_t points = 0;
    for (auto _ : state) {
        // The count goes in as the number of samples and is read back as the number of points, so
        // it must be set anew before each call.
        int32_t count = kSamples;
        benchmark::DoNotOptimize(ConvCPdata(w.h(), idx, val, &count));
        points = count;
    }
    state.counters["points"] = points;
    W_FreeMemory32(idx);
    W_FreeMemory(val);
    finish(state);
}
// One chord check over the whole wave: the per-sample arithmetic of the
// reduction's tolerance test, done once.
void BM_PlainChordPass(benchmark::State& state) {
    Wave w;
    fillReductionInput(w.h(), state.range(0));
    const int16_t* s = w.data();
    for (auto _ : state) {
        const double slope = static_cast<double>(s[kSamples - 1] - s[0]) / (kSamples - 1);
        int bad = 0;
        for (int j = 1; j < kSamples - 1; ++j) {
            const double c = s[0] + j * slope;
            // Rounds halves away from zero, unlike plainRound: -2.5 becomes -3. A sample one code
            // off the chord still passes.
            const int code = static_cast<int16_t>(static_cast<int>(c >= 0 ? c + 0.5 : c - 0.5));
            // Counts the misses rather than stopping at the first, so every inner sample is
            // visited whatever the wave looks like.
            bad += std::abs(s[j] - code) > 1;
        }
        benchmark::DoNotOptimize(bad);
    }
    finish(state);
}

// The same reduction written plainly over a vector, without the checks
// that keep every refilled sample within tolerance: the chord is checked
// from the window start only and equal neighbours are always merged.
void BM_PlainReduction(benchmark::State& state) {
    Wave w;
    fillReductionInput(w.h(), state.range(0));
    const int16_t* s = w.data();
    std::vector<int32_t> idx(10000);
    std::vector<int16_t> val(10000);
    int points = 0;
    for (auto _ : state) {
        int count = 0;
        auto add = [&](int j) {
            // A point at most one sample after the previous one and with the same value replaces
            // it. This also absorbs a second add of the same position.
            if (count > 0 && j - idx[count - 1] <= 1 && s[idx[count - 1]] == s[j]) --count;
            idx[count] = j;
            val[count] = s[j];
            ++count;
        };
        // Draws the chord from f to t but tests just the samples after a, as those up to a were
        // accepted with earlier windows. t must lie beyond f, or the slope would divide by zero.
        auto fits = [&](int f, int t, int a) {
            const double slope = static_cast<double>(s[t] - s[f]) / (t - f);
            for (int j = a + 1; j < t; ++j) {
                const double c = s[f] + (j - f) * slope;
                const int code = static_cast<int16_t>(static_cast<int>(c >= 0 ? c + 0.5 : c - 0.5));
                if (std::abs(s[j] - code) > 1) return false;
            }
            return true;
        };
        const int last = kSamples - 1;
        // f is the start of the current chord and a the position reached so far. a runs ahead of f
        // while whole windows keep fitting.
        int f = 0, a = 0;
        add(0);
        for (;;) {
            // Each round adds at most one point, so this test keeps every write inside the tables.
            // A full table gives up and reports 0 points.
            if (count >= 10000) {
                count = 0;
                break;
            }
            // No sample lies between f and the end, so the last point closes the table. If the
            // previous round already added it, add replaces the entry instead of doubling it.
            if (last - f < 2) {
                add(last);
                break;
            }
            // Grows to the largest power of two that fits the samples from a to the end: 100
            // samples left give a window of 64.
            int win = 1;
            while (win <= (last - a + 1) / 2) win *= 2;
            int e = a, b = a + win - 1, step = win / 2;
            // Halving search for the chord's end. With win = 8 it probes a + 7 first; if that
            // fails it tries a + 3, and if that fits, a + 5, then a + 6 or a + 4. e keeps the last
            // probe that fitted. A fit at the very first probe pushes b past the window and ends
            // the search.
            while (b - a > 1) {
                if (fits(f, b, a)) {
                    e = b;
                    b += step;
                } else {
                    b -= step;
                }
                if (b > a + win || step == 0) break;
                step /= 2;
            }
            if (e == a) {
                // Nothing fitted. If the chord has no length yet, a moves on one sample, since
                // neighbours have nothing between them to check. Otherwise the chord ends at the a
                // reached before. Either way f advances, so the loop can't stall.
                if (f == a) ++a;
                f = a;
                add(a);
            } else if (e == a + win - 1) {
                // The whole window fitted: a moves to its end and f stays, so the next window
                // extends the same chord without adding a point.
                a = e;
            } else {
                // Part of the window fitted, so the chord ends at e and the next one starts there.
                add(e);
                f = a = e;
            }
        }
        points = count;
        benchmark::DoNotOptimize(idx.data());
    }
    state.counters["points"] = points;
    finish(state);
}

}  // namespace

BENCHMARK(BM_MakeSin);
BENCHMARK(BM_PlainSin);
BENCHMARK(BM_MakeSquare);
BENCHMARK(BM_PlainSquare);
BENCHMARK(BM_MakeTriangle);
BENCHMARK(BM_PlainTriangle);
BENCHMARK(BM_MakeNoise);
BENCHMARK(BM_PlainNoise);
BENCHMARK(BM_MakeDC);
BENCHMARK(BM_PlainDC);
// Runs operations 0 to 3, which the plain loop treats as sum, difference, product and quotient.
BENCHMARK(BM_CalcWave)->DenseRange(0, 3);
BENCHMARK(BM_PlainCalc)->DenseRange(0, 3);
BENCHMARK(BM_CompWaveX);
BENCHMARK(BM_PlainCompX);
BENCHMARK(BM_CompYMaxMin);
BENCHMARK(BM_CompYAmpOff);
BENCHMARK(BM_PlainCompY);
BENCHMARK(BM_ConvCPdata)->Arg(0)->Arg(1);
BENCHMARK(BM_PlainReduction)->Arg(0)->Arg(1);
BENCHMARK(BM_PlainChordPass)->Arg(0)->Arg(1);
