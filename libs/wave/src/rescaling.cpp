// Time-axis compression/expansion and level rescaling of a block.
#include <cstdlib>
#include <memory>

#include "brontal.h"
#include "sample_math.h"

using namespace brontal;

namespace {

struct MinMax {
    int32_t lo;
    int32_t hi;
};

MinMax minMaxOf(const int16_t* p, int64_t n) {
    int16_t lo = p[0], hi = p[0];
    for (int64_t i = 1; i < n; ++i) {
        lo = std::min(lo, p[i]);
        hi = std::max(hi, p[i]);
    }
    return {lo, hi};
}

// Runs `rescale`(samples, count, extremes) over the range cut to the block:
// 0 for a count <= 0 or no block, else 1 (also when nothing of the range lies
// in the block).
template <typename Rescale>
int32_t rescaleLevels(intptr_t handle, double start, double count, Rescale rescale) {
    if (!(count > 0)) return 0;
    Block<int16_t> b(handle);
    if (!b) return 0;
    const Range r = clampRange(ceilPos(start), ceilPos(count), b.length);
    if (r.empty()) return 1;
    int16_t* p = b.data() + r.begin;
    rescale(p, r.size(), minMaxOf(p, r.size()));
    return 1;
}

}  // namespace

extern "C" {

int32_t W_CompWaveX(intptr_t handle, double start, double count, int32_t total, double newStart,
                    double newCount) {
    const int64_t n0 = ceilPos(count);
    const int64_t nn = ceilPos(newCount);
    int64_t m = nn < 0 ? -nn : nn;
    if (n0 <= 0 || m == 0) return 0;
    Block<int16_t> b(handle);
    // The caller's total can never exceed the block itself.
    const int64_t used = std::min<int64_t>(total, b.length);
    if (used <= 0) return 0;
    int16_t* P = b.data();

    // Cut the old block and the new one to the used length, so that even a
    // fractional or oversized request stays inside it.
    const int64_t s = std::clamp<int64_t>(ceilPos(start), 0, used - 1);
    const int64_t n = std::min(n0, used - s);
    m = std::min(m, used);
    int64_t ns = ceilPos(newStart);
    if (nn >= 0)
        ns = std::clamp<int64_t>(ns, 0, used - m);
    else
        ns = std::clamp<int64_t>(ns, m, used);

    // The new block before it is written back; every one of its m samples
    // is filled below.
    std::unique_ptr<int16_t[]> Q(new (std::nothrow) int16_t[static_cast<size_t>(m)]());
    if (!Q) return 0;
    auto at = [&](int64_t i) -> int32_t { return P[std::clamp<int64_t>(i, 0, used - 1)]; };

    const int32_t first = P[s];
    const int32_t after = s + n < used ? P[s + n] : P[0];

    if (n > m) {
        // Compression picks samples.
        const double ratio = count / std::abs(newCount);
        for (int64_t j = 0; j < m; ++j) Q[j] = static_cast<int16_t>(at(s + roundHalfUp(j * ratio)));
    } else if (n == m) {
        for (int64_t j = 0; j < m; ++j) Q[j] = P[s + j];
    } else {
        // Expansion interpolates linearly; the last run heads for the sample
        // behind the block (or the first sample of the memory at its end).
        const double ratio = std::abs(newCount) / count;
        auto boundary = [&](int64_t k) -> int64_t {
            return k < n ? roundHalfUp(static_cast<double>(k) * ratio) : std::min(m, used);
        };
        int64_t prev = boundary(0);
        if (prev >= 0 && prev < m) Q[prev] = P[s];
        for (int64_t k = 1; k <= n; ++k) {
            const int64_t bk = boundary(k);
            if (k < n && bk >= 0 && bk < m) Q[bk] = P[s + k];
            const int32_t y0 = P[s + k - 1];
            const int32_t y1 = s + k < used ? P[s + k] : P[0];
            // The run rises or falls by the same amount per output sample;
            // the sign is taken out so that halves round alike both ways.
            const double rise = y0 < y1 ? (y1 - y0) / ratio : (y0 - y1) / ratio;
            const int32_t sign = y0 < y1 ? 1 : (y0 > y1 ? -1 : 0);
            const int64_t runEnd = std::min(bk, m);
            for (int64_t o = std::max<int64_t>(prev + 1, 0); o < runEnd; ++o) {
                // 64 bits: a count without bound makes the step infinite.
                const int64_t v = y0 + int64_t{sign} * roundHalfUp(static_cast<double>(o - prev) * rise);
                Q[o] = static_cast<int16_t>(std::clamp<int64_t>(v, -32768, 32767));
            }
            if (bk >= m) break;  // the output is full
            prev = bk;
        }
    }

    if (nn >= 0) {
        for (int64_t i = s; i < ns; ++i) P[i] = static_cast<int16_t>(first);
        for (int64_t i = ns + m; i < s + n; ++i) P[i] = static_cast<int16_t>(after);
        for (int64_t j = 0; j < m; ++j) P[ns + j] = Q[j];
    } else {
        // Reversed: the new block ends just before ns.
        const int64_t r = ns - m;
        for (int64_t i = s; i < r; ++i) P[i] = static_cast<int16_t>(first);
        for (int64_t i = ns; i < s + n; ++i) P[i] = static_cast<int16_t>(after);
        for (int64_t j = 0; j < m; ++j) P[r + j] = Q[m - 1 - j];
    }
    return 1;
}

int32_t W_CompYMaxMin(intptr_t handle, double start, double count, double newMaximum, double newMinimum) {
    return rescaleLevels(handle, start, count, [=](int16_t* p, int64_t n, MinMax mm) {
        const double range = static_cast<double>(mm.hi) - mm.lo;
        if (range == 0) return;  // a flat block stays as it is
        const double mid = (static_cast<double>(mm.lo) + mm.hi) * 0.5;
        const double scale = (newMaximum - newMinimum) / range;
        const double centre = (newMaximum + newMinimum) * 0.5;
        for (int64_t i = 0; i < n; ++i) p[i] = toSample((p[i] - mid) * scale + centre);
    });
}

int32_t W_CompYAmpOff(intptr_t handle, double start, double count, double amplitude, double offset) {
    return rescaleLevels(handle, start, count, [=](int16_t* p, int64_t n, MinMax mm) {
        const int32_t range = mm.hi - mm.lo;
        const double mid = (static_cast<double>(mm.hi) + mm.lo) * 0.5;
        if (range == amplitude) {
            const double shift = offset - mid;
            for (int64_t i = 0; i < n; ++i) p[i] = toSample(p[i] + shift);
        } else {
            // A flat block becomes the constant offset.
            const double scale = range == 0 ? 0.0 : amplitude / range;
            for (int64_t i = 0; i < n; ++i) p[i] = toSample((p[i] - mid) * scale + offset);
        }
    });
}

}  // extern "C"
