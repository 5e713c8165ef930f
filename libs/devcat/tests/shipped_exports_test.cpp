// The program's own start: the working directory holds no model file, so the
// catalogue comes from the program folder, where the build put the shipped
// model files.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "dravik.h"
#include "test_support.h"

namespace {

TEST(ShippedExports, ProgramFolderGivesTheShippedCatalogue) {
    const auto empty = dravik_test::freshFolder("shipped_cwd");
    ASSERT_EQ(::chdir(empty.c_str()), 0);
    ASSERT_EQ(SysInitDeviceInfoFrom(ONDREL_BIN_DIR), 0);
    ASSERT_GE(SysGetDeviceCnt(), 3);
    char name[32];
    SysGetDeviceName(0, name);
    EXPECT_STREQ(name, "QM5510");
    SysGetDeviceName(1, name);
    EXPECT_STREQ(name, "QM5520");

    // The start-up's sequence over the record: defaults, re-apply, interface.
    uint8_t image[DEVICE_RECORD_IMAGE_SIZE] = {};
    ASSERT_EQ(SysGetInitDeviceInfo(1, image), 1);
    ASSERT_EQ(SysGetDeviceInfo(1, image), 1);
    ASSERT_EQ(SysChangeInterface(1, 3, image), 1);
    DeviceRecord r;
    DeviceRecord_Unpack(&r, image);
    EXPECT_EQ(r.DeviceIndex, 1);
    EXPECT_EQ(r.MemorySize, 4096) << "the first of the own models' eight sizes";
    EXPECT_EQ(SysGetMemorySizeCnt(1), 8);
    EXPECT_EQ(r.MaxCode, 65535);
    EXPECT_EQ(r.DataMin, -32768);
    EXPECT_EQ(r.DataMax, 32767);
    EXPECT_EQ(r.ChannelSelectable, 1);
    EXPECT_EQ(r.OutputState, 2);
    EXPECT_EQ(r.DeviceAddress, 0);

    for (int kind = 0; kind < 4; ++kind) {
        uint8_t script[SYS_SCRIPT_IMAGE_SIZE] = {};
        EXPECT_GT(SysGetGPIBInfo(1, kind, script), 0) << kind;
    }
    std::filesystem::remove_all(empty);
}

}  // namespace
