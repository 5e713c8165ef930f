/*
 * Checks the exact bytes Make_WaveBlock builds for an instrument, and the helpers that size, cut
 * and name such a block. Each block test fills a WaveBlockInput by hand around a DeviceRecord from
 * model(), so no transfer has to run. The record's index, the selection and the mask decide the
 * form: position 0 gets an eight-byte header, position 5 bare values, and valid control points
 * replace the samples. The byte and thinning tests also compare the block's size with
 * Block_ByteCount, so the computed length and the real one cannot drift apart.
 */
#include "transfer/WaveBlock.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <string>
#include <vector>

namespace {

// "00 0A FF" -> bytes; blanks between bytes are optional.
QByteArray hexBytes(const char* text) { return QByteArray::fromHex(QByteArray(text).replace(' ', "")); }
// The built block and the expected text both go through here before they are compared, so the
// grouping used in a case table makes no difference and a failure prints readable bytes.
std::string hexOf(const QByteArray& bytes) { return bytes.toHex(' ').toUpper().toStdString(); }

DeviceRecord model(int16_t index, int32_t memorySize) {
    DeviceRecord r{};
    r.DeviceIndex = index;
    r.MemorySize = memorySize;
    return r;
}

constexpr int16_t kOwn = 0;
constexpr int16_t kOther = 5;

// Every form of the block byte for byte: the samples of a small memory, or
// (when `index` is given) control points over a memory of `memorySize`.
TEST(WaveBlock, BytesOfEveryForm) {
    // In these cases the lowest set bit of the mask's 16 low bits is the divisor, and halves round
    // to even. 0xFFFC gives 4: 32767 / 4 = 8191.75 goes out as 0x2000, 6 / 4 = 1.5 becomes 2, and
    // 10 / 4 = 2.5 becomes 2 as well. 0x8000 gives 32768, so 16384 is exactly 0.5 and becomes 0,
    // while -16385 becomes -1.
    struct Case {
        const char* name;
        int16_t model;
        std::vector<int16_t> wave;  // samples, or control-point values
        int32_t mask;
        bool maskGiven;
        bool swap;
        const char* expected;
        // Non-empty makes a control-point case: a 32-bit position, then the 16-bit value, for each
        // point. The position is the index times a step of 2^31 / memorySize, and the step is
        // rounded before the multiplication. For a memory of 3 the step is 0x2AAAAAAB, so index 2
        // gives 0x55555556, where rounding the product would give 0x55555555.
        std::vector<int32_t> index = {};
        int32_t memorySize = 0;
    };
    // clang-format off
    const Case cases[] = {
        {"OwnModelHeaderCountAndCodesMsbFirst", kOwn, {0, 1, -1, 32767}, 0xFFFF, true, false,
         "00000000 00000004 0000 0001 FFFF 7FFF"},
        {"OwnModelSwappedHeaderAndCodes", kOwn, {0, 1, -1, 32767}, 0xFFFF, true, true,
         "00000000 04000000 0000 0100 FFFF FF7F"},
        {"OtherModelHasNoHeader", kOther, {32767, -32767, -32768}, 0xFFFF, true, false, "7FFF 8001 8000"},
        {"MaskFFFCDividesBy4", kOther, {32767, -32767, -32768, 4, -4}, 0xFFFC, true, false,
         "2000 E000 E000 0001 FFFF"},
        {"MaskFFFCHalvesToEven", kOther, {6, 10, -6, -10, 2, -2}, 0xFFFC, true, false,
         "0002 0002 FFFE FFFE 0000 0000"},
        {"MaskFFF0DividesBy16", kOther, {32767, -32768, 8, 24, -8, -24}, 0xFFF0, true, false,
         "0800 F800 0000 0002 0000 FFFE"},
        {"MaskFFF0Swapped", kOther, {32767, -32768}, 0xFFF0, true, true, "0008 00F8"},
        {"NoMaskRowSendsCodesUnscaled", kOther, {32767, -32768, 3}, 0xFFFC, false, false, "7FFF 8000 0003"},
        {"MaskWithLowBitsZeroSendsCodesUnscaled", kOther, {32767, -32768}, 0x30000, true, false, "7FFF 8000"},
        {"MaskOf32768LeavesSigns", kOther, {32767, 16384, -16385, -32768}, 0x8000, true, false,
         "0001 0000 FFFF FFFF"},
        {"ControlPointHalfOfA16384PointMemoryIs2To30", kOwn, {100, -100}, 0xFFFF, true, false,
         "00000000 00000002 00000000 0064 40000000 FF9C", {0, 8192}, 16384},
        {"ControlPointsSwapped", kOwn, {100, -100}, 0xFFFF, true, true,
         "00000000 02000000 00000000 6400 00000040 9CFF", {0, 8192}, 16384},
        {"ControlPointValuesThroughTheMask", kOwn, {32767, -32767}, 0xFFFC, true, false,
         "00000000 00000002 00001000 2000 7FFFF000 E000", {1, 524287}, 524288},
        // The step times the memory end is 2^31, beyond a 32-bit signed product.
        {"ControlPointAtTheMemoryEndIs2To31", kOwn, {5}, 0xFFFF, true, false,
         "00000000 00000001 80000000 0005", {4096}, 4096},
        {"ControlPointStepRoundedForOddSizes", kOwn, {0, 0}, 0xFFFF, true, false,
         "00000000 00000002 2AAAAAAB 0000 55555556 0000", {1, 2}, 3},
    };
    // clang-format on
    for (const Case& c : cases) {
        WaveBlockInput input;
        if (c.index.empty()) {
            input.wave = c.wave;
            input.record = model(c.model, static_cast<int32_t>(c.wave.size()));
        } else {
            input.record = model(c.model, c.memorySize);
            input.record.CtrlPointValid = 1;
            input.record.CtrlPointCount = static_cast<int32_t>(c.index.size());
            input.selection.Format = 1;
            input.controlIndex = c.index;
            input.controlValue = c.wave;
        }
        input.mask = c.mask;
        input.maskGiven = c.maskGiven;
        input.swap = c.swap;
        const auto block = Make_WaveBlock(input);
        ASSERT_TRUE(block) << c.name;
        EXPECT_EQ(hexOf(*block), hexOf(hexBytes(c.expected))) << c.name;
        EXPECT_EQ(block->size(), Block_ByteCount(input.record, input.selection)) << c.name;
    }
}

// Format 1 alone is not enough: with CtrlPointValid and the count at 0 the block falls back to the
// samples, so an own model still gets a header counting 2 and both values, not an empty point
// list.
TEST(WaveBlock, ControlPointFormatWithoutValidPointsSendsTheArray) {
    const std::vector<int16_t> wave{1, 2};
    WaveBlockInput input;
    input.wave = wave;
    input.record = model(kOwn, 2);
    input.record.CtrlPointValid = 0;
    input.record.CtrlPointCount = 0;
    input.selection.Format = 1;
    const auto block = Make_WaveBlock(input);
    ASSERT_TRUE(block);
    EXPECT_EQ(hexOf(*block), hexOf(hexBytes("00000000 00000002 0001 0002")));
}

// An own model's chosen size below its memory: every 32nd sample of 524288
// goes out, and the header counts exactly the points sent.
TEST(WaveBlock, ThinningToTheChosenSize) {
    std::vector<int16_t> wave(524288);
    // Neighbouring samples differ and the pattern repeats only after 65536 of them, so a wrong
    // stride or start shows up as a wrong value.
    for (size_t i = 0; i < wave.size(); ++i) wave[i] = static_cast<int16_t>(i * 7);
    struct Case {
        const char* name;
        int16_t model;
        int32_t chosen;
        int32_t points;
        int32_t factor;
    };
    // The factor is the memory size over the points sent, 524288 / 16384 = 32. A chosen size of 0,
    // the full size or more leaves the wave whole.
    const Case cases[] = {
        {"OwnModel524288To16384", kOwn, 16384, 16384, 32},
        {"OwnModelNothingChosen", kOwn, 0, 524288, 1},
        {"OwnModelChosenEqual", kOwn, 524288, 524288, 1},
        {"OwnModelChosenAbove", kOwn, 1048576, 524288, 1},
        {"OtherModelIsNeverThinned", kOther, 16384, 524288, 1},
    };
    for (const Case& c : cases) {
        WaveBlockInput input;
        input.wave = wave;
        input.record = model(c.model, 524288);
        input.selection.MemorySizePoints = c.chosen;
        input.maskGiven = false;
        const auto block = Make_WaveBlock(input);
        ASSERT_TRUE(block) << c.name;
        const int header = c.model == kOwn ? 8 : 0;
        ASSERT_EQ(block->size(), header + 2 * c.points) << c.name;
        EXPECT_EQ(block->size(), Block_ByteCount(input.record, input.selection)) << c.name;
        if (header) {
            const auto* h = reinterpret_cast<const unsigned char*>(block->constData());
            const uint32_t count = uint32_t(h[4]) << 24 | uint32_t(h[5]) << 16 | uint32_t(h[6]) << 8 | h[7];
            EXPECT_EQ(hexOf(block->left(4)), "00 00 00 00") << c.name;
            EXPECT_EQ(count, uint32_t(c.points)) << c.name;
        }
        // The loop ends at the first wrong point, so a broken block reports one failure and not
        // half a million.
        bool same = true;
        for (int32_t k = 0; k < c.points && same; ++k) {
            const auto expected = static_cast<uint16_t>(wave[static_cast<size_t>(k) * c.factor]);
            const auto* p = reinterpret_cast<const unsigned char*>(block->constData()) + header + 2 * k;
            same = p[0] == (expected >> 8) && p[1] == (expected & 0xFF);
            EXPECT_TRUE(same) << c.name << " point " << k;
        }
    }
}

TEST(WaveBlock, ProgressAndCancel) {
    std::vector<int16_t> wave(1001, 3);
    WaveBlockInput input;
    input.wave = wave;
    input.record = model(kOther, 1001);
    std::vector<int32_t> seen;
    // The callback gets point indexes, not percentages: 1001 points reported at least every 100
    // give 0, 100 and so on up to 1000, hence 11 calls or more.
    ASSERT_TRUE(Make_WaveBlock(input, [&](int32_t p) {
        seen.push_back(p);
        return true;
    }));
    ASSERT_GE(seen.size(), 11u);  // at least every 100 points, then the end
    EXPECT_EQ(seen.front(), 0);
    EXPECT_EQ(seen.back(), 1000);
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));

    int calls = 0;
    EXPECT_FALSE(Make_WaveBlock(input, [&](int32_t) { return ++calls < 3; }));
    EXPECT_EQ(calls, 3);  // nothing converted after the cancel

    // The control-point form has to honour a cancel too. 250 points are enough for a second call,
    // and that is the one that refuses.
    std::vector<int32_t> index(250, 0);
    std::vector<int16_t> value(250, 0);
    input.record = model(kOwn, 1000);
    input.record.CtrlPointValid = 1;
    input.record.CtrlPointCount = 250;
    input.selection.Format = 1;
    input.controlIndex = index;
    input.controlValue = value;
    calls = 0;
    EXPECT_FALSE(Make_WaveBlock(input, [&](int32_t) { return ++calls < 2; }));
}

