/*
 * Checks how expression text is rewritten before evaluation: a rnd call receives the sample
 * position, a free x becomes a formula in the chosen X unit, and the result is wrapped so the Y
 * range maps onto output codes. The rewriters read the global DeviceInfo, so the fixture saves it,
 * fills in known settings and puts it back after each test. The tests then change just the unit or
 * period they depend on.
 */
#include "create/ExpressionText.h"

#include <gtest/gtest.h>

#include "DecimalCommaLocale.h"
#include "core/DeviceInfo.h"
#include "core/state.h"

namespace {

// 1000 samples over 1 ms, 10 V peak to peak around 0 V, X user unit 10..20.
class ExpressionTextTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = DeviceInfo;
        DeviceInfo_Clear(DeviceInfo);
        DeviceInfo.MemorySize = 1000;
        DeviceInfo.Period = 0.001;
        DeviceInfo.Amplitude = 10;
        DeviceInfo.XUserMin = 10;
        DeviceInfo.XUserMax = 20;
        DeviceInfo.YUserMin = -1;
        DeviceInfo.YUserMax = 1;
    }
    void TearDown() override { DeviceInfo = saved_; }

private:
    DeviceRecord saved_{};
};

TEST_F(ExpressionTextTest, RndGetsTheSamplePosition) {
    struct Case {
        const char* in;
        const char* out;
    };
    // Only the first rnd call changes, and x replaces whatever its parentheses held, nested ones
    // included. Blanks after the opening parenthesis survive, so "rnd( 5)" gives "rnd( x)". An
    // unclosed call stays as typed.
    const Case cases[] = {
        {"rnd()", "rnd(x)"},  {"rnd ( )", "rnd ( x)"}, {"rnd()+rnd()", "rnd(x)+rnd()"},
        {"rnd(3)", "rnd(x)"}, {"rnd( 5)", "rnd( x)"},  {"rnd((1+2)*3)+1", "rnd(x)+1"},
        {"RND()", "RND()"},   {"rnd", "rnd"},          {"rnd+1", "rnd+1"},
        {"rnd(", "rnd("},     {"sin(x)", "sin(x)"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Insert_x_Rnd(QString::fromLatin1(c.in)), QString::fromLatin1(c.out)) << c.in;
    }
}

TEST_F(ExpressionTextTest, FreeXBecomesTheXUnitFormula) {
    struct Case {
        const char* name;
        int16_t xUnit;
        const char* in;
        const char* whole;
        const char* preview;
    };
    // For time, the whole-memory form divides the period by MemorySize (0.001/1000), while the
    // preview form divides it by a fixed 4096 points.
    const Case cases[] = {
        {"samples only trim", 0, "  sin(2*pi*x/1000) ", "sin(2*pi*x/1000)", "sin(2*pi*x/1000)"},
        {"time", 1, "sin(2*pi*x)", "sin(2*pi*(x*(0.001/1000)))", "sin(2*pi*(x*(0.001/4096)))"},
        {"user unit", 2, "x", "(x*((20-10)/1000)+(10))", "(x*((1-10)/4096)+(10))"},
        {"x inside names stays", 1, "exp(x2)+max(2x,ax)", "exp(x2)+max(2x,ax)", "exp(x2)+max(2x,ax)"},
        {"upper case stays", 1, "X", "X", "X"},
        {"beside non-ASCII is free", 1, "\xC3\xA9x", "\xC3\xA9(x*(0.001/1000))", "\xC3\xA9(x*(0.001/4096))"},
    };
    for (const Case& c : cases) {
        DeviceInfo.XUnit = c.xUnit;
        EXPECT_EQ(Insert_x(QString::fromUtf8(c.in)), QString::fromUtf8(c.whole)) << c.name;
        EXPECT_EQ(Insert_x_PWF(QString::fromUtf8(c.in)), QString::fromUtf8(c.preview)) << c.name;
    }
}

TEST_F(ExpressionTextTest, YUnitWrapperMapsTheUnitRangeOntoCodes) {
    DeviceInfo.YUnit = 0;
    EXPECT_EQ(Wrap_YUnit(u"sin(x)"_qs), u"sin(x)"_qs);
    DeviceInfo.YUnit = 1;
    // Amplitude 10 gives limits 5 and -5, so the midpoint is 0 and the factor 65534/10: a value of
    // 5 becomes 32767.
    EXPECT_EQ(Wrap_YUnit(u"sin(x)"_qs), u"((sin(x))-((5+-5)/2))*(65534/(5--5))"_qs);
    DeviceInfo.YUnit = 2;
    EXPECT_EQ(Wrap_YUnit(u"sin(x)"_qs), u"((sin(x))-((1+-1)/2))*(65534/(1--1))"_qs);
}

TEST_F(ExpressionTextTest, NumbersIgnoreADecimalCommaLocale) {
    DecimalCommaLocale comma;
    if (!comma.active()) GTEST_SKIP() << "no decimal-comma locale available";
    DeviceInfo.XUnit = 1;
    DeviceInfo.Period = 0.0025;
    EXPECT_EQ(Insert_x(u"x"_qs), u"(x*(0.0025/1000))"_qs);
}

}  // namespace
