// Storing a double as an integer: saturate at the type's ends, round halves
// away from zero, and store NaN as the type's minimum.
#ifndef VELLIX_ROUNDING_H
#define VELLIX_ROUNDING_H

#include <cstdint>

namespace vellix {

inline int16_t roundToInt16(double v) {
    if (v > 32767.0) return 32767;
    if (v < -32768.0) return -32768;
    if (v > 0) return int16_t(int32_t(v + 0.5));
    if (v != v) return -32768;
    return int16_t(int32_t(v - 0.5));
}

inline int32_t roundToInt32(double v) {
    if (v > 2147483647.0) return INT32_MAX;
    if (v < -2147483648.0) return INT32_MIN;
    if (v > 0) return int32_t(int64_t(v + 0.5));
    if (v != v) return INT32_MIN;
    return int32_t(int64_t(v - 0.5));
}

// The same as roundToInt16, written without branches so that loops over
// samples vectorise: the half is added first and the sum clamped, which
// gives the same integer for every input.
inline int16_t roundToSample(double v) {
    double r = v > 0 ? v + 0.5 : v - 0.5;
    r = r > 32767.0 ? 32767.0 : r;
    r = r < -32768.0 ? -32768.0 : r;
    r = r == r ? r : -32768.0;
    return int16_t(int32_t(r));
}

}  // namespace vellix

#endif
