// The compress/expand tool's work without a window: every change built from
// the starting wave, the fit buttons, the entries and the close.
#include "create/ElasticSession.h"

#include "brontal.h"
#include "core/UnitConv.h"
#include "create/tests/CalcFixture.h"

namespace {

// Works on the global waves and markers with one session object. Wave and markers are set before
// open, because the session takes its starting values from them at that point; a refilled wave
// therefore needs a new open.
class ElasticSessionTest : public CalcFixture {
protected:
    // Samples 0..MemorySize-1 of a ramp: code i % 2000 - 1000.
    void fillRamp() {
        // The ramp wraps after 2000 samples: sample 1000 holds 0, sample 1999 holds 999 and sample
        // 2000 falls back to -1000. Ranges that start at 1000 thus begin at code 0.
        for (int i = 0; i < DeviceInfo.MemorySize; ++i) setSamples(i, {int16_t(i % 2000 - 1000)});
    }
    void useMemory(int32_t size) {
        DeviceInfo.MemorySize = size;
        EditRanges[0] = EditRanges[1] = {0, double(size)};
    }
    // Samples 1000..2999 rising from -1000 to 999, the rest 0.
    void fillRange() {
        W_ClearMemory(wave(), 0, kWaveBufferPoints);
        // The codes span 999 - (-1000) = 1999 with the centre at -0.5, which brings half codes
        // into the level tests.
        for (int i = 0; i < 2000; ++i) setSamples(1000 + i, {int16_t(i - 1000)});
    }
    Samples wholeWave() const { return samplesOf(wave(), 0, DeviceInfo.MemorySize); }

