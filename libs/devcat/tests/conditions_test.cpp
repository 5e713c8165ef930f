// Condition texts of resolution rules and frequency warnings.
#include "conditions.h"

#include <gtest/gtest.h>

namespace {

// Each row of kCases pairs a condition text and a value with the answer expected from
// checkCondition, and the single test body runs once for each row. Malformed texts are ordinary
// rows too: they give an answer rather than an error.
struct ConditionCase {
    const char* name;
    const char* condition;
    double v;
    bool holds;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ConditionCase.
void PrintTo(const ConditionCase& c, std::ostream* os) { *os << c.name; }

class Conditions : public ::testing::TestWithParam<ConditionCase> {};

TEST_P(Conditions, Hold) {
    const ConditionCase& c = GetParam();
    EXPECT_EQ(dravik::checkCondition(c.condition, c.v), c.holds) << c.condition << " for " << c.v;
}

// In a two-sided condition both comparisons must hold: 100 < x <= 200 accepts 200 but refuses 201
// and 50. An unknown operator makes the condition false, as with x => 3 for 5.
const ConditionCase kCases[] = {
    {"XFormAtBound", "x >= 1e6", 1e6, true},
    {"XFormBelow", "x >= 1e6", 999999.0, false},
    {"UpperCaseX", "X < 5", 4.0, true},
    {"ValueLeftOfX", "100 < x", 150.0, true},
    {"ValueLeftOfXFails", "100 < x", 100.0, false},
    {"TwoSidedUpperBoundIncluded", "100 < x <= 200", 200.0, true},
    {"TwoSidedAboveUpper", "100 < x <= 200", 201.0, false},
    {"TwoSidedBelowLower", "100 < x <= 200", 50.0, false},
    {"DecadeInside", "1000 <= x < 10000", 5000.0, true},
    {"DecadeOutside", "1000 <= x < 10000", 500.0, false},
    {"ThirdTokenNotExamined", "1 < anything", 2.0, true},
    {"SecondOperatorWithoutNumber", "1 < x <", 2.0, false},
    {"Equal", "x = 2.5", 2.5, true},
    {"NotEqual", "x <> 2.5", 2.5, false},
    {"NotEqualOther", "x <> 2.5", 3.0, true},
    {"Greater", "x > 3", 3.0, false},
    {"LessOrEqual", "x <= 3", 3.0, true},
    {"UnknownOperatorNeverHolds", "x => 3", 5.0, false},
    {"UnknownSecondOperator", "1 < x != 9", 5.0, false},
    {"TooFewTokens", "x <", 1.0, false},
    {"Empty", "", 1.0, false},
    {"TabsAndQuotesDelimit", "\"x\"\t<=\t10", 10.0, true},
    {"NumberWithoutDigitsIsZero", "x > abc", 0.5, true},
    {"NegativeNumbers", "-5 <= x < -1", -3.0, true},
};

// Row names become test names, so they must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(Catalogue, Conditions, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
