/*
 * Checks DynLib against a real probe library and against names that cannot be loaded, expecting a
 * null result and an error text for each failure.
 */
#include "dynlib.h"

#include <gtest/gtest.h>

namespace {

TEST(DynLib, LoadsAndFindsFunctions) {
    std::string error;
    auto lib = DynLib::open(PROBE_LIBRARY, &error);
    ASSERT_TRUE(lib) << error;
    auto answer = lib->function<int (*)()>("probe_answer");
    ASSERT_NE(answer, nullptr);
    // The probe returns 42, so this shows that the looked-up address is callable through the cast
    // type.
    EXPECT_EQ(answer(), 42);
    EXPECT_EQ(lib->symbol("no_such_function", &error), nullptr);
    EXPECT_NE(error.find("no_such_function"), std::string::npos) << error;
}

TEST(DynLib, MissingLibraryGivesTheLoaderText) {
    struct Case {
        const char* name;
        const char* path;
    } cases[] = {{"AbsentFile", "libondrel-no-such-driver.so.9"},
                 {"AbsentPath", "/nonexistent/folder/libx.so"},
                 {"NotALibrary", "/etc/hostname"},
                 {"EmptyName", ""}};
    // The empty name is refused by open() itself; the other three get as far as dlopen.
    for (const Case& c : cases) {
        std::string error;
        EXPECT_EQ(DynLib::open(c.path, &error), nullptr) << c.name;
        EXPECT_FALSE(error.empty()) << c.name;
    }
}

}  // namespace
