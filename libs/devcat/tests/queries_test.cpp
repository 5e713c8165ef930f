// Catalogue queries and limit rules, over the fixture models:
// 0 ALPHA (everything), 1 BARE (no lists), 2 FIXED (fixed size and channel),
// 3 a name of 31 characters, 4 a name of 40.
#include "queries.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>

#include "test_support.h"

using namespace dravik;

namespace {

// The values are positions in the fixture file, so adding or moving a model there means changing
// them here.
constexpr int32_t kAlpha = 0, kBare = 1, kFixed = 2, kName31 = 3, kName40 = 4;

// The tests share one catalogue, loaded once and reachable through a const reference, so no test
// can alter it through c(). What a test changes is its own DeviceRecord, which it passes to the
// functions under test.
class Queries : public ::testing::Test {
protected:
    // Held by pointer so that the file is loaded when the suite starts, not during static
    // initialisation.
    static void SetUpTestSuite() { catalogue_ = new Catalogue(dravik_test::loadFixture("catalogue")); }
    static void TearDownTestSuite() {
        delete catalogue_;
        catalogue_ = nullptr;
    }
    const Catalogue& c() const { return *catalogue_; }

    static DeviceRecord zero() {
        DeviceRecord r;
        // A plain DeviceRecord has indeterminate members. Clearing it gives the tests a known
        // start, and members the library does not write can be checked afterwards.
        std::memset(&r, 0, sizeof r);
        return r;
    }
    // ALPHA with its defaults, as the program takes them at start.
    DeviceRecord alpha() const {
        DeviceRecord r = zero();
        // EXPECT and not ASSERT, because ASSERT needs a function that returns void.
        EXPECT_EQ(initDeviceInfo(c(), kAlpha, r), 1);
        return r;
    }
    static inline Catalogue* catalogue_ = nullptr;
};

// Records compare by their images: the struct may hold padding.
std::string image(const DeviceRecord& r) {
    uint8_t bytes[DEVICE_RECORD_IMAGE_SIZE];
    DeviceRecord_Pack(&r, bytes);
    // The length is passed because the image contains zero bytes.
    return std::string(reinterpret_cast<char*>(bytes), sizeof bytes);
}

// The counts say what may be chosen, not what the file holds. FIXED has two sizes and two channels
// but reports one of each, and a channel hidden that way has no ranges either. Unknown models
// count as empty; 5 is the first index past the list.
TEST_F(Queries, CountsFollowSelectionAndFlags) {
    struct Case {
        const char* name;
        int32_t got;
        int32_t want;
    } cases[] = {
        {"models", static_cast<int32_t>(c().models.size()), 5},
        {"select lists every size", memorySizeCount(c(), kAlpha), 3},
        {"fix reports one of two", memorySizeCount(c(), kFixed), 1},
        {"no list reports none", memorySizeCount(c(), kBare), 0},
        {"selectable channels", channelCount(c(), kAlpha), 2},
        {"fixed channel reports one of two", channelCount(c(), kFixed), 1},
        {"no channels", channelCount(c(), kBare), 0},
        {"ranges of channel 0", rangeCount(c(), kAlpha, 0), 2},
        {"ranges of channel 1", rangeCount(c(), kAlpha, 1), 1},
        {"ranges of a channel not offered", rangeCount(c(), kFixed, 1), 0},
        {"ranges of a model without channels", rangeCount(c(), kBare, 0), 0},
        {"both interfaces", interfaceInfo(c(), kAlpha), 15},
        {"gpib block with initial -1 and no usb block", interfaceInfo(c(), kBare), 0},
        {"unknown model", memorySizeCount(c(), 5), 0},
        {"negative model", channelCount(c(), -1), 0},
    };
    for (const Case& k : cases) EXPECT_EQ(k.got, k.want) << k.name;
}

// Bits 0 to 2 stand for the gpib block and bit 3 for the usb block, in line with the interface
// kinds 0 to 3 that changeInterface accepts. A negative initial value means the interface is not
// there, so -2 counts as absent, while a block without init_i starts at 0 and counts as present.
TEST_F(Queries, InterfaceBitsByBlock) {
    struct Case {
        const char* name;
        const char* body;
        int32_t bits;
    } cases[] = {
        {"gpib only", "begin gpib_address\ninit_i = 0\nend\n", 7},
        {"usb only", "begin usb_id\ninit_i = 3\nend\n", 8},
        {"both", "begin usb_id\nend\nbegin gpib_address\nend\n", 15},
        {"neither", "begin usb_id\ninit_i = -2\nend\n", 0},
    };
    for (const Case& k : cases) {
        auto l = dravik_test::readText(dravik_test::systemBlock(k.body));
        ASSERT_EQ(l.result, 0);
        EXPECT_EQ(interfaceInfo(l.catalogue, 0), k.bits) << k.name;
    }
}

TEST_F(Queries, NamesAreCopiedWithTerminator) {
    struct Case {
        const char* name;
        std::function<int32_t(char*)> get;
        // deviceName answers 0 and the other name queries 1, even on success, so the result can't
        // be read as a common success flag.
        int32_t result;
        std::string text;
    } cases[] = {
        {"model", [&](char* b) { return deviceName(c(), kAlpha, b); }, 0, "ALPHA"},
        {"name of 31", [&](char* b) { return deviceName(c(), kName31, b); }, 0,
         "ABCDEFGHIJKLMNOPQRSTUVWXYZ01234"},
        {"name of 40 cut to 31", [&](char* b) { return deviceName(c(), kName40, b); }, 0,
         "ABCDEFGHIJKLMNOPQRSTUVWXYZ01234"},
        {"memory size", [&](char* b) { return memorySizeName(c(), kAlpha, 1, b); }, 1, "2000"},
        {"channel", [&](char* b) { return channelName(c(), kAlpha, 1, b); }, 1, "CH B"},
        {"range", [&](char* b) { return rangeName(c(), kAlpha, 0, 1, b); }, 1, "1V"},
    };
    for (const Case& k : cases) {
        char buffer[40];
        // The filler makes a write beyond the terminator visible.
        std::memset(buffer, '#', sizeof buffer);
        EXPECT_EQ(k.get(buffer), k.result) << k.name;
        EXPECT_EQ(std::string(buffer), k.text) << k.name;
        // For the longest name, 31 characters and a terminator fill bytes 0 to 31, and byte 32
        // must still be '#'.
        EXPECT_EQ(buffer[k.text.size() + 1], '#') << k.name << ": nothing written past the terminator";
    }
}

// The list queries answer 1 here exactly as they do on success. A caller that must know whether a
// name was copied has to check the index against the count or prepare the buffer beforehand.
TEST_F(Queries, IndexPastAListLeavesBufferUntouched) {
    struct Case {
        const char* name;
        std::function<int32_t(char*)> get;
    } cases[] = {
        {"memory size past list", [&](char* b) { return memorySizeName(c(), kAlpha, 3, b); }},
        {"memory size hidden by fix", [&](char* b) { return memorySizeName(c(), kFixed, 1, b); }},
        {"negative memory size", [&](char* b) { return memorySizeName(c(), kAlpha, -1, b); }},
        {"channel past list", [&](char* b) { return channelName(c(), kAlpha, 2, b); }},
        {"range past list", [&](char* b) { return rangeName(c(), kAlpha, 1, 1, b); }},
        {"range of unknown channel", [&](char* b) { return rangeName(c(), kAlpha, 7, 0, b); }},
        {"model without lists", [&](char* b) { return channelName(c(), kBare, 0, b); }},
    };
    for (const Case& k : cases) {
        char buffer[8] = "keep";
        EXPECT_EQ(k.get(buffer), 1) << k.name;
        EXPECT_STREQ(buffer, "keep") << k.name;
    }
    char buffer[8] = "keep";
    // An unknown model gives the same 0 as a known one, again with nothing written.
    EXPECT_EQ(deviceName(c(), 9, buffer), 0);
    EXPECT_STREQ(buffer, "keep");
}

// The record goes in with some members already set, to separate three groups: those replaced by
// model defaults, those reset, and those that belong to the program and must survive.
TEST_F(Queries, InitTakesTheModelDefaults) {
    DeviceRecord r = zero();
    std::memcpy(r.ModelName, "Kept", 4);
    r.XUnit = 2;
    r.AmplitudeMode = 4;
    r.ChannelIndex = 5;  // not a channel of the model
    r.OffsetOn = 1;
    ASSERT_EQ(initDeviceInfo(c(), kAlpha, r), 1);
    EXPECT_EQ(r.DeviceIndex, 0);
    // No interface is chosen yet, so the address and its limits are -1 until changeInterface fills
    // them.
    EXPECT_EQ(r.DeviceAddress, -1);
    EXPECT_EQ(r.DeviceAddressMin, -1);
    EXPECT_EQ(r.DeviceAddressMax, -1);
    EXPECT_EQ(r.MemorySizeIndex, 0);
    // The record asked for size 0, which is not in the list, so the first entry is taken.
    EXPECT_EQ(r.MemorySize, 1000);
    EXPECT_EQ(r.MaxCode, 4095);
    // The 4096 codes from 0 to 4095 map to a signed range around zero, -2048 to 2047.
    EXPECT_EQ(r.DataMin, -2048);
    EXPECT_EQ(r.DataMax, 2047);
    EXPECT_EQ(r.DataBitMask, 0x0FFFu);
    EXPECT_EQ(r.MemoryNameEditable, 1);
    EXPECT_EQ(r.MemoryNumberVariable, 1);
    EXPECT_EQ(r.MemoryNumberMin, 1);
    EXPECT_EQ(r.MemoryNumberMax, 8);
    EXPECT_EQ(r.MemoryNumber, 1);
    // Nine bytes are compared so that the zero after the eight characters is checked as well.
    EXPECT_EQ(std::string(r.MemorySizeOption, 9), std::string("PRE,SEND\0", 9));
    EXPECT_EQ(r.ChannelSelectable, 1);
    EXPECT_EQ(r.ChannelIndex, 0);
    EXPECT_EQ(r.OutputState, 2);
    EXPECT_EQ(r.FrequencyMin, 1.0);
    EXPECT_EQ(r.FrequencyMax, 1e6);
    EXPECT_EQ(r.FrequencyReso, 0.5) << "the default resolution, not a lookup";
    EXPECT_EQ(r.Frequency, 1000.0);
    EXPECT_EQ(r.Period, 1.0 / 1000);
    // Period limits are the reciprocals of the frequency limits, so they change places: the
    // longest period comes from FrequencyMin, 1 / 1 Hz, and the shortest from FrequencyMax, 1 /
    // 1e6 Hz.
    EXPECT_EQ(r.PeriodMax, 1.0);
    EXPECT_EQ(r.PeriodMin, 1e-6);
    // The period resolution is the reciprocal of the frequency resolution, 1 / 0.5.
    EXPECT_EQ(r.PeriodReso, 2.0);
    EXPECT_EQ(r.RangeIndex, 0);
    EXPECT_EQ(r.XExp, 1);
    EXPECT_EQ(r.OffsetSwitch, 1);
    EXPECT_EQ(r.AmplitudeMin, 0.0);
    EXPECT_EQ(r.AmplitudeMax, 10.0);
    EXPECT_EQ(r.AmplitudeReso, 0.01);
    EXPECT_EQ(r.Amplitude, 1.0);
    EXPECT_EQ(r.OffsetMin, -5.0);
    EXPECT_EQ(r.OffsetMax, 5.0);
    EXPECT_EQ(r.OffsetReso, 0.01);
    EXPECT_EQ(r.Offset, 0.0);
    // It went in as 1: the switch is reset and not carried over.
    EXPECT_EQ(r.OffsetOn, 0);
    EXPECT_EQ(std::string(r.ModelName, 4), "Kept") << "the program's members pass untouched";
    EXPECT_EQ(r.XUnit, 2);
    EXPECT_EQ(r.AmplitudeMode, 4);
}

TEST_F(Queries, InitKeepsAMemorySizeAndChannelTheModelOffers) {
    DeviceRecord r = zero();
    r.MemorySize = 2000;
    r.ChannelIndex = 1;
    ASSERT_EQ(initDeviceInfo(c(), kAlpha, r), 1);
    // The size is looked up by value, and the index is set to match the entry found.
    EXPECT_EQ(r.MemorySizeIndex, 1);
    EXPECT_EQ(r.MemorySize, 2000);
    EXPECT_EQ(r.ChannelIndex, 1);
    // Limits come from the channel kept, not from the first one.
    EXPECT_EQ(r.FrequencyMax, 1000.0);
    // Initialising does not clamp: 5000 stays although the channel's maximum is 1000.
    // changeChannel, by contrast, brings the same value down to 1000.
    EXPECT_EQ(r.Frequency, 5000.0) << "the initial value as the file gives it";
    EXPECT_EQ(r.AmplitudeMax, 5.0);
    EXPECT_EQ(r.Offset, 0.5);
    EXPECT_EQ(r.XExp, 0);
    EXPECT_EQ(r.OffsetSwitch, 0);
}

TEST_F(Queries, InitNeverChoosesASizeTheListDoesNotOffer) {
    DeviceRecord r = zero();
    // The entry exists in the file, but a fixed model offers only the first, so matching must stop
    // at memorySizeCount.
    r.MemorySize = 1024;  // the second entry of a model with a fixed size
    ASSERT_EQ(initDeviceInfo(c(), kFixed, r), 1);
    EXPECT_EQ(r.MemorySizeIndex, 0);
    EXPECT_EQ(r.MemorySize, 512);
    EXPECT_EQ(r.MemoryNumberVariable, 0);
    EXPECT_EQ(r.MaxCode, 0);
    EXPECT_EQ(r.DataMin, 0);
    EXPECT_EQ(r.DataMax, 0);
}

TEST_F(Queries, ApplyKeepsValuesThatFitAndClampsTheRest) {
    DeviceRecord r = alpha();
    // Moves away from the first size, so that the return to index 0 below proves something.
    ASSERT_EQ(changeMemorySize(c(), kAlpha, 2, r), 1);
    r.MemoryNumber = 99;
    r.ChannelIndex = 1;
    r.Frequency = 500;
    r.RangeIndex = 0;
    r.Amplitude = 9;  // above channel 1's 5 V
    r.Offset = -3;    // below -2
    r.OffsetOn = 1;
    r.DeviceAddress = 17;
    ASSERT_EQ(applyDeviceInfo(c(), kAlpha, r), 1);
    EXPECT_EQ(r.MemorySizeIndex, 0) << "a model change goes back to the first memory size";
    EXPECT_EQ(r.MemorySize, 1000);
    // 99 is clamped to the maximum of the first size, 8, and not to that of the size selected
    // before.
    EXPECT_EQ(r.MemoryNumber, 8);
    EXPECT_EQ(r.ChannelIndex, 1);
    EXPECT_EQ(r.Frequency, 500.0);
    // The resolution is looked up for the frequency that was kept, on channel 1.
    EXPECT_EQ(r.FrequencyReso, 1.0);
    EXPECT_EQ(r.Period, 1.0 / 500);
    EXPECT_EQ(r.Amplitude, 5.0);
    EXPECT_EQ(r.Offset, -2.0);
    // The offset value is carried over, but its switch is turned off.
    EXPECT_EQ(r.OffsetOn, 0);
    EXPECT_EQ(r.OffsetSwitch, 0) << "from the channel kept";
    EXPECT_EQ(r.OutputState, 2);
    EXPECT_EQ(r.DeviceAddress, 17) << "addresses belong to the interface change";
}

// A number below the range rises to the minimum, and a channel index the model does not offer
// falls back to 0.
TEST_F(Queries, ApplyRaisesMemoryNumberToTheMinimum) {
    DeviceRecord r = alpha();
    r.MemoryNumber = -4;
    r.ChannelIndex = 3;
    ASSERT_EQ(applyDeviceInfo(c(), kAlpha, r), 1);
    EXPECT_EQ(r.MemoryNumber, 1);
    EXPECT_EQ(r.ChannelIndex, 0);
}

// An address within the block's limits is kept; one outside is replaced by the block's initial
// value and not by the nearest limit, so 31 with limits 1 to 30 becomes 5. Model and kind are read
// by their low 16 bits: 0x10003 acts as kind 3. A refusal leaves the address and both limits as
// they were.
TEST_F(Queries, InterfaceChangeSetsAddressLimits) {
    struct Case {
        const char* name;
        int32_t model, kind;
        int16_t address;
        int32_t result;
        int16_t wantAddress, wantMin, wantMax;
    } cases[] = {
        {"gpib keeps an address within", kAlpha, 0, 12, 1, 12, 1, 30},
        {"gpib replaces one outside", kAlpha, 1, 31, 1, 5, 1, 30},
        {"usb488 uses the gpib block", kAlpha, 2, 0, 1, 5, 1, 30},
        {"usbtmc uses the usb block", kAlpha, 3, 2, 1, 2, 0, 3},
        {"usbtmc replaces -1", kAlpha, 3, -1, 1, 0, 0, 3},
        {"low 16 bits of the kind", kAlpha, 0x10003, 9, 1, 0, 0, 3},
        {"low 16 bits of the model", 0x10000 + kAlpha, 0, 3, 1, 3, 1, 30},
        {"kind 4 refused", kAlpha, 4, 3, 0, 3, 7, 7},
        {"negative kind refused", kAlpha, -1, 3, 0, 3, 7, 7},
        {"missing interface refused", kBare, 0, 3, 0, 3, 7, 7},
        {"unknown model refused", 9, 0, 3, 0, 3, 7, 7},
    };
    for (const Case& k : cases) {
        DeviceRecord r = zero();
        r.DeviceAddress = k.address;
        // 7 is a limit in neither interface block, so a refused call that wrote to the limits
        // would be noticed.
        r.DeviceAddressMin = r.DeviceAddressMax = 7;
        EXPECT_EQ(changeInterface(c(), k.model, k.kind, r), k.result) << k.name;
        EXPECT_EQ(r.DeviceAddress, k.wantAddress) << k.name;
        EXPECT_EQ(r.DeviceAddressMin, k.wantMin) << k.name;
        EXPECT_EQ(r.DeviceAddressMax, k.wantMax) << k.name;
    }
}

// Here the number moves to the nearest limit: with limits 2 to 4, 7 becomes 4 and 1 becomes 2.
// Where both limits are 3, the result is always 3. An index past the list changes nothing, so the
// size stays 1000 and the limits 1 to 8.
TEST_F(Queries, MemorySizeChangeClampsMemoryNumber) {
    struct Case {
        const char* name;
        int32_t index;
        int16_t number;
        int32_t result;
        int32_t size;
        int16_t wantNumber, wantMin, wantMax;
    } cases[] = {
        {"lowered to the maximum", 1, 7, 1, 2000, 4, 2, 4},
        {"raised to the minimum", 1, 1, 1, 2000, 2, 2, 4},
        {"kept within", 1, 3, 1, 2000, 3, 2, 4},
        {"single memory", 2, 8, 1, 4000, 3, 3, 3},
        {"low 16 bits of the index", 0x10001, 3, 1, 2000, 3, 2, 4},
        {"past the list refused", 3, 5, 0, 1000, 5, 1, 8},
        {"negative refused", -1, 5, 0, 1000, 5, 1, 8},
    };
    for (const Case& k : cases) {
        DeviceRecord r = alpha();
        r.MemoryNumber = k.number;
        // A marker the function has no reason to produce, so the last check can tell whether it
        // wrote the member.
        r.MemoryNumberVariable = 7;
        EXPECT_EQ(changeMemorySize(c(), kAlpha, k.index, r), k.result) << k.name;
        EXPECT_EQ(r.MemorySize, k.size) << k.name;
        EXPECT_EQ(r.MemoryNumber, k.wantNumber) << k.name;
        EXPECT_EQ(r.MemoryNumberMin, k.wantMin) << k.name;
        EXPECT_EQ(r.MemoryNumberMax, k.wantMax) << k.name;
        EXPECT_EQ(r.MemoryNumberVariable, 7) << k.name << ": not touched";
    }
}

TEST_F(Queries, MemorySizeOptionFillsItsFieldExactly) {
    DeviceRecord r = alpha();
    ASSERT_EQ(changeMemorySize(c(), kAlpha, 1, r), 1);
    // The option has 64 characters and the field 64 bytes, so there is no terminator and readers
    // must bound the length themselves.
    EXPECT_EQ(std::string(r.MemorySizeOption, 64),
              "0123456789012345678901234567890123456789012345678901234567890123");
    ASSERT_EQ(changeMemorySize(c(), kAlpha, 2, r), 1);
    // Size 2 has no option. The whole field is cleared; otherwise the 64 digits of the previous
    // size would remain.
    EXPECT_EQ(std::string(r.MemorySizeOption, 64), std::string(64, '\0')) << "no option clears the field";
    EXPECT_EQ(r.MemorySizeIndex, 2);
}

// A frequency outside the new limits is not moved to the nearest one. It takes the channel's
// initial value, which is then clamped: 0 becomes 5000 and then 1000, not the minimum of 10. NaN
// fails every ordered comparison, so it must be caught as "not within" to end up there too.
TEST_F(Queries, ChannelChangeBringsFrequencyBack) {
    struct Case {
        const char* name;
        double frequency;
        double want;
        double wantReso;
    } cases[] = {
        // Channel B: 10..1000 Hz with an initial value of 5000 outside them.
        {"zero below the minimum takes the initial value, clamped", 0.0, 1000.0, 1.0},
        {"above the maximum likewise", 2000.0, 1000.0, 1.0},
        {"within is kept", 20.0, 20.0, 1.0},
        {"no number at all", std::numeric_limits<double>::quiet_NaN(), 1000.0, 1.0},
    };
    for (const Case& k : cases) {
        DeviceRecord r = alpha();
        r.Frequency = k.frequency;
        ASSERT_EQ(changeChannel(c(), kAlpha, 1, r), 1) << k.name;
        EXPECT_EQ(r.ChannelIndex, 1) << k.name;
        EXPECT_EQ(r.FrequencyMin, 10.0) << k.name;
        EXPECT_EQ(r.FrequencyMax, 1000.0) << k.name;
        EXPECT_EQ(r.Frequency, k.want) << k.name;
        EXPECT_EQ(r.FrequencyReso, k.wantReso) << k.name;
    }
}

TEST_F(Queries, ChannelChangeAppliesTheChannelAndItsRange) {
    DeviceRecord r = alpha();
    // The index is valid on channel A, so without the reset it would point past channel B's list.
    r.RangeIndex = 1;  // channel B has one range only
    r.Amplitude = 8;
    r.Offset = 0.25;
    ASSERT_EQ(changeChannel(c(), kAlpha, 1, r), 1);
    EXPECT_EQ(r.OffsetSwitch, 0);
    EXPECT_EQ(r.XExp, 0);
    EXPECT_EQ(r.RangeIndex, 0);
    EXPECT_EQ(r.AmplitudeMax, 5.0);
    EXPECT_EQ(r.Amplitude, 5.0);
    EXPECT_EQ(r.Offset, 0.25);
    // The default of 1000 Hz lies exactly on channel B's maximum and is kept.
    EXPECT_EQ(r.Period, 1.0 / 1000);
    EXPECT_EQ(r.PeriodMax, 1.0 / 10);

    const std::string before = image(r);
    EXPECT_EQ(changeChannel(c(), kAlpha, 2, r), 0) << "a channel the model lacks";
    // Comparing the whole image shows that a refusal writes no member, not even the channel index.
    EXPECT_EQ(image(r), before);
    EXPECT_EQ(changeChannel(c(), kFixed, 1, r), 0) << "a channel hidden by the flag";
}

TEST_F(Queries, RangeChangeFallsBackToRangeZero) {
    DeviceRecord r = alpha();
    ASSERT_EQ(changeRange(c(), kAlpha, 0, 1, r), 1);
    EXPECT_EQ(r.RangeIndex, 1);
    EXPECT_EQ(r.AmplitudeMax, 1.0);
    EXPECT_EQ(r.Amplitude, 1.0) << "kept: 1 V fits the 1 V range";
    EXPECT_EQ(r.AmplitudeReso, 0.0001);
    EXPECT_EQ(r.OffsetMin, -0.5);

    r.Amplitude = 0.75;
    r.Offset = 0.5;
    // An index equal to the count is accepted and means range 0, while changeChannel refuses an
    // index equal to its count.
    ASSERT_EQ(changeRange(c(), kAlpha, 0, 2, r), 1) << "range count as index";
    EXPECT_EQ(r.RangeIndex, 0);
    EXPECT_EQ(r.AmplitudeMax, 10.0);
    // The amplitude fits the wider range and is kept, not reset to that range's initial value.
    EXPECT_EQ(r.Amplitude, 0.75);
    // Peak lookup: |0.5| + 0.75 / 2 = 0.875 <= 1.
    EXPECT_EQ(r.AmplitudeReso, 0.001);
    EXPECT_EQ(r.OffsetReso, 0.001);
}

TEST_F(Queries, RangeChangeClampsIntoTheNewLimits) {
    DeviceRecord r = alpha();
    r.Amplitude = 7;
    r.Offset = -4;
    ASSERT_EQ(changeRange(c(), kAlpha, 0, 1, r), 1);
    // Values outside the new range go to the nearest limit: 7 to 1 and -4 to -0.5.
    EXPECT_EQ(r.Amplitude, 1.0);
    EXPECT_EQ(r.Offset, -0.5);
    // These frequencies are not ALPHA's. They show that changeRange recomputes the periods from
    // the record's own members and does not fetch the limits from the model again. Powers of two
    // keep the reciprocals exact.
    r.Frequency = 4;
    r.FrequencyMin = 2;
    r.FrequencyMax = 8;
    r.FrequencyReso = 0.25;
    ASSERT_EQ(changeRange(c(), kAlpha, 0, 0, r), 1);
    EXPECT_EQ(r.Period, 0.25);
    EXPECT_EQ(r.PeriodMax, 0.5);
    EXPECT_EQ(r.PeriodMin, 0.125);
    // 1 / 0.25, the resolution set in the record just above.
    EXPECT_EQ(r.PeriodReso, 4.0);
}

// A typed frequency is refused and not clamped, and a refusal leaves both value and resolution
// alone. On success the resolution is looked up for the new value: 50 gives 0.01, 100 gives 0.1,
// and 20000, which meets no condition, gives the default 0.5.
TEST_F(Queries, FrequencyChangeRefusesOutsideTheLimits) {
    struct Case {
        const char* name;
        double f;
        int32_t result;
        double want;
        double wantReso;
    } cases[] = {
        {"exactly the maximum", 1e6, 1, 1e6, 0.5},
        {"just above the maximum", std::nextafter(1e6, 2e6), 0, 1000.0, 0.25},
        {"below the minimum", 0.5, 0, 1000.0, 0.25},
        {"no number", std::numeric_limits<double>::quiet_NaN(), 0, 1000.0, 0.25},
        {"first condition", 50, 1, 50, 0.01},
        {"second condition", 100, 1, 100, 0.1},
        {"no condition holds", 20000, 1, 20000, 0.5},
    };
    for (const Case& k : cases) {
        DeviceRecord r = alpha();
        // Differs from each resolution the lookup can return here, so an unchanged value proves
        // that nothing was written.
        r.FrequencyReso = 0.25;
        r.Period = 123;
        EXPECT_EQ(changeFrequency(c(), kAlpha, 0, k.f, r), k.result) << k.name;
        EXPECT_EQ(r.Frequency, k.want) << k.name;
        EXPECT_EQ(r.FrequencyReso, k.wantReso) << k.name;
        EXPECT_EQ(r.Period, 123.0) << k.name << ": periods are not touched";
    }
}

// With XExp set, the lookup uses the peak, |offset| + amplitude / 2; without it, the amplitude
// alone. The rows with amplitude 1 tell the two apart: the peak of 2.5 gives 0.002, the plain
// value 0.001. At amplitude 4 both ways give 0.01.
TEST_F(Queries, AmplitudeResolutionFollowsThePeakWhenSwitched) {
    struct Case {
        const char* name;
        int16_t xExp;
        double amplitude;
        double wantReso;  // 0.001 up to 1, 0.002 up to 3, else 0.01
    } cases[] = {
        {"peak 2 + 4/2 = 4", 1, 4.0, 0.01},
        {"plain 4", 0, 4.0, 0.01},
        {"peak 2 + 1/2 = 2.5", 1, 1.0, 0.002},
        {"plain 1", 0, 1.0, 0.001},
    };
    for (const Case& k : cases) {
        DeviceRecord r = alpha();
        // Negative, so that a peak computed without the absolute value would come out as 0 or -1.5
        // and pick a finer resolution.
        r.Offset = -2.0;
        r.XExp = k.xExp;
        ASSERT_EQ(changeAmplitude(c(), kAlpha, 0, 0, k.amplitude, r), 1) << k.name;
        EXPECT_EQ(r.Amplitude, k.amplitude) << k.name;
        EXPECT_EQ(r.AmplitudeReso, k.wantReso) << k.name;
    }
}

TEST_F(Queries, AmplitudeAndOffsetRefusals) {
    DeviceRecord r = alpha();
    // One image taken before several refused calls is enough, since none of them may write to the
    // record.
    const std::string before = image(r);
    EXPECT_EQ(changeAmplitude(c(), kAlpha, 0, 0, 10.5, r), 0);
    EXPECT_EQ(changeAmplitude(c(), kAlpha, 0, 0, -0.1, r), 0);
    // A range index past the list is refused here, unlike in changeRange, which falls back to
    // range 0.
    EXPECT_EQ(changeAmplitude(c(), kAlpha, 0, 5, 1.0, r), 0) << "a range the channel lacks";
    EXPECT_EQ(changeOffset(c(), kAlpha, 0, 0, 5.5, r), 0);
    EXPECT_EQ(changeOffset(c(), kAlpha, 0, 0, std::numeric_limits<double>::quiet_NaN(), r), 0);
    EXPECT_EQ(changeOffset(c(), kAlpha, 3, 0, 1.0, r), 0) << "a channel the model lacks";
    EXPECT_EQ(image(r), before);
    ASSERT_EQ(changeAmplitude(c(), kAlpha, 0, 0, 10.0, r), 1) << "the maximum itself";
}

TEST_F(Queries, OffsetResolutionFollowsThePeakWhenSwitched) {
    DeviceRecord r = alpha();
    r.Amplitude = 1.0;
    r.XExp = 1;
    // The peak is exactly 1, so the limit itself still belongs to the finer step.
    ASSERT_EQ(changeOffset(c(), kAlpha, 0, 0, -0.5, r), 1);  // 0.5 + 0.5 = 1
    EXPECT_EQ(r.OffsetReso, 0.001);
    ASSERT_EQ(changeOffset(c(), kAlpha, 0, 0, 0.75, r), 1);  // 1.25
    // At 1.25 the offset goes straight to 0.01; the amplitude's 0.002 step is not part of the
    // offset's conditions.
    EXPECT_EQ(r.OffsetReso, 0.01);
    r.XExp = 0;
    ASSERT_EQ(changeOffset(c(), kAlpha, 0, 0, 0.75, r), 1);
    // The same offset without the switch is looked up as 0.75, which is below 1.
    EXPECT_EQ(r.OffsetReso, 0.001);
    EXPECT_EQ(r.Offset, 0.75);
}

TEST_F(Queries, CycleChangeUsesThePeriodLimits) {
    DeviceRecord r = alpha();  // periods 1e-6 .. 1 s
    // 2 s is longer than PeriodMax, so the call is refused.
    EXPECT_EQ(changeCycle(c(), kAlpha, 0, 0, 2.0, r), 0);
    ASSERT_EQ(changeCycle(c(), kAlpha, 0, 0, 0.02, r), 1);  // 50 Hz: 0.01 Hz resolution
    EXPECT_EQ(r.Period, 0.02);
    // The period is turned into a frequency for the lookup, and the resolution found is inverted
    // again: 1 / 0.01 = 100.
    EXPECT_EQ(r.PeriodReso, 100.0);
    EXPECT_EQ(r.Frequency, 1000.0) << "the frequency is not touched";
}

// Warnings are tried in file order and the first match is copied, so 9.5e5, which satisfies a
// later one too, still gives the first text. The result says whether a warning was copied, and
// without one the buffer keeps its contents.
TEST_F(Queries, FrequencyWarningsInBothLanguages) {
    struct Case {
        const char* name;
        int32_t english;
        double f;
        int32_t result;
        const char* text;
    } cases[] = {
        {"english first match", 1, 6e5, 1, "EN first"},
        {"japanese first even when a later one matches", 0, 9.5e5, 1, "JA first"},
        {"english flag any nonzero", -3, 9.5e5, 1, "EN first"},
        {"none applies", 1, 1000, 0, "keep"},
    };
    for (const Case& k : cases) {
        char buffer[512] = "keep";
        EXPECT_EQ(checkFrequency(c(), kAlpha, 0, k.english, k.f, buffer), k.result) << k.name;
        EXPECT_STREQ(buffer, k.text) << k.name;
    }
    char buffer[16] = "keep";
    EXPECT_EQ(checkFrequency(c(), kAlpha, 1, 1, 1e9, buffer), 0) << "a channel without warnings";
    EXPECT_EQ(checkFrequency(c(), kBare, 0, 1, 1e9, buffer), 0);
    EXPECT_STREQ(buffer, "keep");
}

TEST_F(Queries, ScriptImageByteExact) {
    // 50 keys of 8 bytes take the first 400 bytes and 50 texts of 64 bytes the next 3200. Row i
    // therefore has its key at 8 * i and its text at 400 + 64 * i.
    uint8_t image[3600];
    // A filler other than zero separates padding the function wrote from bytes it left alone.
    std::memset(image, 0xAA, sizeof image);
    ASSERT_EQ(scriptImage(c(), kAlpha, 0, image), 3);
    auto at = [&](size_t offset, size_t n) {
        return std::string(reinterpret_cast<char*>(image) + offset, n);
    };
    EXPECT_EQ(at(0, 8), std::string("model\0\0\0", 8));
    EXPECT_EQ(at(8, 8), std::string("getsts\0\0", 8));
    EXPECT_EQ(at(16, 8), "longkey1");
    EXPECT_EQ(at(24, 8), std::string(8, '\xAA')) << "rows from the count on are not written";
    EXPECT_EQ(at(400, 64), "\"*IDN?,1,5,ALPHA\"" + std::string(47, '\0'));
    EXPECT_EQ(at(464, 64), "\"*ESR?\"" + std::string(57, '\0'));
    // The opening quote and 63 characters fill the slot, so a cut text has no closing quote and no
    // terminator.
    EXPECT_EQ(at(528, 64), std::string("\"012345678901234567890123456789012345678901234567890123456789012"));
    // The text slot of row 3, at 400 + 3 * 64. The table has three rows, so this one must stay
    // unwritten.
    EXPECT_EQ(at(592, 64), std::string(64, '\xAA'));

    // The same buffer is used again without clearing. A caller must go by the returned count,
    // since rows after it may still hold the earlier script.
    ASSERT_EQ(scriptImage(c(), kAlpha, 3, image), 2);
    EXPECT_EQ(at(0, 8), std::string("arbmask\0", 8));
    EXPECT_EQ(at(400, 64), "\"0xFFFC\"" + std::string(56, '\0'));
    EXPECT_EQ(at(464, 64), "\"true\"" + std::string(58, '\0'));
}

// -1 is kept for a script kind outside 0 to 3. An empty table and an unknown model both give 0, so
// a caller can't tell these two apart.
TEST_F(Queries, ScriptImageRefusals) {
    uint8_t image[3600];
    std::memset(image, 0xAA, sizeof image);
    EXPECT_EQ(scriptImage(c(), kAlpha, 4, image), -1);
    EXPECT_EQ(scriptImage(c(), kAlpha, -1, image), -1);
    EXPECT_EQ(scriptImage(c(), kAlpha, 1, image), 0) << "a model without an end script";
    EXPECT_EQ(scriptImage(c(), kBare, 0, image), 0);
    EXPECT_EQ(scriptImage(c(), 17, 0, image), 0);
    // ASSERT stops at the first changed byte instead of reporting up to 3600 failures.
    for (uint8_t b : image) ASSERT_EQ(b, 0xAA);
}

// A model whose file lacks every list is loaded; every operation answers
// without reading past its records.
TEST_F(Queries, ModelWithoutListsAnswersEveryOperation) {
    DeviceRecord r = zero();
    r.MemorySize = 4096;
    ASSERT_EQ(initDeviceInfo(c(), kBare, r), 1);
    EXPECT_EQ(r.DeviceIndex, kBare);
    EXPECT_EQ(r.MemorySize, 4096) << "no entry to take a size from";
    EXPECT_EQ(r.FrequencyMax, 0.0);
    // Initialising and applying succeed for a model without lists; the single changes below are
    // refused because there is no entry to change to.
    ASSERT_EQ(applyDeviceInfo(c(), kBare, r), 1);
    EXPECT_EQ(changeMemorySize(c(), kBare, 0, r), 0);
    EXPECT_EQ(changeChannel(c(), kBare, 0, r), 0);
    EXPECT_EQ(changeRange(c(), kBare, 0, 0, r), 0);
    EXPECT_EQ(changeFrequency(c(), kBare, 0, 0.0, r), 0);
    EXPECT_EQ(changeAmplitude(c(), kBare, 0, 0, 0.0, r), 0);
    EXPECT_EQ(changeOffset(c(), kBare, 0, 0, 0.0, r), 0);
    EXPECT_EQ(changeCycle(c(), kBare, 0, 0, 0.0, r), 0);
    // With no channel to look in, the resolution is 0, so callers must not divide by it unchecked.
    EXPECT_EQ(lookupResolution(c(), kFrequencyResolution, kBare, 0, 0, 1.0), 0.0);

    // A channel without frequency or ranges, under a fixed model.
    DeviceRecord f = zero();
    ASSERT_EQ(initDeviceInfo(c(), kFixed, f), 1);
    EXPECT_EQ(f.AmplitudeMax, 1.0);
    EXPECT_EQ(changeChannel(c(), kFixed, 0, f), 1);
    // An index outside the list is refused at both ends, here past the end and in the next call
    // below zero.
    EXPECT_EQ(initDeviceInfo(c(), 99, f), 0);
    EXPECT_EQ(applyDeviceInfo(c(), -1, f), 0);
}

// The lookup takes its value as given and has no record to compute a peak from. The same 2.0 gives
// 0.002 for the amplitude and 0.01 for the offset, because each has its own conditions.
TEST_F(Queries, ResolutionLookupKinds) {
    EXPECT_EQ(lookupResolution(c(), kAmplitudeResolution, kAlpha, 0, 0, 2.0), 0.002);
    EXPECT_EQ(lookupResolution(c(), kOffsetResolution, kAlpha, 0, 0, 2.0), 0.01);
    EXPECT_EQ(lookupResolution(c(), kFrequencyResolution, kAlpha, 0, 0, 5.0), 0.01);
    // A period of 0.2 s is 5 Hz, whose resolution of 0.01 is returned inverted as 100.
    EXPECT_EQ(lookupResolution(c(), kPeriodResolution, kAlpha, 0, 0, 0.2), 100.0);
    EXPECT_EQ(lookupResolution(c(), kPeriodResolution, kAlpha, 0, 0, 0.0), 100.0)
        << "period 0 reads as frequency 0";
    // An unknown kind gives 0, the same answer as a model without channels.
    EXPECT_EQ(lookupResolution(c(), 7, kAlpha, 0, 0, 1.0), 0.0);
}

}  // namespace
