/*
 * Pins down arithmetic between two waves, resampling along the time axis and rescaling of levels,
 * using waves small enough to work out by hand. Tables of cases feed parameterised tests: a case's
 * vectors fill fresh blocks, one library call works on their handles, and both its return code and
 * the block it changed are compared with the case. The plain tests add limits such as a zero
 * count, a null handle, an output block that is also an input, and an infinite count.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "test_blocks.h"

namespace {

using V = std::vector<int16_t>;
constexpr double kInf = std::numeric_limits<double>::infinity();

// lo and hi are the physical values of codes -32767 and +32767: with -1 and 1 the code 16384
// stands for about 0.5, with -32767 and 32767 one code is one unit. start applies to a alone; b
// and out are used from their first element. op 0 adds, 1 subtracts, 2 multiplies, 3 divides.
struct CalcCase {
    const char* name;
    V a;
    V b;
    double start;
    double lo;
    double hi;
    int32_t op;
    V expected;  // out, which starts as 111s    friend void PrintTo(const CalcCase& c, std::ostream* os) {
                 // *os << c.name; }
};

class CalcWave : public ::testing::TestWithParam<CalcCase> {};

TEST_P(CalcWave, CombinesInPhysicalUnits) {
    const auto& c = GetParam();
    // The 111s make an element the call leaves alone visible in the comparison. The count is taken
    // from b, because a may be longer when start is not 0.
    WaveBlock a(c.a), b(c.b), out(V(c.expected.size(), 111));
    EXPECT_EQ(W_CalcWave(a.handle(), b.handle(), out.handle(), c.start, static_cast<double>(c.b.size()), c.lo,
                         c.hi, c.op),
              1);
    EXPECT_EQ(out.get(), c.expected);
}

// Values are combined in physical units and then turned back into codes: on a span of 0 to 10,
// code 0 means 5, and 5 + 5 = 10 gives 32767. With lo equal to hi the way back divides by zero, so
// (2 - 1) / 0 saturates at the top, (0 - 1) / 0 at the bottom, and 0 / 0 is not a number and lands
// at the bottom too.
INSTANTIATE_TEST_SUITE_P(
    Cases, CalcWave,
    ::testing::Values(
        CalcCase{"AddSaturatesAtTop", {16383}, {16384}, 0, -1, 1, 0, {32767}},
        CalcCase{"AddOfNegatives", {-16384}, {-16384}, 0, -1, 1, 0, {-32768}},
        CalcCase{"AddMidNotZero", {0, 0}, {0, 0}, 0, 0, 10, 0, {32767, 32767}},
        CalcCase{"AddSymmetricSpan", {0, 0}, {0, 0}, 0, -5, 5, 0, {0, 0}},
        CalcCase{"Subtract", {20000, -100}, {5000, -100}, 0, -1, 1, 1, {15000, 0}},
        CalcCase{"MultiplyOnes", {32767}, {32767}, 0, -1, 1, 2, {32767}},
        CalcCase{"MultiplyHalves", {16384, -16384}, {32767, 32767}, 0, -1, 1, 2, {16384, -16384}},
        CalcCase{"DivideByZeroGivesZero", {1000}, {0}, 0, -1, 1, 3, {0}},
        CalcCase{"Divide", {8192}, {16384}, 0, -1, 1, 3, {16384}},  // 0.125 / 0.25 = 0.5
        CalcCase{"UnknownOperationWritesNothing", {5}, {5}, 0, -1, 1, 7, {111}},
        CalcCase{"AReadFromStart", {1, 2, 3, 400, 500}, {100, 100}, 3, -32767, 32767, 0, {500, 600}},
        CalcCase{"EmptySpanPositive", {100}, {100}, 0, 1, 1, 0, {32767}},
        CalcCase{"EmptySpanNegative", {0}, {0}, 0, 1, 1, 1, {-32768}},
        CalcCase{"EmptySpanNotANumber", {0}, {0}, 0, 0, 0, 0, {-32768}},
        CalcCase{"InfiniteSpan", {100}, {100}, 0, -kInf, kInf, 0, {-32768}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CalcWave, CountAndBlockLimits) {
    WaveBlock a(V{1, 2, 3}), b(V{1, 1, 1}), out(V{9, 9, 9});
    EXPECT_EQ(W_CalcWave(a.handle(), b.handle(), out.handle(), 0, 0, -32767, 32767, 0), 0);
    EXPECT_EQ(out.get(), V({9, 9, 9}));
    // A range past the end of a is cut; b and out are never overrun.
    EXPECT_EQ(W_CalcWave(a.handle(), b.handle(), out.handle(), 1, 50, -32767, 32767, 0), 1);
    // a[1] + b[0] = 3 and a[2] + b[1] = 4; then a has run out, so the last 9 stays.
    EXPECT_EQ(out.get(), V({3, 4, 9}));
    // out may be a itself.
    EXPECT_EQ(W_CalcWave(a.handle(), b.handle(), a.handle(), 0, 3, -32767, 32767, 0), 1);
    EXPECT_EQ(a.get(), V({2, 3, 4}));
    EXPECT_EQ(W_CalcWave(a.handle(), 0, out.handle(), 0, 3, -32767, 32767, 0), 0);
}

// The count samples from start are laid out over newCount places from newStart, within the first
// total samples. A negative newCount runs backwards: 4 and -4 fill places 3 down to 0.
struct CompXCase {
    const char* name;
    double start;
    double count;
    int32_t total;
    double newStart;
    double newCount;
    int32_t result;
    V expected;  // block of 10, 20, ... 100    friend void PrintTo(const CompXCase& c, std::ostream* os) {
                 // *os << c.name; }
};

class CompWaveX : public ::testing::TestWithParam<CompXCase> {};

TEST_P(CompWaveX, Resamples) {
    const auto& c = GetParam();
    WaveBlock w(iota16(10, 10, 10));
    EXPECT_EQ(W_CompWaveX(w.handle(), c.start, c.count, c.total, c.newStart, c.newCount), c.result);
    EXPECT_EQ(w.get(), c.expected);
}

// Stretching 4 samples over 8 places steps by half a sample, so 40 is followed by 45, halfway to
// the 50 behind the run. At the end of the wave the first sample serves instead: 100 + (10 - 100)
// / 2 = 55. Shrinking 4 to 2 gives 10, 30 and fills the freed places with the 50 behind.
INSTANTIATE_TEST_SUITE_P(
    Cases, CompWaveX,
    ::testing::Values(
        CompXCase{"ExpandHeadsForSampleBehind", 0, 4, 10, 0, 8, 1, {10, 15, 20, 25, 30, 35, 40, 45, 90, 100}},
        CompXCase{"CompressFillsBehind", 0, 4, 10, 0, 2, 1, {10, 30, 50, 50, 50, 60, 70, 80, 90, 100}},
        CompXCase{"Reverse", 0, 4, 10, 4, -4, 1, {40, 30, 20, 10, 50, 60, 70, 80, 90, 100}},
        CompXCase{"MoveRightFillsFront", 0, 4, 10, 2, 4, 1, {10, 10, 10, 20, 30, 40, 70, 80, 90, 100}},
        CompXCase{
            "ExpandAtEndHeadsForFirstSample", 6, 4, 10, 2, 8, 1, {10, 20, 70, 75, 80, 85, 90, 95, 100, 55}},
        CompXCase{"ZeroCount", 0, 0, 10, 0, 8, 0, {10, 20, 30, 40, 50, 60, 70, 80, 90, 100}},
        CompXCase{"ZeroNewCount", 0, 4, 10, 0, 0, 0, {10, 20, 30, 40, 50, 60, 70, 80, 90, 100}},
        CompXCase{"NewBlockPastEndIsKeptInside", 0, 4, 10, 8, 4, 1, {10, 10, 10, 10, 10, 10, 10, 20, 30, 40}},
        CompXCase{"TotalBeyondBlockIsCut", 0, 4, 100000, 0, 8, 1, {10, 15, 20, 25, 30, 35, 40, 45, 90, 100}},
        CompXCase{"ExpansionLongerThanMemory", 0, 4, 10, 0, 50, 1, {10, 11, 12, 12, 13, 14, 15, 16, 16, 17}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CompWaveX, UnboundedCountStaysWithinTheScale) {
    // An infinite old count makes the expansion's step infinite.
    // The last run heads from 30000 towards sample 0 in no time at all.
    WaveBlock w(V{0, 0, 0, 0, -30000, 30000});
    EXPECT_EQ(W_CompWaveX(w.handle(), 4, INFINITY, 6, 0, 6), 1);
    EXPECT_EQ(w.get(), V({30000, -32768, -32768, -32768, -32768, -32768}));
}

// p1 and p2 are the new maximum and minimum, or with ampOff the new peak-to-peak height and the
// level of its centre.
struct LevelCase {
    const char* name;
    bool ampOff;  // else max/min
    V in;
    double p1;
    double p2;
    V expected;
    friend void PrintTo(const LevelCase& c, std::ostream* os) { *os << c.name; }
};

class CompY : public ::testing::TestWithParam<LevelCase> {};

TEST_P(CompY, Rescales) {
    const auto& c = GetParam();
    WaveBlock w(c.in);
    const double n = static_cast<double>(c.in.size());
    EXPECT_EQ(
        c.ampOff ? W_CompYAmpOff(w.handle(), 0, n, c.p1, c.p2) : W_CompYMaxMin(w.handle(), 0, n, c.p1, c.p2),
        1);
    EXPECT_EQ(w.get(), c.expected);
}

// A flat wave has no height to scale: the max/min form leaves it as it is, the other moves it to
// the offset. Otherwise height 20 around 100 turns 0, 10, 20 into 90, 100, 110.
INSTANTIATE_TEST_SUITE_P(
    Cases, CompY,
    ::testing::Values(LevelCase{"MaxMinFlatUnchanged", false, {7, 7, 7}, 1000, -1000, {7, 7, 7}},
                      LevelCase{"MaxMinStretch", false, {-10, 0, 10}, 1000, -1000, {-1000, 0, 1000}},
                      LevelCase{"MaxMinSameRangeMovesCentre", false, {-10, 0, 10}, 120, 100, {100, 110, 120}},
                      LevelCase{"MaxMinUpsideDown", false, {-10, 0, 10}, -1000, 1000, {1000, 0, -1000}},
                      LevelCase{"MaxMinSaturates", false, {-10, 0, 10}, 40000, -40000, {-32768, 0, 32767}},
                      LevelCase{"MaxMinHalfRoundsUp", false, {0, 1, 2}, 1.5, -1.5, {-1, 0, 2}},
                      LevelCase{"AmpOffFlatBecomesOffset", true, {100, 100}, 1000, -50, {-50, -50}},
                      LevelCase{"AmpOffSameRangeShifts", true, {0, 10, 20}, 20, 100, {90, 100, 110}},
                      LevelCase{"AmpOffScales", true, {0, 10, 20}, 200, 0, {-100, 0, 100}},
                      LevelCase{
                          "AmpOffShiftHalfRoundsUp", true, {0, 1}, 1, 0, {0, 1}},  // -0.5 -> 0, 0.5 -> 1
                      LevelCase{"AmpOffSaturates", true, {0, 10}, 100000, 0, {-32768, 32767}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CompY, CountZeroDoesNothing) {
    WaveBlock w(V{1, 5});
    EXPECT_EQ(W_CompYMaxMin(w.handle(), 0, 0, 100, -100), 0);
    EXPECT_EQ(W_CompYAmpOff(w.handle(), 0, -1, 100, 0), 0);
    // A height of 0 flattens both samples to the offset, here 0.
    EXPECT_EQ(W_CompYAmpOff(w.handle(), 0, 1000, 0, 0), 1);  // cut to the block
    EXPECT_EQ(w.get(), V({0, 0}));
}

}  // namespace
