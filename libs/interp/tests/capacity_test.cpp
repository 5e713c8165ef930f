// Point lists at the library's capacity and past it: every point takes part
// or the fill refuses with the wave unchanged, never a success over points
// that were left out.
#include <gtest/gtest.h>

#include <functional>

#include "fill_test_support.h"

namespace {

using V = std::vector<int16_t>;
using D = std::vector<double>;

// Must equal kMaxPoints in fill_common.h, which startFill compares n with. If the two drift apart,
// either the tests at the capacity or the one past it fails.
constexpr int32_t kCapacity = 10004;

// run takes the handle, x1, x2, X, Y, n and total. n is passed apart from the vectors, so a caller
// must keep it within their size.
struct Fill {
    const char* name;
    std::function<int32_t(intptr_t, double, double, const D&, const D&, int32_t, int32_t)> run;
};

// The spline entries differ only in their mode: 0, 1, 2 and -1. The names matter too, since a test
// below picks out the periodic entries by prefix. The closing 32767 goes to a parameter the
// library ignores.
const Fill kFills[] = {
    {"Linear", [](intptr_t w, double a, double b, const D& X, const D& Y, int32_t n,
                  int32_t total) { return Spline_Hokan_Line(w, a, b, X.data(), Y.data(), n, total, 32767); }},
    {"Natural",
     [](intptr_t w, double a, double b, const D& X, const D& Y, int32_t n, int32_t total) {
         return Spline_Hokan_Spline(0, w, a, b, X.data(), Y.data(), n, total, 32767);
     }},
    {"Continued",
     [](intptr_t w, double a, double b, const D& X, const D& Y, int32_t n, int32_t total) {
         return Spline_Hokan_Spline(1, w, a, b, X.data(), Y.data(), n, total, 32767);
     }},
    {"Periodic",
     [](intptr_t w, double a, double b, const D& X, const D& Y, int32_t n, int32_t total) {
         return Spline_Hokan_Spline(2, w, a, b, X.data(), Y.data(), n, total, 32767);
     }},
    {"PeriodicKnotsNaturalTable",
     [](intptr_t w, double a, double b, const D& X, const D& Y, int32_t n, int32_t total) {
         return Spline_Hokan_Spline(-1, w, a, b, X.data(), Y.data(), n, total, 32767);
     }},
};

// n points on odd positions 1, 3, 5, ... with three levels in turn; the
// memory ends one sample after the last point.
struct PointList {
    explicit PointList(int32_t n) : X(static_cast<size_t>(n)), Y(static_cast<size_t>(n)) {
        for (int32_t i = 0; i < n; ++i) {
            X[i] = 2.0 * i + 1;
            // Whole values from -1000 to 1004, which 16 bits hold exactly: point 4 gets (1 - 1) *
            // 1000 + 4 = 4, point 5 gets 1000. None is 5, the level the next two tests fill their
            // waves with, so an unwritten sample cannot pass for a point.
            Y[i] = (i % 3 - 1) * 1000.0 + i % 5;
        }
        total = 2 * n + 2;
    }
    D X, Y;
    int32_t total;
};

TEST(Capacity, EveryPointTakesPartAtTheCapacity) {
    for (int32_t n : {kCapacity - 3, kCapacity}) {
        const PointList p(n);
        for (const auto& fill : kFills) {
            SCOPED_TRACE(std::string(fill.name) + " with " + std::to_string(n));
            TestWave w(static_cast<size_t>(p.total), 5);
            EXPECT_EQ(fill.run(w.handle(), 0, p.total, p.X, p.Y, n, p.total), 1);
            const V got = w.get();
            int wrong = 0, first = -1;
            for (int32_t i = 0; i < n; ++i) {
                if (got[static_cast<size_t>(p.X[i])] != p.Y[i]) {
                    ++wrong;
                    if (first < 0) first = i;
                }
            }
            EXPECT_EQ(wrong, 0) << "points missed, the first at index " << first;
        }
    }
}

TEST(Capacity, AnInnerRangeUsesThePointsBeyondTenThousand) {
    const PointList p(kCapacity);
    for (const auto& fill : kFills) {
        // The prefix catches both entries built on collectPeriodic, not just the one named
        // Periodic.
        if (std::string(fill.name).rfind("Periodic", 0) == 0) continue;  // periodic fills the whole memory
        SCOPED_TRACE(fill.name);
        TestWave w(static_cast<size_t>(p.total), 5);
        // Points 9990 to 10003, at positions 19981 to 20007. A fill stops before x2, so the last
        // point only steers the line or curve while its own sample keeps the 5; the loop below
        // therefore leaves it out.
        const double a = p.X[9990], b = p.X[kCapacity - 1];
        EXPECT_EQ(fill.run(w.handle(), a, b, p.X, p.Y, kCapacity, p.total), 1);
        const V got = w.get();
        for (int32_t i = 9990; i < kCapacity - 1; ++i)
            EXPECT_EQ(got[static_cast<size_t>(p.X[i])], p.Y[i]) << "point " << i;
        EXPECT_EQ(got[static_cast<size_t>(b)], 5) << "the range's end stays";
    }
}

TEST(Capacity, PastTheCapacityTheWaveStaysAsItWas) {
    for (int32_t n : {kCapacity + 1, kCapacity + 500, 20000}) {
        const PointList p(n);
        for (const auto& fill : kFills) {
            SCOPED_TRACE(std::string(fill.name) + " with " + std::to_string(n));
            V before(static_cast<size_t>(p.total));
            for (size_t i = 0; i < before.size(); ++i) before[i] = static_cast<int16_t>(i % 101 - 50);
            TestWave w(before);
            EXPECT_EQ(fill.run(w.handle(), 0, p.total, p.X, p.Y, n, p.total), 0);
            EXPECT_EQ(w.get(), before);
            // A single position is refused as well.
            EXPECT_EQ(fill.run(w.handle(), p.X[3], p.X[3], p.X, p.Y, n, p.total), 0);
            // If the count were checked only after the single-position case, point 3 would put
            // -997 over the -43 at position 7 and the call would return 1.
            EXPECT_EQ(w.get(), before);
        }
    }
}

}  // namespace
