/*
 * Tests the reduction of a wave to control points, pairs of sample index and value from which
 * straight lines rebuild the wave. reduce() makes the call and collects the points, and
 * refillLinearly() turns them back into samples. Small waves are checked against exact index
 * lists, failures against the return code and the count, and a set of generated waves by the round
 * trip, where no sample may be off by more than 2 codes.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>

#include "test_blocks.h"

namespace {

using V = std::vector<int16_t>;

struct Reduced {
    int32_t result;
    int32_t count;
    std::vector<int32_t> index;
    V value;
};

// Runs the reduction with room for capacity points. The count goes in as the number of samples and
// comes back as the number of points, so it also decides how much of the two arrays is kept.
Reduced reduce(const V& wave, int32_t capacity = 10000) {
    WaveBlock w(wave);
    IndexBlock idx(capacity);
    WaveBlock val(capacity);
    Reduced r;
    r.count = static_cast<int32_t>(wave.size());
    r.result = ConvCPdata(w.handle(), idx.handle(), val.handle(), &r.count);
    const auto i = idx.get();
    const auto v = val.get();
    r.index.assign(i.begin(), i.begin() + std::max(r.count, 0));
    r.value.assign(v.begin(), v.begin() + std::max(r.count, 0));
    return r;
}

// Straight lines between neighbouring points, rounded half up; the first and
// last point's values continue outwards.
V refillLinearly(const Reduced& r, size_t n) {
    V out(n);
    // x only grows, so k never has to go back, and one pass over the points serves the whole wave.
    size_t k = 0;
    for (size_t j = 0; j < n; ++j) {
        const int64_t x = static_cast<int64_t>(j);
        while (k + 1 < r.index.size() && r.index[k + 1] <= x) ++k;
        if (x <= r.index.front()) {
            out[j] = r.value.front();
        } else if (k + 1 >= r.index.size()) {
            out[j] = r.value.back();
        } else {
            const double x0 = r.index[k], x1 = r.index[k + 1];
            // Between points (0, 10) and (4, 20), x = 1 gives 10 + 10 * 1 / 4 = 12.5, which is
            // stored as 13. The loop above leaves x0 <= x < x1, so the divisor is at least 1.
            const double y = r.value[k] + (r.value[k + 1] - r.value[k]) * (x - x0) / (x1 - x0);
            out[j] = static_cast<int16_t>(std::floor(y + 0.5));
        }
    }
    return out;
}

TEST(ConvCPdata, ExamplesOfTheReduction) {
    struct Case {
        const char* name;
        V wave;
        std::vector<int32_t> index;
    } cases[] = {
        {"OneSample", {123}, {0}},
        {"ConstantTwoKeepsLater", {7, 7}, {1}},
        {"ConstantThousand", V(1000, -5), {0, 999}},
        {"Ramp", iota16(100), {0, 97, 98, 99}},
        {"TwoDifferent", {1, 9}, {0, 1}},
    };
    for (const auto& c : cases) {
        const Reduced r = reduce(c.wave);
        EXPECT_EQ(r.result, 0) << c.name;
        EXPECT_EQ(r.index, c.index) << c.name;
        for (size_t i = 0; i < r.index.size(); ++i) EXPECT_EQ(r.value[i], c.wave[r.index[i]]) << c.name;
    }
}

TEST(ConvCPdata, SquareWaveKeepsBothSidesOfEveryEdge) {
    V wave(2000);
    for (int i = 0; i < 2000; ++i) wave[i] = (i / 100) % 2 == 0 ? 1000 : -1000;
    const Reduced r = reduce(wave);
    ASSERT_EQ(r.result, 0);
    // The level changes between 99 and 100, 199 and 200 and so on, and both neighbours must be
    // kept, or the refill would slope across the edge. The first sample, 20 ends of plateaus and
    // 19 starts make 40 points.
    std::vector<int32_t> expected{0};
    for (int e = 99; e < 2000; e += 100) {
        expected.push_back(e);
        if (e + 1 < 2000) expected.push_back(e + 1);
    }
    EXPECT_EQ(r.count, 40);
    EXPECT_EQ(r.index, expected);
    for (size_t i = 0; i < r.index.size(); ++i) EXPECT_EQ(r.value[i], wave[r.index[i]]);
}

TEST(ConvCPdata, FailsWithoutTouchingOrWhenTooManyPoints) {
    WaveBlock w(V{1, 2, 3});
    IndexBlock idx(10000);
    // A marker in the first element, which a call rejected for its count must leave in place.
    idx.set({42});
    WaveBlock val(10000);
    int32_t count = 0;
    EXPECT_EQ(ConvCPdata(w.handle(), idx.handle(), val.handle(), &count), -1);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(idx.get()[0], 42);
    count = -3;
    EXPECT_EQ(ConvCPdata(w.handle(), idx.handle(), val.handle(), &count), -1);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(ConvCPdata(w.handle(), idx.handle(), val.handle(), nullptr), -1);
    count = 3;
    EXPECT_EQ(ConvCPdata(0, idx.handle(), val.handle(), &count), -1);
    EXPECT_EQ(count, 0);

    // Full-scale noise needs far more than 10000 points.
    W_InitRand(3);
    WaveBlock noise(524288);
    W_MakeNoise(noise.handle(), 0, 524288, 0, 65534);
    // The failed call before has set count to 0, so it needs its value again.
    count = 524288;
    EXPECT_EQ(ConvCPdata(noise.handle(), idx.handle(), val.handle(), &count), -1);
    EXPECT_EQ(count, 0);
}

TEST(ConvCPdata, CountIsCutToTheWaveAndPointsToTheArrays) {
    // A count beyond the wave reduces the wave only.
    WaveBlock w(iota16(100));
    IndexBlock idx(10000);
    WaveBlock val(10000);
    int32_t count = 1 << 30;
    EXPECT_EQ(ConvCPdata(w.handle(), idx.handle(), val.handle(), &count), 0);
    // The same four points as for the plain ramp of 100 samples: 0, 97, 98 and 99.
    EXPECT_EQ(count, 4);
    // Arrays too small for the points: failure, nothing written past them.
    V zigzag(50);
    for (int i = 0; i < 50; ++i) zigzag[i] = i % 2 ? 1000 : -1000;
    // Each sample of the zigzag is a turning point, so ten places can't hold the reduction.
    const Reduced r = reduce(zigzag, 10);
    EXPECT_EQ(r.result, -1);
    EXPECT_EQ(r.count, 0);
}

// Reducing and refilling linearly gives the wave back within 2 codes.
struct RoundTripCase {
    const char* name;
    int n;
    // Gets the sample's index and the test's generator. Some of these functions keep the last
    // level in a static variable, so they must be called with i rising from 0.
    std::function<int16_t(int, std::mt19937&)> sample;
    friend void PrintTo(const RoundTripCase& c, std::ostream* os) { *os << c.name; }
};

class ReductionRoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

TEST_P(ReductionRoundTrip, RefillStaysWithinTwoCodes) {
    const auto& c = GetParam();
    // The fixed seed gives the same random waves on each run, so a failure can be repeated.
    std::mt19937 rng(12345);
    V wave(c.n);
    for (int i = 0; i < c.n; ++i) wave[i] = c.sample(i, rng);
    const Reduced r = reduce(wave);
    ASSERT_EQ(r.result, 0);
    // refillLinearly() reads the first point without checking that there is one.
    ASSERT_GT(r.count, 0);
    for (size_t i = 1; i < r.index.size(); ++i)
        ASSERT_LT(r.index[i - 1], r.index[i]) << "not ascending at " << i;
    for (size_t i = 0; i < r.index.size(); ++i) ASSERT_EQ(r.value[i], wave[r.index[i]]);
    // Without a point on the last sample the refill would hold an earlier value to the end of the
    // wave.
    EXPECT_EQ(r.index.back(), c.n - 1);
    const V back = refillLinearly(r, wave.size());
    int worst = 0, at = 0;
    for (int i = 0; i < c.n; ++i) {
        const int d = std::abs(back[i] - wave[i]);
        if (d > worst) worst = d, at = i;
    }
    EXPECT_LE(worst, 2) << "sample " << at << " was " << wave[at] << ", refilled " << back[at] << " with "
                        << r.count << " points";
}

const double kPi = std::acos(-1.0);

INSTANTIATE_TEST_SUITE_P(
    Waves, ReductionRoundTrip,
    ::testing::Values(
        RoundTripCase{"SlowFullScaleSine", 65536,
                      [](int i, std::mt19937&) {
                          return static_cast<int16_t>(std::lround(32767 * std::sin(2 * kPi * i / 65536)));
                      }},
        RoundTripCase{"FastSine", 5000,
                      [](int i, std::mt19937&) {
                          return static_cast<int16_t>(std::lround(30000 * std::sin(2 * kPi * i / 97.3)));
                      }},
        RoundTripCase{"Parabola", 40000,
                      [](int i, std::mt19937&) {
                          const double x = (i - 20000) / 20000.0;
                          return static_cast<int16_t>(std::lround(32767 * (2 * x * x - 1)));
                      }},
        RoundTripCase{"PairsOfEqualRandomLevels", 4000,
                      [](int i, std::mt19937& rng) {
                          static int16_t level = 0;
                          if (i % 2 == 0)
                              level = static_cast<int16_t>(static_cast<int>(rng() % 60001) - 30000);
                          return level;
                      }},
        RoundTripCase{"RandomPlateaus", 30000,
                      [](int i, std::mt19937& rng) {
                          static int16_t level = 0;
                          // i == 0 forces a new level, so none is carried over from an earlier
                          // run. After that a plateau ends with a chance of 1 in 7 per sample, and
                          // neighbouring plateaus can differ by up to 60000 codes.
                          if (i == 0 || rng() % 7 == 0)
                              level = static_cast<int16_t>(static_cast<int>(rng() % 60001) - 30000);
                          return level;
                      }},
        RoundTripCase{"RandomWalk", 8000,
                      [](int i, std::mt19937& rng) {
                          static int v = 0;
                          if (i == 0) v = 0;
                          // The step is -20 to +20. The remainder is unsigned and is cast before
                          // 20 is taken off, as it would otherwise wrap to a huge value. The clamp
                          // keeps the sum within 16 bits.
                          v = std::clamp(v + static_cast<int>(rng() % 41) - 20, -32767, 32767);
                          return static_cast<int16_t>(v);
                      }},
        RoundTripCase{"SawtoothWithSteps", 30000,
                      [](int i, std::mt19937&) {
                          // A tooth climbs 40 codes per sample over 1500 samples, and 1000 is
                          // added in every second stretch of 300. The highest value, 1499 * 40 -
                          // 30000 + 1000 = 30960, still fits a sample.
                          return static_cast<int16_t>((i % 1500) * 40 - 30000 + ((i / 300) % 2) * 1000);
                      }},
        // The first window of 64 fits the line 10 i; the next window fits a
        // chord of half that slope from the same anchor, which the first
        // window's samples do not follow.
        RoundTripCase{"SlopeHalvesAfterFirstWindow", 100,
                      [](int i, std::mt19937&) { return static_cast<int16_t>(i <= 63 ? 10 * i : 5 * i); }},
        RoundTripCase{"QuantisedGentleSlope", 30000,
                      [](int i, std::mt19937&) { return static_cast<int16_t>(i / 7 - (i / 4000) * 900); }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
