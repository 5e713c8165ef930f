// User constants: definition, lookup order, the table's limits and ClearConstant.
#include <gtest/gtest.h>

#include <string>

#include "test_support.h"

namespace {

class UserConstants : public WithoutConstants {
protected:
    static int16_t define(const std::string& name, double value) {
        double v;
        int16_t end;
        return EvalOneD(("[" + name + "=" + std::to_string(value) + ";]0").c_str(), &v, &end);
    }
};

TEST_F(UserConstants, KeptAcrossCallsUntilCleared) {
    ASSERT_EQ(define("amp", 3), 0);
    EXPECT_EQ(evalD("amp*2").value, 6);
    EXPECT_EQ(ClearConstant(), 0);
    EXPECT_EQ(evalD("amp").err, VELLIX_ERR_PRIMARY);
}

TEST_F(UserConstants, LookupOrder) {
    struct Case {
        const char* name;
        const char* text;
        double value;
        int16_t err;
    };
    const Case cases[] = {
        // A user constant wins over a built-in one.
        {"user_pi_wins", "[pi=3;]pi", 3, 0},
        // A function name is found first, so such a constant cannot be used.
        {"function_before_constant", "[sin=4;]sin", 0, VELLIX_ERR_CALL},
        {"function_still_callable", "[sin=4;]sin(0)", 0, 0},
        // Case matters.
        {"case_sensitive", "[Amp=1;]amp", 0, VELLIX_ERR_PRIMARY},
    };
    for (const auto& c : cases) {
        ClearConstant();
        const auto r = evalD(c.text);
        EXPECT_EQ(r.err, c.err) << c.name;
        if (c.err == 0) {
            EXPECT_EQ(r.value, c.value) << c.name;
        }
    }
    ClearConstant();
    EXPECT_EQ(evalD("pi").value, 3.141592653589793) << "the built-in pi is back";
}

TEST_F(UserConstants, NameOf31CharactersIsKeptWhole) {
    const std::string name31(31, 'q');
    ASSERT_EQ(define(name31, 7), 0);
    EXPECT_EQ(evalD(name31).value, 7);
    EXPECT_EQ(evalD(name31.substr(0, 30)).err, VELLIX_ERR_PRIMARY);
    EXPECT_EQ(define(name31 + "q", 1), VELLIX_ERR_PREFIX);
}

TEST_F(UserConstants, TableHolds256AndRefusesThe257th) {
    for (int i = 0; i < 256; ++i) {
        std::string name = "c";
        name += std::to_string(i);
        ASSERT_EQ(define(name, i), 0) << i;
    }
    EXPECT_EQ(define("c256", 1), VELLIX_ERR_PREFIX);
    // Replacing an existing name still works when the table is full.
    EXPECT_EQ(define("c10", 99), 0);
    EXPECT_EQ(evalD("c10").value, 99);
    EXPECT_EQ(evalD("c255").value, 255);
    ClearConstant();
    EXPECT_EQ(define("c256", 1), 0) << "room again after ClearConstant";
}

}  // namespace
