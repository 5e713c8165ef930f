/*
 * Checks the straight-line fill and the position sort through their exported C functions, with one
 * spline call beside them. A fill test puts known samples in a TestWave, runs the fill and
 * compares a copy of the memory with the expected values. Those can depend on the old samples as
 * well as the points, because a range that does not begin or end on a point may draw its line from
 * or towards what the wave held. The sort tests use plain arrays, which Q_Sort changes in place.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "fill_test_support.h"

namespace {

using V = std::vector<int16_t>;
using D = std::vector<double>;

// Both ends are included, so range(0, 100, 10) holds 11 values. to - from must be a multiple of
// step, or x never meets the stopping value.
V range(int from, int to, int step) {
    V v;
    for (int x = from; x != to + step; x += step) v.push_back(static_cast<int16_t>(x));
    return v;
}

TEST(SplineHokanLine, JoinsPointsAndHeadsForTheRangeEnd) {
    TestWave w(100, -7);
    {
        GMemLock<int16_t> l(w.handle());
        l[15] = 50;
    }
    // Past the last point the walk heads for the old sample at x2 - 1: from 100 at 10 to 50 at 15
    // it falls by 10 a position.
    const D X{0, 10}, Y{0, 100};
    EXPECT_EQ(Spline_Hokan_Line(w.handle(), 0, 16, X.data(), Y.data(), 2, 100, 32767), 1);
    const V got = w.get();
    V expected = range(0, 100, 10);
    for (int v : {90, 80, 70, 60, 50}) expected.push_back(static_cast<int16_t>(v));
    EXPECT_EQ(V(got.begin(), got.begin() + 16), expected);
    EXPECT_EQ(got[16], -7) << "x2 itself is not written";
}

TEST(SplineHokanLine, LeftAnchorKeepsTheOldSample) {
    TestWave w(100, 0);
    {
        GMemLock<int16_t> l(w.handle());
        for (int i = 0; i < 100; ++i) l[i] = static_cast<int16_t>(i);  // sample 29 = 29 is the end value
    }
    const D X{22, 28}, Y{1000, 1000};
    EXPECT_EQ(Spline_Hokan_Line(w.handle(), 20, 30, X.data(), Y.data(), 2, 100, 32767), 1);
    const V got = w.get();
    EXPECT_EQ(got[19], 19);
    EXPECT_EQ(got[20], 20) << "old value kept at the left anchor";
    EXPECT_EQ(got[21], 510);  // halfway from 20 to 1000
    EXPECT_EQ(got[22], 1000);
    EXPECT_EQ(got[28], 1000);
    EXPECT_EQ(got[29], 29) << "heads for the old value at the range's last sample";
    EXPECT_EQ(got[30], 30);
}

TEST(SplineHokanLine, WholeMemoryFromOnePoint) {
    TestWave w(50, 3);
    const D X{17}, Y{-1234};
    EXPECT_EQ(Spline_Hokan_Line(w.handle(), 0, 50, X.data(), Y.data(), 1, 50, 32767), 1);
    // toCode truncates -1233.5 to -1233 and then steps down one, so the negative value comes back
    // as -1234.
    EXPECT_EQ(w.get(), V(50, -1234));
    // With a spline too.
    TestWave s(50, 3);
    EXPECT_EQ(Spline_Hokan_Spline(0, s.handle(), 0, 50, X.data(), Y.data(), 1, 50, 32767), 1);
    EXPECT_EQ(s.get(), V(50, -1234));
}

TEST(SplineHokanLine, RangeEndsAndNoPoint) {
    const D X{5, 8}, Y{100, 400};
    struct Case {
        const char* name;
        double x1, x2;
        int32_t result;
        // Only the listed samples are checked. In the exchanged range index 8 is x2 after the
        // swap, so it stays 0 although a point lies there, while the single position 8 is written.
        std::vector<std::pair<int, int>> samples;  // index, expected value
    } cases[] = {
        {"ExchangedRange", 8, 5, 1, {{5, 100}, {6, 200}, {7, 300}, {8, 0}}},
        {"SinglePositionOnAPoint", 8, 8, 1, {{8, 400}, {7, 0}}},
        {"SinglePositionWithoutPoint", 6, 6, 0, {{6, 0}}},
        {"NoPointInRange", 10, 20, 0, {{10, 0}, {15, 0}}},
        // The start rounds up onto the first point's position, where the
        // left end keeps the old sample.
        {"FractionalStart", 4.5, 8, 1, {{4, 0}, {5, 0}, {6, 200}, {7, 300}}},
    };
    for (const auto& c : cases) {
        TestWave w(20, 0);
        EXPECT_EQ(Spline_Hokan_Line(w.handle(), c.x1, c.x2, X.data(), Y.data(), 2, 20, 32767), c.result)
            << c.name;
        const V got = w.get();
        for (auto [i, v] : c.samples) EXPECT_EQ(got[i], v) << c.name << " sample " << i;
    }
}

TEST(SplineHokanLine, EqualPositionsSaturationAndBadInput) {
    TestWave w(20, 0);
    // Of the two points at 2, the first gives the sample there and the second starts the next
    // segment: -40000 + 10002.5 = -29997.5 at position 3.
    const D X{2, 2, 6}, Y{40000, -40000, 10};
    EXPECT_EQ(Spline_Hokan_Line(w.handle(), 2, 7, X.data(), Y.data(), 3, 20, 32767), 1);
    for (int16_t s : w.get()) EXPECT_TRUE(s >= -32768 && s <= 32767);
    EXPECT_EQ(w.get()[2], 32767) << "the first point at the start position";

    const double nan = std::numeric_limits<double>::quiet_NaN();
    const D Xn{0, 5}, Yn{nan, 100};
    TestWave v(10, 9);
    // The NaN at the left end makes the whole line to (5, 100) NaN. toCode must catch it before
    // its cast to an integer, which C++ leaves undefined for NaN.
    EXPECT_EQ(Spline_Hokan_Line(v.handle(), 0, 5, Xn.data(), Yn.data(), 2, 10, 32767), 1);
    EXPECT_EQ(v.get()[0], 0) << "a value that is not a number is stored as 0";

    // Range and total beyond the block, null arrays, no points, handle 0.
    TestWave small(4, 1);
    const D X2{0, 100}, Y2{0, 1000};
    // total is cut to the block's 4 samples, so only positions 0 to 3 are written, on the slope
    // 1000 / 100 = 10.
    EXPECT_EQ(Spline_Hokan_Line(small.handle(), 0, 100, X2.data(), Y2.data(), 2, 100000, 32767), 1);
    EXPECT_EQ(small.get(), V({0, 10, 20, 30}));
    EXPECT_EQ(Spline_Hokan_Line(small.handle(), 0, 4, nullptr, Y2.data(), 2, 4, 0), 0);
    EXPECT_EQ(Spline_Hokan_Line(small.handle(), 0, 4, X2.data(), Y2.data(), 0, 4, 0), 0);
    EXPECT_EQ(Spline_Hokan_Line(0, 0, 4, X2.data(), Y2.data(), 2, 4, 0), 0);
    EXPECT_EQ(Spline_Hokan_Line(small.handle(), nan, 4, X2.data(), Y2.data(), 2, 4, 0), 0);
}

TEST(SplineHokanLine, RangeReachingTheEndContinuesTheLastSegment) {
    TestWave w(10, 0);
    // With x2 at the total, no old sample is used after the last point: the walk heads for 40 + 10
    // * (9 - 4) = 90 at position 9.
    const D X{2, 4}, Y{20, 40};
    EXPECT_EQ(Spline_Hokan_Line(w.handle(), 2, 10, X.data(), Y.data(), 2, 10, 32767), 1);
    EXPECT_EQ(w.get(), V({0, 0, 20, 30, 40, 50, 60, 70, 80, 90}));
}

// A range from 0 whose first point lies further on starts on the straight
// line through the first point and the next one, extended back to 0; when
// the next point lies beyond the range, the range's last sample stands in.
TEST(SplineHokanLine, StartAtZeroBeforeTheFirstPointExtendsTheFirstSegment) {
    struct Case {
        const char* name;
        D X, Y;
        V expected;  // samples 0..7 of a memory of 20 samples of 7, range 0..6
    } cases[] = {
        {"ThroughTheSecondPoint", {2, 4}, {100, 200}, {0, 50, 100, 150, 200, 7, 7, 7}},
        // Through (2, 100) and (5, 7): 162 at 0.
        {"ThroughTheRangesLastSample", {2, 10}, {100, 500}, {162, 131, 100, 69, 38, 7, 7, 7}},
    };
    for (const auto& c : cases) {
        TestWave w(20, 7);
        // The first case starts at 100 + (0 - 2) * 100 / 2 = 0. The fill reads sample 5 before it
        // writes anything, so the old 7 there ends the walk in both cases.
        EXPECT_EQ(Spline_Hokan_Line(w.handle(), 0, 6, c.X.data(), c.Y.data(), 2, 20, 32767), 1) << c.name;
        const V got = w.get();
        EXPECT_EQ(V(got.begin(), got.begin() + 8), c.expected) << c.name;
    }
}

TEST(QSort, SortsPositionsCarryingValues) {
    struct Case {
        const char* name;
        D x, y;
        int left, right;
        D sortedX, sortedY;
    } cases[] = {
        {"Three", {3, 1, 2}, {30, 10, 20}, 0, 2, {1, 2, 3}, {10, 20, 30}},
        {"SubRangeOnly", {9, 3, 1, 2, 0}, {90, 30, 10, 20, 0}, 1, 3, {9, 1, 2, 3, 0}, {90, 10, 20, 30, 0}},
        {"AlreadySorted", {1, 2, 3, 4}, {1, 2, 3, 4}, 0, 3, {1, 2, 3, 4}, {1, 2, 3, 4}},
        {"Reversed", {5, 4, 3, 2, 1}, {50, 40, 30, 20, 10}, 0, 4, {1, 2, 3, 4, 5}, {10, 20, 30, 40, 50}},
        {"EmptyRange", {2, 1}, {20, 10}, 1, 0, {2, 1}, {20, 10}},
    };
    // c is a copy because Q_Sort works in place. left and right are both included, so 1 and 3
    // leave indexes 0 and 4 alone.
    for (auto c : cases) {
        Q_Sort(c.x.data(), c.y.data(), c.left, c.right);
        EXPECT_EQ(c.x, c.sortedX) << c.name;
        EXPECT_EQ(c.y, c.sortedY) << c.name;
    }
}

TEST(QSort, LargeAndRepeatedPositionsKeepPairs) {
    D x(10000), y(10000);
    for (int i = 0; i < 10000; ++i) {
        // Each position from 0 to 999 comes up ten times. The value follows from the position, so
        // pairs can be checked however the sort orders equal positions.
        x[i] = (i * 7919) % 1000;  // many repeats
        y[i] = x[i] * 10 + 0.5;
    }
    Q_Sort(x.data(), y.data(), 0, 9999);
    for (int i = 1; i < 10000; ++i) ASSERT_LE(x[i - 1], x[i]);
    for (int i = 0; i < 10000; ++i) ASSERT_EQ(y[i], x[i] * 10 + 0.5);
    // Not a number among the positions: no crash, the pairs stay together.
    D xn{3, std::nan(""), 1, 2}, yn{3, 9, 1, 2};
    Q_Sort(xn.data(), yn.data(), 0, 3);
    for (int i = 0; i < 4; ++i) {
        if (!std::isnan(xn[i])) {
            EXPECT_EQ(yn[i], xn[i]);
        }
    }
}

}  // namespace
