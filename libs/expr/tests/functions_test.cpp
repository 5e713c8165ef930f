// The built-in functions at their domain edges, and the random generator.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "test_support.h"

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kInf = std::numeric_limits<double>::infinity();

struct FunctionCase {
    const char* name;
    const char* text;
    double value;  // NaN: the result must be NaN
};

// Uses EXPECT because gtest's ASSERT macros need a void function. After an error the caller still
// gets a number to compare, so one bad text can be reported twice.
double valueOf(const char* text) {
    const auto r = evalD(text);
    EXPECT_EQ(r.err, 0) << text;
    return r.value;
}

TEST(Functions, ValuesAtTheirEdges) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The expected values pin down conventions that the names don't reveal. power(3,4) is 5, the
    // root of the sum of squares, and phase takes the sine part first. min and max both give their
    // second argument when a comparison with NaN fails, hence 2 for min(NaN,2) but NaN for
    // max(1,NaN). sqw takes duty and edge in percent of a period of 2*pi: with an edge of 10 the
    // rise passes 0 at t = 0 and has reached 0.5 after 0.025 of the period.
    const FunctionCase cases[] = {
        {"sin_zero", "sin(0)", 0},
        {"sin_quarter", "sin(pi/2)", 1},
        {"cos_zero", "cos(0)", 1},
        {"tan_zero", "tan(0)", 0},
        {"atn_infinity", "atn(1e999)", kPi / 2},
        {"atn_one", "atn(1)", std::atan(1.0)},
        {"sqr_four", "sqr(4)", 2},
        {"sqr_negative_zero", "sqr(-0)", 0},
        {"sqr_negative_is_nan", "sqr(-1)", nan},
        {"exp_zero", "exp(0)", 1},
        {"exp_overflow", "exp(1000)", kInf},
        {"exp_underflow", "exp(-1000)", 0},
        {"log_one", "log(1)", 0},
        {"log_zero", "log(0)", -kInf},
        {"log_negative_is_nan", "log(-1)", nan},
        {"log10_thousand", "log10(1000)", 3},
        {"log10_zero", "log10(0)", -kInf},
        {"ceil_positive", "ceil(1.2)", 2},
        {"ceil_negative", "ceil(-1.8)", -1},
        {"ceil_integer", "ceil(3)", 3},
        {"floor_positive", "floor(1.8)", 1},
        {"floor_negative", "floor(-1.2)", -2},
        {"sign_negative", "sign(-0.1)", -1},
        {"sign_positive", "sign(1e-300)", 1},
        {"sign_zero", "sign(0)", 0},
        {"sign_nan", "sign(sqr(-1))", 0},
        {"power_3_4", "power(3,4)", 5},
        {"power_negative", "power(-3,-4)", 5},
        {"power_zero", "power(0,0)", 0},
        {"phase_up", "phase(1,0)", kPi / 2},
        {"phase_left", "phase(0,-1)", kPi},
        {"phase_down", "phase(-1,0)", -kPi / 2},
        {"phase_origin", "phase(0,0)", 0},
        {"rect_start", "rect(0,0.5)", 1},
        {"rect_half_period", "rect(pi,0.5)", -1},
        {"rect_negative_t", "rect(-0.1,0.5)", -1},
        {"rect_no_high_part", "rect(0,0)", -1},
        {"rect_all_high", "rect(6,1)", 1},
        {"tri_peak", "tri(pi/2,0.5)", 1},
        {"tri_middle", "tri(pi,0.5)", 0},
        {"tri_start", "tri(0,0.5)", 0},
        {"tri_minimum", "tri(3*pi/2,0.5)", -1},
        {"tri_falling_ramp_start", "tri(0,0)", 1},
        {"tri_falling_ramp_middle", "tri(pi,0)", 0},
        {"tri_rising_ramp_end_of_first_half", "tri(pi,1)", -1},
        {"tri_rising_ramp_quarter", "tri(pi/2,1)", 0.5},
        {"tri_negative_t_wraps", "tri(-pi/2,0.5)", -1},
        {"tri2_peak", "tri2(pi/2,0.5)", -1},
        {"min_equal", "min(2,2)", 2},
        {"min_first", "min(1,2)", 1},
        {"min_nan_first", "min(sqr(-1),2)", 2},
        {"max_second", "max(1,2)", 2},
        {"max_nan_second", "max(1,sqr(-1))", nan},
        {"sqw_high", "sqw(0.5,50,0)", 1},
        {"sqw_low", "sqw(4,50,0)", -1},
        {"sqw_duty_zero", "sqw(1,0,10)", -1},
        {"sqw_duty_hundred", "sqw(1,100,10)", 1},
        {"sqw_duty_above", "sqw(1,150,10)", 0},
        {"sqw_duty_below", "sqw(1,-1,10)", 0},
        {"sqw_rising_edge", "sqw(2*pi*0.025,50,10)", 0.5},
        {"sqw_falling_edge", "sqw(2*pi*0.475,50,10)", 0.5},
        {"sqw_end_of_period", "sqw(2*pi,50,10)", 0},
        {"sqw_start_of_period", "sqw(0,50,10)", 0},
        {"sqw_negative_t", "sqw(-2*pi*0.75,50,0)", 1},
        {"sqw_negative_edge_is_zero", "sqw(0.5,50,-5)", 1},
    };
    for (const auto& c : cases) {
        const auto r = evalD(c.text);
        ASSERT_EQ(r.err, 0) << c.name;
        // NaN and infinity need their own branches: NaN never compares equal, and infinity minus
        // infinity is NaN, so EXPECT_NEAR would fail on correct results.
        if (std::isnan(c.value))
            EXPECT_TRUE(std::isnan(r.value)) << c.name << " gave " << r.value;
        else if (std::isinf(c.value))
            EXPECT_EQ(r.value, c.value) << c.name;
        else
            EXPECT_NEAR(r.value, c.value, 1e-12) << c.name;
    }
}

