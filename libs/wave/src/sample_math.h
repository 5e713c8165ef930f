// Rounding, saturation and range rules shared by every export of the library.
#ifndef BRONTAL_SAMPLE_MATH_H
#define BRONTAL_SAMPLE_MATH_H

#include <globalmem.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace brontal {

// Positions are carried in 64 bits so that sums of a start and a count never
// overflow; doubles far outside any block end up at these bounds.
constexpr int64_t kPosLimit = int64_t{1} << 52;

// A whole-valued double as a position: NaN gives 0, huge values saturate.
inline int64_t toPos(double whole) {
    if (!(whole == whole)) return 0;
    if (whole >= static_cast<double>(kPosLimit)) return kPosLimit;
    if (whole <= -static_cast<double>(kPosLimit)) return -kPosLimit;
    return static_cast<int64_t>(whole);
}
inline int64_t ceilPos(double v) { return toPos(std::ceil(v)); }
inline int64_t floorPos(double v) { return toPos(std::floor(v)); }

// The library's rounding rule: floor(x + 0.5), so halves go towards
// +infinity (2.5 -> 3, -2.5 -> -2); saturated to 32 bits, NaN gives 0.
inline int32_t roundHalfUp(double x) {
    const double t = x + 0.5;
    if (!(t == t)) return 0;
    if (t >= 2147483647.0) return INT32_MAX;
    if (t <= -2147483648.0) return INT32_MIN;
    const int32_t i = static_cast<int32_t>(t);  // truncates towards zero
    return i - (static_cast<double>(i) > t ? 1 : 0);
}

// A computed value as a sample: clamped to -32768..+32767, then rounded.
// NaN is never cast; it gives 0.
inline int16_t toSample(double v) {
    if (v > 32767.0) return 32767;
    if (v < -32768.0) return -32768;
    return static_cast<int16_t>(roundHalfUp(v));
}

// As toSample, but a value that is not a number counts as below the scale
// (the arithmetic's rule for 0/0 and the like).
inline int16_t toSampleNanLow(double v) {
    if (v > 32767.0) return 32767;
    if (!(v >= -32768.0)) return -32768;
    return static_cast<int16_t>(roundHalfUp(v));
}

// Elements [begin, end) of a range, already cut to a block.
struct Range {
    int64_t begin = 0;
    int64_t end = 0;
    int64_t size() const { return end > begin ? end - begin : 0; }
    bool empty() const { return end <= begin; }
};

// s .. s+n-1 cut to 0 .. length-1.
inline Range clampRange(int64_t s, int64_t n, int64_t length) {
    Range r;
    r.begin = std::max<int64_t>(s, 0);
    r.end = std::min<int64_t>(s + std::max<int64_t>(n, 0), length);
    if (r.end < r.begin) r.end = r.begin;
    return r;
}

// A locked block with its length in elements (0 for a handle that is no block).
template <typename T>
struct Block {
    explicit Block(intptr_t h) : lock(h), length(static_cast<int64_t>(lock.count())) {}
    GMemLock<T> lock;
    int64_t length;
    T* data() const { return lock.data(); }
    explicit operator bool() const { return length > 0; }
};

}  // namespace brontal

#endif
