/*
 * Checks the writing of a double as short text and the strict reading of such text. One table
 * covers numberText and another covers parseStrictNumber, with texts it takes and texts it
 * refuses. The last two tests use both directions, first under a decimal-comma locale and then as
 * a round trip through numberQText.
 */
#include "core/NumberText.h"

#include <gtest/gtest.h>

#include "DecimalCommaLocale.h"
#include <limits>

TEST(NumberText, WritesFifteenSignificantDigitsWithoutTrailingZeros)
{
    struct Case {
        const char* name;
        double value;
        const char* text;
    };
    // Plain digits are used from 0.0001 up to below 1e15, and an exponent of at least two digits
    // beyond that. NaN and infinity are written as "0".
    const Case cases[] = {
        {"zero", 0.0, "0"},
        {"negative zero", -0.0, "0"},
        {"whole", 524288.0, "524288"},
        {"negative whole", -32767.0, "-32767"},
        {"half", 0.5, "0.5"},
        {"negative fraction", -0.25, "-0.25"},
        {"small plain", 0.0001, "0.0001"},
        {"small exponent", 0.00001, "1E-05"},
        {"small mantissa", 1.5e-7, "1.5E-07"},
        {"large plain", 123456789012345.0, "123456789012345"},
        {"large exponent", 1e15, "1E+15"},
        {"huge", 1.5e300, "1.5E+300"},
        {"rounded to 15 digits", 0.1 + 0.2, "0.3"},
        {"one third", 1.0 / 3.0, "0.333333333333333"},
        {"pi", 3.14159265358979323846, "3.14159265358979"},
        {"carry into next digit", 9.9999999999999999, "10"},
        {"not finite", std::numeric_limits<double>::quiet_NaN(), "0"},
        {"infinite", std::numeric_limits<double>::infinity(), "0"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(numberText(c.value), c.text) << c.name;
    }
}

TEST(NumberText, ReadsOnlyWholeFiniteNumbers)
{
    struct Case {
        const char* text;
        bool ok;
        double value;
    };
    // Blanks around the number are accepted, but not inside it. "1e999" is well formed and still
    // refused, because it overflows a double.
    const Case cases[] = {
        {"1", true, 1.0},         {" -2.5 ", true, -2.5},  {"+.5", true, 0.5},
        {"5.", true, 5.0},        {"1E-05", true, 1e-5},   {"2e3", true, 2000.0},
        {"1.5E+20", true, 1.5e20}, {"", false, 0},         {"-", false, 0},
        {".", false, 0},          {"1e", false, 0},        {"1x", false, 0},
        {"1,5", false, 0},        {"nan", false, 0},       {"inf", false, 0},
        {"1e999", false, 0},      {"0x10", false, 0},      {"1 2", false, 0},
    };
    for (const Case& c : cases) {
        const auto v = parseStrictNumber(QString::fromLatin1(c.text));
        EXPECT_EQ(v.has_value(), c.ok) << c.text;
        // Refused rows carry a value of 0 that is never compared.
        if (c.ok && v) {
            EXPECT_DOUBLE_EQ(*v, c.value) << c.text;
        }
    }
}

TEST(NumberText, IgnoresADecimalCommaLocale)
{
    DecimalCommaLocale comma;
    if (!comma.active()) GTEST_SKIP() << "no decimal-comma locale available";
    EXPECT_EQ(numberText(-1.25), "-1.25");
    EXPECT_EQ(parseStrictNumber(u"1.25"), 1.25);
}

TEST(NumberText, RoundTripsEveryWrittenText)
{
    const double values[] = {1.0 / 7.0, -2.0 / 3.0, 6.02214076e23, 1e-300, 0.1, 32767.5};
    for (double v : values) {
        const auto back = parseStrictNumber(numberQText(v));
        ASSERT_TRUE(back.has_value()) << v;
        // Rounding to fifteen significant digits shifts a value by at most 5e-15 of its size,
        // which is within this limit.
        EXPECT_NEAR(*back, v, std::abs(v) * 1e-14) << v;
    }
}
