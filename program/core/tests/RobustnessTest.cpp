// Arbitrary bytes and texts, as a damaged file or a stray paste would bring
// them, go through every reader of this area without a crash (the sanitizer
// build turns any out-of-bounds access or undefined cast into a failure).
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <random>

#include "core/DeviceInfo.h"
#include "core/EngNotation.h"
#include "core/SystemFileRecord.h"
#include "core/TextEncoding.h"
#include "core/UnitConv.h"
#include "core/state.h"

namespace {

TEST(Robustness, RandomRecordImagesAreLoadedOrRefused) {
    // The fixed seed makes std::mt19937 give the same sequence in every run, so a failing round
    // can be repeated.
    std::mt19937 random(12345);
    // One slot carries NULs after the name and the other ends with it. The explicit length 10 is
    // needed, because a plain literal would stop at the first NUL.
    QList<QByteArray> names = {QByteArray("QM5510\0\0\0\0", 10), QByteArray("QM5520")};
    ModelListCounts counts;
    counts.memorySizeCount = [](int) { return 3; };
    counts.channelCount = [](int) { return 2; };
    counts.rangeCount = [](int, int) { return 2; };
    for (int round = 0; round < 2000; ++round) {
        std::array<uint8_t, kSystemRecordBytes> image;
        for (auto& b : image) b = static_cast<uint8_t>(random());
        // Random bytes practically never spell a catalogue name. Every second round therefore
        // writes a blank-padded one into the 16-byte field at offset 2, so that the load gets past
        // the model check to the numeric ones.
        if (round % 2 == 0) std::memcpy(image.data() + 2, "QM5520          ", 16);
        DeviceRecord record;
        DeviceInfo_Clear(record);
        int16_t intfc = 0;
        // Rounds 0, 7, 14 and so on claim a length below the record size, since the remainder is
        // at most kSystemRecordBytes - 1.
        const size_t length = round % 7 == 0 ? random() % kSystemRecordBytes : kSystemRecordBytes;
        const SystemRecordFault fault = Load_SystemRecord(image.data(), length, names, counts, record, intfc);
        if (fault == SystemRecordFault::None) {
            EXPECT_GE(record.MemorySize, 1);
            EXPECT_LE(record.MemorySize, kWaveBufferPoints);
            EXPECT_LE(record.CtrlPointCount, kCtrlPointCapacity);
        }
        (void)deviceTextTrimmed(record.ModelName);
        (void)deviceText(record.MemorySizeOption);
        (void)Is_KnownModelName(image.data() + 2, names);
    }
}

TEST(Robustness, RandomTextsReadAsNumbersOrZero) {
    std::mt19937 random(777);
    const char16_t alphabet[] = u"0123456789.+-eEdD&HhOo afpnumkMGTK\t\n,x\u00e9\u3042";
    // One less than the array size leaves out the literal's closing NUL, so only the listed
    // characters are drawn.
    const size_t letters = std::size(alphabet) - 1;
    for (int round = 0; round < 20000; ++round) {
        QString text;
        const int len = static_cast<int>(random() % 40);
        for (int i = 0; i < len; ++i) text.append(QChar(alphabet[random() % letters]));
        const double v = EngVal(text);
        // A text such as 1e999 lies beyond the range of a double and must still not come back as
        // infinity.
        EXPECT_TRUE(std::isfinite(v)) << text.toStdString();
    }
}

TEST(Robustness, RandomBytesDecodeAndRandomValuesConvert) {
    std::mt19937_64 random(99);
    // The loop overwrites the global DeviceInfo. This copy is put back at the end, so later tests
    // in the same process find the record as it was.
    const DeviceRecord saved = DeviceInfo;
    for (int round = 0; round < 3000; ++round) {
        QByteArray bytes;
        // The bound n is drawn once, in the loop's initialiser. Drawing it in the condition would
        // change the length on each pass.
        for (int i = 0, n = static_cast<int>(random() % 24); i < n; ++i)
            bytes.append(static_cast<char>(random()));
        (void)decodeSingleByteText(bytes);
        (void)encodeCp932(decodeSingleByteText(bytes), static_cast<qsizetype>(random() % 10));

        uint64_t bits = random();
        double value;
        std::memcpy(&value, &bits, sizeof value);  // any double, NaN and infinities included
        // The cast keeps the low 32 bits, so zero and negative memory sizes occur as well.
        DeviceInfo.MemorySize = static_cast<int32_t>(random());
        DeviceInfo.Frequency = value;
        DeviceInfo.Amplitude = value;
        // The remainder gives 0 to 3. Since 2 is the user unit, 3 also tries a unit mode that a
        // record load would refuse.
        DeviceInfo.XUnit = static_cast<int16_t>(random() % 4);
        DeviceInfo.YUnit = static_cast<int16_t>(random() % 4);
        double i = value;
        (void)Index_To_XPixel(i, static_cast<int16_t>(random()));
        (void)Code_To_YPixel(value, static_cast<int16_t>(random()));
        (void)Text_XValue(value);
        (void)Text_YValueRaw(value);
        (void)XValue_To_Index(value);
        (void)YValue_To_Code(value);
        (void)EngStr(value, u".######");
    }
    DeviceInfo = saved;
}

}  // namespace
