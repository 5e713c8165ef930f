// The operation tool's arithmetic, clipboard operand and hand-over into the
// wave, without a window.
#include "create/CalcWork.h"

#include <cstring>

#include "brontal.h"
#include "create/tests/CalcFixture.h"
#include "pardune.h"

namespace {

// The clipboard of these tests: a text the test sets, read by the wave-file
// library as the program's clipboard reader reads it; null is a clipboard
// without text.
const char* gClipText = nullptr;
int32_t readTestClipboard(intptr_t wave, int32_t start, int32_t span, int32_t total, int32_t* count) {
    if (span < 0 || total <= 0) return PARDUNE_OK;
    if (gClipText == nullptr) return PARDUNE_NO_CLIP_TEXT;
    return PasteClipText(wave, start, span, total, gClipText, count);
}

class CalcWorkTest : public CalcFixture {
protected:
    void TearDown() override {
        gClipText = nullptr;
        CalcFixture::TearDown();
    }
    void fillOperand(const Samples& values) {
        auto* p = static_cast<int16_t*>(GMem_Lock(work_.operand()));
        std::copy(values.begin(), values.end(), p);
        GMem_Unlock(work_.operand());
    }
    CalcWork work_;
};

TEST_F(CalcWorkTest, EachOperatorInCodesAndInVolts) {
    struct Case {
        const char* name;
        int16_t yUnit;      // 0 codes, 1 volts (10 V peak to peak, 1 V offset)
        int32_t operation;  // Comb_Comp index
        int16_t source, operand, expected;
    };
    const Case cases[] = {
        {"codes_add", 0, kCalcAdd, 100, 200, 300},
        {"codes_add_saturates", 0, kCalcAdd, 30000, 30000, 32767},
        {"codes_subtract", 0, kCalcSubtract, 100, 200, -100},
        {"codes_subtract_saturates_low", 0, kCalcSubtract, -30000, 30000, -32768},
        {"codes_multiply_saturates", 0, kCalcMultiply, 200, 200, 32767},
        {"codes_multiply", 0, kCalcMultiply, 100, -3, -300},
        {"codes_divide", 0, kCalcDivide, 1000, -300, -3},
        {"codes_divide_by_zero_gives_zero", 0, kCalcDivide, 1234, 0, 0},
        // 0 V + 0 V on a 1 V offset: 2 V, one offset above it in codes.
        {"volts_add_with_offset", 1, kCalcAdd, 0, 0, 6553},
        {"volts_subtract_with_offset", 1, kCalcSubtract, 0, 0, -6553},
        // 1 V * 1 V = 1 V is code 0; (1 V) / (1 V) the same.
        {"volts_multiply_with_offset", 1, kCalcMultiply, 0, 0, 0},
        {"volts_divide_with_offset", 1, kCalcDivide, 0, 0, 0},
    };
    for (const Case& c : cases) {
        DeviceInfo.YUnit = c.yUnit;
        DeviceInfo.Offset = 1;
        DeviceInfo.OffsetSwitch = 0;
        W_ClearMemory(wave(), 0, 4096);
        select(10, 14);
        setSamples(10, Samples(4, c.source));
        work_.allocate();
        fillOperand(Samples(4, c.operand));
        work_.computeResult(c.operation);
        EXPECT_EQ(samplesOf(work_.result(), 0, 4), Samples(4, c.expected)) << c.name;
    }
}

TEST_F(CalcWorkTest, ResultGoesWhereTheSelectionsSamplesStart) {
    struct Case {
        const char* name;
        double markA, markB;
        int first;             // where the source starts and the result lands
        int count;             // ceil of the span
        int writtenInsideMem;  // result samples that reach the wave
    };
    const Case cases[] = {
        {"whole_numbers", 10, 14, 10, 4, 4},
        {"fractional_start_rounds_up", 10.5, 13.2, 11, 3, 3},
        {"fraction_below_a_half_rounds_up_too", 10.2, 12.2, 11, 2, 2},
        {"whole_memory", 0, 4096, 0, 4096, 4096},
        {"fractional_to_the_end_stops_at_the_memory", 0.5, 4096, 1, 4096, 4095},
        {"a_fraction_at_the_end", 4095.5, 4096, 4096, 1, 0},
    };
    for (const Case& c : cases) {
        W_ClearMemory(wave(), 0, kWaveBufferPoints);
        // A mark behind the memory in use that no result may reach.
        fillSamples(wave(), 4096, 4, 4321);
        for (int i = 0; i < 4096; ++i) setSamples(i, {int16_t(i % 1000)});
        select(c.markA, c.markB);
        work_.allocate();
        ASSERT_EQ(work_.selection().count, c.count) << c.name;
        fillOperand(Samples(size_t(c.count), 1));
        work_.computeResult(kCalcAdd);
        const int16_t firstSource = c.first < 4096 ? int16_t(c.first % 1000) : int16_t(4321);
        EXPECT_EQ(samplesOf(work_.result(), 0, 1), Samples{int16_t(firstSource + 1)}) << c.name;
        work_.putResultIntoWave();
        const Samples after = samplesOf(wave(), 0, 4100);
        for (int i = 0; i < 4096; ++i) {
            const bool inResult = i >= c.first && i < c.first + c.writtenInsideMem;
            ASSERT_EQ(after[size_t(i)], int16_t(i % 1000 + (inResult ? 1 : 0))) << c.name << " sample " << i;
        }
        EXPECT_EQ(samplesOf(wave(), 4096, 4), Samples(4, 4321)) << c.name << ": nothing behind the memory";
    }
}

TEST_F(CalcWorkTest, EmptySelectionHasNoBuffersAndChangesNothing) {
    for (int i = 0; i < 4096; ++i) setSamples(i, {int16_t(i)});
    const Samples before = samplesOf(wave(), 0, 4096);
    select(100, 100);
    work_.allocate();
    EXPECT_EQ(work_.operand(), 0);
    EXPECT_EQ(work_.result(), 0);
    gClipText = "1\n2\n3\n";
    work_.takeClipboard(&readTestClipboard);
    work_.computeResult(kCalcAdd);
    work_.putResultIntoWave();
    EXPECT_EQ(samplesOf(wave(), 0, 4096), before);
}

TEST_F(CalcWorkTest, ClipboardFillsTheWholeOperandWithZerosBehind) {
    struct Case {
        const char* name;
        double span;
        const char* text;  // null: no text on the clipboard
        Samples expected;  // the operand after an earlier one of nines
    };
    const Case cases[] = {
        {"fewer_numbers_than_samples", 10, "1\n2\n3\n", {1, 2, 3, 0, 0, 0, 0, 0, 0, 0}},
        {"more_numbers_are_cut", 3, "5\n6\n7\n8\n", {5, 6, 7}},
        // ceil(2.5) samples: the last one is no leftover of the earlier operand.
        {"fractional_span_clears_its_last_sample", 2.5, "5\n", {5, 0, 0}},
        {"fractional_span_takes_three_numbers", 2.5, "5\n6\n7\n8\n", {5, 6, 7}},
        {"unsigned_codes_keep_their_bits", 2, "65535\n32768\n", {-1, -32768}},
        {"no_text_leaves_the_operand", 4, nullptr, {9, 9, 9, 9}},
    };
    for (const Case& c : cases) {
        select(0, c.span);
        work_.allocate();
        fillOperand(Samples(c.expected.size(), 9));
        gClipText = c.text;
        work_.takeClipboard(&readTestClipboard);
        EXPECT_EQ(samplesOf(work_.operand(), 0, int(c.expected.size())), c.expected) << c.name;
    }
}

TEST_F(CalcWorkTest, OpeningAgainGivesFreshZeroBuffers) {
    select(0, 8);
    work_.allocate();
    fillOperand(Samples(8, 5));
    work_.computeResult(kCalcAdd);
    work_.allocate();
    EXPECT_EQ(samplesOf(work_.operand(), 0, 8), Samples(8, 0));
    EXPECT_EQ(samplesOf(work_.result(), 0, 8), Samples(8, 0));
    work_.Free_CalcMemory();
    EXPECT_EQ(work_.operand(), 0);
    EXPECT_EQ(work_.result(), 0);
}

}  // namespace
