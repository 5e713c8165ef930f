// The 352-byte model record image: every member at its offset, little-endian.
#include "device_record.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

namespace {

// The tests turn a DeviceRecord into its byte image and back with DeviceRecord_Pack and
// DeviceRecord_Unpack. sampleRecord() supplies known values, while le() and leDouble() work out
// the expected bytes on their own by shifting, so the byte order of the host does not matter. One
// test checks the layout member by member, one sends random images through both calls, and one
// reads unpacked members.
std::vector<uint8_t> le(uint64_t v, int width) {
    std::vector<uint8_t> out;
    // The lowest byte goes first: 0x0102 with width 2 gives 02, then 01.
    for (int i = 0; i < width; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
    return out;
}

std::vector<uint8_t> leDouble(double d) {
    uint64_t bits;
    // Copying the bit pattern keeps the sign of zero, which a numeric conversion would lose. For
    // 1.5 the bits are 0x3FF8000000000000, so the result is six zero bytes, F8 and 3F.
    std::memcpy(&bits, &d, 8);
    return le(bits, 8);
}

// One expected member: where it starts in the image and the exact bytes it must hold there.
struct Field {
    const char* name;
    size_t offset;
    std::vector<uint8_t> bytes;
};

DeviceRecord sampleRecord() {
    DeviceRecord r;
    std::memset(&r, 0, sizeof r);
    // Sixteen characters fill the member completely, leaving no room for a terminating zero.
    std::memcpy(r.ModelName, "QM5520ABCDEFGHIJ", 16);
    r.DeviceIndex = 0x0102;
    r.DeviceAddress = -2;
    r.DeviceAddressMin = 0x0304;
    r.DeviceAddressMax = 0x0506;
    std::memset(r.MemorySizeOption, 'o', 64);
    std::memset(r.MemoryName, 'n', 32);
    r.MemorySize = 0x07080910;
    r.MaxCode = -3;
    // The two ends of the signed 16-bit range, stored as 00 80 and FF 7F.
    r.DataMin = -32768;
    r.DataMax = 32767;
    r.DataBitMask = 0xA1B2C3D4u;
    r.MemoryNumberVariable = 0x1112;
    r.MemoryNumber = 0x1314;
    r.MemoryNumberMin = 0x1516;
    r.MemoryNumberMax = 0x1718;
    r.MemoryNameEditable = 0x1920;
    r.MemorySizeIndex = 0x2122;
    r.ChannelSelectable = 0x2324;
    r.ChannelIndex = 0x2526;
    double d = 1.0;
    // The pointers follow the order of the image. Period has its maximum before its minimum,
    // unlike the other three groups.
    double* doubles[] = {&r.Frequency, &r.FrequencyMin, &r.FrequencyMax, &r.FrequencyReso,
                         &r.Period,    &r.PeriodMax,    &r.PeriodMin,    &r.PeriodReso,
                         &r.Amplitude, &r.AmplitudeMin, &r.AmplitudeMax, &r.AmplitudeReso,
                         &r.Offset,    &r.OffsetMin,    &r.OffsetMax,    &r.OffsetReso};
    // The step is added before storing, so Frequency gets 1.5 and the sixteenth member,
    // OffsetReso, gets 9.0. The expected table relies on this order.
    for (double* p : doubles) *p = (d += 0.5);
    r.OffsetSwitch = 0x2728;
    r.OffsetOn = 0x2930;
    r.XUnit = 0x3132;
    r.YUnit = 0x3334;
    r.XUserMin = -1.25;
    r.XUserMax = 1e300;
    // Negative zero compares equal to zero and differs only in the sign bit, which must appear as
    // 0x80 in the last byte.
    r.YUserMin = -0.0;
    r.YUserMax = 3.5;
    r.OutputState = 0x3536;
    r.RangeIndex = 0x3738;
    r.XExp = 0x3940;
    std::memcpy(r.XUnitName, "xunit678", 8);
    std::memcpy(r.YUnitName, "yunit678", 8);
    r.CtrlPointValid = 0x4142;
    r.CtrlPointCount = 0x43444546;
    r.MemorySizeRatio = 0x4748;
    r.AmplitudeMode = 0x4950;
    return r;
}

TEST(DeviceRecordImage, EveryMemberAtItsOffsetLittleEndian) {
    const DeviceRecord r = sampleRecord();
    uint8_t image[DEVICE_RECORD_IMAGE_SIZE];
    // The filler makes a byte that packing leaves out show up as 0xEE instead of matching by
    // chance.
    std::memset(image, 0xEE, sizeof image);
    DeviceRecord_Pack(&r, image);

    // Rows must stay in offset order, because the loop below expects each one to start where the
    // one before ended: ModelName takes bytes 0 to 15, so DeviceIndex starts at 16.
    std::vector<Field> fields = {
        {"ModelName", 0, std::vector<uint8_t>(r.ModelName, r.ModelName + 16)},
        {"DeviceIndex", 16, le(0x0102, 2)},
        {"DeviceAddress", 18, {0xFE, 0xFF}},
        {"DeviceAddressMin", 20, le(0x0304, 2)},
        {"DeviceAddressMax", 22, le(0x0506, 2)},
        {"MemorySizeOption", 24, std::vector<uint8_t>(64, 'o')},
        {"MemoryName", 88, std::vector<uint8_t>(32, 'n')},
        {"MemorySize", 120, le(0x07080910, 4)},
        {"MaxCode", 124, {0xFD, 0xFF, 0xFF, 0xFF}},
        {"DataMin", 128, {0x00, 0x80}},
        {"DataMax", 130, {0xFF, 0x7F}},
        {"DataBitMask", 132, {0xD4, 0xC3, 0xB2, 0xA1}},
        {"MemoryNumberVariable", 136, le(0x1112, 2)},
        {"MemoryNumber", 138, le(0x1314, 2)},
        {"MemoryNumberMin", 140, le(0x1516, 2)},
        {"MemoryNumberMax", 142, le(0x1718, 2)},
        {"MemoryNameEditable", 144, le(0x1920, 2)},
        {"MemorySizeIndex", 146, le(0x2122, 2)},
        {"ChannelSelectable", 148, le(0x2324, 2)},
        {"ChannelIndex", 150, le(0x2526, 2)},
        {"Frequency", 152, leDouble(1.5)},
        {"FrequencyMin", 160, leDouble(2.0)},
        {"FrequencyMax", 168, leDouble(2.5)},
        {"FrequencyReso", 176, leDouble(3.0)},
        {"Period", 184, leDouble(3.5)},
        {"PeriodMax", 192, leDouble(4.0)},
        {"PeriodMin", 200, leDouble(4.5)},
        {"PeriodReso", 208, leDouble(5.0)},
        {"Amplitude", 216, leDouble(5.5)},
        {"AmplitudeMin", 224, leDouble(6.0)},
        {"AmplitudeMax", 232, leDouble(6.5)},
        {"AmplitudeReso", 240, leDouble(7.0)},
        {"Offset", 248, leDouble(7.5)},
        {"OffsetMin", 256, leDouble(8.0)},
        {"OffsetMax", 264, leDouble(8.5)},
        {"OffsetReso", 272, leDouble(9.0)},
        {"OffsetSwitch", 280, le(0x2728, 2)},
        {"OffsetOn", 282, le(0x2930, 2)},
        {"XUnit", 284, le(0x3132, 2)},
        {"YUnit", 286, le(0x3334, 2)},
        {"XUserMin", 288, leDouble(-1.25)},
        {"XUserMax", 296, leDouble(1e300)},
        {"YUserMin", 304, {0, 0, 0, 0, 0, 0, 0, 0x80}},
        {"YUserMax", 312, leDouble(3.5)},
        {"OutputState", 320, le(0x3536, 2)},
        {"RangeIndex", 322, le(0x3738, 2)},
        {"XExp", 324, le(0x3940, 2)},
        {"XUnitName", 326, std::vector<uint8_t>({'x', 'u', 'n', 'i', 't', '6', '7', '8'})},
        {"YUnitName", 334, std::vector<uint8_t>({'y', 'u', 'n', 'i', 't', '6', '7', '8'})},
        {"CtrlPointValid", 342, le(0x4142, 2)},
        {"CtrlPointCount", 344, le(0x43444546, 4)},
        {"MemorySizeRatio", 348, le(0x4748, 2)},
        {"AmplitudeMode", 350, le(0x4950, 2)},
    };
    size_t covered = 0;
    for (const Field& f : fields) {
        SCOPED_TRACE(f.name);
        // This must stop the test before the next check, which would otherwise read past the end
        // of the image.
        ASSERT_LE(f.offset + f.bytes.size(), sizeof image);
        EXPECT_EQ(std::vector<uint8_t>(image + f.offset, image + f.offset + f.bytes.size()), f.bytes);
        EXPECT_EQ(f.offset, covered) << "members follow each other without gaps";
        covered = f.offset + f.bytes.size();
    }
    // With no gaps between the rows, ending at the image size proves that the table accounts for
    // every byte.
    EXPECT_EQ(covered, size_t{DEVICE_RECORD_IMAGE_SIZE});
    EXPECT_EQ(fields.size(), 53u);
}

// Operations unpack, change some members and pack again: every byte the
// caller passed must survive that unchanged, text without terminators and odd
// double bit patterns included.
TEST(DeviceRecordImage, UnpackThenPackKeepsEveryByte) {
    // The fixed seed gives the same images on every run, so a failure can be repeated.
    std::mt19937 gen(12345);
    for (int round = 0; round < 50; ++round) {
        uint8_t image[DEVICE_RECORD_IMAGE_SIZE];
        for (uint8_t& b : image) b = static_cast<uint8_t>(gen());
        if (round == 0) std::memset(image + 152, 0xFF, 8);  // a NaN with a payload
        DeviceRecord r;
        DeviceRecord_Unpack(&r, image);
        uint8_t again[DEVICE_RECORD_IMAGE_SIZE];
        DeviceRecord_Pack(&r, again);
        // Raw bytes are compared because a NaN is not even equal to itself.
        ASSERT_EQ(0, std::memcmp(image, again, sizeof image)) << "round " << round;
    }
}

TEST(DeviceRecordImage, UnpackReadsMembersBack) {
    const DeviceRecord r = sampleRecord();
    uint8_t image[DEVICE_RECORD_IMAGE_SIZE];
    DeviceRecord_Pack(&r, image);
    DeviceRecord back;
    DeviceRecord_Unpack(&back, image);
    // The bytes FE FF must come back as -2, not as 65534.
    EXPECT_EQ(back.DeviceAddress, -2);
    EXPECT_EQ(back.MaxCode, -3);
    EXPECT_EQ(back.DataBitMask, 0xA1B2C3D4u);
    EXPECT_EQ(back.CtrlPointCount, 0x43444546);
    EXPECT_DOUBLE_EQ(back.XUserMax, 1e300);
    // The name has no terminator, so a string comparison would run on into the next member.
    EXPECT_EQ(0, std::memcmp(back.ModelName, "QM5520ABCDEFGHIJ", 16));
}

}  // namespace
