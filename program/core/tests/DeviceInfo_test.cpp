/*
 * Pins the byte image of a model record and the encoding of its text fields. A known record is
 * packed with DeviceInfo_ToImage and compared field by field with a table of offsets and bytes,
 * then read back with DeviceInfo_FromImage and packed again. The text tests go through
 * setDeviceText and the two readers, deviceText and deviceTextTrimmed, and look at the raw bytes
 * in between.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

#include "KnownRecord.h"
#include "NumbersTestPrint.h"
#include "core/DeviceInfo.h"

namespace {

using namespace numbers_test;

TEST(DeviceInfoImage, PacksEveryMemberAtItsOffset) {
    const DeviceRecord r = knownRecord();
    // Each row is a member, its byte offset and its expected bytes. The rows follow each other
    // without a gap: CtrlPointValid at 342 takes two bytes, so CtrlPointCount starts at 344. Some
    // values are spelled as raw bytes to pin the low byte first order without the helper: 0F 27 00
    // 00 is 0x270F = 9999, and the Amplitude bytes are the double 2.5.
    const Field fields[] = {
        {"ModelName", 0, text("QM5520", 16)},
        {"DeviceIndex", 16, le<int16_t>(1)},
        {"DeviceAddress", 18, le<int16_t>(2)},
        {"DeviceAddressMin", 20, le<int16_t>(-3)},
        {"DeviceAddressMax", 22, le<int16_t>(30)},
        {"MemorySizeOption", 24, text("WMEM 16384", 64)},
        {"MemoryName", 88, text("USER1", 32)},
        {"MemorySize", 120, le<int32_t>(16384)},
        {"MaxCode", 124, le<int32_t>(65535)},
        {"DataMin", 128, le<int16_t>(-32768)},
        {"DataMax", 130, le<int16_t>(32767)},
        {"DataBitMask", 132, {0x01, 0x00, 0xFC, 0xFF}},
        {"MemoryNumberVariable", 136, le<int16_t>(1)},
        {"MemoryNumber", 138, le<int16_t>(4)},
        {"MemoryNumberMin", 140, le<int16_t>(1)},
        {"MemoryNumberMax", 142, le<int16_t>(8)},
        {"MemoryNameEditable", 144, le<int16_t>(1)},
        {"MemorySizeIndex", 146, le<int16_t>(2)},
        {"ChannelSelectable", 148, le<int16_t>(1)},
        {"ChannelIndex", 150, le<int16_t>(1)},
        {"Frequency", 152, le<double>(1000.5)},
        {"FrequencyMin", 160, le<double>(0.001)},
        {"FrequencyMax", 168, le<double>(5e6)},
        {"FrequencyReso", 176, le<double>(1e-3)},
        {"Period", 184, le<double>(1 / 1000.5)},
        {"PeriodMax", 192, le<double>(1000)},
        {"PeriodMin", 200, le<double>(2e-7)},
        {"PeriodReso", 208, le<double>(1000.25)},
        {"Amplitude", 216, {0, 0, 0, 0, 0, 0, 0x04, 0x40}},
        {"AmplitudeMin", 224, le<double>(0.01)},
        {"AmplitudeMax", 232, le<double>(20)},
        {"AmplitudeReso", 240, le<double>(0.001)},
        {"Offset", 248, le<double>(-1.25)},
        {"OffsetMin", 256, le<double>(-10)},
        {"OffsetMax", 264, le<double>(10)},
        {"OffsetReso", 272, le<double>(0.0005)},
        {"OffsetSwitch", 280, le<int16_t>(1)},
        {"OffsetOn", 282, le<int16_t>(1)},
        {"XUnit", 284, le<int16_t>(2)},
        {"YUnit", 286, le<int16_t>(1)},
        {"XUserMin", 288, le<double>(-5.5)},
        {"XUserMax", 296, le<double>(55.5)},
        {"YUserMin", 304, le<double>(-1e3)},
        {"YUserMax", 312, le<double>(3e3)},
        {"OutputState", 320, le<int16_t>(1)},
        {"RangeIndex", 322, le<int16_t>(3)},
        {"XExp", 324, le<int16_t>(1)},
        {"XUnitName", 326, text("deg", 8)},
        {"YUnitName", 334, text("kPa", 8)},
        {"CtrlPointValid", 342, le<int16_t>(1)},
        {"CtrlPointCount", 344, {0x0F, 0x27, 0x00, 0x00}},
        {"MemorySizeRatio", 348, le<int16_t>(4)},
        {"AmplitudeMode", 350, le<int16_t>(5)},
    };
    std::array<uint8_t, kDeviceImageBytes> image;
    image.fill(0xEE);
    DeviceInfo_ToImage(r, image.data());

    expectImageFields(image.data(), image.size(), fields);

    DeviceRecord back;
    DeviceInfo_Clear(back);
    ASSERT_TRUE(DeviceInfo_FromImage(back, image.data(), image.size()));
    // Starts from zeros while the first image started from 0xEE, so the two can only be equal if
    // packing writes every byte; a skipped one would differ here.
    std::array<uint8_t, kDeviceImageBytes> again{};
    DeviceInfo_ToImage(back, again.data());
    EXPECT_EQ(again, image);
    EXPECT_EQ(back.Frequency, 1000.5);
    EXPECT_EQ(back.CtrlPointCount, 9999);
    EXPECT_EQ(deviceTextTrimmed(back.YUnitName), QStringLiteral("kPa"));
}

// One byte too few and a null pointer with the full length are both refused. The image is all
// zeros, so even a partly applied one would show as a MemorySize other than 16384.
TEST(DeviceInfoImage, ShortImageIsRefused) {
    DeviceRecord r = knownRecord();
    std::array<uint8_t, kDeviceImageBytes> image{};
    EXPECT_FALSE(DeviceInfo_FromImage(r, image.data(), kDeviceImageBytes - 1));
    EXPECT_FALSE(DeviceInfo_FromImage(r, nullptr, kDeviceImageBytes));
    EXPECT_EQ(r.MemorySize, 16384);
}

TEST(DeviceInfoText, WrittenAsCp932ReadBackAsText) {
    DeviceRecord r;
    DeviceInfo_Clear(r);
    // A cleared field holds eight NUL characters, which deviceText keeps and deviceTextTrimmed
    // drops.
    EXPECT_EQ(deviceText(r.XUnitName), QString(8, QChar(0)));
    EXPECT_EQ(deviceTextTrimmed(r.XUnitName), QString());

    setDeviceText(r.MemoryName, u"波形ﾒﾓﾘ1");
    // The two kanji take two bytes each, the three half-width kana and the digit one each: eight
    // bytes, and the ninth is the blank that pads the field.
    EXPECT_EQ(QByteArray(r.MemoryName, 9), QByteArray("\x94\x67\x8C\x60\xD2\xD3\xD8\x31 ", 9));
    EXPECT_EQ(deviceTextTrimmed(r.MemoryName), QStringLiteral("波形ﾒﾓﾘ1"));

    // Cut before a two-byte character that does not fit, never through it.
    setDeviceText(r.XUnitName, u"ABCDEFG波");
    // Seven letters leave one byte of the eight, too little for the two-byte character, so a blank
    // fills it.
    EXPECT_EQ(QByteArray(r.XUnitName, 8), QByteArray("ABCDEFG "));

    // A field written as UTF-8 by another program reads as UTF-8.
    std::memcpy(r.YUnitName, "\xE2\x84\x83  \0\0\0", 8);
    // The three bytes of the sign are followed by two blanks and three NULs; trimming removes both
    // kinds of padding.
    EXPECT_EQ(deviceTextTrimmed(r.YUnitName), QStringLiteral("℃"));
}

}  // namespace
