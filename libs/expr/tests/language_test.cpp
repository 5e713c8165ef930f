// The expression language read directly: precedence, numbers, errors, the
// constant block and the stored results of EvalOne, EvalOneL and EvalOneD.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "test_support.h"

namespace {

class Language : public WithoutConstants {};

// end is the zero-based position where reading stopped. Text left over is no error: "3;4" gives 3
// with end 1.
struct ValueCase {
    const char* name;
    const char* text;
    double value;
    int16_t end;
};

TEST_F(Language, PrecedenceAndAssociativity) {
    // Most operator rows are chosen so that another grouping would change the value: 2^3^2 is 64
    // from the left but 512 from the right, -2^2 would be -4 if the power came first, and 1 || 0
    // && 0 would be 0 if || came first. The end positions also show that blanks after a value are
    // consumed, so "1 2" stops at 2, not at 1.
    const ValueCase cases[] = {
        {"mul_before_add", "1+2*3", 7, 5},
        {"parens", "(1+2)*3", 9, 7},
        {"power_left_assoc", "2^3^2", 64, 5},
        {"unary_binds_tighter_than_power", "-2^2", 4, 4},
        {"negative_exponent", "2^-1", 0.5, 4},
        {"sub_left_assoc", "10-4-3", 3, 6},
        {"div_left_assoc", "64/4/2", 8, 6},
        {"relation_before_equality", "1 < 2 == 1", 1, 10},
        {"equality_before_and", "1 == 1 && 0 == 0", 1, 16},
        {"and_before_or", "1 || 0 && 0", 1, 11},
        {"or_of_zero", "0 || 0", 0, 6},
        {"add_before_relation", "1 + 1 > 1", 1, 9},
        {"not_zero", "!0", 1, 2},
        {"not_nonzero", "!5", 0, 2},
        {"double_minus", "--3", 3, 3},
        {"mixed_prefix", "-!0", -1, 3},
        {"plus_prefix", "+-+4", -4, 4},
        {"comparison_le", "2 <= 2", 1, 6},
        {"comparison_ge", "1 >= 2", 0, 6},
        {"comparison_ne", "1 != 2", 1, 6},
        {"conditional_true", "1 ? 2 : 3", 2, 9},
        {"conditional_right_assoc", "0 ? 1 : 0 ? 2 : 3", 3, 17},
        {"conditional_nested_in_true_branch", "1 ? 0 ? 5 : 6 : 7", 6, 17},
        {"conditional_lowest", "1 + 0 ? 4 : 5", 4, 13},
        {"no_short_circuit_value", "0 && 1/2", 0, 8},
        {"nan_is_true", "sqr(-1) ? 1 : 2", 1, 15},
        {"blank_consumed_after_value", "1 2", 1, 2},
        {"stops_at_unknown_char", "3;4", 3, 1},
        {"single_equals_is_no_operator", "3=4", 3, 1},
        {"ampersand_alone_is_no_operator", "3 & 4", 3, 2},
        {"blanks_of_every_kind", "\t1\n+\v2\f*\r3 ", 7, 11},
    };
    for (const auto& c : cases) {
        const auto r = evalD(c.text);
        // EXPECT rather than ASSERT lets the remaining rows run after a failure, and the row's
        // name in the message tells which one broke.
        EXPECT_EQ(r.err, 0) << c.name;
        EXPECT_EQ(r.value, c.value) << c.name;
        EXPECT_EQ(r.end, c.end) << c.name;
    }
}

TEST_F(Language, NumbersHaveExactlyTheirShape) {
    // A number is the longest prefix that forms one, and what follows is left unread. "1e" is
    // therefore 1 with end 1, and "0x10" is 0 with end 1. A hexadecimal number beyond 32 bits
    // still has its digits consumed: $123456789 stops at 10 although its value stays at
    // 4294967295.
    const ValueCase cases[] = {
        {"integer", "2", 2, 1},
        {"fraction", "0.5", 0.5, 3},
        {"leading_dot", ".5", 0.5, 2},
        {"trailing_dot", "5.", 5, 2},
        {"exponent", "1e3", 1000, 3},
        {"exponent_upper_signed", "2E-2", 0.02, 4},
        {"exponent_plus", "1.5e+2", 150, 6},
        {"incomplete_exponent_stops", "1e", 1, 1},
        {"incomplete_signed_exponent_stops", "1e+", 1, 1},
        {"hex", "$10", 16, 3},
        {"hex_lower", "$ffff", 65535, 5},
        {"hex_upper", "$FF", 255, 3},
        {"hex_32_bit", "$FFFFFFFF", 4294967295.0, 9},
        {"hex_saturates", "$123456789", 4294967295.0, 10},
        {"hex_stops_at_non_digit", "$1g", 1, 2},
        {"hex_float_not_read", "0x10", 0, 1},
        {"overflow_is_infinity", "1e999", std::numeric_limits<double>::infinity(), 5},
        {"underflow_is_zero", "1e-999", 0, 6},
        {"rounded_correctly", "0.1", 0.1, 3},
        {"long_mantissa", "3.14159265358979323846264338327950288", 3.141592653589793, 37},
    };
    for (const auto& c : cases) {
        const auto r = evalD(c.text);
        EXPECT_EQ(r.err, 0) << c.name;
        // The comparison is exact on purpose: "0.1" must give the same double as the C++ literal.
        // Infinity equals itself, so the overflow row needs no special case.
        EXPECT_EQ(r.value, c.value) << c.name;
        EXPECT_EQ(r.end, c.end) << c.name;
    }
}

struct ErrorCase {
    const char* name;
    const char* text;
    int16_t err;
    int16_t end;
};

TEST_F(Language, EachErrorCodeWithItsPosition) {
    // The position tells where reading gave up, not always where the construct began. A function
    // without its parenthesis is reported at the start of its name, so "2*cos" gives 2, while a
    // surplus argument is reported at its comma, 7 in "max(1,2,3)". Both branches of a conditional
    // are evaluated, so "0 ? 1/0 : 5" fails with 104, at 8 because the blank before the colon has
    // already been read.
    const ErrorCase cases[] = {
        {"empty_text", "", 100, 0},
        {"lone_dollar", "$", 100, 0},
        {"lone_dot", ".", 100, 0},
        {"operator_without_operand", "1+", 100, 2},
        {"unknown_name", "1 + foo", 100, 4},
        {"inf_is_no_number", "inf", 100, 0},
        {"nan_is_no_number", "nan", 100, 0},
        {"x_undefined_here", "x", 100, 0},
        {"not_equal_written_as_angle_brackets", "1<>2", 100, 2},
        {"function_without_parenthesis", "sin 1", 101, 0},
        {"function_name_alone", "2*cos", 101, 2},
        {"too_many_arguments", "max(1,2,3)", 101, 7},
        {"argument_not_closed", "sin(1", 101, 5},
        {"noise_takes_none", "noise(1)", 101, 6},
        {"paren_not_closed", "(1+2", 102, 4},
        {"paren_closed_by_other", "(1]", 102, 2},
        {"too_few_arguments", "max(1)", 103, 5},
        {"sqw_two_arguments", "sqw(1, 2)", 103, 8},
        // The blanks after the divisor are read before the division is made.
        {"division_by_zero", "1/0", 104, 3},
        {"division_by_negative_zero", "1/-0", 104, 4},
        {"division_by_computed_zero", "4/(2-2) + 1", 104, 8},
        {"division_in_unchosen_branch", "0 ? 1/0 : 5", 104, 8},
        {"division_in_false_branch", "1 ? 5 : 1/0", 104, 11},
        {"error_of_first_branch_wins", "1 ? 1/0 : foo", 104, 8},
        {"question_without_colon", "1 ? 2", 109, 5},
        {"question_then_other", "1 ? 2 ; 3", 109, 6},
    };
    for (const auto& c : cases) {
        const auto r = evalD(c.text);
        EXPECT_EQ(r.err, c.err) << c.name;
        EXPECT_EQ(r.value, c.err) << c.name << ": the error code is stored as the value";
        EXPECT_EQ(r.end, c.end) << c.name;
    }
}

TEST_F(Language, DeepNestingIsRefusedNotCrashed) {
    // Each kind of nesting is tried separately: parentheses here, then function calls, then
    // conditionals. The expected error shows that a depth limit ends the reading. That limit must
    // lie above the 150 parentheses accepted at the end of this test.
    const std::string deep = std::string(100000, '(') + "1" + std::string(100000, ')');
    EXPECT_EQ(evalD(deep).err, VELLIX_ERR_CODE_FULL);
    const std::string args = [] {
        std::string s;
        for (int i = 0; i < 5000; ++i) s += "sin(";
        return s + "1" + std::string(5000, ')');
    }();
    EXPECT_EQ(evalD(args).err, VELLIX_ERR_CODE_FULL);
    const std::string conds = [] {
        std::string s;
        // Each "1?" opens a branch inside the one before. The text ends without an operand, so if
        // the limit were not met first the error would be the one for a missing operand.
        for (int i = 0; i < 5000; ++i) s += "1?";
        return s;
    }();
    EXPECT_EQ(evalD(conds).err, VELLIX_ERR_CODE_FULL);
    // Prefix operators are no nesting: any number of them works.
    EXPECT_EQ(evalD(std::string(100000, '-') + "1").value, 1.0);
    // Moderate nesting is fine.
    const auto r = evalD(std::string(150, '(') + "2" + std::string(150, ')'));
    // The 150 levels guard the other side: a limit lowered too far would refuse ordinary
    // expressions.
    EXPECT_EQ(r.err, 0);
    EXPECT_EQ(r.value, 2.0);
}

TEST_F(Language, ConstantBlock) {
    // Each definition takes effect at once, so later ones can use it: in the first row b is 2*3
    // and the sum is 8. A redefinition reads the old value first, which makes a = 1+4. End
    // positions count from the start of the whole text, block included.
    const ValueCase ok[] = {
        {"two_definitions", "[a=2;b=a*3;]a+b", 8, 15},
        {"blanks_everywhere", "[ a = 2 ; ] a", 2, 13},
        {"blanks_before_block", "  [a=1;]a", 1, 9},
        {"redefinition_replaces", "[a=1;a=a+4;]a", 5, 13},
        {"empty_block", "[]7", 7, 3},
        {"uses_functions", "[v=max(3,4);]v", 4, 14},
        {"name_with_digits_and_underscore", "[a_1=3;]a_1*2", 6, 13},
    };
    for (const auto& c : ok) {
        // Constants outlive a call, so without this a row could pass thanks to a name left by an
        // earlier one.
        ClearConstant();
        const auto r = evalD(c.text);
        EXPECT_EQ(r.err, 0) << c.name;
        EXPECT_EQ(r.value, c.value) << c.name;
        EXPECT_EQ(r.end, c.end) << c.name;
    }
    const char* malformed[] = {
        "[a=2]a",                                   // no ";"
        "[=2;]1",                                   // no name
        "[2a=2;]1",                                 // name must start with a letter
        "[a 2;]1",                                  // no "="
        "[a=1/0;]1",                                // error in the value
        "[a=;]1",                                   // no value
        "[a=2;",                                    // text ends inside the block
        "[a=2; b=3;",                               // likewise after a definition
        "[HL]",                                     // a pattern-looking block
        "[abcdefghijklmnopqrstuvwxyz_abcdef=1;]1",  // 32 characters
    };
    for (const char* text : malformed) {
        // 99 marks the outputs as untouched. This differs from an error in the expression itself,
        // where the code and the position are stored.
        double value = 99;
        int16_t end = 99;
        EXPECT_EQ(EvalOneD(text, &value, &end), VELLIX_ERR_PREFIX) << text;
        EXPECT_EQ(value, 99) << text << ": nothing is stored";
        EXPECT_EQ(end, 99) << text << ": nothing is stored";
    }
}

TEST_F(Language, ConstantsBeforeAFailureStayDefined) {
    double v;
    int16_t end;
    // Definitions are stored as they are read and are not undone when a later one fails. The
    // division error inside the block also surfaces as the prefix error, not as 104.
    EXPECT_EQ(EvalOneD("[kept=5; bad=1/0;]1", &v, &end), VELLIX_ERR_PREFIX);
    EXPECT_EQ(evalD("kept").value, 5);
}

struct RoundCase {
    const char* name;
    const char* text;
    int16_t int16;
    int32_t int32;
};

TEST_F(Language, StoredValuesRoundHalvesAwayFromZeroAndSaturate) {
    // Halves are added away from zero and the sum is cut off: 2.5 becomes 3.0 and gives 3, while
    // 2.4999 becomes 2.9999 and gives 2. The rows near the limits use values that fit one type but
    // not the other, such as 40000, which saturates as 16 bits and is kept as 32. An error code is
    // stored like a result, so 104 from "1/0" can't be told from a computed 104 by the value
    // alone.
    const RoundCase cases[] = {
        {"half_up", "2.5", 3, 3},
        {"half_down", "-2.5", -3, -3},
        {"below_half", "2.4999", 2, 2},
        {"negative_below_half", "-2.4999", -2, -2},
        {"zero", "0", 0, 0},
        {"negative_zero", "-0", 0, 0},
        {"small_negative", "-0.4", 0, 0},
        {"int16_max_edge", "32767.4", 32767, 32767},
        {"int16_saturates", "40000", 32767, 40000},
        {"int16_min_edge", "-32768.4", -32768, -32768},
        {"int16_saturates_low", "-40000", -32768, -40000},
        {"int32_saturates", "3e9", 32767, 2147483647},
        {"int32_saturates_low", "-3e9", -32768, INT32_MIN},
        {"int32_half", "2147483646.5", 32767, 2147483647},
        {"infinity", "1e999", 32767, 2147483647},
        {"negative_infinity", "-1e999", -32768, INT32_MIN},
        {"nan_is_minimum", "sqr(-1)", -32768, INT32_MIN},
        {"error_code_as_value", "1/0", 104, 104},
    };
    for (const auto& c : cases) {
        int16_t r16 = 0, e16 = 0, e32 = 0;
        int32_t r32 = 0;
        EvalOne(c.text, &r16, &e16);
        EvalOneL(c.text, &r32, &e32);
        EXPECT_EQ(r16, c.int16) << c.name;
        EXPECT_EQ(r32, c.int32) << c.name;
        // The end position depends on the text alone, so both entry points must agree on it
        // whatever the result type.
        EXPECT_EQ(e16, e32) << c.name;
    }
}

TEST_F(Language, NullArgumentsAreSafe) {
    // A null text behaves like an empty one, which lacks an operand. The result and end pointers
    // are optional, and the return code is still delivered without them.
    EXPECT_EQ(EvalOneD(nullptr, nullptr, nullptr), VELLIX_ERR_PRIMARY);
    EXPECT_EQ(EvalOne("1+1", nullptr, nullptr), 0);
    EXPECT_EQ(EvalOneL("[a=1;]a", nullptr, nullptr), 0);
}

TEST_F(Language, EndPositionSaturatesForLongTexts) {
    // The text has 40003 characters, more than a 16-bit position can hold; plain truncation would
    // give -25533. The value 2 proves that only the reported position is capped and that reading
    // goes on to the "+1" at the far end.
    const std::string text = "1" + std::string(40000, ' ') + "+1";
    const auto r = evalD(text);
    EXPECT_EQ(r.err, 0);
    EXPECT_EQ(r.value, 2);
    EXPECT_EQ(r.end, 32767);
}

}  // namespace