TEST(Functions, LibraryResultsExactly) {
    // The standard library's own results, bit for bit.
    EXPECT_EQ(valueOf("sin(1)"), std::sin(1.0));
    // The arguments in this test (1, -0.25, 2 and 0.5) are exact in binary, so both sides pass
    // identical doubles to the library and no tolerance is needed.
    EXPECT_EQ(valueOf("exp(-0.25)"), std::exp(-0.25));
    EXPECT_EQ(valueOf("2^0.5"), std::pow(2.0, 0.5));
    EXPECT_EQ(valueOf("log10(2)"), std::log10(2.0));
}

TEST(Functions, BuiltinConstants) {
    const FunctionCase cases[] = {
        {"pi", "pi", 3.141592653589793}, {"c", "c", 299792458},       {"G", "G", 6.67259e-11},
        {"h", "h", 6.6260755e-34},       {"NA", "NA", 6.0221367e+23}, {"k", "k", 1.380658e-23},
        {"r", "r", 0.5772156649015329},
    };
    for (const auto& c : cases) EXPECT_EQ(valueOf(c.text), c.value) << c.name;
    // Names are compared with their case.
    EXPECT_EQ(evalD("PI").err, VELLIX_ERR_PRIMARY);
    // A wrongly cased function name fails as an unknown name, not with the call error that "sin 1"
    // gives.
    EXPECT_EQ(evalD("Sin(1)").err, VELLIX_ERR_PRIMARY);
}

// The generator: state = state * 214013 + 2531011, the draw is bits 16..30.
int referenceDraw(uint32_t& state) {
    // Unsigned arithmetic wraps, which supplies the modulo 2^32. From state 1 the new state is
    // 2745024, and its upper half is 41, the first draw.
    state = state * 214013u + 2531011u;
    return int((state >> 16) & 0x7FFF);
}

