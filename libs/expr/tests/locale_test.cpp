// Numbers read the same under a decimal-comma locale.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <string>

#include "DecimalCommaLocale.h"
#include "test_support.h"

namespace {

// Evaluates expressions, a sample fill and a bit pattern while the C library uses a comma as its
// decimal point, so number reading that follows the locale shows up. The fixture keeps the first
// listed locale that exists and really uses a comma, falls back to switchToDecimalComma(), and
// skips the test if both fail.
bool useDecimalCommaLocale() {
    for (const char* name :
         {"de_DE.UTF-8", "de_DE.utf8", "de_DE", "fr_FR.UTF-8", "fr_FR.utf8", "nl_NL.UTF-8"}) {
        if (std::setlocale(LC_ALL, name) && std::string(std::localeconv()->decimal_point) == ",") return true;
    }
    return false;
}

// Switches the process to a decimal-comma locale.
class DecimalCommaNumbers : public ::testing::Test {
protected:
    void SetUp() override {
        if (useDecimalCommaLocale() || switchToDecimalComma()) {
            active_ = true;
            return;
        }
        // A probed locale stays set even when its point was no comma, so return to "C" before
        // skipping.
        std::setlocale(LC_ALL, "C");
        GTEST_SKIP()
            << "no decimal-comma locale is available (for example: localedef -i de_DE -f UTF-8 de_DE.UTF-8)";
    }
    void TearDown() override {
        std::setlocale(LC_ALL, "C");
        // The case "[a=0.5;]a*3" defines a, which would outlive this test.
        ClearConstant();
    }
    bool active_ = false;
};

TEST_F(DecimalCommaNumbers, NumbersKeepTheirPoint) {
    ASSERT_TRUE(active_);
    const struct {
        const char* text;
        double value;
        int16_t end;
    } cases[] = {
        {"2.5", 2.5, 3},          {"1.5e2", 150, 5},
        {".25", 0.25, 3},         {"2,5", 2, 1},  // a comma is no decimal point: parsing stops there
        {"[a=0.5;]a*3", 1.5, 11},
    };
    for (const auto& c : cases) {
        const auto r = evalD(c.text);
        EXPECT_EQ(r.err, 0) << c.text;
        EXPECT_EQ(r.value, c.value) << c.text;
        EXPECT_EQ(r.end, c.end) << c.text;
    }
    Block block(4);
    int16_t end;
    // The values are 0, 1.5, 3 and 4.5; halves round away from zero, giving 0, 2, 3, 5.
    EXPECT_EQ(EvalArray1(0, 4, block.handle(), &end, "x*1.5"), 0);
    EXPECT_EQ(block.values(), std::vector<int16_t>({0, 2, 3, 5}));
    Block words(3);
    // A count drops its fraction: 2.9 fills two words, not three.
    EXPECT_EQ(DigitalPattern("2.9H", 0, words.handle(), 3, &end), 0);
    EXPECT_EQ(words.words(), std::vector<uint16_t>({0xFFFF, 0xFFFF, 0}));
}

}  // namespace
