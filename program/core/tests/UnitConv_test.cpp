/*
 * Checks the conversions between sample indexes, wave codes, display units and pixels, and the
 * texts made from them. The conversions take their scales from the globals DeviceInfo and
 * ViewWindow, and the axis read-outs also use EditRanges and the wave memory, so the fixture sets
 * up a known state before each test and puts the old one back after it. A test picks the units
 * through units(), alters the globals it needs and then converts. Unit 0 is the plain index or
 * code, 1 is time or volts, 2 is the user scale, and other numbers are unknown units. Some
 * functions limit the variable passed to them, so its value after the call is checked too.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "NumbersTestPrint.h"
#include "core/DeviceInfo.h"
#include "core/EditorState.h"
#include "core/UnitConv.h"
#include "core/state.h"
#include "globalmem.h"

namespace {

// A model record of 1000 points at 1 kHz, 2 V peak to peak around 1 V, X
// user unit 10..20 and Y user unit 0..10, shown over the whole memory.
class UnitConvTest : public ::testing::Test {
protected:
    // Saves first, because the globals outlive the test. The codes -32767..32767 span 65534 steps,
    // so this record gives volts = code * 2 / 65534 + 1, which puts 32767 at 2 V and -32767 at 0
    // V. The X user value is 10 + index * 10 / 1000, so index 100 is 11.
    void SetUp() override {
        savedRecord_ = DeviceInfo;
        savedView_ = ViewWindow;
        savedRange_ = EditRanges[0];
        savedCur_ = CurWave;
        DeviceInfo_Clear(DeviceInfo);
        DeviceInfo.MemorySize = 1000;
        DeviceInfo.Frequency = 1000;
        DeviceInfo.Period = 0.001;
        DeviceInfo.Amplitude = 2;
        DeviceInfo.Offset = 1;
        DeviceInfo.OffsetSwitch = 0;
        DeviceInfo.XUserMin = 10;
        DeviceInfo.XUserMax = 20;
        DeviceInfo.YUserMin = 0;
        DeviceInfo.YUserMax = 10;
        // Start index, top, end index and bottom. The vertical pair counts codes downward from
        // 32767, so 0..65534 shows 32767 down to -32767.
        ViewWindow = {0, 0, 1000, 65534};
        EditRanges[0] = {0, 1000};
        CurWave = 0;
        ControlsUpdating = false;
    }
    // ControlsUpdating goes back to false so that a test that raised it does not keep the axis
    // texts of the next one from being made.
    void TearDown() override {
        DeviceInfo = savedRecord_;
        ViewWindow = savedView_;
        EditRanges[0] = savedRange_;
        CurWave = savedCur_;
        ControlsUpdating = false;
    }
    static void units(int16_t x, int16_t y) {
        DeviceInfo.XUnit = x;
        DeviceInfo.YUnit = y;
    }

private:
    DeviceRecord savedRecord_{};
    ViewWindowRange savedView_{};
    EditRange savedRange_{};
    int16_t savedCur_ = 0;
};

// ---- X conversions per unit ---------------------------------------------------

struct XCase {
    const char* name;
    int16_t unit;
    double index;
    double value;  // Index_To_XValue(index)
    // Computed from the limited value, so a row that starts at index 1500 comes back as 1000.
    double back;   // XValue_To_Index(value)
};

TEST_F(UnitConvTest, IndexToXValueAndBackPerUnit) {
    const XCase cases[] = {
        {"index_mode_inside", 0, 250, 250, 250},
        {"index_mode_fraction", 0, 2.5, 2.5, 2.5},
        {"index_mode_below_limited", 0, -5, 0, 0},
        {"index_mode_above_limited", 0, 1500, 1000, 1000},
        {"time_mode_inside", 1, 250, 0.00025, 250},
        {"time_mode_end_is_period", 1, 1000, 0.001, 1000},
        {"time_mode_above_limited", 1, 1200, 0.001, 1000},
        {"user_mode_inside", 2, 100, 11, 100},
        {"user_mode_start", 2, 0, 10, 0},
        {"user_mode_end", 2, 1000, 20, 1000},
        {"user_mode_below_limited", 2, -100, 10, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        units(c.unit, 0);
        const double value = Index_To_XValue(c.index);
        // The tolerance scales with the expected value because the rows run from 0.00025 to 1000;
        // where 0 is expected, the result must be exactly 0.
        EXPECT_NEAR(value, c.value, std::fabs(c.value) * 1e-12);
        EXPECT_NEAR(XValue_To_Index(value), c.back, 1e-9);
    }
}

struct XBackCase {
    const char* name;
    int16_t unit;
    double value;
    double index;
};

// Here the limit acts on the entered value before the scaling: 0.005 s is cut to 0.001 s and then
// gives 0.001 * 1000 / 0.001 = 1000, the end of the memory.
TEST_F(UnitConvTest, XValueToIndexLimitsToTheUnitsRange) {
    const XBackCase cases[] = {
        {"index_below_zero", 0, -3, 0},
        {"index_past_memory", 0, 2000, 1000},
        {"time_negative", 1, -0.5, 0},
        {"time_beyond_one_period", 1, 0.005, 1000},
        {"user_below_min", 2, 5, 0},
        {"user_above_max", 2, 25, 1000},
        {"unknown_mode_gives_zero", 7, 123, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        units(c.unit, 0);
        EXPECT_NEAR(XValue_To_Index(c.value), c.index, 1e-9);
    }
}

TEST_F(UnitConvTest, TimeLimitIsOneOverFrequencyNotPeriod) {
    units(1, 0);
    // Now the limit and the scale disagree. The limit stays 1 / 1000 = 0.001 s, while the scale
    // divides by Period: 1000 * 0.001 / 0.002 = 500, half the memory.
    DeviceInfo.Period = 0.002;  // out of step with the frequency
    double t = 0.0015;
    EXPECT_FALSE(Clamp_XValue(t));
    EXPECT_DOUBLE_EQ(t, 0.001);
    // An entered time beyond one period becomes MemorySize * (1 / Frequency) / Period.
    EXPECT_NEAR(XValue_To_Index(0.005), 500, 1e-9);
}

// ---- Y conversions per unit ---------------------------------------------------

struct YCase {
    const char* name;
    int16_t unit;
    double code;
    double limitedCode;  // the caller's variable after Code_To_YValue
    double value;
};

TEST_F(UnitConvTest, CodeToYValuePerUnit) {
    const YCase cases[] = {
        {"code_mode_inside", 0, 1234, 1234, 1234},
        {"code_mode_above_limited", 0, 40000, 32767, 32767},
        {"code_mode_most_negative_limited", 0, -32768, -32767, -32767},
        {"volt_mode_top", 1, 32767, 32767, 2},
        {"volt_mode_bottom", 1, -32767, -32767, 0},
        {"volt_mode_centre_is_offset", 1, 0, 0, 1},
        {"volt_mode_above_limited", 1, 40000, 32767, 2},
        {"user_mode_top", 2, 32767, 32767, 10},
        {"user_mode_bottom", 2, -32767, -32767, 0},
        {"user_mode_centre", 2, 0, 0, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        units(0, c.unit);
        // Code_To_YValue writes the limited code back into its argument, so it needs a variable of
        // its own rather than the const row.
        double code = c.code;
        EXPECT_NEAR(Code_To_YValue(code), c.value, 1e-12);
        EXPECT_EQ(code, c.limitedCode);
        // The way back starts from the value of the limited code, so 40000 returns as 32767 and
        // not as 40000.
        EXPECT_NEAR(YValue_To_Code(c.value), c.limitedCode, 1e-9);
    }
}

TEST_F(UnitConvTest, RawFormsDoNotLimit) {
    units(0, 1);
    EXPECT_NEAR(Code_To_YValueRaw(40000), 40000 * 2.0 / 65534 + 1, 1e-12);
    // Without the limit, (3 - 1) * 65534 / 2 = 65534, twice the top code. The limited form first
    // cuts 3 V to 2 V and so ends at 32767, and -7 V is raised to 0 V, which is -32767.
    EXPECT_NEAR(YValue_To_CodeRaw(3), 65534, 1e-9);  // 2 V above the offset
    EXPECT_NEAR(YValue_To_Code(3), 32767, 1e-9);     // limited to the top volt first
    EXPECT_NEAR(YValue_To_Code(-7), -32767, 1e-9);
}

// With OffsetSwitch at 1, OffsetOn decides: at 0 the code 32767 is half the amplitude, 1 V, and at
// 1 the offset of 1 V is added. With the switch at 0 the offset counts even though OffsetOn is 0.
TEST_F(UnitConvTest, OffsetSwitchDecidesTheVoltOffset) {
    units(0, 1);
    DeviceInfo.Amplitude = 2;
    DeviceInfo.Offset = 1;
    DeviceInfo.OffsetSwitch = 1;
    DeviceInfo.OffsetOn = 0;
    EXPECT_DOUBLE_EQ(Code_To_Volt(32767), 1.0);
    DeviceInfo.OffsetOn = 1;
    EXPECT_DOUBLE_EQ(Code_To_Volt(32767), 2.0);
    DeviceInfo.OffsetSwitch = 0;
    DeviceInfo.OffsetOn = 0;
    EXPECT_DOUBLE_EQ(Code_To_Volt(32767), 2.0);
}

// A difference needs the scale alone: 32767 * 2 / 65534 = 1 V, where the same number as a position
// would be 2 V. In user units it is 32767 * 10 / 65534 = 5, without YUserMin.
TEST_F(UnitConvTest, DeltasCarryNoOffsetOrCentre) {
    struct Case {
        const char* name;
        int16_t unit;
        double codes;
        double delta;
    };
    const Case cases[] = {
        {"code", 0, 500, 500},
        {"volt", 1, 32767, 1.0},
        {"user", 2, 32767, 5.0},
        {"unknown_mode", 9, 32767, 0.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        units(0, c.unit);
        EXPECT_NEAR(CodeDelta_To_YDelta(c.codes), c.delta, 1e-12);
        // The unknown unit has turned 32767 into 0, and no code difference can be recovered from
        // that.
        if (c.unit <= 2) {
            EXPECT_NEAR(YDelta_To_CodeDelta(c.delta), c.codes, 1e-9);
        }
    }
}

// There is no scale to divide by, so 0.5 V, -3 V and a difference of 1 V all give 65534. That is a
// full span and not a valid code, whose top is 32767.
TEST_F(UnitConvTest, ZeroAmplitudeGivesFullScaleSpan) {
    DeviceInfo.Amplitude = 0;
    EXPECT_EQ(Volt_To_Code(0.5), 65534);
    EXPECT_EQ(Volt_To_Code(-3), 65534);
    EXPECT_EQ(VoltDelta_To_CodeDelta(1), 65534);
}

// ---- clamps ------------------------------------------------------------------

struct ClampCase {
    const char* name;
    bool isX;
    int16_t unit;
    double in;
    double out;
    // The clamp's return value: true when the entry already lay within the limits, ends included.
    // An unknown unit has no limits, so it also gives true and leaves the value alone.
    bool inside;
};

// NaN compares false with both limits, so two plain "too low" and "too high" tests would let it
// through; it has to come out as the lower limit and count as outside. The limits in unit 1 come
// from the record: 0..0.001 s for X and 0..2 V for Y.
TEST_F(UnitConvTest, ClampsKeepEnteredValuesInTheirUnitsRange) {
    const ClampCase cases[] = {
        {"x_index_inside", true, 0, 500, 500, true},
        {"x_index_at_upper_limit", true, 0, 1000, 1000, true},
        {"x_index_below", true, 0, -1, 0, false},
        {"x_index_above", true, 0, 1000.5, 1000, false},
        {"x_time_at_zero", true, 1, 0, 0, true},
        {"x_time_above", true, 1, 0.002, 0.001, false},
        {"x_user_below", true, 2, 9.99, 10, false},
        {"x_user_above", true, 2, 21, 20, false},
        {"x_unknown_unit_unchanged", true, 3, -99, -99, true},
        {"x_nan_goes_to_lower_limit", true, 0, std::nan(""), 0, false},
        {"y_code_admits_minus_32768", false, 0, -32768, -32768, true},
        {"y_code_below", false, 0, -32769, -32768, false},
        {"y_code_above", false, 0, 32768, 32767, false},
        {"y_volt_at_bottom", false, 1, 0, 0, true},
        {"y_volt_above", false, 1, 2.5, 2, false},
        {"y_volt_below", false, 1, -0.1, 0, false},
        {"y_user_above", false, 2, 11, 10, false},
        {"y_user_inside", false, 2, 3.3, 3.3, true},
        {"y_unknown_unit_unchanged", false, -1, 1e9, 1e9, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        double v = c.in;
        const bool inside = c.isX ? Clamp_XValueByUnit(v, c.unit) : Clamp_YValueByUnit(v, c.unit);
        EXPECT_EQ(inside, c.inside);
        EXPECT_NEAR(v, c.out, 1e-12);
    }
}

// Codes have two lower limits. The clamp for entered values admits -32768, while
// Limit_YValueByUnit stops at -32767 to keep the scale symmetric about 0. Mixing them up would
// shift the lowest code by one step.
TEST_F(UnitConvTest, ClampUsesCurrentUnitAndLimitExcludesMinus32768) {
    units(1, 0);
    double x = 0.002;
    EXPECT_FALSE(Clamp_XValue(x));
    EXPECT_DOUBLE_EQ(x, 0.001);
    double y = -32768;
    EXPECT_TRUE(Clamp_YValue(y));
    Limit_YValueByUnit(y, 0);
    EXPECT_EQ(y, -32767);
    double x2 = 30;
    Limit_XValueByUnit(x2, 2);
    EXPECT_EQ(x2, 20);
}

// ---- pixels ------------------------------------------------------------------

TEST_F(UnitConvTest, IndexToXPixelRoundsHalvesToEvenAndLimitsTheIndex) {
    struct Case {
        const char* name;
        double index;
        int32_t pixel;
        double storedIndex;
    };
    // 100 samples over 100 pixels make one pixel per sample, so each expected pixel is just the
    // rounded index. The index is limited to the memory and not to the view, so 1500 lands on
    // pixel 1000, far right of the 100 visible ones.
    ViewWindow = {0, 0, 100, 65534};
    const Case cases[] = {
        {"half_down_to_even", 2.5, 2, 2.5},    {"half_up_to_even", 3.5, 4, 3.5},
        {"fraction_to_nearest", 2.7, 3, 2.7},  {"above_memory_drawn_at_memory", 1500, 1000, 1000},
        {"negative_drawn_at_zero", -20, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        double i = c.index;
        EXPECT_EQ(Index_To_XPixel(i, 100), c.pixel);
        EXPECT_EQ(i, c.storedIndex);
    }
    // The unrounded form: 250 * 50 / 100 = 125.
    double i = 250;
    EXPECT_DOUBLE_EQ(Index_To_XPixelD(i, 50), 125.0);
}

TEST_F(UnitConvTest, PixelsOverAZoomedView) {
    // Samples 100..300 over 200 pixels; view codes 1000..1200 over 100 pixels.
    ViewWindow = {100, 1000, 300, 1200};
    // 100 + 50 * (300 - 100) / 200 = 150; pixel 0 is the first sample of the view, not of the
    // memory.
    EXPECT_DOUBLE_EQ(XPixel_To_Index(50, 200), 150.0);
    EXPECT_DOUBLE_EQ(XPixel_To_Index(0, 200), 100.0);
    // The top row shows code 32767 - 1000 = 31767, and one row covers 200 / 100 = 2 codes, so row
    // 10 lies 20 codes lower, at 31747. The next check goes the way back.
    EXPECT_DOUBLE_EQ(YPixel_To_Code(10, 100), 32767.0 - 20 - 1000);
    EXPECT_EQ(Code_To_YPixel(32767 - 1000 - 20, 100), 10);
    // Floor, not nearest: 2.7 pixels give 2, and below the top -0.3 gives -1.
    EXPECT_EQ(Code_To_YPixel(32767 - 1000 - 5.4, 100), 2);
    EXPECT_NEAR(Code_To_YPixelD(32767 - 1000 - 5.4, 100), 2.7, 1e-9);
    EXPECT_EQ(Code_To_YPixel(32767 - 1000 + 0.6, 100), -1);
    // The code is not limited: 40000 lies above the top edge.
    EXPECT_LT(Code_To_YPixel(40000, 100), 0);
}

TEST_F(UnitConvTest, ZeroDivisorsGiveFiniteResults) {
    DeviceInfo.MemorySize = 0;
    DeviceInfo.Frequency = 0;
    DeviceInfo.YUserMax = DeviceInfo.YUserMin;
    // A view whose start equals its end has a span of 0 on both axes. Converting to pixels then
    // gives 0, and a width, height or grid count of 0 must not produce infinity or NaN either.
    ViewWindow = {5, 7, 5, 7};
    double i = 3;
    for (int16_t unit : {int16_t(0), int16_t(1), int16_t(2)}) {
        units(unit, unit);
        EXPECT_TRUE(std::isfinite(XValue_To_Index(0.5)));
        EXPECT_TRUE(std::isfinite(Index_To_XValue(3)));
        EXPECT_TRUE(std::isfinite(YValue_To_Code(0.5)));
        EXPECT_TRUE(std::isfinite(YDelta_To_CodeDelta(0.5)));
        EXPECT_TRUE(std::isfinite(XSpan_To_IndexSpan(0.5)));
    }
    EXPECT_EQ(Index_To_XPixel(i, 100), 0);
    EXPECT_TRUE(std::isfinite(XPixel_To_Index(3, 0)));
    EXPECT_TRUE(std::isfinite(YPixel_To_Code(3, 0)));
    EXPECT_EQ(Code_To_YPixel(100, 50), 0);
    // A grid of 0 divisions still has to yield some text to draw.
    EXPECT_FALSE(XGrid_Text(1, 0).isEmpty());
    EXPECT_FALSE(YGrid_Text(1, 0).isEmpty());
}

// Casting a double beyond the int32_t range is undefined in C++, so the result must be limited
// before the cast. One sample over 32767 pixels puts index 524288 near 1.7e10. MemorySize is
// raised for this: at 1000 the index would be limited first and 32767000 would fit.
TEST_F(UnitConvTest, PixelResultsSaturate) {
    ViewWindow = {0, 0, 1, 1};
    DeviceInfo.MemorySize = 524288;
    double i = 524288;
    EXPECT_EQ(Index_To_XPixel(i, 32767), INT32_MAX);
    // A code far below the view is a large positive row, since rows grow downward; one far above
    // is a large negative row.
    EXPECT_EQ(Code_To_YPixel(-1e12, 32767), INT32_MAX);
    EXPECT_EQ(Code_To_YPixel(1e12, 32767), INT32_MIN);
}

// ---- texts -------------------------------------------------------------------

struct TextCase {
    const char* name;
    int16_t xUnit;
    int16_t yUnit;
    QString (*make)(double);
    double arg;
    const char* expected;
};

// The plain texts are 8 characters wide and the long ones 11, counting sign, point and suffix, so
// -32767 loses a decimal to its sign. Small values take an engineering suffix: one code is 2 /
// 65534 V, shown as "30.5185u". Index 100 on the user scale is 10 + 1 = 11 as a position but 1 as
// a span.
TEST_F(UnitConvTest, TextsInTheCurrentUnit) {
    const TextCase cases[] = {
        {"x_index_plain", 0, 0, Text_XValue, 524.5, "524.5000"},
        {"x_index_long", 0, 0, Text_XValueLong, 999.25, "999.2500000"},
        {"x_index_limited_copy", 0, 0, Text_XValue, 4000, "1000.000"},
        {"x_time_engineering", 1, 0, Text_XValue, 500, "500.000u"},
        {"x_time_long", 1, 0, Text_XValueLong, 1, "1.00000000u"},
        {"x_user_position_adds_min", 2, 0, Text_XValue, 100, "11.00000"},
        {"x_user_span_has_no_min", 2, 0, Text_XSpan, 100, "1.000000"},
        {"x_time_span", 1, 0, Text_XSpan, 500, "500.000u"},
        {"x_index_span", 0, 0, Text_XSpan, 12, "12.00000"},
        {"y_code_plain", 0, 0, Text_YValue, -32767, "-32767.0"},
        {"y_code_limited_copy", 0, 0, Text_YValue, 40000, "32767.00"},
        {"y_code_raw_not_limited", 0, 0, Text_YValueRaw, 40000, "40000.00"},
        {"y_volt_top", 0, 1, Text_YValue, 32767, "2.000000"},
        {"y_volt_raw_above_top", 0, 1, Text_YValueRaw, 65534, "3.000000"},
        {"y_volt_one_code_delta", 0, 1, Text_YDelta, 1, "30.5185u"},
        {"y_volt_delta2_same", 0, 1, Text_YDelta2, 1, "30.5185u"},
        {"y_code_delta_plain", 0, 0, Text_YDelta, -12, "-12.0000"},
        {"y_user_centre", 0, 2, Text_YValue, 0, "5.000000"},
        {"y_user_top", 0, 2, Text_YValue, 32767, "10.00000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        units(c.xUnit, c.yUnit);
        EXPECT_EQ(c.make(c.arg), QString::fromLatin1(c.expected));
    }
}

// Code_To_YValue overwrites its argument with the limited code, but the text functions work on a
// copy. Drawing a read-out must not move the value it shows.
TEST_F(UnitConvTest, TextsLeaveTheCallersValueAlone) {
    double code = 40000;
    (void)Text_YValue(code);
    EXPECT_EQ(code, 40000);
}

TEST_F(UnitConvTest, GridTextsAcrossTheView) {
    units(0, 0);
    ViewWindow = {200, 0, 700, 65534};
    EXPECT_EQ(XGrid_Text(0, 10), QStringLiteral("200.0000"));
    EXPECT_EQ(XGrid_Text(5, 10), QStringLiteral("450.0000"));
    EXPECT_EQ(XGrid_Text(10, 10), QStringLiteral("700.0000"));
    EXPECT_EQ(YGrid_Text(0, 10), QStringLiteral("32767.00"));
    EXPECT_EQ(YGrid_Text(5, 10), QStringLiteral("0.000000"));
    EXPECT_EQ(YGrid_Text(10, 10), QStringLiteral("-32767.0"));
}

TEST_F(UnitConvTest, UnitNames) {
    // The stored name is read back without its outer blanks, and only unit 2 uses it. Units 0 and
    // 1 have fixed names, and unknown units have none.
    setDeviceText(DeviceInfo.XUnitName, u" deg ");
    setDeviceText(DeviceInfo.YUnitName, u"ﾒｰﾄﾙ");
    struct Case {
        int16_t unit;
        const char16_t* x;
        const char16_t* y;
    };
    const Case cases[] = {
        {0, u"Word", u""}, {1, u"sec", u"V"}, {2, u"deg", u"ﾒｰﾄﾙ"}, {3, u"", u""}, {-1, u"", u""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.unit);
        units(c.unit, c.unit);
        EXPECT_EQ(Get_XUnitName(), QString::fromUtf16(c.x));
        EXPECT_EQ(Get_YUnitName(), QString::fromUtf16(c.y));
    }
    // A name field still zero-filled reads as empty.
    std::memset(DeviceInfo.XUnitName, 0, sizeof DeviceInfo.XUnitName);
    units(2, 0);
    EXPECT_EQ(Get_XUnitName(), QString());
}

// Halves go toward plus infinity here, so -2.5 gives -2, where std::round would give -3; the pixel
// conversion above rounds halves to even instead. Round_Up is a ceiling, so -2.1 also becomes -2.
// NaN turns into 0, and a value too large for the result stops at INT32_MAX.
TEST_F(UnitConvTest, RoundingHelpersOfTheConversions) {
    EXPECT_EQ(Round_Half_Up(2.5), 3);
    EXPECT_EQ(Round_Half_Up(-2.5), -2);
    EXPECT_EQ(Round_Half_Up(std::nan("")), 0);
    EXPECT_EQ(Round_Up(2.0), 2);
    EXPECT_EQ(Round_Up(2.1), 3);
    EXPECT_EQ(Round_Up(-2.1), -2);
    EXPECT_EQ(Round_Up(1e30), INT32_MAX);
}

// ---- axis read-outs ------------------------------------------------------------

TEST_F(UnitConvTest, XAxisTextsClampMarkersAndShowTheSpan) {
    units(2, 0);
    setDeviceText(DeviceInfo.XUnitName, u"mm");
    // Marker B lies past the memory of 1000. Making the texts moves it to 1000 in EditRanges
    // itself, not just in the text.
    EditRanges[0] = {100, 1400};
    XAxisTexts t;
    ASSERT_TRUE(makeXAxisTexts(t));
    EXPECT_EQ(EditRanges[0].MarkB, 1000);
    EXPECT_EQ(t.unit, QStringLiteral("mm"));
    EXPECT_EQ(t.start, QStringLiteral("11.00000"));
    EXPECT_EQ(t.end, QStringLiteral("20.00000"));
    // The span between the markers: (1000 - 100) * 10 / 1000 = 9, without XUserMin. The axis texts
    // below belong to the edges of the view and carry the unit name.
    EXPECT_EQ(t.scope, QStringLiteral("9.000000"));
    EXPECT_EQ(t.axisStart, QStringLiteral("10.00000mm"));
    EXPECT_EQ(t.axisEnd, QStringLiteral("20.00000mm"));
}

// Both markers lie past the memory, so a call that did its work would have pulled them to 1000.
// While the flag is up the functions must return false before touching markers or texts.
TEST_F(UnitConvTest, AxisTextsChangeNothingWhileControlsUpdate) {
    EditRanges[0] = {1200, 1400};
    ControlsUpdating = true;
    XAxisTexts x;
    YAxisTexts y;
    EXPECT_FALSE(makeXAxisTexts(x));
    EXPECT_FALSE(makeYAxisTexts(y));
    EXPECT_EQ(EditRanges[0].MarkA, 1200);
    EXPECT_EQ(EditRanges[0].MarkB, 1400);
    EXPECT_TRUE(x.start.isEmpty());
}

TEST_F(UnitConvTest, YAxisTextsReadTheSamplesAtTheMarkers) {
    units(0, 1);
    // With an offset of 0.5 V, code 32767 is 0.5 + 1 = 1.5 V, -32767 is 0.5 - 1 = -0.5 V, and the
    // centre is the offset itself.
    DeviceInfo.Offset = 0.5;
    const intptr_t savedHandle = WaveHandle[0];
    WaveHandle[0] = defaultWaveMemoryOps().allocMemory(1000);
    {
        // The inner block ends the lock before makeYAxisTexts reads the samples and before the
        // memory is freed.
        GMemLock<int16_t> samples(WaveHandle[0]);
        samples[0] = -32767;
        samples[10] = 32767;
    }
    // Marker A at 10.9 is cut to sample 10, which holds 32767; rounding to the nearest would read
    // sample 11, which this test never sets.
    EditRanges[0] = {10.9, 1000};  // B at MemorySize reads the first sample
    YAxisTexts t;
    ASSERT_TRUE(makeYAxisTexts(t));
    EXPECT_EQ(t.unit, QStringLiteral("V"));
    EXPECT_EQ(t.start, QStringLiteral("1.500000"));
    EXPECT_EQ(t.end, QStringLiteral("-500.00m"));
    EXPECT_EQ(t.top, QStringLiteral("1.500000V"));
    EXPECT_EQ(t.bottom, QStringLiteral("-500.00mV"));
    EXPECT_EQ(t.centre, QStringLiteral("500.000mV"));
    defaultWaveMemoryOps().freeMemory(WaveHandle[0]);
    WaveHandle[0] = savedHandle;
}

}  // namespace
