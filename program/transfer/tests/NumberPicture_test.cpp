/*
 * Holds formatNumberPicture to a table of values, pictures and exact result texts. The same table
 * is walked twice, first as the test process stands and then while a decimal-comma locale object
 * is alive, so a new row is checked both ways. Rows are compared without stopping at a failure,
 * and the row's name tells which one failed.
 */
#include "transfer/NumberPicture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "DecimalCommaLocale.h"

namespace {

struct PictureCase {
    const char* name;
    double value;
    const char* picture;
    const char* expected;
};

const PictureCase kCases[] = {
    // The pictures of the shipped model files.
    {"FrequencySixDecimals", 1000, "0.000000", "1000.000000"},
    {"SmallFrequency", 0.00001, "0.000000", "0.000010"},
    {"RangeIndex", 1, "0", "1"},
    {"AmplitudeFourDecimals", 2.5, "0.0000", "2.5000"},
    {"NegativeOffset", -1.25, "0.000", "-1.250"},
    // Halves go away from zero, on the value taken to 15 digits.
    {"HalfUp", 2.5, "0", "3"},
    {"NegativeHalfAway", -2.5, "0", "-3"},
    {"BelowHalf", 2.4999, "0", "2"},
    {"HalfOfDecimalsAfterFifteenDigits", 1.23455, "0.0000", "1.2346"},
    {"BinaryBelowHalfStillRoundsUp", 2.675, "0.00", "2.68"},
    {"CarryIntoNewDigit", 9.9996, "0.000", "10.000"},
    // Signs.
    {"NegativeRoundingToZeroHasNoSign", -0.0004, "0.000", "0.000"},
    {"NegativeReachingLastDecimal", -0.0005, "0.000", "-0.001"},
    {"NegativeZero", -0.0, "0.0", "0.0"},
    // Placeholders "#" and "0".
    {"HashDropsLeadingZero", 0.5, "#.##", ".5"},
    {"HashKeepsPoint", 5, "#.##", "5."},
    {"HashTrailingZerosBackToLastZero", 1.5, "0.0#", "1.5"},
    {"HashDecimalShown", 1.25, "0.0#", "1.25"},
    {"ZeroPadsIntegerPart", 7, "000", "007"},
    {"MoreDigitsThanPlaceholders", 123456, "0", "123456"},
    {"NoIntegerPlaceholder", 12.5, ".00", "12.50"},
    {"HashOfZero", 0, "#", ""},
    {"LargeValueAllDigits", 1e20, "0", "100000000000000000000"},
    // Exponent forms.
    {"ExponentPlusSign", 1234.5, "0.00E+00", "1.23E+03"},
    {"ExponentMinusFormNegativeExponent", 0.00012, "0.0e-00", "1.2e-04"},
    {"ExponentMinusFormPositiveExponent", 1500, "0.0E-0", "1.5E3"},
    {"ExponentCarry", 9.996, "0.00E+00", "1.00E+01"},
    {"ExponentOfZero", 0, "0.00E+00", "0.00E+00"},
    {"ExponentNegativeValue", -1234.5, "0.00E+00", "-1.23E+03"},
    {"ExponentTwoIntegerDigits", 12345, "00.0E+00", "12.3E+03"},
    {"ExponentHalfAway", 2.5e-7, "0E+0", "3E-7"},
    {"ExponentWideValue", 1e-300, "0.0E+000", "1.0E-300"},
    {"LetterEWithoutSignIsLiteral", 5, "0E", "5E"},
    // Literals stay where they stand; the sign goes first.
    {"LiteralSuffix", 1.25, "0.0V", "1.3V"},
    {"LiteralPrefix", 5, "F=0", "F=5"},
    {"SignBeforeLiteralPrefix", -5, "V0", "-V5"},
    {"LiteralBetweenDigits", 1234, "00-00", "12-34"},
    {"SecondPointIsLiteral", 1.5, "0.0.", "1.5."},
    {"PictureWithoutPlaceholders", 5, "Hz", "Hz"},
    // Values no command may carry.
    {"NotANumberAsZero", std::numeric_limits<double>::quiet_NaN(), "0.00", "0.00"},
    {"InfinitySaturates", -std::numeric_limits<double>::infinity(), "0E+0", "-2E+308"},
};

TEST(NumberPicture, WritesEveryCase) {
    for (const PictureCase& c : kCases)
        EXPECT_EQ(formatNumberPicture(c.value, c.picture), c.expected) << c.name;
}

TEST(NumberPicture, DecimalCommaLocaleChangesNothing) {
    // A named object lives to the end of the test; a temporary would be gone before the loop.
    DecimalCommaLocale comma;
    // Without such a locale the loop would only repeat the first test, so the test is skipped, not
    // passed.
    if (!comma.active()) GTEST_SKIP() << "no decimal-comma locale available";
    for (const PictureCase& c : kCases)
        EXPECT_EQ(formatNumberPicture(c.value, c.picture), c.expected) << c.name;
}

}  // namespace