// Maps two draws to an even spread over -1..1. b alone gives the odd values -32767..32767; a,
// above 16383 for half of its range, lowers them by one to reach the even values. The lowest
// result, -32768, has no positive partner and is drawn again. The draws stand in separate
// statements because a must come first, and operands within one expression have no fixed order.
double referenceRnd(uint32_t& state) {
    int v;
    do {
        const int a = referenceDraw(state);
        const int b = referenceDraw(state);
        v = 2 * b - (a > 16383 ? 1 : 0) - 32767;
    } while (v < -32767);
    return v / 32767.0;
}

TEST(Random, SequenceFromItsSeed) {
    // From seed 1 the draws are 41, 18467, 6334, 26500, ...
    uint32_t state = 1;
    EXPECT_EQ(referenceDraw(state), 41);
    EXPECT_EQ(referenceDraw(state), 18467);
    EXPECT_EQ(referenceDraw(state), 6334);

    // rnd uses two draws: 2 * 18467 - 0 - 32767 = 4167.
    EvalInitRandom(1);
    // The library's generator and the local state are separate, so EvalInitRandom puts the library
    // back at the seed. The argument of rnd is needed by the syntax but does not affect the
    // result.
    EXPECT_EQ(valueOf("rnd(0)"), 4167 / 32767.0);
    // and the next two: 6334 is not above 16383, 26500 gives 2 * 26500 - 32767.
    EXPECT_EQ(valueOf("rnd(0)"), (2 * 26500 - 32767) / 32767.0);

    EvalInitRandom(12345);
    state = 12345;
    // ASSERT stops at the first mismatch, since after one lost or extra draw the two sequences
    // stay out of step.
    for (int i = 0; i < 100; ++i) ASSERT_EQ(valueOf("rnd(1)"), referenceRnd(state)) << "draw " << i;
}

TEST(Random, NoiseSumsTwelveDraws) {
    EvalInitRandom(7);
    uint32_t state = 7;
    for (int i = 0; i < 20; ++i) {
        int sum = 0;
        for (int d = 0; d < 12; ++d) sum += referenceDraw(state);
        // Twelve draws scaled to 0..1 average 6 in total, so subtracting 6 centres the sum and the
        // factor 1/6 brings it into -1..1. The reciprocals are multiplied, not divided by, because
        // the two can differ in the last bit and the comparison is exact.
        const double expected = (sum * (1 / 32767.0) - 6) * (1 / 6.0);
        ASSERT_EQ(valueOf("noise()"), expected) << "noise " << i;
    }
}

TEST(Random, RejectsOnlyTheLowestValue) {
    // Find a seed whose first two draws give a > 16383 and b = 0, i.e. the
    // rejected -32768; rnd must then go on to the next pair.
    uint32_t seed = 0;
    bool found = false;
    // With evenly spread draws about one pair in 65536 qualifies, so two million seeds leave ample
    // room. The search works on a copy, so that s still holds the seed itself.
    for (uint32_t s = 0; s < 2000000 && !found; ++s) {
        uint32_t st = s;
        const int a = referenceDraw(st);
        const int b = referenceDraw(st);
        if (a > 16383 && b == 0) {
            seed = s;
            found = true;
        }
    }
    // Without this check a failed search would go on with seed 0 and pass without ever reaching
    // the rejection.
    ASSERT_TRUE(found);
    EvalInitRandom(int32_t(seed));
    uint32_t st = seed;
    const double expected = referenceRnd(st);
    // An unrejected -32768 would give -32768/32767, just below -1.
    EXPECT_GE(expected, -1.0);
    EXPECT_EQ(valueOf("rnd(0)"), expected);
}

TEST(Random, StateRunsOnAcrossCallsAndTakesNegativeSeeds) {
    EvalInitRandom(-1);
    // The seed is converted to unsigned modulo 2^32, so -1 becomes the state with all bits set.
    uint32_t state = 0xFFFFFFFFu;
    EXPECT_EQ(valueOf("rnd(0)"), referenceRnd(state));
    EXPECT_EQ(valueOf("rnd(0)"), referenceRnd(state));
}

}  // namespace
