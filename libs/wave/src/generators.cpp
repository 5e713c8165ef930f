// The standard waveforms: sine, square, triangle, noise and a constant.
#include <cmath>
#include <numbers>

#include "brontal.h"
#include "sample_math.h"

using namespace brontal;

namespace {

constexpr double kDegToRad = std::numbers::pi / 180.0;
constexpr double kTwoPi = 2.0 * std::numbers::pi;

// The library's own pseudo-random sequence, independent of the platform's
// rand(): 32-bit state from 1, state = state * 214013 + 2531011, and a draw
// is bits 16..30 of the new state (0..32767).
class RandomSequence {
public:
    explicit RandomSequence(uint32_t state) : state_(state) {}
    int32_t draw() {
        state_ = state_ * 214013u + 2531011u;
        return static_cast<int32_t>((state_ >> 16) & 0x7FFFu);
    }

private:
    uint32_t state_;
};

RandomSequence g_random{1};

// Where an angle lies within its period, 0..1. Positive angles give (0, 1]
// (a whole number of periods counts as the end of one), zero and negative
// angles [0, 1).
inline double phaseFraction(double angle) {
    const double x = angle / kTwoPi;
    // The fractional part with the sign of x; beyond 2^52 every double is whole.
    double f = 0.0;
    if (std::fabs(x) < 4503599627370496.0) f = x - static_cast<double>(static_cast<int64_t>(x));
    if (angle > 0) return f == 0.0 ? 1.0 : f;
    return f < 0 ? f + 1.0 : f;
}

// Square of the given duty with linear edges `transition` percent of the
// period wide, centred on the two switching points; -1..+1.
class SquareShape {
public:
    SquareShape(double duty, double transition)
        : duty_(duty),
          d_(duty * 0.01),
          h_((transition < 0 ? 0 : transition) * 0.005),
          e_((100 - duty) * 0.01) {}

    double operator()(double angle) const {
        if (duty_ < 0 || duty_ > 100) return 0;
        if (duty_ == 0) return -1;
        if (duty_ == 100) return 1;
        const double p = phaseFraction(angle);
        if (p < d_) {
            if (h_ == 0) return 1;
            if (p < d_ / 2) return p < h_ ? p / h_ : 1;
            return p <= d_ - h_ ? 1 : (d_ - p) / h_;
        }
        const double q = p - d_;
        if (h_ == 0) return -1;
        if (q < e_ / 2) return q < h_ ? -(q / h_) : -1;
        return q <= e_ - h_ ? -1 : -(e_ - q) / h_;
    }

private:
    double duty_, d_, h_, e_;
};

// Triangle rising from 0 to +1 over `symmetry` percent of the first half,
// falling to -1 and rising back to 0; 100 a rising, 0 a falling sawtooth.
class TriangleShape {
public:
    explicit TriangleShape(double symmetry)
        : symmetry_(symmetry), a_(symmetry * 0.005), b_((2 - symmetry * 0.01) * 0.5) {}

    double operator()(double angle) const {
        if (symmetry_ < 0 || symmetry_ > 100) return 0;
        const double p = phaseFraction(angle);
        if (p == 0) return symmetry_ == 0 ? 1 : 0;
        if (p == 1) return symmetry_ == 0 ? -1 : 0;
        if (a_ == 0.5 && p == 0.5) return -1;
        if (p <= a_) return p / a_;
        if (p >= b_) return (p - b_) / a_ - 1;
        return 2 * (b_ - p) / (b_ - a_) - 1;
    }

private:
    double symmetry_, a_, b_;
};

// The periodic generators write ceil(start) .. ceil(start + count) - 1 and
// measure the phase from the exact (unrounded) start.
template <typename Shape>
int32_t makePeriodic(intptr_t handle, double start, double count, double offset, double amplitude,
                     double cycles, double phase, const Shape& shape) {
    if (!(count > 0)) return 0;
    Block<int16_t> b(handle);
    if (!b) return 0;
    const int64_t first = ceilPos(start);
    const Range r = clampRange(first, ceilPos(start + count) - first, b.length);
    int16_t* p = b.data();
    const double degPerSample = 360.0 / count;
    const double half = amplitude * 0.5;
    for (int64_t i = r.begin; i < r.end; ++i) {
        const double angle = ((static_cast<double>(i) - start) * degPerSample * cycles + phase) * kDegToRad;
        p[i] = toSample(offset + half * shape(angle));
    }
    return 1;
}

}  // namespace

extern "C" {

int32_t W_MakeSin(intptr_t handle, double start, double count, double offset, double amplitude, double cycles,
                  double phase) {
    return makePeriodic(handle, start, count, offset, amplitude, cycles, phase,
                        [](double angle) { return std::sin(angle); });
}

int32_t W_MakeSquare(intptr_t handle, double start, double count, double offset, double amplitude,
                     double cycles, double phase, double duty, double transition) {
    return makePeriodic(handle, start, count, offset, amplitude, cycles, phase,
                        SquareShape(duty, transition));
}

int32_t W_MakeTriangle(intptr_t handle, double start, double count, double offset, double amplitude,
                       double cycles, double phase, double symmetry) {
    return makePeriodic(handle, start, count, offset, amplitude, cycles, phase, TriangleShape(symmetry));
}

int32_t W_MakeNoise(intptr_t handle, double start, double count, double offset, double amplitude) {
    if (!(count > 0)) return 0;
    Block<int16_t> b(handle);
    if (!b) return 0;
    const Range r = clampRange(ceilPos(start), ceilPos(count), b.length);
    int16_t* p = b.data();
    const double half = amplitude * 0.5;
    constexpr double kUnit = 1.0 / 32767.0;
    RandomSequence random = g_random;  // a local copy stays in a register
    for (int64_t i = r.begin; i < r.end; ++i) {
        int32_t w;
        // Two draws give one of 65535 equally likely values -32767..+32767;
        // the one combination that would give -32768 is drawn again.
        do {
            const int32_t bit = random.draw() > 16383 ? 1 : 0;
            w = 2 * random.draw() - bit - 32767;
        } while (w < -32767);
        p[i] = toSample(offset + half * (w * kUnit));
    }
    g_random = random;
    return 1;
}

int32_t W_MakeDC(intptr_t handle, double start, double count, double value) {
    if (!(count > 0)) return 0;
    Block<int16_t> b(handle);
    if (!b) return 0;
    const Range r = clampRange(ceilPos(start), ceilPos(count), b.length);
    std::fill(b.data() + r.begin, b.data() + r.end, toSample(value));
    return 1;
}

void W_InitRand(int32_t seed) { g_random = RandomSequence(static_cast<uint32_t>(seed)); }

}  // extern "C"