    ElasticSession session_;
};

TEST_F(ElasticSessionTest, OpeningTakesTheStartingValuesAndTheUndoStep) {
    fillRamp();
    select(1000, 1500);
    session_.open();
    EXPECT_EQ(session_.NewMarkA, 1000);
    EXPECT_EQ(session_.NewMarkB, 1500);
    EXPECT_EQ(session_.NewMin, 0);
    // The end marker is not part of the range: samples 1000..1499 hold 0..499, hence amplitude 499
    // and offset (499 + 0) / 2 = 249.5. Counting sample 1500 would give a maximum of 500.
    EXPECT_EQ(session_.NewMax, 499);
    EXPECT_EQ(session_.NewAmplitude, 499);
    EXPECT_EQ(session_.NewOffset, 249.5);
    EXPECT_FALSE(UndoEmpty);
    EXPECT_TRUE(session_.RestoreOnClose);
    EXPECT_EQ(samplesOf(WaveHandle[1 - CurWave], 0, 4096), wholeWave());
}

TEST_F(ElasticSessionTest, FitLengthStretchesTheRangeOverTheWholeMemory) {
    useMemory(8192);
    fillRamp();
    // Codes 0..999, and the sample behind the range as high as its last, so
    // the stretched range keeps its level.
    setSamples(2000, {999});
    // Without the 999 at sample 2000 the last run would head for the ramp's -1000 there and drag
    // the stretched end down.
    select(1000, 2000);
    session_.open();
    session_.Btn_Length_Click();
    EXPECT_EQ(EditRanges[CurWave].MarkA, 0);
    EXPECT_EQ(EditRanges[CurWave].MarkB, 8192);
    const Samples w = wholeWave();
    EXPECT_EQ(w[0], 0);
    // The factor is 8192 / 1000 = 8.192, so starting sample 999 lands at 8183.8. From position
    // 8184 to the end the stretch runs between two equal codes.
    EXPECT_EQ(w[8184], 999) << "the last starting sample, at 999 * 8.192";
    EXPECT_EQ(w[8191], 999);
    // The read-out at the memory's end shows sample 0.
    EXPECT_EQ(session_.xText(3), Text_YValue(w[0]));
    EXPECT_GT(main_.refreshes, 0);
}

TEST_F(ElasticSessionTest, TypedXValuesExpandCompressMoveAndReverse) {
    struct Case {
        const char* name;
        const char* a;  // typed start, or "" to leave it
        const char* b;  // typed end
        double markA, markB;
        int first;         // where the new block lies
        Samples expected;  // its first samples
    };
    // The expanded run spans 0..4, so bringing it back to amplitude 3 scales by 3/4: 0 0.75 0.75
    // 1.5 1.5 2.25 2.25 3, rounded to the expected row. Compressing picks 0 and 2, and a factor of
    // 3/2 turns the 2 into 3.
    const Case cases[] = {
        // Interpolated to 0 1 1 2 2 3 3 4 (the last run heads for the 4
        // behind), then brought back to the starting amplitude and offset.
        {"expand_doubles_by_interpolation", "", "1008", 1000, 1008, 1000, {0, 1, 1, 2, 2, 2, 2, 3}},
        // Picks 0 and 2, then the starting amplitude and offset again.
        {"compress_halves_by_picking", "", "1002", 1000, 1002, 1000, {0, 3}},
        {"move_keeps_the_shape", "1010", "1014", 1010, 1014, 1010, {0, 1, 2, 3}},
        {"reverse_runs_backwards", "1004", "1000", 1000, 1004, 1000, {3, 2, 1, 0}},
    };
    for (const Case& c : cases) {
        W_ClearMemory(wave(), 0, 4096);
        setSamples(1000, {0, 1, 2, 3});
        setSamples(1004, {4, 5, 6, 7});
        select(1000, 1004);
        session_.open();
        // A typed start is applied by itself before the end follows. In the move case the range
        // then runs from 1010 back to 1004, in the reverse case it is empty at 1004. Neither step
        // may leave a trace, because the end entry builds from the starting wave again.
        if (*c.a) {
            EXPECT_TRUE(session_.Text_X_Entered(0, QString::fromLatin1(c.a))) << c.name;
        }
        EXPECT_TRUE(session_.Text_X_Entered(1, QString::fromLatin1(c.b))) << c.name;
        // For the entry 1004 to 1000 the edit range is stored in rising order, 1000 to 1004; the
        // direction shows only in the samples.
        EXPECT_EQ(EditRanges[CurWave].MarkA, c.markA) << c.name;
        EXPECT_EQ(EditRanges[CurWave].MarkB, c.markB) << c.name;
        EXPECT_EQ(samplesOf(wave(), c.first, int(c.expected.size())), c.expected) << c.name;
        session_.close();
    }
}

TEST_F(ElasticSessionTest, XEntriesThatChangeNothingOnlyReformat) {
    fillRamp();
    select(1000, 2000);
    session_.open();
    const Samples start = wholeWave();
    const int refreshes = main_.refreshes;
    // The same position written another way.
    EXPECT_FALSE(session_.Text_X_Entered(0, QStringLiteral("1k")));
    EXPECT_FALSE(session_.Text_X_Entered(1, QStringLiteral("2000.0")));
    EXPECT_EQ(main_.refreshes, refreshes);
    EXPECT_EQ(wholeWave(), start);
    // An end beyond the memory is brought to MemorySize and taken.
    EXPECT_TRUE(session_.Text_X_Entered(1, QStringLiteral("99999")));
    EXPECT_EQ(session_.NewMarkB, 4096);
    EXPECT_EQ(EditRanges[CurWave].MarkB, 4096);
    // A start below 0 is brought to 0.
    EXPECT_TRUE(session_.Text_X_Entered(0, QStringLiteral("-5")));
    EXPECT_EQ(session_.NewMarkA, 0);
}

TEST_F(ElasticSessionTest, LevelEntriesDeriveThePairAndTheMode) {
    struct Case {
        const char* name;
        int index;
        const char* text;
        double max, min, amplitude, offset;
        int16_t lowest, highest;  // of the result's range
    };
    // The range starts at -1000..999: amplitude 1999, offset -0.5.
    const Case cases[] = {
        {"maximum", 0, "1999", 1999, -1000, 2999, 499.5, -1000, 1999},
        {"minimum", 1, "-2000", 999, -2000, 2999, -500.5, -2000, 999},
        {"amplitude_keeps_the_centre", 2, "999", 499, -500, 999, -0.5, -500, 499},
        {"offset_keeps_the_amplitude", 3, "1000", 1999.5, 0.5, 1999, 1000, 1, 2000},
        // A maximum below the minimum turns the range upside down.
        {"maximum_below_minimum", 0, "-2000", -2000, -1000, -1000, -1500, -2000, -1000},
    };
    for (const Case& c : cases) {
        fillRange();
        select(1000, 3000);
        session_.open();
        EXPECT_TRUE(session_.Text_Y_Entered(c.index, QString::fromLatin1(c.text))) << c.name;
        EXPECT_EQ(session_.NewMax, c.max) << c.name;
        EXPECT_EQ(session_.NewMin, c.min) << c.name;
        EXPECT_EQ(session_.NewAmplitude, c.amplitude) << c.name;
        EXPECT_EQ(session_.NewOffset, c.offset) << c.name;
        EXPECT_EQ(session_.MaxMinMode, ElasticSession::kModeAmpOff) << c.name << ": every apply resets it";
        EXPECT_EQ(W_GetMaxMin(wave(), 1000, 2000, 0), c.lowest) << c.name;
        EXPECT_EQ(W_GetMaxMin(wave(), 1000, 2000, 1), c.highest) << c.name;
        session_.close();
    }
}

TEST_F(ElasticSessionTest, UpsideDownRangeHasTheStartAtTheTop) {
    fillRange();
    select(1000, 3000);
    session_.open();
    // The minimum stays at -1000, so the amplitude becomes -2000 - (-1000) = -1000. The lowest
    // starting sample still maps to the minimum, which now lies above the maximum.
    session_.Text_Y_Entered(0, QStringLiteral("-2000"));
    EXPECT_EQ(samplesOf(wave(), 1000, 1)[0], -1000) << "the lowest starting sample is now the highest";
    EXPECT_EQ(samplesOf(wave(), 2999, 1)[0], -2000);
}

TEST_F(ElasticSessionTest, EqualMaximumAndMinimumKeepTheLevel) {
    fillRange();
    select(1000, 3000);
    session_.open();
    const Samples start = wholeWave();
    // Maximum typed equal to the minimum: the mode says max/min, the pair
    // is equal, so the range keeps its level.
    EXPECT_TRUE(session_.Text_Y_Entered(0, QStringLiteral("-1000")));
    // Scaling to amplitude 0 would flatten the whole range to -1000. The entry is taken and the
    // amplitude field shows 0, yet the wave stays as it was.
    EXPECT_EQ(wholeWave(), start);
    EXPECT_EQ(session_.NewAmplitude, 0);
}

TEST_F(ElasticSessionTest, FitButtonsPressedTwiceDoNotCompound) {
    struct Case {
        const char* name;
        void (ElasticSession::*press)();
        double max, min;
    };
    // The range spans -10000..20000 with its centre at 5000. Fit amplitude can go up by 32767 -
    // 5000 = 27767 and goes as far down, to -22767; fit peak moves the centre to 0; fit length
    // leaves the levels alone.
    const Case cases[] = {
        {"fit_amplitude", &ElasticSession::Btn_Ampl_Click, 32767, -22767},
        {"fit_peak", &ElasticSession::Btn_Peak_Click, 32767, -32767},
        {"fit_length", &ElasticSession::Btn_Length_Click, 20000, -10000},
    };
    for (const Case& c : cases) {
        W_ClearMemory(wave(), 0, 4096);
        for (int i = 0; i < 100; ++i) setSamples(1000 + i, {int16_t(-10000 + i * 30000 / 99)});
        select(1000, 1100);
        session_.open();
        (session_.*c.press)();
        // The second press must land on the same samples, markers and levels. That holds only
        // while a press computes from the starting wave and not from the result of the press
        // before.
        const Samples once = wholeWave();
        const EditRange marksOnce = EditRanges[CurWave];
        EXPECT_EQ(session_.NewMax, c.max) << c.name;
        EXPECT_EQ(session_.NewMin, c.min) << c.name;
        (session_.*c.press)();
        EXPECT_EQ(wholeWave(), once) << c.name;
        EXPECT_EQ(EditRanges[CurWave].MarkA, marksOnce.MarkA) << c.name;
        EXPECT_EQ(EditRanges[CurWave].MarkB, marksOnce.MarkB) << c.name;
        EXPECT_EQ(session_.NewMax, c.max) << c.name;
        EXPECT_EQ(session_.NewMin, c.min) << c.name;
        session_.close();
    }
}

TEST_F(ElasticSessionTest, FitPeakSetsFullScaleAndFitAmplitudeKeepsTheCentre) {
    W_ClearMemory(wave(), 0, 4096);
    for (int i = 0; i < 100; ++i) setSamples(1000 + i, {int16_t(-10000 + i * 30000 / 99)});
    select(1000, 1100);
    session_.open();
    session_.Btn_Ampl_Click();
    EXPECT_EQ(session_.NewAmplitude, 55534);
    EXPECT_EQ(session_.NewOffset, 5000) << "the button leaves the offset";
    EXPECT_EQ(W_GetMaxMin(wave(), 1000, 100, 1), 32767);
    EXPECT_EQ(W_GetMaxMin(wave(), 1000, 100, 0), -22767);
    session_.Btn_Peak_Click();
    EXPECT_EQ(session_.NewAmplitude, 65534);
    EXPECT_EQ(session_.NewOffset, 0);
    EXPECT_EQ(W_GetMaxMin(wave(), 1000, 100, 1), 32767);
    EXPECT_EQ(W_GetMaxMin(wave(), 1000, 100, 0), -32767);
}

TEST_F(ElasticSessionTest, FlatRangeStaysFlatUnderFitPeak) {
    W_ClearMemory(wave(), 0, 4096);
    // Equal samples have a starting amplitude of 0, so there is no ratio to stretch them by; the
    // button must leave code 100 instead of dividing by that 0.
    fillSamples(wave(), 1000, 50, 100);
    select(1000, 1050);
    session_.open();
    session_.Btn_Peak_Click();
    EXPECT_EQ(samplesOf(wave(), 1000, 50), Samples(50, 100));
}

TEST_F(ElasticSessionTest, CloseRestoresUnlessOkAndOkLeavesTheUndoStep) {
    struct Case {
        const char* name;
        bool ok;
    };
    for (const Case& c : {Case{"cancel", false}, Case{"ok", true}}) {
        fillRamp();
        select(1000, 2000);
        const Samples start = wholeWave();
        session_.open();
        session_.Btn_Length_Click();
        session_.Btn_Peak_Click();
        const Samples result = wholeWave();
        // If the buttons had changed nothing, the restore check below would pass even with a close
        // that does no work.
        ASSERT_NE(result, start) << c.name;
        // Clearing the flag is what sets an accepted close apart. Open sets it, so a close without
        // this step restores the wave.
        if (c.ok) session_.RestoreOnClose = false;
        session_.close();
        if (c.ok) {
            EXPECT_EQ(wholeWave(), result) << c.name;
            EXPECT_FALSE(UndoEmpty) << c.name;
            Toggle_Undo();
            EXPECT_EQ(wholeWave(), start) << c.name << ": Undo gives the starting wave";
            // The markers are read through CurWave after the toggle, so the undo step must bring
            // back the starting range along with the samples.
            EXPECT_EQ(EditRanges[CurWave].MarkA, 1000) << c.name;
            EXPECT_EQ(EditRanges[CurWave].MarkB, 2000) << c.name;
            Toggle_Undo();
            Reset_Undo();
        } else {
            EXPECT_EQ(wholeWave(), start) << c.name;
            EXPECT_EQ(EditRanges[CurWave].MarkA, 1000) << c.name;
            EXPECT_EQ(EditRanges[CurWave].MarkB, 2000) << c.name;
            EXPECT_TRUE(UndoEmpty) << c.name << ": no undo step is left";
        }
    }
}

TEST_F(ElasticSessionTest, EmptyRangesLeaveTheStartingWave) {
    fillRamp();
    select(1500, 1500);
    const Samples start = wholeWave();
    session_.open();
    session_.Btn_Length_Click();
    session_.Btn_Peak_Click();
    EXPECT_EQ(wholeWave(), start);
    EXPECT_EQ(EditRanges[CurWave].MarkA, 1500);
    session_.close();
    select(1000, 2000);
    session_.open();
    // The entry counts as taken, though an end equal to the start leaves no block to build: the
    // wave is the starting one and the edit range keeps its old end.
    EXPECT_TRUE(session_.Text_X_Entered(1, QStringLiteral("1000")));
    EXPECT_EQ(wholeWave(), start) << "a new range of no length";
    EXPECT_EQ(EditRanges[CurWave].MarkB, 2000);
}

TEST_F(ElasticSessionTest, MarkersAtTheEndOfTheWholeBufferStayInside) {
    // The memory fills the whole buffer: a fractional range that reaches
    // its end and entries beyond it never reach outside the blocks.
    useMemory(kWaveBufferPoints);
    fillRamp();
    struct Case {
        const char* name;
        double a, b;
    };
    // The last sample is 524287, and a range end may be 524288. The cases put the start on a half
    // sample, on the last sample and on the end itself, which gives an empty range, and then put
    // both markers on fractions.
    const Case cases[] = {
        {"fraction_to_the_end", 524000.5, 524288},
        {"last_sample", 524287, 524288},
        {"at_the_end", 524288, 524288},
        {"fractions_both", 524100.25, 524287.75},
    };
    for (const Case& c : cases) {
        select(c.a, c.b);
        session_.open();
        session_.Btn_Ampl_Click();
        session_.Btn_Peak_Click();
        // The start goes to half a sample before the end, the end is typed beyond the buffer, the
        // start moves onto the end, which empties the range, and then back by more than a thousand
        // samples. Each entry so begins from a different edge.
        session_.Text_X_Entered(0, QStringLiteral("524287.5"));
        session_.Text_X_Entered(1, QStringLiteral("600000"));
        session_.Text_X_Entered(0, QStringLiteral("524288"));
        session_.Text_X_Entered(0, QStringLiteral("523000.5"));
        (void)session_.xText(2);
        (void)session_.xText(3);
        session_.Btn_Length_Click();
        EXPECT_LE(EditRanges[CurWave].MarkB, kWaveBufferPoints) << c.name;
        session_.close();
    }
}

}  // namespace
