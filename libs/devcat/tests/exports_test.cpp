// The exports as the program calls them: one load from the program folder
// (the current directory holds no model file), then queries on the image.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "dravik.h"
#include "test_support.h"

namespace {

// One long test drives the exports in sequence, because the loaded catalogue is state shared by
// all the calls in the process. The count must be read before the load, and the first load decides
// what later calls see. The record is handed over as a byte image that the change calls modify in
// turn, and it is unpacked only to look at its members.
TEST(Exports, LoadOnceFromProgramFolderThenQuery) {
    EXPECT_EQ(SysGetDeviceCnt(), 0) << "nothing before the load";
    const auto empty = dravik_test::freshFolder("exports_cwd");
    ASSERT_EQ(::chdir(empty.c_str()), 0);

    ASSERT_EQ(SysInitDeviceInfoFrom(dravik_test::fixtureFolder("catalogue").c_str()), 0);
    EXPECT_EQ(SysGetSysErrorLineNo(), 0);
    // The buffer starts non-empty to show that the call really writes the empty name. The 1 it
    // returns counts the terminating zero.
    char name[512] = "x";
    EXPECT_EQ(SysGetSysErrorFileName(name), 1);
    EXPECT_STREQ(name, "");
    EXPECT_EQ(SysGetDeviceCnt(), 5);
    EXPECT_EQ(SysInitDeviceInfo(), 0) << "a second call loads nothing";
    EXPECT_EQ(SysGetDeviceCnt(), 5);

    char buffer[32];
    EXPECT_EQ(SysGetDeviceName(0, buffer), 0);
    EXPECT_STREQ(buffer, "ALPHA");
    EXPECT_EQ(SysGetDeviceName(3, buffer), 0);
    // With the terminating zero, 31 characters fill the 32-byte buffer exactly.
    EXPECT_EQ(std::strlen(buffer), 31u);
    EXPECT_EQ(SysGetInterfaceInfo(0), 15);
    EXPECT_EQ(SysGetMemorySizeCnt(0), 3);
    EXPECT_EQ(SysGetMemorySizeName(0, 2, buffer), 1);
    EXPECT_STREQ(buffer, "4000");
    EXPECT_EQ(SysGetChannelCnt(0), 2);
    EXPECT_EQ(SysGetChannelName(0, 0, buffer), 1);
    EXPECT_STREQ(buffer, "CH A");
    EXPECT_EQ(SysGetRangeCnt(0, 0), 2);
    EXPECT_EQ(SysGetRangeName(0, 0, 0, buffer), 1);
    EXPECT_STREQ(buffer, "10V");

    // The record crosses as its image: unknown bytes stay as they were.
    uint8_t image[DEVICE_RECORD_IMAGE_SIZE];
    std::memset(image, 0, sizeof image);
    std::memcpy(image, "QM5510          ", 16);
    // This is the low byte of a little-endian 16-bit member, so the value reads back as 3.
    image[350] = 3;  // AmplitudeMode
    ASSERT_EQ(SysGetInitDeviceInfo(0, image), 1);
    DeviceRecord r;
    DeviceRecord_Unpack(&r, image);
    EXPECT_EQ(r.MemorySize, 1000);
    EXPECT_EQ(r.Frequency, 1000.0);
    EXPECT_EQ(r.AmplitudeMode, 3);
    EXPECT_EQ(std::string(r.ModelName, 16), "QM5510          ");

    // The calls from here on work on the same image, so the checks after them see the sum of all
    // the changes.
    EXPECT_EQ(SysChangeInterface(0, 3, image), 1);
    EXPECT_EQ(SysChangeMemorySize(0, 1, image), 1);
    EXPECT_EQ(SysChangeChannel(0, 1, image), 1);
    EXPECT_EQ(SysChangeRange(0, 1, 0, image), 1);
    EXPECT_EQ(SysChangeFrequency(0, 1, 500.0, image), 1);
    // The refused 5000 must leave the image alone: Frequency is still 500 below.
    EXPECT_EQ(SysChangeFrequency(0, 1, 5000.0, image), 0);
    EXPECT_EQ(SysChangeAmplitude(0, 1, 0, 4.5, image), 1);
    EXPECT_EQ(SysChangeOffset(0, 1, 0, -1.5, image), 1);
    EXPECT_EQ(SysChangeCycle(0, 1, 0, 0.01, image), 1);
    DeviceRecord_Unpack(&r, image);
    EXPECT_EQ(r.DeviceAddressMax, 3);
    EXPECT_EQ(r.MemorySize, 2000);
    EXPECT_EQ(r.ChannelIndex, 1);
    EXPECT_EQ(r.Frequency, 500.0);
    EXPECT_EQ(r.Amplitude, 4.5);
    EXPECT_EQ(r.Offset, -1.5);
    EXPECT_EQ(r.Period, 0.01);
    // This puts the model's own values back, so MemorySize returns from 2000 to 1000.
    EXPECT_EQ(SysGetDeviceInfo(0, image), 1);
    DeviceRecord_Unpack(&r, image);
    EXPECT_EQ(r.MemorySize, 1000);

    char warning[512] = "";
    // The third argument picks the language of the warning: 1 gives the English text, 0 the
    // Japanese one.
    EXPECT_EQ(SysCheckFrequency(0, 0, 1, 7e5, warning), 1);
    EXPECT_STREQ(warning, "EN first");
    EXPECT_EQ(SysCheckFrequency(0, 0, 0, 7e5, warning), 1);
    EXPECT_STREQ(warning, "JA first");

    uint8_t script[SYS_SCRIPT_IMAGE_SIZE] = {};
    EXPECT_EQ(SysGetGPIBInfo(0, SYS_SCRIPT_WAVE_TRANSFER, script), 2);
    // The quotation marks belong to the stored script text, which ends with a zero inside the
    // image.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(script) + SYS_SCRIPT_TEXT_OFFSET), "\"0xFFFC\"");
    // A kind that names no script gives -1.
    EXPECT_EQ(SysGetGPIBInfo(0, 4, script), -1);
    EXPECT_EQ(SysFinishDeviceInfo(), 0);

    // Null pointers are refused, not followed.
    EXPECT_EQ(SysGetInitDeviceInfo(0, nullptr), 0);
    EXPECT_EQ(SysChangeFrequency(0, 0, 1.0, nullptr), 0);
    EXPECT_EQ(SysCheckFrequency(0, 0, 1, 7e5, nullptr), 0);
    EXPECT_EQ(SysGetDeviceName(0, nullptr), 0);
    std::filesystem::remove_all(empty);
}

}  // namespace