TEST(WaveBlock, ChunkSizes) {
    struct Case {
        const char* name;
        int64_t bytes;
        int32_t full;  // chunks of 512
        std::vector<int32_t> tail;
    };
    // The last two bytes stay a chunk of their own: 32776 = 64 * 512 + 8 leaves 8 bytes, cut into
    // 6 and 2, while 514 leaves just the 2.
    const Case cases[] = {
        {"Block514", 514, 1, {2}},
        {"Block32776", 32776, 64, {6, 2}},
        {"Block1048584", 1048584, 2048, {6, 2}},
        {"EmptyControlPointBlock", 8, 0, {6, 2}},
    };
    for (const Case& c : cases) {
        std::vector<int32_t> expected(static_cast<size_t>(c.full), 512);
        expected.insert(expected.end(), c.tail.begin(), c.tail.end());
        EXPECT_EQ(Block_ChunkSizes(c.bytes), expected) << c.name;
    }
}

TEST(WaveBlock, WaveNames) {
    struct Case {
        const char* name;
        QString text;
        bool ok;
    };
    // Accepted are the codes 32 to 126 without the double quote, which would end the quoted name
    // early inside the data command.
    const Case cases[] = {
        {"Empty", "", true},
        {"PrintableAscii", " !#~az09", true},
        {"DoubleQuote", "a\"b", false},
        {"Delete127", QString("a") + QChar(127), false},
        {"ControlCharacter", QString("a") + QChar(9), false},
        {"NonAscii", QString::fromUtf8("波形"), false},
        {"Latin1High", QString(QChar(0xE9)), false},
    };
    for (const Case& c : cases) EXPECT_EQ(Check_WaveName(c.text), c.ok) << c.name;
}

}  // namespace
