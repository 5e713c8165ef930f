// What both fills share: the output rule, reading existing samples safely,
// and the guarded view of the caller's points and range.
#ifndef QUENOR_FILL_COMMON_H
#define QUENOR_FILL_COMMON_H

#include <globalmem.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

namespace quenor {

// The most points a fill takes: the program's largest point list (the
// interpolation arrays' 10004 slots). More are refused, never cut short.
constexpr int32_t kMaxPoints = 10004;

// floor(y + 0.5) saturated to 16 bits; a value that is not a number gives 0.
inline int16_t toCode(double y) {
    if (!(y == y)) return 0;
    if (y >= 32767.0) return 32767;
    if (y <= -32768.0) return -32768;
    const double t = y + 0.5;
    int32_t i = static_cast<int32_t>(t);
    if (static_cast<double>(i) > t) --i;
    return static_cast<int16_t>(std::clamp(i, -32768, 32767));
}

// A whole-valued double as a position; NaN gives 0, huge values saturate.
inline int64_t toPos(double whole) {
    constexpr double kLimit = 4503599627370496.0;  // 2^52
    if (!(whole == whole)) return 0;
    if (whole >= kLimit) return static_cast<int64_t>(kLimit);
    if (whole <= -kLimit) return -static_cast<int64_t>(kLimit);
    return static_cast<int64_t>(whole);
}
inline int64_t ceilPos(double v) { return toPos(std::ceil(v)); }

// The locked wave with the length the fill may use: the caller's total,
// never more than the block itself.
struct Wave {
    Wave(intptr_t handle, int32_t total) : lock(handle) {
        const int64_t blockLength = static_cast<int64_t>(lock.count());
        length = std::clamp<int64_t>(total, 0, blockLength);
    }
    GMemLock<int16_t> lock;
    int64_t length;
    bool usable() const { return length > 0; }

    // An existing sample; positions outside the used length read its nearest end.
    double at(int64_t i) const { return lock[static_cast<size_t>(std::clamp<int64_t>(i, 0, length - 1))]; }
    // The sample at a position taken around the memory, as the continued
    // spline does for its context beyond either end.
    double wrapped(int64_t i) const {
        int64_t k = i % length;
        if (k < 0) k += length;
        return lock[static_cast<size_t>(k)];
    }
    void put(int64_t i, double y) const {
        if (i >= 0 && i < length) lock[static_cast<size_t>(i)] = toCode(y);
    }
};

// Samples first .. end-1 that may be written: inside the used length.
struct Span {
    int64_t first;
    int64_t end;
};
inline Span writableSpan(double x1, double x2, int64_t length) {
    return {std::max<int64_t>(ceilPos(x1), 0), std::min<int64_t>(ceilPos(x2), length)};
}

// Index of the first point with x1 <= X[i] <= x2, or -1.
inline int32_t firstPointIn(const double* X, int32_t n, double x1, double x2) {
    for (int32_t i = 0; i < n; ++i)
        if (x1 <= X[i] && X[i] <= x2) return i;
    return -1;
}

// The common start of both fills: a single position takes the value of the
// first point there. Returns -1 when the range is wider than one position.
inline int32_t fillSinglePosition(const Wave& w, double x, const double* X, const double* Y, int32_t n) {
    for (int32_t i = 0; i < n; ++i)
        if (X[i] == x) {
            w.put(ceilPos(x), Y[i]);
            return 1;
        }
    return 0;
}

// The checks both fills start with: usable arguments (more than kMaxPoints
// points leave the wave as it was: result 0), an ascending finite range, and
// a single position filled from the point there. Returns -1 when the fill
// goes on, else its result.
inline int32_t startFill(const Wave& w, double& x1, double& x2, const double* X, const double* Y,
                         int32_t& n) {
    if (!X || !Y || n <= 0 || n > kMaxPoints || !w.usable()) return 0;
    if (x1 > x2) std::swap(x1, x2);
    if (!std::isfinite(x1) || !std::isfinite(x2)) return 0;
    if (x1 == x2) return fillSinglePosition(w, x1, X, Y, n);
    return -1;
}

}  // namespace quenor

#endif
