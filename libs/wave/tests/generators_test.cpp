/*
 * Runs the waveform generators on small sample blocks and compares the 16-bit codes read back with
 * values that can be worked out by hand. Most cases spread whole periods over a round number of
 * samples, so an index maps directly to a phase. Amplitudes are peak to peak around an offset. The
 * noise draws share one generator state across calls, so each test that depends on noise values
 * seeds it first.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "test_blocks.h"

namespace {

using V = std::vector<int16_t>;

// Fills a 100- or 200-sample block with one period so that sample i lies at
// phase fraction i / n; returns the samples scaled to the shape (-1..1) * 10000.
V onePeriod(int n, int kind, double shapeParam, double transition = 0) {
    WaveBlock w(n);
    // Peak to peak 20000 around offset 0 gives codes from -10000 to 10000. The transition reaches
    // only the square.
    if (kind == 0) W_MakeSquare(w.handle(), 0, n, 0, 20000, 1, 0, shapeParam, transition);
    if (kind == 1) W_MakeTriangle(w.handle(), 0, n, 0, 20000, 1, 0, shapeParam);
    return w.get();
}

// Four samples over one cycle fall at 0, 90, 180 and 270 degrees, so the codes are zero and the
// two peaks, each half the amplitude: 65534 / 2 = 32767.
TEST(MakeSin, QuarterSamplesOfOnePeriod) {
    struct Case {
        const char* name;
        double amplitude;
        double phase;
        V expected;
    } cases[] = {
        {"FullScale", 65534, 0, {0, 32767, 0, -32767}},
        {"OverFullScaleSaturates", 65535, 0, {0, 32767, 0, -32767}},  // -32767.5 rounds up
        {"Phase90", 65534, 90, {32767, 0, -32767, 0}},
        {"HalfAmplitudeRoundsHalfUp", 3, 0, {0, 2, 0, -1}},  // +-1.5 -> 2 and -1
    };
    for (const auto& c : cases) {
        WaveBlock w(4);
        EXPECT_EQ(W_MakeSin(w.handle(), 0, 4, 0, c.amplitude, 1, c.phase), 1) << c.name;
        EXPECT_EQ(w.get(), c.expected) << c.name;
    }
}

TEST(Generators, WhichSamplesAreWritten) {
    // Periodic generators end at ceil(start + count); noise and DC write
    // ceil(count) samples from ceil(start).
    struct Case {
        const char* name;
        // Captureless lambdas convert to this pointer type, so one loop can drive generators with
        // different parameter lists. Amplitude 0 leaves just the offset 500, which makes each
        // written sample recognisable whatever the shape.
        int32_t (*make)(intptr_t, double, double);
        V expected;
    } cases[] = {
        {"Sin",
         [](intptr_t h, double s, double n) { return W_MakeSin(h, s, n, 500, 0, 1, 0); },
         {-1, 500, 500, -1, -1}},
        {"Square",
         [](intptr_t h, double s, double n) { return W_MakeSquare(h, s, n, 500, 0, 1, 0, 50, 0); },
         {-1, 500, 500, -1, -1}},
        {"Triangle",
         [](intptr_t h, double s, double n) { return W_MakeTriangle(h, s, n, 500, 0, 1, 0, 50); },
         {-1, 500, 500, -1, -1}},
        {"Noise",
         [](intptr_t h, double s, double n) { return W_MakeNoise(h, s, n, 500, 0); },
         {-1, 500, 500, 500, -1}},
        {"DC",
         [](intptr_t h, double s, double n) { return W_MakeDC(h, s, n, 500); },
         {-1, 500, 500, 500, -1}},
    };
    for (const auto& c : cases) {
        // The fill of -1 marks samples that stay untouched.
        WaveBlock w(V(5, -1));
        // Start 0.3 makes sample 1 the first one written. The periodic generators stop before
        // ceil(0.3 + 2.5) = 3 and so write samples 1 and 2; noise and DC write ceil(2.5) = 3
        // samples, 1 to 3.
        EXPECT_EQ(c.make(w.handle(), 0.3, 2.5), 1) << c.name;
        EXPECT_EQ(w.get(), c.expected) << c.name;
        EXPECT_EQ(c.make(w.handle(), 0, 0), 0) << c.name;
        EXPECT_EQ(c.make(w.handle(), 0, -1), 0) << c.name;
        EXPECT_EQ(w.get(), c.expected) << c.name << ": count <= 0 changed samples";
        // A range reaching past the block is cut at its end.
        WaveBlock small(V(3, -1));
        EXPECT_EQ(c.make(small.handle(), 1, 100), 1) << c.name;
        EXPECT_EQ(small.get(), V({-1, 500, 500})) << c.name;
    }
}

TEST(MakeSin, PhaseStartsAtTheUnroundedStart) {
    // start 0.5: sample 1 lies half a sample into the period of 4 samples.
    WaveBlock w(6);
    W_MakeSin(w.handle(), 0.5, 4, 0, 20000, 1, 0);
    // Half a sample into a period of 4 is 45 degrees: 10000 * sin(45) is about 7071.07, stored as
    // 7071.
    const double s1 = 10000 * std::sin(0.5 * M_PI / 2);
    EXPECT_EQ(w.get()[1], static_cast<int16_t>(std::floor(s1 + 0.5)));
    // Had sample 5 been written, it would lie 4.5 samples into the wave, again at 45 degrees, and
    // hold 7071 instead of 0.
    EXPECT_EQ(w.get()[5], 0);  // ceil(4.5) - 1 = 4 is the last sample written
}

TEST(MakeSquare, EdgesAndLevels) {
    // A transition of 10 percent spreads each edge over 10 samples centred on the switch point, so
    // the level moves 2000 per sample: index 48 is 2 samples before the falling edge at 50 and
    // gives 4000, index 52 gives -4000.
    const V s = onePeriod(100, 0, 50, 10);
    struct Case {
        int index;  // phase fraction index / 100
        int16_t expected;
    } cases[] = {{2, 4000}, {25, 10000}, {48, 4000}, {52, -4000}, {75, -10000}, {98, -4000}, {50, 0}};
    for (const auto& c : cases) EXPECT_EQ(s[c.index], c.expected) << "p = " << c.index / 100.0;

    EXPECT_EQ(onePeriod(100, 0, 50, 0)[0], 10000) << "transition 0, angle 0 is high";
    EXPECT_EQ(onePeriod(100, 0, 50, -5)[0], 10000) << "negative transition counts as 0";
    EXPECT_EQ(onePeriod(100, 0, 0), V(100, -10000)) << "duty 0 is low throughout";
    EXPECT_EQ(onePeriod(100, 0, 100), V(100, 10000)) << "duty 100 is high throughout";
    EXPECT_EQ(onePeriod(100, 0, 101), V(100, 0)) << "duty out of range is flat";
    // With no transition the level switches exactly at the duty point: samples 0 to 24 are high
    // and sample 25 is already low.
    const V d25 = onePeriod(100, 0, 25);
    EXPECT_EQ(d25[24], 10000);
    EXPECT_EQ(d25[25], -10000);
}

TEST(MakeTriangle, Symmetries) {
    // At symmetry 50 the wave starts at zero, peaks a quarter period in at sample 50, crosses zero
    // at 100 and is halfway back up from its trough at 175.
    const V s = onePeriod(200, 1, 50);
    EXPECT_EQ(s[0], 0);
    EXPECT_EQ(s[25], 5000);
    EXPECT_EQ(s[50], 10000);
    EXPECT_EQ(s[100], 0);
    EXPECT_EQ(s[175], -5000);

    const V falling = onePeriod(200, 1, 0);
    EXPECT_EQ(falling[0], 10000) << "symmetry 0: +1 at angle 0";
    EXPECT_EQ(falling[50], 5000) << "symmetry 0: 0.5 at p = 0.25";
    const V rising = onePeriod(200, 1, 100);
    EXPECT_EQ(rising[100], -10000) << "symmetry 100: -1 at p = 0.5";
    EXPECT_EQ(rising[50], 5000);
    EXPECT_EQ(onePeriod(200, 1, 120), V(200, 0)) << "symmetry out of range is the offset";
}

TEST(MakeTriangle, WholePeriodEndsAtZero) {
    // A positive angle on a period boundary is the end of a period (p = 1).
    WaveBlock w(8);
    // Two cycles over 8 samples put sample 4 exactly on a period boundary. The falling ramp 1 - 2p
    // gives -1 there with p = 1, whereas p = 0 would restart it at +1.
    W_MakeTriangle(w.handle(), 0, 8, 0, 20000, 2, 0, 0);
    EXPECT_EQ(w.get()[0], 10000) << "symmetry 0 at angle 0";
    EXPECT_EQ(w.get()[4], -10000) << "symmetry 0 at the end of the first period";
}

TEST(MakeDC, RoundsHalfUpAndSaturates) {
    // Halves go towards positive infinity, as in floor(x + 0.5): -2.5 becomes -2, not -3. NaN has
    // to give 0.
    struct Case {
        double value;
        int16_t expected;
    } cases[] = {{40000, 32767},   {-40000, -32768},   {-1.5, -1}, {2.5, 3},    {-2.5, -2},
                 {32767.4, 32767}, {-32768.4, -32768}, {NAN, 0},   {0.49999, 0}};
    for (const auto& c : cases) {
        WaveBlock w(2);
        EXPECT_EQ(W_MakeDC(w.handle(), 0, 2, c.value), 1);
        EXPECT_EQ(w.get(), V(2, c.expected)) << c.value;
    }
}

TEST(MakeNoise, SequenceFromSeedOne) {
    // The generator's own sequence from state 1 draws 41, 18467, 6334, 26500,
    // 19169, 15724, 11478, 29358, 26962, 24464: pairs (bit from the first,
    // value from the second) give these codes at full scale.
    W_InitRand(1);
    WaveBlock w(5);
    EXPECT_EQ(W_MakeNoise(w.handle(), 0, 5, 0, 65534), 1);
    EXPECT_EQ(w.get(), V({4167, 20233, -1320, 25949, 16160}));
}

TEST(MakeNoise, SameSeedSameSamplesAndWithinAmplitude) {
    constexpr int n = 20000;
    W_InitRand(77);
    WaveBlock a(n);
    W_MakeNoise(a.handle(), 0, n, 100, 1000);
    // Seeding again restarts the sequence; without it the second block would continue where the
    // first stopped and differ.
    W_InitRand(77);
    WaveBlock b(n);
    W_MakeNoise(b.handle(), 0, n, 100, 1000);
    EXPECT_EQ(a.get(), b.get());
    const V s = a.get();
    // Both starting values lie outside the 16-bit range, so the first sample replaces them.
    int lo = 1 << 20, hi = -(1 << 20);
    for (int16_t x : s) {
        lo = std::min<int>(lo, x);
        hi = std::max<int>(hi, x);
    }
    // Offset 100 with amplitude 1000 allows 100 - 500 = -400 up to 100 + 500 = 600.
    EXPECT_GE(lo, -400);
    EXPECT_LE(hi, 600);
    EXPECT_LT(lo, -390) << "noise should reach near the bottom";
    EXPECT_GT(hi, 590) << "noise should reach near the top";
    W_InitRand(78);
    WaveBlock c(n);
    W_MakeNoise(c.handle(), 0, n, 100, 1000);
    EXPECT_NE(a.get(), c.get());
}

TEST(MakeNoise, ClampsToFullScale) {
    W_InitRand(5);
    WaveBlock w(1000);
    W_MakeNoise(w.handle(), 0, 1000, 30000, 65534);
    // The lower bound is 30000 - 32767 = -2767. The upper one would be 62767, so large draws must
    // stop at 32767 instead of wrapping to negative codes.
    for (int16_t x : w.get()) EXPECT_GE(x, -2767);
    int top = 0;
    for (int16_t x : w.get()) top += x == 32767;
    EXPECT_GT(top, 0);
}

}  // namespace
