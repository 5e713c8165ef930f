/*
 * Checks the cubic spline that Spline_Hokan_Spline writes into a wave block: natural (mode 0),
 * continued through the surrounding wave (1), periodic (2) and negative modes. Small cases are
 * compared with values worked out by hand. For larger ones a test builds the expected knot list
 * itself, gslValues evaluates GSL's spline on it, and expectWithinOneCode compares the two sample
 * by sample. These calls go through fill, which hands back the resulting samples. The last test
 * leaves splines aside and sends waves through ConvCPdata and back through Spline_Hokan_Line.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "fill_test_support.h"

#include <gsl/gsl_interp.h>
#include "brontal.h"

namespace {

using V = std::vector<int16_t>;
using D = std::vector<double>;

// The caller's wave stays as it was, so a test can compare the returned samples with it
// afterwards. Only the size of X is passed on as the point count, so Y must hold at least as many
// values.
V fill(int mode, const V& wave, double x1, double x2, const D& X, const D& Y, int32_t* result = nullptr) {
    TestWave w(wave);
    const int32_t r = Spline_Hokan_Spline(mode, w.handle(), x1, x2, X.data(), Y.data(),
                                          static_cast<int32_t>(X.size()), w.size(), 32767);
    if (result) *result = r;
    return w.get();
}

// Rounds a reference value to a sample with halves going up: 687.5 gives 688 and -0.5 gives 0. The
// clamp works on the double, before the cast, so a spline that overshoots 16 bits is saturated
// instead of overflowing.
int code(double y) { return static_cast<int>(std::clamp(std::floor(y + 0.5), -32768.0, 32767.0)); }

TEST(NaturalSpline, ThreeKnotsByHand) {
    // Knots (10, 0), (20, 1000), (30, 0): z = y''/6 is -5 at the middle
    // knot over h = 10, so at 15 the cubic gives 687.5.
    int32_t r = 0;
    const V got = fill(0, V(100, 0), 10, 30, {10, 20, 30}, {0, 1000, 0}, &r);
    EXPECT_EQ(r, 1);
    EXPECT_EQ(got[15], 688);
    EXPECT_EQ(got[25], 688);
    EXPECT_EQ(got[20], 1000);
    EXPECT_EQ(got[10], 0);
    EXPECT_EQ(got[30], 0) << "x2 is not written";
    // On this segment the slope is 150 - 1.5 t^2 with t = j - 10, positive until the middle knot,
    // so the rounded samples must rise strictly.
    for (int j = 11; j < 20; ++j) EXPECT_LT(got[j - 1], got[j]) << j;
}

TEST(NaturalSpline, PointsOnALineGiveTheLine) {
    for (int mode : {0, 1}) {
        V wave(400);
        // The wave lies on the same line as the points, so knots taken from old samples do not
        // bend the curve. In mode 1 the left context wraps to the end of the memory, where the
        // values leave the line (597 at 399 beside -600 at 0). That jump is 50 unit-spaced knots
        // before x1, and a spline damps a disturbance by about 3.7 per such knot, so nothing of it
        // survives rounding.
        for (int i = 0; i < 400; ++i) wave[i] = static_cast<int16_t>(3 * i - 600);
        const V got = fill(mode, wave, 50, 300, {80, 150.5, 222}, {-360, -148.5, 66});
        for (int j = 50; j < 300; ++j) ASSERT_EQ(got[j], 3 * j - 600) << "mode " << mode << " at " << j;
    }
}

TEST(NaturalSpline, SinglePointInsideMakesACurveButAtTheStartALine) {
    int32_t r = 0;
    const V curve = fill(0, V(100, 0), 10, 30, {20}, {1000}, &r);
    EXPECT_EQ(r, 1);
    EXPECT_EQ(curve[20], 1000);
    // A straight line from 0 at 10 to 1000 at 20 would pass 500 at 15. The spline bends downwards
    // at its middle knot and therefore runs above that line.
    EXPECT_NE(curve[15], 500) << "three knots give a spline, not a line";
    EXPECT_GT(curve[15], 500);

    // At x1 the point replaces the left anchor: two knots, the straight-line result.
    const V spline = fill(0, V(100, 0), 10, 30, {10}, {1000}, &r);
    EXPECT_EQ(r, 1);
    TestWave w(100, 0);
    const D X{10}, Y{1000};
    EXPECT_EQ(Spline_Hokan_Line(w.handle(), 10, 30, X.data(), Y.data(), 1, 100, 32767), 1);
    EXPECT_EQ(spline, w.get());
    // Halfway between 1000 at 10 and 0 at 30. A natural spline has no curvature at its end knots,
    // so with two knots nothing but the line is left.
    EXPECT_EQ(spline[20], 500);
}

TEST(Spline, NoPointAndSinglePosition) {
    int32_t r = 7;
    // The points at 30 and 40 lie outside 10..20, so the first call must report 0 and leave the
    // samples alone in every mode. With x1 equal to x2 the range is the single position 30, and
    // the point there supplies its value.
    for (int mode : {0, 1, 2, -1}) {
        const V got = fill(mode, V(50, 5), 10, 20, {30, 40}, {1, 2}, &r);
        EXPECT_EQ(r, 0) << mode;
        EXPECT_EQ(got, V(50, 5)) << mode;
        const V one = fill(mode, V(50, 5), 30, 30, {30, 40}, {-9, 2}, &r);
        EXPECT_EQ(r, 1) << mode;
        EXPECT_EQ(one[30], -9) << mode;
    }
}

TEST(PeriodicSpline, RepeatsWithThePeriod) {
    const D X{0, 200, 450, 800}, Y{0, 20000, -5000, 10000};
    int32_t r = 0;
    const V got = fill(2, V(1000, 0), 0, 1000, X, Y, &r);
    EXPECT_EQ(r, 1);
    for (size_t i = 0; i < X.size(); ++i) EXPECT_EQ(got[static_cast<size_t>(X[i])], Y[i]);
    // Just after 0 and just before 1000 the curve meets itself smoothly:
    // the step across the join matches the steps beside it.
    const int across = got[0] - got[999];
    const int before = got[999] - got[998];
    const int after = got[1] - got[0];
    // The difference of two neighbouring steps combines three rounded samples, the middle one
    // twice. Rounding alone can thus shift it by 0.5 + 1 + 0.5 = 2 codes.
    EXPECT_LE(std::abs(across - before), 2);
    EXPECT_LE(std::abs(across - after), 2);
    // A point at the period's end repeats the first and is left out.
    D X2 = X, Y2 = Y;
    X2.push_back(1000);
    Y2.push_back(0);
    // The memory is one sample longer here so that position 1000 exists. It lies at x2, and the
    // expected vector is the earlier result with a 0 appended.
    EXPECT_EQ(fill(2, V(1001, 0), 0, 1000, X2, Y2), [&] {
        V v = got;
        v.push_back(0);
        return v;
    }());
}

// Evaluates the GSL spline at the whole positions from..to-1. The x values must rise strictly and
// enclose all these positions, because GSL reports an error otherwise and its default handler
// aborts the program. The interpolation object is given x and y again at each evaluation, so both
// must stay alive and unchanged through the loop.
std::vector<double> gslValues(const gsl_interp_type* type, const D& x, const D& y, int from, int to) {
    gsl_interp* interp = gsl_interp_alloc(type, x.size());
    gsl_interp_init(interp, x.data(), y.data(), x.size());
    gsl_interp_accel* acc = gsl_interp_accel_alloc();
    std::vector<double> v;
    for (int j = from; j < to; ++j) v.push_back(gsl_interp_eval(interp, x.data(), y.data(), j, acc));
    gsl_interp_accel_free(acc);
    gsl_interp_free(interp);
    return v;
}

void expectWithinOneCode(const V& got, const std::vector<double>& ref, int from, const char* what) {
    for (size_t k = 0; k < ref.size(); ++k)
        ASSERT_LE(std::abs(got[from + k] - code(ref[k])), 1) << what << " at " << from + k << ": " << ref[k];
}

TEST(SplineAgainstGsl, NaturalOnTheSameKnots) {
    // With points at both ends of the range the knots are the points alone.
    const D X{10, 37, 60.5, 100, 180, 260, 300}, Y{0, 15000, -8000, 3000, 30000, -30000, 100};
    const V got = fill(0, V(400, 0), 10, 300, X, Y);
    expectWithinOneCode(got, gslValues(gsl_interp_cspline, X, Y, 10, 300), 10, "natural");
}

TEST(SplineAgainstGsl, PeriodicOnTheSamePoints) {
    const D X{0, 130, 300, 520, 700, 910}, Y{1000, 9000, -12000, 4000, 20000, -3000};
    const V got = fill(2, V(1000, 0), 0, 1000, X, Y);
    D gx = X, gy = Y;
    // GSL's periodic spline wants the closing knot spelled out with the first value repeated. The
    // call above gets the six points alone and takes the period from x1 and x2.
    gx.push_back(1000);
    gy.push_back(Y[0]);
    expectWithinOneCode(got, gslValues(gsl_interp_cspline_periodic, gx, gy, 0, 1000), 0, "periodic");
}

TEST(SplineAgainstGsl, ContinuedThroughTheWaveAroundItsStart) {
    // The context before 0 comes from the end of the memory.
    constexpr int n = 600;
    V wave(n);
    for (int i = 0; i < n; ++i) wave[i] = static_cast<int16_t>(10000 * std::sin(i * 0.02) + (i % 7) * 30);
    const D X{40, 90}, Y{-5000, 7000};
    const double x1 = 20, x2 = 120;
    const V got = fill(1, wave, x1, x2, X, Y);
    // The knots built here from the description: 129 context samples up to
    // x1, the points, an anchor at x2 - 1, and 128 samples from x2 on.
    D kx, ky;
    for (int j = static_cast<int>(x1) - 128; j <= static_cast<int>(x1); ++j) {
        kx.push_back(j);
        // j starts at -108, which maps to sample 492. Adding n once is enough because j never
        // falls below -n.
        ky.push_back(wave[(j + n) % n]);
    }
    for (size_t i = 0; i < X.size(); ++i) kx.push_back(X[i]), ky.push_back(Y[i]);
    // The anchor at 119 holds the old sample there and sits directly before the right context,
    // which starts at 120.
    kx.push_back(x2 - 1);
    ky.push_back(wave[static_cast<int>(x2 - 1)]);
    for (int j = static_cast<int>(x2); j <= static_cast<int>(x2) + 127; ++j) {
        kx.push_back(j);
        ky.push_back(wave[j % n]);
    }
    expectWithinOneCode(got, gslValues(gsl_interp_cspline, kx, ky, 20, 120), 20, "continued");
    EXPECT_EQ(V(got.begin(), got.begin() + 20), V(wave.begin(), wave.begin() + 20)) << "outside the range";
}

// The knots that the natural spline adds at the ends of the memory.
TEST(SplineAgainstGsl, NaturalAnchorsAtTheMemoryEnds) {
    // The outer segments give the anchors of the first case. From (10, 1000) to (40, -2000) the
    // slope is -100, so ten positions back the line reaches 2000. From (40, -2000) to (70, 3000)
    // it rises by 5000 in 30 positions, so 30 further on it reaches 8000.
    const D X{10, 40, 70}, Y{1000, -2000, 3000};
    V wave(100);
    for (int i = 0; i < 100; ++i) wave[i] = static_cast<int16_t>(i * 37 - 1500);
    struct Case {
        const char* name;
        double x2;
        D kx, ky;  // the knots from the description
    } cases[] = {
        // Over the whole memory: the first segment extended back to 0 (2000)
        // and the last one continued to the memory's length (8000).
        {"WholeMemory", 100, {0, 10, 40, 70, 100}, {2000, 1000, -2000, 3000, 8000}},
        // Inside the memory: the old samples at 0 and at the range's last position.
        {"FromZeroInside", 90, {0, 10, 40, 70, 89}, {-1500, 1000, -2000, 3000, 89 * 37 - 1500}},
    };
    for (const auto& c : cases) {
        const V got = fill(0, wave, 0, c.x2, X, Y);
        expectWithinOneCode(got, gslValues(gsl_interp_cspline, c.kx, c.ky, 0, static_cast<int>(c.x2)), 0,
                            c.name);
        // Samples from x2 on must be the old ones. For the whole memory x2 is 100 and the loop has
        // nothing to do.
        for (int j = static_cast<int>(c.x2); j < 100; ++j) ASSERT_EQ(got[j], wave[j]) << c.name << " at " << j;
    }
}

// At the end of the memory the continued spline heads for the first sample
// (or the point at 0) and takes its right context from the memory's start.
TEST(SplineAgainstGsl, ContinuedThroughTheWaveAroundItsEnd) {
    constexpr int n = 600;
    V wave(n);
    for (int i = 0; i < n; ++i) wave[i] = static_cast<int16_t>(9000 * std::cos(i * 0.03) + (i % 5) * 40);
    struct Case {
        const char* name;
        D X, Y;
        double anchor;  // the value of the knot at x2 - 1
    } cases[] = {
        {"HeadsForTheFirstSample", {520, 560}, {-5000, 7000}, static_cast<double>(wave[0])},
        {"HeadsForThePointAtZero", {0, 520, 560}, {1234, -5000, 7000}, 1234},
    };
    const double x1 = 500, x2 = 600;
    for (const auto& c : cases) {
        const V got = fill(1, wave, x1, x2, c.X, c.Y);
        D kx, ky;
        for (int j = 500 - 128; j <= 500; ++j) kx.push_back(j), ky.push_back(wave[j]);
        // The point at 0 lies outside the range, so it is no knot of its own. Its value 1234
        // enters through the anchor at 599, while the knot at 600 still takes the old sample
        // wave[0].
        for (size_t i = 0; i < c.X.size(); ++i)
            if (c.X[i] >= x1) kx.push_back(c.X[i]), ky.push_back(c.Y[i]);
        kx.push_back(x2 - 1);
        ky.push_back(c.anchor);
        for (int j = 600; j <= 727; ++j) kx.push_back(j), ky.push_back(wave[j - n]);
        expectWithinOneCode(got, gslValues(gsl_interp_cspline, kx, ky, 500, 600), 500, c.name);
        EXPECT_EQ(V(got.begin(), got.begin() + 500), V(wave.begin(), wave.begin() + 500)) << c.name;
    }
}

// A negative mode takes the periodic knots and fits the natural spline to them.
TEST(SplineAgainstGsl, NegativeModeIsNaturalOverThePeriodicKnots) {
    const D X{0, 130, 300, 520, 700, 910}, Y{1000, 9000, -12000, 4000, 20000, -3000};
    const V got = fill(-1, V(1000, 0), 0, 1000, X, Y);
    // All six points (fewer than 128) before and after, and the closing knot.
    D kx, ky;
    // Three copies of the points give 18 knots from -1000 to 1910, and the closing knot at 2000
    // makes 19. The natural end conditions thus apply a whole period away from the range that is
    // compared.
    for (double shift : {-1000.0, 0.0, 1000.0})
        for (size_t i = 0; i < X.size(); ++i) kx.push_back(X[i] + shift), ky.push_back(Y[i]);
    kx.push_back(X[0] + 2000);
    ky.push_back(Y[0]);
    expectWithinOneCode(got, gslValues(gsl_interp_cspline, kx, ky, 0, 1000), 0, "negative mode");
}

TEST(SplineGuards, AwkwardInputsStayInsideAndGiveCodes) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        int mode;
        int total;
        double x1, x2;
        D X, Y;
    } cases[] = {
        {"EqualPositions", 0, 100, 10, 60, {20, 20, 20, 40}, {100, -100, 300, 0}},
        {"EqualPositionsContinued", 1, 100, 10, 60, {20, 20, 40, 40}, {100, -100, 300, 0}},
        {"EqualPositionsPeriodic", 2, 100, 0, 100, {0, 0, 50, 50}, {100, -100, 300, 0}},
        {"OnePointPeriodic", 2, 100, 0, 100, {30}, {500}},
        {"OnePointContinued", 1, 100, 10, 60, {30}, {500}},
        {"FractionalPositions", 0, 100, 10.3, 60.7, {10.3, 20.25, 33.9, 60.7}, {1, 2000, -3000, 4}},
        {"FractionalContinued", 1, 100, 10.3, 60.7, {10.1, 10.2, 60.69}, {1, 2000, -3000}},
        {"ShortMemoryContinued", 1, 20, 3, 17, {5, 9, 12}, {1000, -1000, 1000}},
        {"TinyMemoryContinued", 1, 2, 0, 2, {0, 1}, {5, 6}},
        {"RangePastTheMemory", 0, 50, 10, 500, {20, 400}, {100, 200}},
        {"NegativeStart", 0, 50, -30, 40, {-20, 10, 30}, {100, 200, 300}},
        {"NegativeMode", -3, 100, 0, 100, {10, 40, 70}, {100, -200, 300}},
        {"NotANumberValue", 0, 100, 10, 60, {20, 30, 40}, {100, nan, 300}},
        {"NotANumberPosition", 2, 100, 0, 100, {20, nan, 40}, {100, 5, 300}},
        {"UnsortedPoints", 0, 100, 10, 60, {40, 20, 30}, {100, 200, 300}},
    };
    // What is asserted is that the separate guard block keeps its 77s; results and return codes
    // are not compared. In the short memories of 20 and 2 samples, a context of 128 samples is
    // longer than the memory itself.
    for (const auto& c : cases) {
        TestWave w(static_cast<size_t>(c.total), 11);
        TestWave guard(16, 77);  // a neighbour block that must stay untouched
        Spline_Hokan_Spline(c.mode, w.handle(), c.x1, c.x2, c.X.data(), c.Y.data(),
                            static_cast<int32_t>(c.X.size()), c.total, 32767);
        EXPECT_EQ(guard.get(), V(16, 77)) << c.name;
    }
}

// The reducer accepts a chord when each sample between its ends is within one code of the rounded
// line. It rounds halves away from zero, so -2.5 becomes -3, whereas floor(x + 0.5) gives -2. That
// possible second code explains the limit of 2.
TEST(RoundTrip, ReducedWaveRefilledLinearlyWithinTwoCodes) {
    struct Case {
        const char* name;
        int n;
        int16_t (*sample)(int);
    } cases[] = {
        {"Sine", 65536,
         [](int i) { return static_cast<int16_t>(std::lround(32000 * std::sin(i * 0.0003))); }},
        {"Steps", 20000, [](int i) { return static_cast<int16_t>(((i / 333) % 5) * 9000 - 18000); }},
        {"Ramps", 30000, [](int i) { return static_cast<int16_t>((i % 3000) * 7 - 10000); }},
        {"Parabola", 50000,
         [](int i) {
             const double x = (i - 25000) / 25000.0;
             return static_cast<int16_t>(std::lround(30000 * x * x - 15000));
         }},
        {"ConstantPair", 2, [](int) { return static_cast<int16_t>(-77); }},
    };
    for (const auto& c : cases) {
        V wave(static_cast<size_t>(c.n));
        for (int i = 0; i < c.n; ++i) wave[i] = c.sample(i);
        TestWave w(wave);
        const intptr_t idx = W_AllocMemory32(10000), val = W_AllocMemory(10000);
        // Goes in as the number of samples and comes back as the number of points.
        int32_t count = c.n;
        ASSERT_EQ(ConvCPdata(w.handle(), idx, val, &count), 0) << c.name;
        D X(static_cast<size_t>(count)), Y(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i) {
            X[i] = W_GetWaveData32(idx, i, 10000);
            Y[i] = W_GetWaveData(val, i, 10000);
        }
        W_FreeMemory32(idx);
        W_FreeMemory(val);
        // The prefill makes samples that the refill leaves out stand out from most waves.
        // ConstantPair is reduced to the single point (1, -77), because addPoint drops an equal
        // first point when the wave ends right after it. The refill must therefore produce -77 at
        // position 0 without a point there.
        TestWave back(static_cast<size_t>(c.n), 12345);
        EXPECT_EQ(Spline_Hokan_Line(back.handle(), 0, c.n, X.data(), Y.data(), count, c.n, 32767), 1)
            << c.name;
        const V refilled = back.get();
        int worst = 0, at = 0;
        for (int i = 0; i < c.n; ++i)
            if (std::abs(refilled[i] - wave[i]) > worst) worst = std::abs(refilled[i] - wave[i]), at = i;
        EXPECT_LE(worst, 2) << c.name << " at " << at << " with " << count << " points";
    }
}

}  // namespace
