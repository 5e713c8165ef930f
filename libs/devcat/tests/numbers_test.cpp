// Number readers: their rules, and that no locale changes them.
#include "numbers.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "conditions.h"
#include "test_support.h"

namespace {

struct RealCase {
    const char* text;
    double value;
};

// The reader takes the longest prefix that forms a number. An exponent without digits is left out,
// so "1e+" gives 1, and a comma ends the number. Too large a value stops at DBL_MAX, too small a
// one becomes 0.
TEST(Numbers, RealPrefixes) {
    const RealCase cases[] = {
        {"1.5", 1.5},
        {"-2.25e3", -2250.0},
        {"+7", 7.0},
        {".5", 0.5},
        {"5.", 5.0},
        {"1e", 1.0},
        {"1e+", 1.0},
        {"2E-2x", 0.02},
        {"abc", 0.0},
        {"", 0.0},
        {"  3.5", 3.5},
        {"1,5", 1.0},
        {"-", 0.0},
        {"1e999", DBL_MAX},
        {"-1e999", -DBL_MAX},
        {"1e-999", 0.0},
        {"0.0000000000000000000001e-400", 0.0},
        {"12345678901234567890", 12345678901234567890.0},
    };
    // The comparison is exact on purpose: parseReal must yield the same double as the literal in
    // the table.
    for (const RealCase& c : cases) EXPECT_EQ(dravik::parseReal(c.text), c.value) << '"' << c.text << '"';
}

TEST(Numbers, RealNeverInfinite) {
    for (const char* t : {"inf", "nan", "infinity", "1e400"}) {
        const double v = dravik::parseReal(t);
        // v == v is false for NaN alone, and the two bounds exclude both infinities.
        EXPECT_TRUE(v == v && v <= DBL_MAX && v >= -DBL_MAX) << t;
    }
}

struct IntCase {
    const char* text;
    int32_t value;
};

// Values outside 32 bits stop at the nearest limit. The lower limit is written as -2147483647 - 1
// because 2147483648 does not fit an int before the minus applies.
TEST(Numbers, DecimalPrefixes) {
    const IntCase cases[] = {{"42", 42},
                             {"-7x", -7},
                             {"+3", 3},
                             {"", 0},
                             {"x1", 0},
                             {"2147483647", 2147483647},
                             {"2147483648", 2147483647},
                             {"-2147483648", -2147483647 - 1},
                             {"-99999999999999999999", -2147483647 - 1},
                             {" 12", 12},
                             {"1.9", 1}};
    for (const IntCase& c : cases) EXPECT_EQ(dravik::parseDecimal(c.text), c.value) << '"' << c.text << '"';
}

TEST(Numbers, NamesOrderWithoutCase) {
    // Compared by byte, 'B' would sort before 'a'; ignoring case reverses that.
    EXPECT_TRUE(dravik::lessNoCase("a.SYS", "B.sys"));
    EXPECT_TRUE(dravik::lessNoCase("QM5510.SYS", "qm5520.sys"));
    EXPECT_FALSE(dravik::lessNoCase("b.sys", "A.SYS"));
    // When one name is the start of the other, the shorter sorts first.
    EXPECT_TRUE(dravik::lessNoCase("ab", "ABC"));
}

// Model files always use a decimal point. A process running under a locale
// whose decimal separator is a comma (the program adopts the user's locale)
// must read them the same way.
class CommaLocale : public ::testing::Test {
protected:
    // Returns false if the locale is missing or uses another separator. In the latter case the
    // process locale has already changed, so the caller must restore it.
    static bool useCommaLocale(const char* name) {
        return std::setlocale(LC_ALL, name) && std::localeconv()->decimal_point[0] == ',';
    }
    void SetUp() override {
        // Copied into a string because later setlocale calls may overwrite the returned buffer.
        previous_ = std::setlocale(LC_ALL, nullptr);
        for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8", "nl_NL.UTF-8",
                                 "ru_RU.UTF-8", "es_ES.UTF-8", "it_IT.UTF-8"}) {
            if (useCommaLocale(name)) return;
        }
        // None installed: build one in a private folder from the system's
        // locale sources, when it has them.
        folder_ = dravik_test::freshFolder("locales");
        const std::string command =
            "localedef -i de_DE -f UTF-8 '" + (folder_ / "de_DE.UTF-8").string() + "' >/dev/null 2>&1";
        // The exit status decides nothing; whether the locale can be loaded is tested below.
        [[maybe_unused]] int status = std::system(command.c_str());  // warnings give a nonzero status
        ::setenv("LOCPATH", folder_.c_str(), 1);
        if (useCommaLocale("de_DE.UTF-8")) return;
        // Undoes a partly successful attempt before the test is skipped.
        std::setlocale(LC_ALL, previous_.c_str());
        GTEST_SKIP() << "no locale with a decimal comma is available";
    }
    void TearDown() override {
        std::setlocale(LC_ALL, previous_.c_str());
        // Set only if a locale was built here. TearDown also runs after a skip, so the variable
        // and the folder are cleaned up then too.
        if (!folder_.empty()) {
            ::unsetenv("LOCPATH");
            std::filesystem::remove_all(folder_);
        }
    }
    std::string previous_;
    std::filesystem::path folder_;
};

TEST_F(CommaLocale, ModelNumbersIgnoreTheLocale) {
    EXPECT_EQ(dravik::parseReal("1.5e3"), 1500.0);
    EXPECT_EQ(dravik::parseReal("0.001"), 0.001);
    // The comma ends the number even where the locale makes it the decimal separator.
    EXPECT_EQ(dravik::parseReal("2,5"), 2.0);
    EXPECT_TRUE(dravik::checkCondition("x < 0.5", 0.25));
    // Repeats the check through the whole reader, not just the number function.
    auto l = dravik_test::readText(
        dravik_test::systemBlock("begin systemparameter\nbegin channel\nbegin frequency\nmin_d = "
                                 "0.125\nmax_d = 1.5e6\nend\nend\nend\n"));
    ASSERT_EQ(l.result, 0);
    EXPECT_EQ(l.catalogue.models.at(0).channels.at(0).frequency.at(0).min, 0.125);
    EXPECT_EQ(l.catalogue.models.at(0).channels.at(0).frequency.at(0).max, 1.5e6);
}

}  // namespace
