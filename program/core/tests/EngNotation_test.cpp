/*
 * Checks the conversions between doubles and engineering-notation text, mostly from tables: a test
 * walks an array of rows, and SCOPED_TRACE puts the row's name into a failure message, so a new
 * case is usually one more row. The writing side is formatWithPattern, formatScientific,
 * Format_Digits, EngStr_Digits and EngStr; the reading side is EngVal, isEngNumberText,
 * leadingNumber and leadingNumberOf. The last group feeds written text back to the reader, repeats
 * some conversions under a decimal-comma locale and runs extreme values through the writers. The
 * locale test changes process-wide state and has to put it back.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>

#include "DecimalCommaLocale.h"
#include "NumbersTestPrint.h"
#include "core/EngNotation.h"

namespace {

// ---- numeric patterns -------------------------------------------------------

struct PatternCase {
    const char* name;
    double value;
    const char* pattern;
    const char* expected;
};

// In a pattern, 0 forces a digit and # writes one only where needed, but a 0 at the end forces
// every decimal before it. The value counts with fifteen significant digits: 1.0 / 3.0 under
// nineteen decimals gives fifteen 3s and then four zeros. Ties are decided on those fifteen digits
// too, so 2.675 is an exact half and becomes 2.68.
const PatternCase kPatternCases[] = {
    // The pattern rules themselves.
    {"hash_only_leaves_out_zero_integer", 0.25, ".####", ".25"},
    {"point_written_without_decimals", 5, ".####", "5."},
    {"fixed_decimals_written_with_zeros", 0.5, ".000", ".500"},
    {"fixed_decimals_after_integer", 5, ".000", "5.000"},
    {"one_fixed_then_optional", 5, ".0#######", "5.0"},
    {"optional_decimals_only_as_far_as_needed", 1.25, ".0#######", "1.25"},
    {"plain_pattern_writes_nineteen_decimals", 100, "0.##################0", "100.0000000000000000000"},
    {"plain_pattern_third_keeps_fifteen_digits", 1.0 / 3.0, "0.##################0", "0.3333333333333330000"},
    {"zero_integer_written_when_pattern_has_zero", 0.25, "0.##", "0.25"},
    {"negative_sign_first", -1.5, ".###", "-1.5"},
    {"no_point_in_pattern_writes_integer", 1234.4, "0", "1234"},
    // Where a printf-based writer goes wrong: it rounds the binary value
    // (2.675 is 2.67499999...) or halves to even (0.125 is exact).
    {"binary_below_half_still_rounds_up", 2.675, ".00", "2.68"},
    {"exact_half_goes_away_from_zero", 0.125, ".00", ".13"},
    {"negative_exact_half_goes_away_from_zero", -0.125, ".00", "-.13"},
    {"sum_error_beyond_fifteen_digits_dropped", 0.1 + 0.2, "0.##################0", "0.3000000000000000000"},
    {"sixteenth_digit_half_rounds_away", 1234567890123445.0, "0", "1234567890123450"},
    {"sixteenth_digit_below_half_cut", 1234567890123444.0, "0", "1234567890123440"},
    {"round_carry_into_new_integer_digit", 9.9996, ".000", "10.000"},
    {"round_up_to_first_decimal_from_nothing", 0.0006, ".###", ".001"},
    {"too_small_for_the_decimals_is_zero", 0.0004, ".###", "."},
    {"large_integer_keeps_all_digits", 1e20, "0.0", "100000000000000000000.0"},
};

TEST(NumberPattern, WritesLikeTheProgramsPatterns) {
    for (const auto& c : kPatternCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(formatWithPattern(c.value, c.pattern), c.expected);
    }
}

struct ScientificCase {
    const char* name;
    double value;
    const char* expected;
};

// The form is fixed at two decimals, a signed exponent and at least two exponent digits. Rounding
// can push the mantissa to ten, which must raise the exponent: 9.995e20 rounds to 10.00 and is
// written as 1.00E+21.
const ScientificCase kScientificCases[] = {
    {"positive_exponent", 1.5e13, "1.50E+13"},
    {"negative_value_and_exponent", -2e-20, "-2.00E-20"},
    {"three_digit_exponent", 1e100, "1.00E+100"},
    {"half_in_third_digit_goes_away_and_carries", 9.995e20, "1.00E+21"},
    {"half_in_third_digit_goes_away", 1.125e15, "1.13E+15"},
    {"zero", 0.0, "0.00E+00"},
};

TEST(NumberPattern, ScientificForm) {
    for (const auto& c : kScientificCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(formatScientific(c.value), c.expected);
    }
}

// ---- Format_Digits ----------------------------------------------------------

struct DigitsCase {
    const char* name;
    double value;
    // For Format_Digits this is the number of characters, sign and point included. EngStr_Digits
    // treats it as a width that its result may pass by one character.
    int16_t n;
    const char* expected;
};

// The plain text is cut after n characters, never rounded: 2.99999999 with n = 8 gives 2.999999. A
// sign uses up one of the places, so -0.25 keeps five decimals. When n is larger than the plain
// text, nothing is added: 1.5 with n = 30 ends after its nineteen decimals. Zero and negative
// counts give an empty text.
const DigitsCase kFormatDigitsCases[] = {
    {"hundred", 100, 8, "100.0000"},
    {"full_scale_negative_code", -32767, 8, "-32767.0"},
    {"largest_memory", 524288, 8, "524288.0"},
    {"zero", 0, 8, "0.000000"},
    {"half", 0.5, 8, "0.500000"},
    {"negative_quarter", -0.25, 8, "-0.25000"},
    {"long_readout_of_index", 12345.678, 11, "12345.67800"},
    {"cut_not_rounded", 2.99999999, 8, "2.999999"},
    {"wider_than_value", 1.5, 30, "1.5000000000000000000"},
    {"no_characters", 1.5, 0, ""},
    {"negative_count", 1.5, -3, ""},
};

TEST(FormatDigits, FirstNCharactersOfPlainText) {
    for (const auto& c : kFormatDigitsCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Format_Digits(c.value, c.n), QString::fromLatin1(c.expected));
    }
}

// ---- EngStr_Digits ----------------------------------------------------------

const DigitsCase kEngDigitsCases[] = {
    {"kilo_cut_to_fit_letter", 123456.789, 7, "123.456k"},
    {"milli_padded", 0.0015, 7, "1.50000m"},
    {"no_prefix_keeps_all_eight", 12.345678, 7, "12.34567"},
    {"negative_micro", -0.0005, 7, "-500.00u"},
    {"mega", 1e6, 7, "1.00000M"},
    {"exact_thousand_is_kilo", 1000, 7, "1.00000k"},
    {"just_below_thousand_stays_plain", 999.5, 7, "999.5000"},
    {"zero_has_readout_width", 0, 7, "0.000000"},
    {"zero_long", 0, 10, "0.000000000"},
    {"zero_with_one_digit", 0, 1, "0"},
    {"upper_bound_is_scientific", 1e12, 7, "1.00E+12"},
    {"below_range_negative_is_scientific", -1e-20, 7, "-1.00E-20"},
    {"lower_bound_is_scientific", 1e-18, 7, "1.00E-18"},
    {"just_above_lower_bound_is_atto", 1.5e-18, 7, "1.50000a"},
    {"giga_is_largest_written", 999999999999.0, 7, "999.999G"},
    {"long_readout_micro", 0.0005, 10, "500.000000u"},
    {"long_readout_plain", 3.25, 10, "3.250000000"},
    {"long_readout_time_of_sample", 1234.5 * 1e-9, 10, "1.23450000u"},
    {"nano_fraction_cut_not_rounded", 1.23456789e-9, 7, "1.23456n"},
    {"tiny_error_of_product_gone", 0.1 * 3, 7, "300.000m"},
    {"just_below_one_reads_as_one", 0.9999999999999999, 7, "1.000000"},
    {"just_below_minus_milli_reads_as_milli", -0.0009999999999999999, 7, "-1.0000m"},
    {"top_of_range_keeps_giga", 999999999999.9999, 7, "1000.00G"},
};

// With a prefix, the mantissa gets n characters and the letter comes on top (123.456k); without
// one, the extra place goes to a digit (12.34567). The prefix follows the value as rounded to
// fifteen digits, so -0.0009999999999999999 reads -1.0000m. The range limits, 1e-18 and 1e12, are
// themselves outside and give the scientific form, but 999999999999.9999 still lies below the
// upper one and so reads 1000.00G.
TEST(EngStrDigits, ReadoutTexts) {
    for (const auto& c : kEngDigitsCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(EngStr_Digits(c.value, c.n), QString::fromLatin1(c.expected));
    }
}

// The bound holds only between the range limits. The scientific form ignores n: -1e-20 with n = 7
// gives -1.00E-20, which is nine characters and not eight.
TEST(EngStrDigits, InsideRangeNeverLongerThanNPlusOne) {
    const double values[] = {1.23456789e-17, -9.87654321e-13, 5.5e-7,      -0.0999999,   1.0,
                             999.99999999,   -123456.7,       9.9999999e8, 7.77777777e11};
    for (double v : values) {
        for (int16_t n : {int16_t(7), int16_t(10)}) {
            SCOPED_TRACE(v);
            EXPECT_LE(EngStr_Digits(v, n).size(), n + 1);
        }
    }
}

// ---- EngStr -------------------------------------------------------------------

struct EngStrCase {
    const char* name;
    double value;
    const char* pattern;
    const char* expected;
};

// The pattern shapes the mantissa after scaling: 0.0025 becomes 2.5 and then 2.5m. Unlike
// formatWithPattern, a point with no decimals after it is dropped, so 5 gives "5" and not "5.".
// Zero is a case of its own, where each # after the point is written as a 0. Outside the prefix
// range the pattern has no effect.
const EngStrCase kEngStrCases[] = {
    {"plain_value_drops_point_and_blank", 5, ".####", "5"},
    {"milli", 0.0025, ".####", "2.5m"},
    {"zero_with_decimals", 0, ".####", "0.0000"},
    {"zero_without_point", 0, "#", "0"},
    {"zero_with_fixed_pattern", 0, ".000000", "0.000000"},
    {"kilo", 1500, ".######", "1.5k"},
    {"exact_thousand_takes_kilo", 1000, ".###", "1k"},
    {"exact_million_takes_mega", 1e6, ".000", "1.000M"},
    {"negative_micro", -0.0005, ".###", "-500u"},
    {"fixed_decimals_kept", 123.456789, ".000", "123.457"},
    {"mantissa_half_rounds_away", 2.675e-3, ".00", "2.68m"},
    {"many_decimals_of_milli", 1.0 / 3.0, ".##############", "333.333333333333m"},
    {"thirteen_decimals_of_kilo", 1234.5678, ".#############", "1.2345678k"},
    {"pico", 4.7e-12, ".###", "4.7p"},
    {"femto", 3e-15, ".###", "3f"},
    {"giga", 2.5e9, ".###", "2.5G"},
    {"outside_range_is_scientific", 1.5e13, ".###", "1.50E+13"},
    {"outside_range_small_negative", -2e-20, ".###", "-2.00E-20"},
};

TEST(EngStr, MantissaWithPatternThenPrefix) {
    for (const auto& c : kEngStrCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(EngStr(c.value, QString::fromLatin1(c.pattern)), QString::fromLatin1(c.expected));
    }
}

// ---- EngVal -------------------------------------------------------------------

struct ValCase {
    const char* name;
    // UTF-16, because one row holds a full-width letter that Latin-1 cannot express. The text is
    // read up to its terminating null.
    const char16_t* text;
    double expected;
};

// Blanks, tabs and line feeds are skipped even between digits, and the number ends at the first
// character that does not fit. The prefix is the last character that is not blank, and case
// matters: "3k  " is 3000, while "3K" and "10ms" stay unscaled. Hexadecimal digits can be scaled
// as well: &H10k is 16 * 1000 = 16000. Results too large for a double stop at DBL_MAX with their
// sign.
const ValCase kEngValCases[] = {
    {"milli", u"12.5m", 0.0125},
    {"kilo", u"3k", 3000},
    {"blank_before_prefix", u"2 M", 2e6},
    {"exponent_then_prefix", u"1.5e3k", 1.5e6},
    {"plain", u"100", 100},
    {"capital_k_is_no_prefix", u"3K", 3},
    {"unit_after_prefix_hides_it", u"10ms", 10},
    {"empty", u"", 0},
    {"no_number", u"abc", 0},
    {"trailing_blanks", u"5   ", 5},
    {"prefix_then_trailing_blanks", u"3k  ", 3000},
    {"micro", u"47u", 47e-6},
    {"atto", u"1a", 1e-18},
    {"tera_is_read", u"2T", 2e12},
    {"giga", u"-1.5G", -1.5e9},
    {"prefix_alone", u"m", 0},
    {"blanks_inside_digits", u"1 000", 1000},
    {"tab_and_line_feed_skipped", u"\t1\n2", 12},
    {"leading_point", u"-.5", -0.5},
    {"plus_sign", u"+7", 7},
    {"double_sign_is_no_number", u"--5", 0},
    {"d_exponent", u"1D2", 100},
    {"lower_case_exponent_sign", u"25e-1", 2.5},
    {"exponent_without_digits_ignored", u"1e", 1},
    {"second_point_stops", u"5.5.5", 5.5},
    {"comma_stops", u"1,5", 1},
    {"hexadecimal", u"&H1F", 31},
    {"octal", u"&o17", 15},
    {"hexadecimal_with_prefix", u"&H10k", 16000},
    {"ampersand_alone", u"&", 0},
    {"overflow_saturates", u"1e400", DBL_MAX},
    {"negative_overflow_saturates", u"-1e400", -DBL_MAX},
    {"overflow_by_prefix_saturates", u"1e308T", DBL_MAX},
    {"underflow_is_zero", u"1e-400", 0},
    {"full_width_letter_is_no_prefix", u"3\uff4b", 3},
};

// EXPECT_DOUBLE_EQ accepts a difference of up to four units in the last place; the next test is
// the one that demands the exact double.
TEST(EngVal, ReadsTypedNumbers) {
    for (const auto& c : kEngValCases) {
        SCOPED_TRACE(c.name);
        EXPECT_DOUBLE_EQ(EngVal(QString::fromUtf16(c.text)), c.expected);
    }
}

TEST(EngVal, MilliIsTheNearestDouble) {
    // Scaling by division keeps the typed value exact where it can be.
    EXPECT_EQ(EngVal(u"12.5m"), 0.0125);
    // 500 and 1000000 are both exact doubles, so one division rounds once and lands on the same
    // double as the literal. Multiplying by 1e-6 would bring in the error of that factor, which
    // EXPECT_EQ could expose.
    EXPECT_EQ(EngVal(u"500u"), 0.0005);
}

// This check is stricter than EngVal: the whole text has to be a decimal number with at most one
// prefix. Blanks are accepted at the ends and before the prefix, but not between digits. "1 000",
// "3K" and "&H1F" are therefore refused here although EngVal reads a value from each.
TEST(EngVal, WholeNumberTexts) {
    struct Case {
        const char* name;
        const char16_t* text;
        bool number;
    } cases[] = {
        {"plain", u"100", true},
        {"sign_and_point", u"-0.5", true},
        {"leading_point", u"+.5", true},
        {"trailing_point", u"1234567.", true},
        {"prefix", u"12.5m", true},
        {"blank_before_prefix", u"2 M", true},
        {"exponent", u"1.50E+13", true},
        {"exponent_then_prefix", u"1.5e3k", true},
        {"d_exponent", u"1D2", true},
        {"outer_blanks", u"  3k\t", true},
        {"shown_readout", u"-32767.0", true},
        {"empty", u"", false},
        {"blanks_only", u"   ", false},
        {"no_number", u"abc", false},
        {"prefix_alone", u"m", false},
        {"point_alone", u".", false},
        {"sign_alone", u"-", false},
        {"text_after_the_number", u"0.000000-0.5", false},
        {"second_point", u"1.2.3", false},
        {"capital_k_is_no_prefix", u"3K", false},
        {"unit_after_prefix", u"10ms", false},
        {"two_prefixes", u"1kk", false},
        {"exponent_without_digits", u"1e", false},
        {"blanks_inside_digits", u"1 000", false},
        {"comma", u"1,5", false},
        {"hexadecimal", u"&H1F", false},
        {"full_width_letter", u"3\uff4b", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(isEngNumberText(QStringView(c.text)), c.number);
    }
    // The prefix letters are looked up in a C string: its terminator is none.
    EXPECT_FALSE(isEngNumberText(QStringView(u"5\0", 2)));
}

// An instrument's reply read for its number: the leading number, or nothing
// when the reply does not begin with one.
TEST(LeadingNumber, NothingWhenTheTextDoesNotBeginWithANumber) {
    struct Case {
        const char* name;
        const char16_t* text;
        // An empty optional tells a reply without a number apart from a reply of "0".
        std::optional<double> expected;
    } cases[] = {
        {"whole_reply", u"36", 36},
        {"text_after_the_number", u"36,\"ok\"", 36},
        {"blanks_skipped", u" 1 6", 16},
        {"leading_point", u".5", 0.5},
        {"hexadecimal", u"&H1F", 31},
        {"zero", u"0", 0},
        {"empty", u"", std::nullopt},
        {"blanks_only", u"  ", std::nullopt},
        {"word", u"banana", std::nullopt},
        {"sign_alone", u"-", std::nullopt},
        {"point_alone", u".", std::nullopt},
        {"hexadecimal_without_digits", u"&H", std::nullopt},
        {"ampersand_alone", u"&", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(leadingNumber(QString::fromUtf16(c.text)), c.expected);
        // leadingNumberOf folds the two cases together: "banana" and "0" both give 0.0, so callers
        // that need the difference have to use leadingNumber.
        EXPECT_EQ(leadingNumberOf(QString::fromUtf16(c.text)), c.expected.value_or(0.0));
    }
}

// ---- round trips and robustness -----------------------------------------------

TEST(EngNotation, ReadoutReadsBackWithinItsDigits) {
    const double values[] = {1.234567e-15, 4.2e-9, -0.0625, 1.0, 512.0, -77777.7, 3.3e6, 9.87e10};
    for (double v : values) {
        SCOPED_TRACE(v);
        const double back = EngVal(EngStr_Digits(v, 10));
        // The tolerance is relative because the values span many orders of magnitude. None of them
        // has more than seven significant digits and ten characters hold them all, so nothing is
        // cut: -77777.7 is written as -77.777700k.
        EXPECT_NEAR(back, v, std::fabs(v) * 1e-8);
    }
}

TEST(EngNotation, DecimalCommaLocaleChangesNothing) {
    const char* old = std::setlocale(LC_NUMERIC, nullptr);
    // Calling setlocale with a null locale only asks for the current name. The string it returns
    // may be overwritten by the next setlocale call, so it is copied before the switch.
    const std::string saved = old ? old : "C";
    if (!switchToDecimalComma()) GTEST_SKIP() << "no decimal-comma locale available";
    char probe[16];
    std::snprintf(probe, sizeof probe, "%.1f", 1.5);
    // printf follows LC_NUMERIC, so "1,5" proves that the comma is in force. The result is kept
    // and checked only after the locale is restored.
    const bool commaActive = std::string(probe) == "1,5";

    // These are EXPECT checks, not ASSERT: a fatal failure would leave the test before the locale
    // is put back, and later tests in the process would run with the comma.
    EXPECT_EQ(EngStr_Digits(0.0015, 7), QStringLiteral("1.50000m"));
    EXPECT_EQ(Format_Digits(-0.25, 8), QStringLiteral("-0.25000"));
    EXPECT_EQ(EngStr(2.675e-3, u".00"), QStringLiteral("2.68m"));
    EXPECT_EQ(formatScientific(1.5e13), "1.50E+13");
    EXPECT_DOUBLE_EQ(EngVal(u"1.5k"), 1500.0);
    // The comma ends the number at 1, yet the k at the end still scales it: 1 * 1000, not 1500.
    EXPECT_DOUBLE_EQ(EngVal(u"1,5k"), 1000.0);
    std::setlocale(LC_NUMERIC, saved.c_str());
    EXPECT_TRUE(commaActive) << "the locale switch did not take effect";
}

// Most calls here only have to return; their texts are not compared. The values include both
// limits of the prefix range and the smallest denormal, and the counts include the lowest int16_t,
// whose negative does not fit in that type.
TEST(EngNotation, OddValuesAndCountsNeverFail) {
    const double values[] = {std::nan(""),
                             std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::infinity(),
                             DBL_MAX,
                             -DBL_MAX,
                             DBL_MIN,
                             4.9e-324,
                             -0.0,
                             1e-18,
                             1e12};
    for (double v : values) {
        for (int16_t n :
             {int16_t(-32768), int16_t(-1), int16_t(0), int16_t(1), int16_t(2), int16_t(7), int16_t(300)}) {
            // The template argument is needed because n is an int16_t and 0 an int. A negative
            // count allows no characters at all.
            EXPECT_LE(Format_Digits(v, n).size(), std::max<int>(n, 0));
            (void)EngStr_Digits(v, n);
        }
        (void)EngStr(v, u".####");
        (void)EngStr(v, u"");
        (void)formatWithPattern(v, "");
        (void)formatScientific(v);
    }
    // Negative zero is written without its sign.
    EXPECT_EQ(EngStr(-0.0, u".##"), QStringLiteral("0.00"));
    EXPECT_EQ(EngStr_Digits(-0.0, 7), QStringLiteral("0.000000"));
}

}  // namespace
