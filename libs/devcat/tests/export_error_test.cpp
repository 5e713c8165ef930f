// The load's error report through the exports: a malformed line in the
// second model file of the current directory.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>

#include "dravik.h"
#include "test_support.h"

namespace {

TEST(ExportErrors, FailedLoadReportsFileAndLineOnce) {
    const auto dir = dravik_test::freshFolder("export_error");
    dravik_test::writeFile(dir / "a_good.sys", "begin system\nsname_s = GOOD\nend\n");
    dravik_test::writeFile(dir / "Broken Model.SYS",
                           "' remark\n\nbegin system\nsname_s = B\nbegin nothing\nend\n");
    ASSERT_EQ(::chdir(dir.c_str()), 0);

    EXPECT_EQ(SysInitDeviceInfo(), SYS_LOAD_SYNTAX_ERROR);
    EXPECT_EQ(SysGetSysErrorLineNo(), 5);
    char name[512];
    std::memset(name, '#', sizeof name);
    EXPECT_EQ(SysGetSysErrorFileName(name), 17);
    EXPECT_STREQ(name, "Broken Model.SYS");
    EXPECT_EQ(SysGetSysErrorFileName(nullptr), 17);
    EXPECT_EQ(SysGetDeviceCnt(), 1) << "the model read before the error stays";

    // After a failed load a further call returns 0 without loading again.
    EXPECT_EQ(SysInitDeviceInfoFrom("/nonexistent"), 0);
    EXPECT_EQ(SysGetDeviceCnt(), 1);
    std::filesystem::remove_all(dir);
}

}  // namespace
