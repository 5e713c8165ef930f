// Filling sample ranges: the compiled fills (EvalArray1, EvalArray2) and the
// interpreted one (EvalArray), their rounding, clamping and agreement.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "test_support.h"

namespace {

using Samples = std::vector<int16_t>;

class SampleFill : public WithoutConstants {};

struct FillCase {
    const char* name;
    const char* text;
    double start;
    double count;
    Samples expected;  // the whole 6-sample block afterwards (filled with 111 before)
};

TEST_F(SampleFill, EvalArray1WritesTheRangeRounded) {
    const FillCase cases[] = {
        {"times_1000", "x*1000", 0, 4, {0, 1000, 2000, 3000, 111, 111}},
        {"fractional_start", "x", 1.5, 2, {111, 111, 2, 3, 111, 111}},
        {"fractional_count", "x", 0, 0.25, {0, 111, 111, 111, 111, 111}},
        {"zero_count", "x", 2, 0, {111, 111, 111, 111, 111, 111}},
        {"negative_count", "x", 2, -3, {111, 111, 111, 111, 111, 111}},
        {"saturates_high", "40000", 0, 2, {32767, 32767, 111, 111, 111, 111}},
        {"saturates_low", "-x*40000", 0, 3, {0, -32768, -32768, 111, 111, 111}},
        {"half_away_from_zero", "x/2", 0, 6, {0, 1, 1, 2, 2, 3}},
        {"negative_half_away_from_zero", "-x/2", 0, 6, {0, -1, -1, -2, -2, -3}},
        {"just_below_half", "x/2 - 1e-9", 0, 4, {0, 0, 1, 1, 111, 111}},
        {"nan_is_minimum", "sqr(-1)", 0, 2, {-32768, -32768, 111, 111, 111, 111}},
        {"nan_from_x", "sqr(1-x)", 0, 3, {1, 0, -32768, 111, 111, 111}},
        {"zero_divisor_computed_from_x", "1/(x-x)", 0, 1, {0, 111, 111, 111, 111, 111}},
        {"runtime_division_by_zero_is_zero", "x/0", 0, 3, {0, 0, 0, 111, 111, 111}},
        {"folded_division_after_question", "x > 0 ? 1/0 : 5", 0, 3, {5, 32767, 32767, 111, 111, 111}},
        {"folded_zero_by_zero_is_nan", "x > 0 ? 0/0 : 5", 0, 2, {5, -32768, 111, 111, 111, 111}},
        {"not", "!x", 0, 3, {1, 0, 0, 111, 111, 111}},
        {"constant_condition", "[a=2;] a ? 7 : 9", 0, 2, {7, 7, 111, 111, 111, 111}},
        {"false_condition", "0 ? 7 : 9", 0, 1, {9, 111, 111, 111, 111, 111}},
        {"piecewise", "x < 3 ? x : -x", 0, 6, {0, 1, 2, -3, -4, -5}},
        {"nested_conditionals", "x < 2 ? 1 : x < 4 ? 2 : 3", 0, 6, {1, 1, 2, 2, 3, 3}},
        {"condition_is_x", "x ? 10 : 20", 0, 3, {20, 10, 10, 111, 111, 111}},
        {"comparisons",
         "(x >= 2) + (x <= 3) * 10 + (x == 4) * 100 + (x != 5) * 1000",
         0,
         6,
         {1010, 1010, 1011, 1011, 1101, 1}},
        {"logic", "(x > 1 && x < 4) + (x < 1 || x > 4) * 10", 0, 6, {10, 0, 1, 1, 0, 10}},
        {"power", "2^x", 0, 6, {1, 2, 4, 8, 16, 32}},
        {"functions", "sign(x-2) + max(x, 4) * 10 + min(x, 1) * 100", 0, 6, {39, 139, 140, 141, 141, 151}},
        {"three_argument_function", "sqw(x, 50, 0) * (x + 1)", 0, 6, {1, 2, 3, 4, -5, -6}},
        {"range_past_block_end_is_cut", "7", 4, 10, {111, 111, 111, 111, 7, 7}},
        {"range_before_block_start_is_cut", "x", -2, 4, {0, 1, 111, 111, 111, 111}},
        {"range_huge_is_cut", "1", 0, 1e300, {1, 1, 1, 1, 1, 1}},
        {"range_nan_is_nothing", "1", std::nan(""), 3, {111, 111, 111, 111, 111, 111}},
    };
    for (const auto& c : cases) {
        Block block(6, 111);
        int16_t end = -1;
        EXPECT_EQ(EvalArray1(c.start, c.count, block.handle(), &end, c.text), 0) << c.name;
        EXPECT_EQ(block.values(), c.expected) << c.name;
        EXPECT_EQ(end, int16_t(std::string(c.text).size())) << c.name;
    }
}

TEST_F(SampleFill, EveryStoredSampleRoundsLikeOneValue) {
    // Samples are stored several at a time; each must round exactly as the
    // single-value rule does, wherever it sits in the block.
    const char* const values[] = {
        "0.49999999999999994",
        "-0.49999999999999994",
        "0.5",
        "-0.5",
        "1.5",
        "-1.5",
        "2.5000000000000004",
        "-2.4999999999999996",
        "32766.5",
        "32766.499999999996",
        "32767.49999",
        "32767.5",
        "-32767.5",
        "-32767.500000000004",
        "-32768.49",
        "-32768.5",
        "-32769",
        "1e300",
        "-1e300",
        "1e999",
        "-1e999",
        "sqr(-1)",
        "-sqr(-1)",
        "0",
        "-0",
        "1e-300",
        "-1e-300",
        "12345.678",
        "-12345.678",
        "100.5",
        "-100.5",
    };
    const int n = int(sizeof values / sizeof values[0]);
    std::string text = "0";
    for (int i = n - 1; i >= 0; --i)
        text = "x == " + std::to_string(i) + " ? " + values[i] + " : (" + text + ")";
    // Sample offset + i gets values[i], so every value meets every position.
    for (int offset : {0, 1, 3, 5, 7}) {
        std::string text = "0";
        for (int i = n - 1; i >= 0; --i)
            text = "x == " + std::to_string(offset + i) + " ? " + values[i] + " : (" + text + ")";
        Block block(size_t(n + offset), 111);
        int16_t end;
        ASSERT_EQ(EvalArray1(0, n + offset, block.handle(), &end, text.c_str()), 0);
        for (int i = 0; i < n; ++i) {
            int16_t expected;
            EvalOne(values[i], &expected, &end);
            EXPECT_EQ(block.at(size_t(offset + i)), expected) << values[i] << " at offset " << offset;
        }
    }
}

TEST_F(SampleFill, CompileErrorsWriteNothing) {
    struct Case {
        const char* name;
        const char* text;
        int16_t err;
        int16_t end;
    };
    const Case cases[] = {
        {"constant_division_by_zero", "1/0", 104, 3},
        {"division_before_question", "1/0 + (x ? 1 : 2)", 104, 4},
        {"no_primary", "x +", 100, 3},
        {"call_without_parenthesis", "sin x", 101, 0},
        {"unclosed_paren", "(x", 102, 2},
        {"too_few_arguments", "min(x)", 103, 5},
        {"missing_colon", "x ? 1", 109, 5},
        {"malformed_prefix", "[a=1]x", -1, 77},
    };
    for (const auto& c : cases) {
        Block block(4, 111);
        int16_t end = 77;
        EXPECT_EQ(EvalArray1(0, 4, block.handle(), &end, c.text), c.err) << c.name;
        EXPECT_EQ(end, c.end) << c.name;
        EXPECT_EQ(block.values(), Samples(4, 111)) << c.name;
    }
}

TEST_F(SampleFill, CodeAreaAndStackLimits) {
    // 1 + 511 * 2 cells between header and end: x, then "+x" 511 times fits 1024 cells...
    std::string fits = "x";
    for (int i = 0; i < 510; ++i) fits += "+x";
    Block block(2, 111);
    int16_t end;
    EXPECT_EQ(EvalArray1(0, 2, block.handle(), &end, fits.c_str()), 0);
    EXPECT_EQ(block.values(), Samples({0, 511}));
    // ...two cells more do not.
    EXPECT_EQ(EvalArray1(0, 2, block.handle(), &end, (fits + "+x").c_str()), VELLIX_ERR_CODE_FULL);
    // Constants fold, so a long constant expression needs one cell.
    std::string folded = "1";
    for (int i = 0; i < 2000; ++i) folded += "+1";
    EXPECT_EQ(EvalArray1(0, 2, block.handle(), &end, folded.c_str()), 0);
    EXPECT_EQ(block.values(), Samples({2001, 2001}));

    // Nesting deeper than the parser allows is refused before anything runs.
    std::string deep = "x";
    for (int i = 0; i < 1100; ++i) deep = "sqw(x,x," + deep + ")";
    Block untouched(2, 111);
    EXPECT_EQ(EvalArray1(0, 2, untouched.handle(), &end, deep.c_str()), VELLIX_ERR_CODE_FULL);
    // Each level leaves nine values waiting on the stack: two arguments of sqw
    // and one left operand per binary level. 50 levels fit the 512 entries...
    auto chain = [](int levels) {
        std::string s = "x";
        for (int i = 0; i < levels; ++i) s = "sqw(x,x,x||x&&x==x<x+x*x^(" + s + "))";
        return s;
    };
    EXPECT_EQ(EvalArray1(0, 2, untouched.handle(), &end, chain(50).c_str()), 0);
    // ...60 levels do not: the run fails at its first sample.
    Block stack(2, 111);
    EXPECT_EQ(EvalArray1(0, 2, stack.handle(), &end, chain(60).c_str()), VELLIX_ERR_STACK);
    EXPECT_EQ(stack.values(), Samples(2, 111)) << "a run error at the first sample writes nothing";
    // The interpreter has no such stack.
    EXPECT_EQ(EvalArray(0, 2, stack.handle(), &end, chain(60).c_str()), 0);
    // With nothing to run, there is no run error.
    EXPECT_EQ(EvalArray1(0, 0, untouched.handle(), &end, chain(60).c_str()), 0);
}

// "x?x:x?x:...:-1" with n conditionals, each in the else branch of the one
// before (three cells of code a level): every level leaves its condition and
// its value waiting on the stack, so n levels need 2n + 1 of its 512 entries.
std::string chainedConditionals(int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += "x?x:";
    return s + "-1";
}

TEST_F(SampleFill, NestingLimitsOnBothSides) {
    struct Case {
        const char* name;
        std::string text;
        int16_t err;
    };
    const auto parens = [](int n) { return std::string(size_t(n), '(') + "x" + std::string(size_t(n), ')'); };
    const Case cases[] = {
        // The evaluation stack decides for conditionals, not the nesting guard.
        {"255_conditionals_run", chainedConditionals(255), 0},
        {"256_conditionals_overflow_the_stack", chainedConditionals(256), VELLIX_ERR_STACK},
        // The guard itself sits where the call stack needs protecting: 1023
        // parentheses around x are one cell of code and run; 1024 are refused.
        {"1023_parentheses_run", parens(1023), 0},
        {"1024_parentheses_are_refused", parens(1024), VELLIX_ERR_CODE_FULL},
    };
    for (const auto& c : cases) {
        Block block(4, 111);
        int16_t end;
        EXPECT_EQ(EvalArray1(0, 4, block.handle(), &end, c.text.c_str()), c.err) << c.name;
        if (c.err == 0)
            EXPECT_EQ(block.values(), c.text[0] == 'x' ? Samples({-1, 1, 2, 3}) : Samples({0, 1, 2, 3}))
                << c.name;
        else
            EXPECT_EQ(block.values(), Samples(4, 111)) << c.name << ": nothing written";
    }
    // The interpreter evaluates as it reads and keeps no stack of its own:
    // the 256 conditionals give their value there.
    Block block(4, 111);
    int16_t end;
    EXPECT_EQ(EvalArray(0, 4, block.handle(), &end, chainedConditionals(256).c_str()), 0);
    EXPECT_EQ(block.values(), Samples({-1, 1, 2, 3}));
}

TEST_F(SampleFill, EvalArray2StepsX) {
    struct Case {
        const char* name;
        const char* text;
        double x0, dx, n;
        Samples expected;
    };
    const Case cases[] = {
        {"half_steps", "x*2", 0, 0.5, 3, {0, 1, 2, 111, 111}},
        {"fractional_x0", "x*10", 1.5, 1, 2, {111, 111, 15, 25, 111}},
        {"fractional_n", "x", 0, 1, 2.5, {0, 1, 2, 111, 111}},
        {"zero_n", "x", 0, 1, 0, {111, 111, 111, 111, 111}},
        {"negative_x0_is_cut", "x", -2, 1, 4, {0, 1, 111, 111, 111}},
        {"past_end_is_cut", "x", 3, 1, 10, {111, 111, 111, 3, 4}},
    };
    for (const auto& c : cases) {
        Block block(5, 111);
        int16_t end = -1;
        EXPECT_EQ(EvalArray2(c.x0, c.dx, c.n, block.handle(), &end, c.text), 0) << c.name;
        EXPECT_EQ(block.values(), c.expected) << c.name;
    }
}

TEST_F(SampleFill, EvalArrayInterpretsPerSample) {
    Block block(6, 111);
    int16_t end = -1;
    EXPECT_EQ(EvalArray(1, 3, block.handle(), &end, "x*x "), 0);
    EXPECT_EQ(block.values(), Samples({111, 1, 4, 9, 111, 111}));
    EXPECT_EQ(end, 4);
    // An error stops at its sample; samples before it stay written.
    EXPECT_EQ(EvalArray(0, 6, block.handle(), &end, "[a=3;] 1/(x-a)"), VELLIX_ERR_DIV_ZERO);
    EXPECT_EQ(block.values(), Samples({0, -1, -1, 9, 111, 111}));
    EXPECT_EQ(end, 14);
    // No sample: the end position is where the expression starts.
    EXPECT_EQ(EvalArray(0, 0, block.handle(), &end, "[a=3;] x"), 0);
    EXPECT_EQ(end, 7);
    EXPECT_EQ(EvalArray(0, 2, block.handle(), &end, "[a=3] x"), VELLIX_ERR_PREFIX);
    // Ranges are cut to the block.
    EXPECT_EQ(EvalArray(4, 100, block.handle(), &end, "-1"), 0);
    EXPECT_EQ(EvalArray(-3, 4, block.handle(), &end, "-2"), 0);
    EXPECT_EQ(block.values(), Samples({-2, -1, -1, 9, -1, -1}));
}

TEST_F(SampleFill, XInTheConstantBlockIsTheFirstSample) {
    Block block(4, 111);
    int16_t end;
    EXPECT_EQ(EvalArray1(2, 2, block.handle(), &end, "[a=x*10;] a + x"), 0);
    EXPECT_EQ(block.values(), Samples({111, 111, 22, 23}));
}

TEST_F(SampleFill, BadHandlesWriteNothingAndDoNotCrash) {
    int16_t end;
    EXPECT_EQ(EvalArray1(0, 10, 0, &end, "x"), 0);
    EXPECT_EQ(EvalArray2(0, 1, 10, 0, &end, "x"), 0);
    EXPECT_EQ(EvalArray(0, 10, 0, &end, "x"), 0);
    EXPECT_EQ(EvalArray1(0, 10, 0, &end, "1/0"), VELLIX_ERR_DIV_ZERO);
    EXPECT_EQ(EvalArray1(0, 10, 0, nullptr, nullptr), VELLIX_ERR_PRIMARY);
}

TEST_F(SampleFill, RandomFunctions) {
    Block a(64), b(64);
    int16_t end;
    // A constant argument folds: one value for the whole range.
    EvalInitRandom(5);
    EXPECT_EQ(EvalArray1(0, 64, a.handle(), &end, "rnd(1)*10000"), 0);
    const auto once = a.values();
    for (int16_t v : once) EXPECT_EQ(v, once[0]);
    // With x in the argument every sample draws anew, in sample order.
    EvalInitRandom(5);
    EXPECT_EQ(EvalArray1(0, 64, a.handle(), &end, "rnd(x)*10000"), 0);
    EvalInitRandom(5);
    EXPECT_EQ(EvalArray(0, 64, b.handle(), &end, "rnd(x)*10000"), 0);
    EXPECT_EQ(a.values(), b.values());
    EXPECT_NE(a.values()[0], a.values()[1]);
    // Two random calls keep their per-sample order of draws.
    EvalInitRandom(9);
    EXPECT_EQ(EvalArray1(0, 64, a.handle(), &end, "rnd(x)*10000 + noise()*1000 + (x > 30 ? rnd(x+1) : 0)"),
              0);
    EvalInitRandom(9);
    EXPECT_EQ(EvalArray(0, 64, b.handle(), &end, "rnd(x)*10000 + noise()*1000 + (x > 30 ? rnd(x+1) : 0)"), 0);
    EXPECT_EQ(a.values(), b.values());
    // A single random call inside a conditional still draws for every sample.
    EvalInitRandom(9);
    EXPECT_EQ(EvalArray1(0, 64, a.handle(), &end, "x > 1000 ? rnd(x)*10000 : x"), 0);
    EvalInitRandom(9);
    EXPECT_EQ(EvalArray(0, 64, b.handle(), &end, "x > 1000 ? rnd(x)*10000 : x"), 0);
    EXPECT_EQ(a.values(), b.values());
    EXPECT_EQ(EvalOneD("rnd(0)", nullptr, &end), 0);
    double after1, after2;
    EvalInitRandom(9);
    EvalArray1(0, 64, a.handle(), &end, "x > 1000 ? rnd(x)*10000 : x");
    EvalOneD("rnd(0)", &after1, &end);
    EvalInitRandom(9);
    EvalArray(0, 64, b.handle(), &end, "x > 1000 ? rnd(x)*10000 : x");
    EvalOneD("rnd(0)", &after2, &end);
    EXPECT_EQ(after1, after2) << "both fills drew the same number of times";
}

// Expressions whose compiled fill must equal the interpreted one bit for bit
// (stored as doubles through EvalOneD with x replaced by the index, and as
// samples through EvalArray).
const char* const kAgreement[] = {
    "x",
    "1e-12*x*x*x - 1e-6*x*x + 0.1*x - 1000",
    "((2e-12*x - 3e-6)*x + 0.1)*x - 20000",
    "20000*sin(2*pi*x/1000)*exp(-x/200000)",
    "x < 300 ? 12000*sin(2*pi*8*x/1000) : -6000 + x/7",
    "[A=12000; f=8;] x < 262144 ? A*sin(2*pi*f*x/524288) : -A/2",
    "3*x/7 - 2*x/3 + x^0.5",
    "x*0.1*0.2*0.3 + 0.1*0.2*0.3*x",
    "(x*0.1)*(x*0.3) + (x*1.7)*(0.3*x)*(x*0.01)",
    "(x*x)*(x*x)/1e6 + x*(x*x)/1e6 - 3.3*x*x*x/1e6 + x*x*0.7*x*x*x*x*1e-17*x*x*x - 3",
    "x - 3.1*x*x + 7 - 0.3*x*x*x*x/1e6 + x*1.1 - (x*x*0.37 + 2) - 0.1*x*1.3*x",
    "0.1*x*x*x*x*x*x*x*x*x*x*1e-20 + 7*x",
    "tri(x/50, 0.3)*30000 + rect(x/40, 0.25)*100",
    "sqw(x/30, 40, 20)*20000 + power(x, 3) - phase(x, 100)*1000",
    "log(x+1)*1000 + log10(x+1)*100 + sqr(x)*10 + atn(x)",
    "tan(x/1000)*500 + cos(x/70)*9000 + ceil(x/3) - floor(x/7) + sign(x-500)",
    "!(x > 500) * 100 + (x == 256) * 7 + (x && 0) + (x || 0)",
    "-(-x) - --x + +x",
    "x/3 - x/(x+1) + 1/(x+2)",
    "min(x, 700) + max(x, 300) / 3",
    "(x > 100 ? (x > 600 ? 1 : x/9) : (x < 50 ? -x : 3)) * 11.5",
};

TEST_F(SampleFill, CompiledAndInterpretedAgreeToTheLastBit) {
    const int n = 1000;
    for (const char* text : kAgreement) {
        Block compiled(n), interpreted(n);
        int16_t end1, end2;
        ASSERT_EQ(EvalArray1(0, n, compiled.handle(), &end1, text), 0) << text;
        ASSERT_EQ(EvalArray(0, n, interpreted.handle(), &end2, text), 0) << text;
        EXPECT_EQ(compiled.values(), interpreted.values()) << text;
        EXPECT_EQ(end1, end2) << text;
    }
}

std::string replaceX(const std::string& text, const std::string& by) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        const bool alone = text[i] == 'x' && (i == 0 || !isalnum((unsigned char)text[i - 1])) &&
                           (i + 1 == text.size() || !isalnum((unsigned char)text[i + 1]));
        out += alone ? by : std::string(1, text[i]);
    }
    return out;
}

