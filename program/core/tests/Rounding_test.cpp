/*
 * Checks the conversions from double to integer: halves to even, floor and truncation. One table
 * feeds the same input to the three 32-bit functions, so each row shows where they differ, and a
 * second test covers the 16-bit form. NaN must give 0, and values out of range must stop at the
 * nearest limit.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/Rounding.h"

namespace {

struct RoundCase {
    const char* name;
    double x;
    int32_t even;
    int32_t floored;
    int32_t truncated;
};

// For 0.49999999999999994, adding 0.5 and flooring would give 1, because the sum itself rounds to
// 1.0. For 2147483647.6, floor and truncation reach INT32_MAX unaided, while the nearest integer
// is one past it and has to saturate.
const RoundCase kRoundCases[] = {
    {"two_and_a_half_goes_down_to_even", 2.5, 2, 2, 2},
    {"three_and_a_half_goes_up_to_even", 3.5, 4, 3, 3},
    {"minus_half_goes_to_zero", -0.5, 0, -1, 0},
    {"minus_one_and_a_half_goes_to_minus_two", -1.5, -2, -2, -1},
    {"minus_two_and_a_half_goes_to_minus_two", -2.5, -2, -3, -2},
    {"just_below_half_goes_down", 0.49999999999999994, 0, 0, 0},
    {"just_above_half_goes_up", 0.5000000000000001, 1, 0, 0},
    {"plain_fraction_goes_to_nearest", 2.7, 3, 2, 2},
    {"large_even_half", 4194304.5, 4194304, 4194304, 4194304},
    {"nan_is_zero", std::nan(""), 0, 0, 0},
    {"above_range_saturates", 1e20, INT32_MAX, INT32_MAX, INT32_MAX},
    {"below_range_saturates", -1e20, INT32_MIN, INT32_MIN, INT32_MIN},
    {"plus_infinity_saturates", std::numeric_limits<double>::infinity(), INT32_MAX, INT32_MAX, INT32_MAX},
    {"minus_infinity_saturates", -std::numeric_limits<double>::infinity(), INT32_MIN, INT32_MIN, INT32_MIN},
    {"just_past_int32_max_saturates", 2147483647.6, INT32_MAX, INT32_MAX, INT32_MAX},
};

TEST(Rounding, HalvesToEvenFloorAndTruncSaturate) {
    for (const auto& c : kRoundCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(roundHalfEven(c.x), c.even);
        EXPECT_EQ(floorToInt32(c.x), c.floored);
        EXPECT_EQ(truncToInt32(c.x), c.truncated);
    }
}

// 32767.5 lies halfway between 32767 and the even 32768, so it rounds up out of range and is held
// at 32767.
TEST(Rounding, SixteenBitFormSaturatesAtItsOwnLimits) {
    EXPECT_EQ(roundHalfEven16(32766.5), 32766);
    EXPECT_EQ(roundHalfEven16(32767.5), 32767);
    EXPECT_EQ(roundHalfEven16(40000.0), 32767);
    EXPECT_EQ(roundHalfEven16(-40000.0), -32768);
    EXPECT_EQ(roundHalfEven16(std::nan("")), 0);
    EXPECT_EQ(roundHalfEven16(-0.5), 0);
}

}  // namespace
