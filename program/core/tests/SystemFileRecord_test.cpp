/*
 * Checks the fixed-size binary image of a device record: its layout, the round trip, and the
 * checks a loaded image must pass before it is applied. Most tests take knownRecord(), change one
 * member, pack it into an Image and read it back with Unpack_SystemRecord or Load_SystemRecord.
 * Unpacking looks at the length and the pointer, whereas loading also settles the model by name
 * and compares indexes with the list sizes of that model. For this catalogue() and countsOf()
 * supply a small fixed set of models, and the last test uses the catalogue in the data directory.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#include "KnownRecord.h"
#include "core/DeviceInfo.h"
#include "core/SystemFileRecord.h"
#include "core/state.h"
#include "dravik.h"

namespace {

using namespace numbers_test;

using Image = std::array<uint8_t, kSystemRecordBytes>;

TEST(SystemFileRecord, PacksEveryFieldAtItsOffset) {
    // The fields follow each other without padding: each offset is the one before plus that
    // field's length, so doubles start at places such as 154 that are not multiples of 8. Note
    // that PeriodMax comes before PeriodMin, unlike the frequency pair. Some values are spelled
    // out as bytes to pin the little-endian order: 0x0F, 0x27 is 0x270F, or 9999, and the
    // Amplitude bytes are the double 2.5.
    const Field fields[] = {
        {"word0_interface_and_model", 0, {0x01, 0x04}},
        {"ModelName", 2, text("QM5520", 16)},
        {"DeviceAddress", 18, le<int16_t>(2)},
        {"DeviceAddressMin", 20, le<int16_t>(-3)},
        {"DeviceAddressMax", 22, le<int16_t>(30)},
        {"MemorySizeOption", 24, text("WMEM 16384", 64)},
        {"MemorySizeIndex", 88, le<int16_t>(2)},
        {"MemorySize", 90, {0x00, 0x40, 0x00, 0x00}},
        {"MaxCode", 94, le<int32_t>(65535)},
        {"DataMin", 98, le<int16_t>(-32768)},
        {"DataMax", 100, le<int16_t>(32767)},
        {"DataBitMask", 102, {0x01, 0x00, 0xFC, 0xFF}},
        {"MemoryNumberVariable", 106, le<int16_t>(1)},
        {"MemoryNumber", 108, le<int16_t>(4)},
        {"MemoryNumberMin", 110, le<int16_t>(1)},
        {"MemoryNumberMax", 112, le<int16_t>(8)},
        {"MemoryNameEditable", 114, le<int16_t>(1)},
        {"MemoryName", 116, text("USER1", 32)},
        {"ChannelSelectable", 148, le<int16_t>(1)},
        {"ChannelIndex", 150, le<int16_t>(1)},
        {"OutputState_OFF_coded_0", 152, {0x00, 0x00}},
        {"Frequency", 154, le<double>(1000.5)},
        {"FrequencyMin", 162, le<double>(0.001)},
        {"FrequencyMax", 170, le<double>(5e6)},
        {"FrequencyReso", 178, le<double>(1e-3)},
        {"Period", 186, le<double>(1 / 1000.5)},
        {"PeriodMax", 194, le<double>(1000)},
        {"PeriodMin", 202, le<double>(2e-7)},
        {"PeriodReso", 210, le<double>(1000.25)},
        {"RangeIndex", 218, le<int16_t>(3)},
        {"XExp", 220, le<int16_t>(1)},
        {"Amplitude", 222, {0, 0, 0, 0, 0, 0, 0x04, 0x40}},
        {"AmplitudeMin", 230, le<double>(0.01)},
        {"AmplitudeMax", 238, le<double>(20)},
        {"AmplitudeReso", 246, le<double>(0.001)},
        {"OffsetSwitch", 254, le<int16_t>(1)},
        {"Offset", 256, le<double>(-1.25)},
        {"OffsetMin", 264, le<double>(-10)},
        {"OffsetMax", 272, le<double>(10)},
        {"OffsetReso", 280, le<double>(0.0005)},
        {"OffsetOn", 288, le<int16_t>(1)},
        {"XUnit", 290, le<int16_t>(2)},
        {"XUserMin", 292, le<double>(-5.5)},
        {"XUserMax", 300, le<double>(55.5)},
        {"YUnit", 308, le<int16_t>(1)},
        {"YUserMin", 310, le<double>(-1e3)},
        {"YUserMax", 318, le<double>(3e3)},
        {"XUnitName", 326, text("deg", 8)},
        {"YUnitName", 334, text("kPa", 8)},
        {"CtrlPointValid", 342, le<int16_t>(1)},
        {"CtrlPointCount", 344, {0x0F, 0x27, 0x00, 0x00}},
        {"MemorySizeRatio", 348, le<int16_t>(4)},
        {"AmplitudeMode", 350, le<int16_t>(5)},
    };
    Image image;
    // A byte that packing leaves unwritten keeps 0xEE. In a zero-filled image the omission would
    // go unnoticed wherever zero is expected, as in the output state at offset 152.
    image.fill(0xEE);
    // Interface 3 appears as 4 in the high byte of word 0, because it is stored plus one. The low
    // byte holds the model index 1.
    Pack_SystemRecord(knownRecord(), 3, image.data());

    expectImageFields(image.data(), image.size(), fields);
}

TEST(SystemFileRecord, PackThenUnpackGivesBackEveryMember) {
    const DeviceRecord original = knownRecord();
    Image image{};
    Pack_SystemRecord(original, 4, image.data());
    DeviceRecord back;
    DeviceInfo_Clear(back);
    // -7 is no interface number, so the 4 expected below can only have come from the image.
    int16_t intfc = -7;
    ASSERT_TRUE(Unpack_SystemRecord(back, intfc, image.data(), image.size()));
    EXPECT_EQ(intfc, 4);
    // Comparing raw bytes covers the members without naming them and holds doubles to the exact
    // bit pattern.
    EXPECT_EQ(std::memcmp(&back, &original, sizeof back), 0) << "a member did not survive the round trip";
}

TEST(SystemFileRecord, OutputStateCoding) {
    struct Case {
        const char* name;
        int16_t member;
        int16_t coded;
        int16_t readBack;
    };
    // On and off are stored differently from the member: 0 becomes -1 and 1 becomes 0, and reading
    // reverses this. Other values pass through in both directions, so an off record goes 1, 0, 1
    // and a 7 stays 7.
    const Case cases[] = {
        {"on", 0, -1, 0},
        {"off", 1, 0, 1},
        {"no_change", 2, 2, 2},
        {"other_stored_unchanged", 7, 7, 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DeviceRecord r = knownRecord();
        r.OutputState = c.member;
        Image image{};
        Pack_SystemRecord(r, 0, image.data());
        int16_t coded = 0;
        // The copy avoids reading a 16-bit value through a cast pointer into a byte array.
        std::memcpy(&coded, image.data() + 152, 2);
        EXPECT_EQ(coded, c.coded);
        int16_t intfc = 0;
        ASSERT_TRUE(Unpack_SystemRecord(r, intfc, image.data(), image.size()));
        EXPECT_EQ(r.OutputState, c.readBack);
    }
}

TEST(SystemFileRecord, WordZeroCarriesInterfaceAndModel) {
    struct Case {
        const char* name;
        uint8_t low, high;
        int16_t intfcBefore;
        int16_t intfcAfter;
        int16_t deviceIndex;
    };
    // The high byte is the interface plus one, so 0x04 gives 3, and 0x00 means that none was
    // stored and the caller's value stays. With 0x80 the word is negative as a 16-bit number and
    // the interface stays too, yet the low byte still supplies the model index.
    const Case cases[] = {
        {"usbtmc_model_1", 0x01, 0x04, 0, 3, 1},
        {"model_alone_keeps_interface", 0x05, 0x00, 2, 2, 5},
        {"ni_gpib_model_0", 0x00, 0x01, 3, 0, 0},
        {"simulated_model_2", 0x02, 0x05, 0, 4, 2},
        {"negative_word_keeps_interface", 0x03, 0x80, 1, 1, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Image image{};
        image[0] = c.low;
        image[1] = c.high;
        DeviceRecord r;
        DeviceInfo_Clear(r);
        int16_t intfc = c.intfcBefore;
        ASSERT_TRUE(Unpack_SystemRecord(r, intfc, image.data(), image.size()));
        EXPECT_EQ(intfc, c.intfcAfter);
        EXPECT_EQ(r.DeviceIndex, c.deviceIndex);
    }
}

// The forms without an interface argument use the global RC_IntfcType instead: packing reads it, 1
// becoming the high byte 0x02, and unpacking writes it, 0x04 becoming 3. The value found at the
// start is restored for other tests.
TEST(SystemFileRecord, GlobalInterfaceFormsUseRcIntfcType) {
    const int16_t saved = RC_IntfcType;
    RC_IntfcType = 1;
    Image image{};
    DeviceRecord r = knownRecord();
    r.DeviceIndex = 0;
    Pack_SystemRecord(r, image.data());
    EXPECT_EQ(image[0], 0x00);
    EXPECT_EQ(image[1], 0x02);
    image[1] = 0x04;
    // Set to something other than the expected 3, so that the check proves the global was written.
    RC_IntfcType = 0;
    ASSERT_TRUE(Unpack_SystemRecord(r, image.data(), image.size()));
    EXPECT_EQ(RC_IntfcType, 3);
    RC_IntfcType = saved;
}

// The length and the pointer have to be checked before the first member is written, since a caller
// keeps using its record after a refusal.
TEST(SystemFileRecord, ShortImageIsRefusedAndChangesNothing) {
    DeviceRecord r = knownRecord();
    const DeviceRecord before = r;
    Image image{};
    int16_t intfc = 2;
    EXPECT_FALSE(Unpack_SystemRecord(r, intfc, image.data(), kSystemRecordBytes - 1));
    EXPECT_FALSE(Unpack_SystemRecord(r, intfc, nullptr, kSystemRecordBytes));
    EXPECT_EQ(std::memcmp(&r, &before, sizeof r), 0);
    EXPECT_EQ(intfc, 2);
}

// ---- model name against the catalogue ---------------------------------------

QList<QByteArray> catalogue() {
    // List slots as the catalogue fills them: 20 characters, NUL after the name.
    QList<QByteArray> names;
    // The order fixes the model indexes used below: 0, 1 and 2. The third name extends the second,
    // so a match on the beginning alone would pick the wrong model.
    for (const char* n : {"QM5510", "QM5520", "QM5520X"}) {
        // The slot is 20 bytes filled with NULs while the record's field is 16 bytes filled with
        // blanks, so the two cannot be compared byte for byte.
        QByteArray slot(20, '\0');
        std::memcpy(slot.data(), n, std::strlen(n));
        names.append(slot);
    }
    return names;
}

TEST(SystemFileRecord, CheckSettlesTheModelByName) {
    struct Case {
        const char* name;
        QByteArray modelField;  // 16 bytes
        int16_t indexBefore;
        bool matched;
        int16_t indexAfter;
        QByteArray fieldAfter;
    };
    // The name decides and the stored index is overwritten: "QM5510" with index 2 ends at 0. Only
    // blanks may follow the name, and a NUL there prevents the match. When nothing matches, the
    // record is turned into model 0, its name field included, and the result is false, so a caller
    // must look at the result to notice the change.
    const Case cases[] = {
        {"name_with_blanks_selects_model", "QM5520          ", 0, true, 1, "QM5520          "},
        {"longer_name_is_its_own_model", "QM5520X         ", 1, true, 2, "QM5520X         "},
        {"index_in_word0_is_replaced", "QM5510          ", 2, true, 0, "QM5510          "},
        {"unknown_takes_model_0", "ZZ9999          ", 1, false, 0, "QM5510          "},
        {"case_counts", "qm5520          ", 1, false, 0, "QM5510          "},
        {"nul_after_name_matches_nothing", QByteArray("QM5520\0         ", 16), 1, false, 0,
         "QM5510          "},
        {"prefix_of_a_name_matches_nothing", "QM55            ", 1, false, 0, "QM5510          "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DeviceRecord r;
        DeviceInfo_Clear(r);
        std::memcpy(r.ModelName, c.modelField.constData(), 16);
        r.DeviceIndex = c.indexBefore;
        EXPECT_EQ(Check_SystemRecord(r, catalogue()), c.matched);
        EXPECT_EQ(r.DeviceIndex, c.indexAfter);
        EXPECT_EQ(QByteArray(r.ModelName, 16), c.fieldAfter);
    }
}

TEST(SystemFileRecord, KnownModelNameTestOfWaveFiles) {
    struct Case {
        const char* name;
        QByteArray field;
        bool known;
    };
    // This test is looser than Check_SystemRecord: blanks on both sides are ignored, and the
    // beginning of a catalogue name is enough. "QM55" is therefore known here but refused there,
    // and a blank field passes too. A name that runs past the catalogue's, such as "QM5520XY",
    // does not.
    const Case cases[] = {
        {"catalogue_name", "QM5520          ", true},
        {"leading_blanks_trimmed", "  QM5510        ", true},
        {"beginning_of_a_name", "QM55            ", true},
        {"blank_name", "                ", true},
        {"unknown", "ZZ9999          ", false},
        {"longer_than_any_name", "QM5520XY        ", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Is_KnownModelName(reinterpret_cast<const uint8_t*>(c.field.constData()), catalogue()),
                  c.known);
    }
}

// ---- the load check ----------------------------------------------------------

ModelListCounts countsOf() {
    ModelListCounts counts;
    // Model 1, the one knownRecord() names, has four memory sizes, so indexes 0 to 3 are valid.
    counts.memorySizeCount = [](int model) { return model == 1 ? 4 : 1; };
    counts.channelCount = [](int model) { return model == 1 ? 2 : 1; };
    // The number of ranges depends on the channel as well: model 1 has four on channel 1 but two
    // on channel 0. The known record's range 3 on channel 1 is thus the last valid one.
    counts.rangeCount = [](int model, int channel) { return model == 1 && channel == 1 ? 4 : 2; };
    return counts;
}

TEST(SystemFileRecord, LoadRefusesShortOrInconsistentRecords) {
    struct Case {
        const char* name;
        // A lambda without captures converts to a plain function pointer, so each row can carry
        // its own change to the good record.
        void (*spoil)(DeviceRecord&);
        size_t length;
        SystemRecordFault fault;
    };
    const Case cases[] = {
        {"good_record", [](DeviceRecord&) {}, kSystemRecordBytes, SystemRecordFault::None},
        {"one_byte_short", [](DeviceRecord&) {}, kSystemRecordBytes - 1, SystemRecordFault::TooShort},
        {"empty_file", [](DeviceRecord&) {}, 0, SystemRecordFault::TooShort},
        {"unknown_model", [](DeviceRecord& r) { setDeviceText(r.ModelName, u"XX1"); }, kSystemRecordBytes,
         SystemRecordFault::UnknownModel},
        {"memory_size_zero", [](DeviceRecord& r) { r.MemorySize = 0; }, kSystemRecordBytes,
         SystemRecordFault::MemorySize},
        {"memory_size_beyond_buffers", [](DeviceRecord& r) { r.MemorySize = 524289; }, kSystemRecordBytes,
         SystemRecordFault::MemorySize},
        {"memory_size_index_past_list", [](DeviceRecord& r) { r.MemorySizeIndex = 4; }, kSystemRecordBytes,
         SystemRecordFault::MemorySizeIndex},
        {"memory_size_index_negative", [](DeviceRecord& r) { r.MemorySizeIndex = -1; }, kSystemRecordBytes,
         SystemRecordFault::MemorySizeIndex},
        {"channel_past_list", [](DeviceRecord& r) { r.ChannelIndex = 2; }, kSystemRecordBytes,
         SystemRecordFault::ChannelIndex},
        {"range_past_channels_list", [](DeviceRecord& r) { r.RangeIndex = 4; }, kSystemRecordBytes,
         SystemRecordFault::RangeIndex},
        {"range_checked_against_its_channel",
         [](DeviceRecord& r) {
             // Range 3 is valid on channel 1 but past the end on channel 0, which has two ranges.
             // The fault appears only if the count is asked for with the record's own channel.
             r.ChannelIndex = 0;
             r.RangeIndex = 3;
         },
         kSystemRecordBytes, SystemRecordFault::RangeIndex},
        {"control_points_over_capacity", [](DeviceRecord& r) { r.CtrlPointCount = 10001; },
         kSystemRecordBytes, SystemRecordFault::CtrlPointCount},
        {"control_points_negative", [](DeviceRecord& r) { r.CtrlPointCount = -1; }, kSystemRecordBytes,
         SystemRecordFault::CtrlPointCount},
        {"control_points_at_capacity", [](DeviceRecord& r) { r.CtrlPointCount = 10000; }, kSystemRecordBytes,
         SystemRecordFault::None},
        {"frequency_nan", [](DeviceRecord& r) { r.Frequency = std::nan(""); }, kSystemRecordBytes,
         SystemRecordFault::NotFinite},
        {"offset_max_infinite", [](DeviceRecord& r) { r.OffsetMax = HUGE_VAL; }, kSystemRecordBytes,
         SystemRecordFault::NotFinite},
        {"y_user_min_minus_infinity", [](DeviceRecord& r) { r.YUserMin = -HUGE_VAL; }, kSystemRecordBytes,
         SystemRecordFault::NotFinite},
        {"x_unit_past_user_unit", [](DeviceRecord& r) { r.XUnit = 3; }, kSystemRecordBytes,
         SystemRecordFault::UnitMode},
        {"y_unit_negative", [](DeviceRecord& r) { r.YUnit = -1; }, kSystemRecordBytes,
         SystemRecordFault::UnitMode},
        {"x_user_range_ends_equal_in_user_unit",
         [](DeviceRecord& r) {
             // 2 is the user unit, in which the two ends define the axis. Equal ends would leave
             // it without any width.
             r.XUnit = 2;
             r.XUserMax = r.XUserMin;
         },
         kSystemRecordBytes, SystemRecordFault::UserRange},
        {"y_user_range_ends_equal_in_user_unit",
         [](DeviceRecord& r) {
             r.YUnit = 2;
             r.YUserMin = r.YUserMax;
         },
         kSystemRecordBytes, SystemRecordFault::UserRange},
        {"user_ranges_both_zero_outside_user_unit_as_the_model_defaults",
         [](DeviceRecord& r) {
             // Outside the user unit the ends are not compared, so a record with all four at zero
             // loads.
             r.XUnit = 1;
             r.YUnit = 0;
             r.XUserMin = r.XUserMax = r.YUserMin = r.YUserMax = 0;
         },
         kSystemRecordBytes, SystemRecordFault::None},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DeviceRecord source = knownRecord();
        c.spoil(source);
        Image image{};
        Pack_SystemRecord(source, 3, image.data());

        DeviceRecord target;
        DeviceInfo_Clear(target);
        // 777 is neither the cleared value's replacement by the file, 16384, nor a value any case
        // sets, so it shows whether a refused image touched the target.
        target.MemorySize = 777;
        int16_t intfc = 0;
        EXPECT_EQ(Load_SystemRecord(image.data(), c.length, catalogue(), countsOf(), target, intfc), c.fault);
        if (c.fault == SystemRecordFault::None) {
            // The index follows from the name "QM5520", the second entry of catalogue().
            EXPECT_EQ(target.DeviceIndex, 1);
            EXPECT_EQ(intfc, 3);
            EXPECT_EQ(target.CtrlPointCount, source.CtrlPointCount);
        } else {
            EXPECT_EQ(target.MemorySize, 777) << "a refused record must not be applied";
            EXPECT_EQ(intfc, 0);
        }
    }
}

TEST(SystemFileRecord, LoadKeepsTheBackEndWhenTheFileGivesNoneOfTheFive) {
    struct Case {
        const char* name;
        int16_t stored;
        // The stored number goes into the image plus one. 5 therefore becomes 6 in the high byte,
        // beyond the last back end, 4: the record still loads without a fault, but the interface
        // in use stays.
        int16_t expected;
    } cases[] = {{"usbtmc", 3, 3}, {"simulated", 4, 4}, {"past_simulated", 5, 2}, {"ni_gpib", 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Image image{};
        Pack_SystemRecord(knownRecord(), c.stored, image.data());
        DeviceRecord target;
        // 2 is not stored by any of these cases, so finding it afterwards means that the earlier
        // choice was kept.
        int16_t intfc = 2;
        EXPECT_EQ(Load_SystemRecord(image.data(), image.size(), catalogue(), countsOf(), target, intfc),
                  SystemRecordFault::None);
        EXPECT_EQ(intfc, c.expected);
    }
}

TEST(SystemFileRecord, LoadSkipsChecksWithoutCounts) {
    DeviceRecord source = knownRecord();
    // countsOf() would refuse 40, as model 1 has only four memory sizes. With no count functions
    // set there is nothing to compare it with, and the index is accepted.
    source.MemorySizeIndex = 40;
    Image image{};
    Pack_SystemRecord(source, 0, image.data());
    DeviceRecord target;
    int16_t intfc = 3;
    EXPECT_EQ(Load_SystemRecord(image.data(), image.size(), catalogue(), ModelListCounts{}, target, intfc),
              SystemRecordFault::None);
    // The change from 3 to 0 shows that the record was really applied, not just let through.
    EXPECT_EQ(intfc, 0);
}

TEST(SystemFileRecord, LoadChecksAgainstTheShippedCatalogue) {
    // Loads the catalogue that the device functions and catalogueListCounts() below depend on, so
    // it has to come first. A result other than 0 ends the test here.
    ASSERT_EQ(SysInitDeviceInfoFrom(ONDREL_SOURCE_DIR "/data"), 0);
    QList<QByteArray> names;
    for (int32_t i = 0; i < SysGetDeviceCnt(); ++i) {
        // The zero fill leaves a NUL behind a name shorter than the slot, which is where the name
        // is cut off below.
        QByteArray slot(32, '\0');
        SysGetDeviceName(i, slot.data());
        names.append(slot);
    }
    ASSERT_GT(names.size(), 1);
    const int model = 1;  // the second own model
    const ModelListCounts counts = catalogueListCounts();
    const int channels = counts.channelCount(model);
    // Without this check an empty list would turn channels - 1 into index -1.
    ASSERT_GT(channels, 0);

    DeviceRecord source = knownRecord();
    const QByteArray name = names[model].left(names[model].indexOf('\0'));
    // The field needs blanks after the name, because a NUL there matches no model. The fill comes
    // first, and the copy then overwrites only the name's own length.
    std::memset(source.ModelName, ' ', sizeof source.ModelName);
    std::memcpy(source.ModelName, name.constData(), static_cast<size_t>(name.size()));
    // Each index is set to the last entry of its list, count - 1, the highest that must still
    // load. The range count is taken for the chosen channel.
    source.MemorySizeIndex = static_cast<int16_t>(counts.memorySizeCount(model) - 1);
    source.ChannelIndex = static_cast<int16_t>(channels - 1);
    source.RangeIndex = static_cast<int16_t>(counts.rangeCount(model, channels - 1) - 1);

    Image image{};
    DeviceRecord target;
    int16_t intfc = 0;
    Pack_SystemRecord(source, 3, image.data());
    EXPECT_EQ(Load_SystemRecord(image.data(), image.size(), names, counts, target, intfc),
              SystemRecordFault::None);
    EXPECT_EQ(target.DeviceIndex, model);

    // An index equal to the count is the first one past the list. The range index stays as it was,
    // and the fault reported must be the channel's.
    source.ChannelIndex = static_cast<int16_t>(channels);
    Pack_SystemRecord(source, 3, image.data());
    EXPECT_EQ(Load_SystemRecord(image.data(), image.size(), names, counts, target, intfc),
              SystemRecordFault::ChannelIndex);
}

}  // namespace