TEST_F(SampleFill, CompiledValuesEqualTheInterpreterAsDoubles) {
    // Samples are rounded; "== value" compares the compiled double itself
    // with the interpreter's (printed with 17 digits, which reads back exactly).
    for (const char* text : kAgreement) {
        const std::string expr(text);
        const size_t close = expr.find(']');
        const std::string prefix = close == std::string::npos ? "" : expr.substr(1, close - 1);
        const std::string body = close == std::string::npos ? expr : expr.substr(close + 1);
        for (int x : {0,  1,  2,  3,  5,   7,   11,  13,  17,  19,  23,  29,  31,  37,  41,
                      43, 47, 53, 97, 101, 255, 256, 299, 300, 333, 501, 555, 707, 998, 999}) {
            ClearConstant();
            const auto direct = evalD("[" + prefix + "x0=" + std::to_string(x) + ";]" + replaceX(body, "x0"));
            ASSERT_EQ(direct.err, 0) << text;
            ASSERT_TRUE(std::isfinite(direct.value)) << text;
            char printed[64];
            std::snprintf(printed, sizeof printed, "%.17g", direct.value);
            ClearConstant();
            Block block(1000);
            int16_t end;
            const std::string check = "[" + prefix + "] ((" + body + ") == " + printed + ")";
            ASSERT_EQ(EvalArray1(x, 1, block.handle(), &end, check.c_str()), 0) << check;
            EXPECT_EQ(block.at(size_t(x)), 1) << text << " at x=" << x << ", interpreted " << printed;
        }
    }
}

}  // namespace
