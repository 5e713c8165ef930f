/*
 * Turns doubles into integers in two steps: a rounding rule yields a whole double, then saturate()
 * brings it into the target type.
 */
#include "Rounding.h"

#include <cmath>
#include <limits>

namespace {

template <typename Int>
Int saturate(double whole) {
    // NaN fails both comparisons below and would reach the cast.
    if (std::isnan(whole)) return 0;
    if (whole <= static_cast<double>(std::numeric_limits<Int>::min())) return std::numeric_limits<Int>::min();
    if (whole >= static_cast<double>(std::numeric_limits<Int>::max())) return std::numeric_limits<Int>::max();
    return static_cast<Int>(whole);
}

double nearestEven(double x) {
    if (!std::isfinite(x)) return x;
    const double down = std::floor(x);
    const double diff = x - down;  // exact for every finite double
    if (diff < 0.5) return down;
    if (diff > 0.5) return down + 1.0;
    // A tie goes to the even side: 2.5 has down 2 and gives 2, while -2.5 has down -3 and gives
    // -2.
    return std::fmod(down, 2.0) == 0.0 ? down : down + 1.0;
}

}  // namespace

int32_t roundHalfEven(double x) { return saturate<int32_t>(nearestEven(x)); }

int16_t roundHalfEven16(double x) { return saturate<int16_t>(nearestEven(x)); }

int32_t floorToInt32(double x) { return saturate<int32_t>(std::floor(x)); }

int32_t truncToInt32(double x) { return saturate<int32_t>(std::trunc(x)); }
