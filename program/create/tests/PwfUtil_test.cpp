/*
 * Checks the arithmetic that ties a parameter's double value to the integer position of a scroll
 * bar. A table of cases drives the one test: pwfScrollRange turns each PwfParam into a range, and
 * that same range is then handed to pwfScrollPosition and pwfValueAtPosition, so the three
 * functions are checked as they work together.
 */
#include "create/PwfUtil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

PwfParam param(double min, double max, double step, double value = 0) {
    PwfParam p;
    p.Min = min;
    p.Max = max;
    p.Step = step;
    p.Value = value;
    return p;
}

TEST(PwfScroll, RangesPositionsAndValues) {
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    constexpr double kInf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* name;
        PwfParam p;
        bool enabled;
        int32_t minimum, maximum;
        int32_t position;  // of p.Value
        int32_t probe;     // a position ...
        double valueAt;    // ... and the value it gives
    };
    // With a step of 0.1, 10 / 0.1 gives 100 positions and 2.5 sits at 25. With 0.0001 there are
    // more steps than positions, so 15000 stands for the limit 10 and the value 5 sits at 7500.
    // The minimum 0.05 comes out as position 0, and that position must give 0.05, not 0.
    const Case cases[] = {
        {"one position per step", param(0, 10, 0.1, 2.5), true, 0, 100, 25, 37, 3.7},
        {"negative minimum spreads to 30000", param(-10, 10, 0.0001, 5), true, -15000, 15000, 7500, -15000,
         -10},
        {"positive range spreads to 15000", param(0, 10, 0.0001, 10), true, 0, 15000, 15000, 1500, 1},
        {"offset range", param(100, 200, 1, 150), true, 100, 200, 150, 120, 120},
        {"value above Max: bar at its end", param(0, 10, 0.1, 99), true, 0, 100, 100, 100, 10},
        {"rounded limits never give values outside", param(0.05, 1, 0.1, 0.5), true, 0, 10, 5, 0, 0.05},
        {"step 0 gives no bar", param(0, 10, 0, 3), false, 0, 0, 0, 5, 3},
        {"negative step", param(0, 10, -1, 3), false, 0, 0, 0, 5, 3},
        {"step NaN", param(0, 10, kNaN, 3), false, 0, 0, 0, 5, 3},
        {"step infinite", param(0, 10, kInf, 3), false, 0, 0, 0, 5, 3},
        {"no width", param(5, 5, 1, 5), false, 0, 0, 0, 5, 5},
        {"Max below Min", param(5, 1, 1, 3), false, 0, 0, 0, 5, 3},
        {"limits beyond the integers meet", param(1e300, 2e300, 1e-300, 1e300), false, 0, 0, 0, 0, 1e300},
    };
    for (const Case& c : cases) {
        const PwfScrollRange r = pwfScrollRange(c.p);
        EXPECT_EQ(r.enabled, c.enabled) << c.name;
        EXPECT_EQ(r.minimum, c.minimum) << c.name;
        EXPECT_EQ(r.maximum, c.maximum) << c.name;
        EXPECT_EQ(pwfScrollPosition(c.p, r), c.position) << c.name;
        // A range that is not enabled gives back p.Value whatever the probe: position 5 still
        // yields 3.
        EXPECT_DOUBLE_EQ(pwfValueAtPosition(c.p, r, c.probe), c.valueAt) << c.name;
    }
}

}  // namespace
