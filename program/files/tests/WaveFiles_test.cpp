// The wave files: the binary wave file byte for byte (with and without the
// control-point tail), the integer and real-valued texts, loads that refuse
// a bad file without changing anything, and saves that fail without
// touching the file already there.
#include "files/WaveFiles.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cmath>
#include <cstring>

#include "DecimalCommaLocale.h"
#include "FilesTestSupport.h"
#include "MemoryCap.h"
#include "Unprivileged.h"
#include "core/DeviceInfo.h"
#include "core/DeviceService.h"
#include "core/ScriptedMessageService.h"
#include "core/SystemFileRecord.h"
#include "core/state.h"
#include "file_limit.h"
#include "globalmem.h"

using namespace files_test;

namespace {

// Saves and loads waves in three forms and checks them down to the byte: the binary file, the
// integer text and the real-valued text. The small helpers build the expected little-endian bytes
// by hand, and hooks stand in for the control-point reduction, the undo copy, the dialogs and the
// title, so their calls can be listed in order. Refused loads are compared by snapshots taken just
// before them. Cases that depend on file rights, file size or available memory run under such a
// limit and hand their result back as text or check the files left on disk.
constexpr size_t kRecord = 352;
// The sample area is 524288 samples of two bytes, written in full whatever the memory size is set
// to.
constexpr size_t kSamplesBytes = 1048576;

// Goes through the unsigned type so that a negative value splits into plain bytes: -5 is 0xFFFB
// and gives FB FF.
std::string le16(int16_t v) {
    const auto u = static_cast<uint16_t>(v);
    return {static_cast<char>(u & 0xFF), static_cast<char>(u >> 8)};
}
std::string le32(int32_t v) {
    const auto u = static_cast<uint32_t>(v);
    return {static_cast<char>(u), static_cast<char>(u >> 8), static_cast<char>(u >> 16),
            static_cast<char>(u >> 24)};
}

// Packs a record as a save would store it, so the tests can predict a file's head or spoil one
// field of it.
std::string recordBytes(const DeviceRecord& record, int16_t intfc) {
    std::string image(kRecord, '\0');
    Pack_SystemRecord(record, intfc, reinterpret_cast<uint8_t*>(image.data()));
    return image;
}

// Serialises the whole buffer, not just the part that the memory size covers, because the binary
// file holds all of it.
std::string waveBufferBytes() {
    GMemLock<int16_t> wave(WaveHandle[CurWave]);
    std::string bytes;
    bytes.reserve(kSamplesBytes);
    for (size_t i = 0; i < wave.count(); ++i) bytes += le16(wave[i]);
    return bytes;
}

// Control points the transfer would have made, without reducing the wave.
struct FixedCtrlPoints {
    std::vector<std::pair<int32_t, int16_t>> points;
    // Writes the points straight into the program's two control-point memories and sets the flag
    // and count to match. An empty list means not valid with count 0, which makes the save leave
    // out the tail.
    void operator()() const {
        GMemLock<int32_t> index(CtrlPointIndex);
        GMemLock<int16_t> value(CtrlPointValue);
        for (size_t i = 0; i < points.size(); ++i) {
            index[i] = points[i].first;
            value[i] = points[i].second;
        }
        DeviceInfo.CtrlPointValid = points.empty() ? 0 : 1;
        DeviceInfo.CtrlPointCount = static_cast<int32_t>(points.size());
    }
};

class WaveFiles : public FilesTest {
protected:
    // A valid .wdb of the current state, its bytes.
    std::string savedWdb(const char* name) {
        FileHooks hooks;
        // Two fixed points give every file made here a tail of exactly 12 bytes, and the wave
        // itself stays as the test set it. The hooks last only until this function returns, so the
        // caller's own hooks are not affected.
        hooks.makeCtrlPointData = FixedCtrlPoints{{{0, 9}, {DeviceInfo.MemorySize, 9}}};
        ScopedFileHooks use(std::move(hooks));
        EXPECT_TRUE(Save_WaveFile(path(name)));
        return fileBytes(path(name));
    }

    // Records the hook calls by name and order. The log only helps while its hooks are installed
    // with ScopedFileHooks.
    RecordingHooks log_;
};

TEST_F(WaveFiles, BinaryFileIsRecordThenTheWholeMemoryWithoutTailWhenNoControlPoints) {
    setWave({1, -1, 0x1234, -32767});
    FileHooks hooks;
    hooks.makeCtrlPointData = FixedCtrlPoints{};
    ScopedFileHooks use(std::move(hooks));
    ASSERT_TRUE(Save_WaveFile(path("a.wdb")));
    const std::string bytes = fileBytes(path("a.wdb"));
    ASSERT_EQ(bytes.size(), kRecord + kSamplesBytes);
    EXPECT_EQ(bytes.substr(0, kRecord), recordBytes(DeviceInfo, 3));
    EXPECT_EQ(bytes.substr(0, 2), std::string("\x00\x04", 2)) << "USBTMC (3) + 1, model 0";
    // The four samples in little-endian order: 0x1234 becomes 34 12, and -32767, which is 0x8001,
    // becomes 01 80.
    EXPECT_EQ(bytes.substr(kRecord, 8), std::string("\x01\x00\xFF\xFF\x34\x12\x01\x80", 8));
    EXPECT_EQ(bytes.substr(kRecord), waveBufferBytes());
    // Bytes 342 and 343 hold the valid flag and bytes 344 to 347 the count.
    EXPECT_EQ(bytes.substr(342, 6), std::string(6, '\0')) << "control points not valid, count 0";
}

// Each point takes six bytes, a 32-bit index and then a 16-bit value, without padding between
// them. Three points therefore add 18 bytes.
TEST_F(WaveFiles, BinaryFileCarriesTheControlPointTailAfterTheMemory) {
    FileHooks hooks;
    hooks.makeCtrlPointData = FixedCtrlPoints{{{0, -5}, {100, 300}, {4096, -5}}};
    ScopedFileHooks use(std::move(hooks));
    ASSERT_TRUE(Save_WaveFile(path("a.wdb")));
    const std::string bytes = fileBytes(path("a.wdb"));
    ASSERT_EQ(bytes.size(), kRecord + kSamplesBytes + 3 * 6);
    EXPECT_EQ(bytes.substr(342, 6), le16(1) + le32(3));
    EXPECT_EQ(bytes.substr(kRecord + kSamplesBytes),
              le32(0) + le16(-5) + le32(100) + le16(300) + le32(4096) + le16(-5));
}

TEST_F(WaveFiles, BinarySaveReducesTheWaveToControlPointsItself) {
    // A triangle: a handful of corners carry it.
    {
        // The wave rises from -16384 by 16 a step to 16384 at position 2048 and falls again at the
        // same rate, so the values stay well inside the 16-bit range. The block ends the lock
        // before the save works on the wave.
        GMemLock<int16_t> wave(WaveHandle[CurWave]);
        for (int32_t i = 0; i < DeviceInfo.MemorySize; ++i)
            wave[i] = static_cast<int16_t>(i < 2048 ? i * 16 - 16384 : 16384 - (i - 2048) * 16);
    }
    // Empty hooks leave the control-point step to the program's own code, which is what this test
    // is about.
    ScopedFileHooks none{FileHooks{}};
    ASSERT_TRUE(Save_WaveFile(path("a.wdb")));
    ASSERT_EQ(DeviceInfo.CtrlPointValid, 1);
    const int32_t count = DeviceInfo.CtrlPointCount;
    ASSERT_GT(count, 1);
    const std::string bytes = fileBytes(path("a.wdb"));
    ASSERT_EQ(bytes.size(), kRecord + kSamplesBytes + 6 * static_cast<size_t>(count));
    std::string tail;
    GMemLock<int32_t> index(CtrlPointIndex);
    GMemLock<int16_t> value(CtrlPointValue);
    // The expected tail is built from the memories as the save left them. The test thus checks
    // that file and memories agree, not which points the reduction picks.
    for (int32_t i = 0; i < count; ++i) tail += le32(index[i]) + le16(value[i]);
    EXPECT_EQ(bytes.substr(kRecord + kSamplesBytes), tail);
}

TEST_F(WaveFiles, IntegerTextIsOneUnsignedCodePerLineForTheMemorySize) {
    // Six samples are set but the memory size is 5, so the sixth, 99, must not appear in the text.
    DeviceInfo.MemorySize = 5;
    setWave({0, 32767, -32768, -1, 7, 99});
    ASSERT_TRUE(Save_WaveFile(path("a.TXT")));
    // The signed samples are written as unsigned codes: -32768 becomes 32768 and -1 becomes 65535.
    EXPECT_EQ(fileBytes(path("a.TXT")), "0\r\n32767\r\n32768\r\n65535\r\n7\r\n");
    EXPECT_EQ(WaveFileName, path("a.TXT"));
    // The system file name is the wave's path without its extension, and the upper-case ".TXT" is
    // recognised as a text save.
    EXPECT_EQ(SystemFileName, path("a"));
}

TEST_F(WaveFiles, BinaryRoundTripRestoresWaveAndSettingsThroughTheSystemDialog) {
    DeviceInfo.Frequency = 2500;
    DeviceInfo.OffsetOn = 1;
    RC_IntfcType = 4;
    const std::string bytes = savedWdb("round.wdb");
    ASSERT_FALSE(bytes.empty());
    // Taken after the save, so it holds the wave that went into the file.
    const ProgramSnapshot saved = snapshot();
    const QString savedOption = deviceText(DeviceInfo.MemorySizeOption);

    // Wipes the state and then sets other values, so whatever matches afterwards must come from
    // the file.
    resetProgramState();
    setWave(std::vector<int16_t>(100, 5));
    DeviceInfo.CtrlPointValid = 1;
    // A count that differs from the two points stored in the file shows whether the load takes the
    // file's control-point state over.
    DeviceInfo.CtrlPointCount = 77;
    FileHooks hooks = log_.hooks();
    // The model change resets the memory-size option; the load puts it back.
    hooks.selectModel = [this](int model) {
        log_.calls << QString("selectModel(%1)").arg(model);
        setDeviceText(DeviceInfo.MemorySizeOption, u"reset by the model change");
    };
    ScopedFileHooks use(std::move(hooks));
    ASSERT_TRUE(Load_WaveFile(path("round.wdb")));
    // The order is part of the contract: the model is selected before the dialog receives the
    // values, and the title comes last, when the new names are known.
    EXPECT_EQ(log_.calls, QStringList({"resetUndo", "selectModel(0)", "setSystemDialogValues",
                                       "systemDialogOk", "setMainTitle"}));
    EXPECT_TRUE(boxes_.shown().empty());
    EXPECT_EQ(snapshot().wave, saved.wave);
    EXPECT_EQ(DeviceInfo.Frequency, 2500);
    EXPECT_EQ(DeviceInfo.OffsetOn, 1);
    EXPECT_EQ(RC_IntfcType, 4);
    EXPECT_EQ(deviceText(DeviceInfo.MemorySizeOption), savedOption);
    EXPECT_EQ(DeviceInfo.CtrlPointValid, 1) << "the control-point memories did not change";
    EXPECT_EQ(DeviceInfo.CtrlPointCount, 77);
    EXPECT_EQ(snapshot().names,
              QStringList({path("round.wdb"), path("round"), path("round"), path("round"), "Untitled"}));
}

TEST_F(WaveFiles, BinaryLoadTakesTheModelNamedInTheFileAndKeepsAnUnknownBackEnd) {
    // Puts the program on the second model before the save, so the file carries that model's name.
    Get_InitDeviceInfo(1);
    DeviceInfo.DeviceIndex = 1;
    setDeviceText(DeviceInfo.ModelName, DeviceName[1]);
    std::string bytes = savedWdb("m.wdb");
    // Word 0 with back-end 5 (none of the five) and a stale model index 0.
    bytes[0] = 0;
    // Byte 1 holds the back-end plus one, so 6 stands for back-end 5.
    bytes[1] = 6;
    writeBytes(path("m.wdb"), bytes);
    resetProgramState();
    ScopedFileHooks use(log_.hooks());
    ASSERT_TRUE(Load_WaveFile(path("m.wdb")));
    // The name in the record decides the model: index 0 in word 0 is overruled by the name of
    // model 1.
    EXPECT_EQ(DeviceInfo.DeviceIndex, 1);
    EXPECT_EQ(RC_IntfcType, 3) << "the current back-end stays";
    EXPECT_TRUE(log_.calls.contains("selectModel(1)"));
}

TEST_F(WaveFiles, BadBinaryFilesChangeNothing) {
    const std::string good = savedWdb("good.wdb");
    // The 12 bytes are the two control points of savedWdb. The check makes sure that the cut and
    // spoiled files below start from a complete one.
    ASSERT_EQ(good.size(), kRecord + kSamplesBytes + 12);
    // Replaces only the 352-byte head and keeps the good samples and tail, so a refusal comes from
    // the record and not from the file's length.
    auto withRecord = [&](const std::function<void(DeviceRecord&)>& spoil) {
        DeviceRecord r = DeviceInfo;
        spoil(r);
        return recordBytes(r, 3) + good.substr(kRecord);
    };
    const std::string read = "File Read error.\r";
    // Only a name that matches no model brings this extra message, followed by the read error. A
    // blank or shortened name gives the read error alone, although Is_KnownModelFile accepts both.
    const std::string unknown =
        "Read in is interrupted because the data file contains data of a model that is not supported.\r";
    struct Case {
        const char* name;
        const char* file;
        std::optional<std::string> bytes;  // nothing: no file at all
        std::vector<std::string> messages;
    } cases[] = {
        {"empty", "e.wdb", std::string(), {read}},
        {"shorter than the record", "s.wdb", good.substr(0, 100), {read}},
        {"cut in the samples", "c.wdb", good.substr(0, kRecord + 1000), {read}},
        {"record only", "r.wdb", good.substr(0, kRecord), {read}},
        {"unknown model",
         "u.wdb",
         withRecord([](DeviceRecord& r) { setModelName(r, "NOSUCH"); }),
         {unknown, read}},
        {"blank model name", "b.wdb", withRecord([](DeviceRecord& r) { setModelName(r, ""); }), {read}},
        {"beginning of a model name",
         "p.wdb",
         withRecord([](DeviceRecord& r) { setModelName(r, "QM55"); }),
         {read}},
        {"memory-size index past its list",
         "i.wdb",
         withRecord([](DeviceRecord& r) { r.MemorySizeIndex = 99; }),
         {read}},
        {"too many control points",
         "t.wdb",
         withRecord([](DeviceRecord& r) { r.CtrlPointCount = 10001; }),
         {read}},
        {"non-finite amplitude",
         "n.wdb",
         withRecord([](DeviceRecord& r) { r.Amplitude = std::nan(""); }),
         {read}},
        {"X unit past the user unit", "x.wdb", withRecord([](DeviceRecord& r) { r.XUnit = 3; }), {read}},
        {"missing", "missing.wdb", std::nullopt, {read}},
        {"wrong extension", "good.dat", good, {"Invalid file extension.\r"}},
    };
    ScopedFileHooks use(log_.hooks());
    // Taken after savedWdb, because that save already changed the names and the control-point
    // state.
    const ProgramSnapshot before = snapshot();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        boxes_.clear();
        if (c.bytes) writeBytes(path(c.file), *c.bytes);
        EXPECT_FALSE(Load_WaveFile(path(c.file)));
        QStringList expected;
        for (const std::string& m : c.messages) expected << QString::fromStdString(m);
        EXPECT_EQ(boxes_.shownTexts(), expected);
        EXPECT_TRUE(snapshot() == before) << "the program changed";
        // The log is never cleared in this loop, so it proves that none of the cases so far
        // reached a hook.
        EXPECT_TRUE(log_.calls.isEmpty()) << log_.calls.join(", ").toStdString();
        if (!c.bytes) {
            EXPECT_FALSE(QFile::exists(path(c.file))) << "a missing file must not be created";
        }
    }
    // A folder can carry the right extension too, so it gets past that check and has to fail as an
    // unreadable file.
    ASSERT_TRUE(QDir(dir_.path()).mkdir("folder.wdb"));
    boxes_.clear();
    EXPECT_FALSE(Load_WaveFile(path("folder.wdb")));
    EXPECT_EQ(boxes_.shownTexts(), QStringList(QString::fromStdString(read)));
    EXPECT_TRUE(snapshot() == before);
}

TEST_F(WaveFiles, IntegerTextIsStretchedOverTheMemoryAfterAnUndoCopy) {
    writeBytes(path("two.txt"), "0\n32767\n");
    ScopedFileHooks use(log_.hooks());
    ASSERT_TRUE(Load_WaveFile(path("two.txt")));
    // The text load saves an undo copy, while the binary load resets the undo state instead.
    EXPECT_EQ(log_.calls, QStringList({"saveUndo", "setMainTitle"}));
    const std::vector<int16_t> wave = waveSamples(DeviceInfo.MemorySize);
    EXPECT_EQ(wave.front(), 0);
    // Halfway between 0 and 32767 lies about 16384. The tolerance of 8 allows for the exact middle
    // falling between two positions and for rounding.
    EXPECT_NEAR(wave[2048], 16384, 8);
    EXPECT_TRUE(std::is_sorted(wave.begin(), wave.end())) << "a ramp from the first line to the second";
}

TEST_F(WaveFiles, IntegerTextLinesKeepTheirLow16Bits) {
    // Five lines for a memory of five samples, so nothing is stretched and each line can be
    // checked on its own.
    DeviceInfo.MemorySize = 5;
    writeBytes(path("t.txt"), "65535\r\n-1\r\n70000\r\nabc\r\n\r\n");
    ASSERT_TRUE(Load_WaveFile(path("t.txt")));
    // 65535 and -1 have the same low 16 bits, and 70000 - 65536 leaves 4464. A line without a
    // number and an empty line both count as 0 here, whereas the real-valued text refuses them.
    EXPECT_EQ(waveSamples(5), std::vector<int16_t>({-1, -1, 4464, 0, 0}));
}

TEST_F(WaveFiles, UnreadableIntegerTextChangesNothing) {
    ScopedFileHooks use(log_.hooks());
    const ProgramSnapshot before = snapshot();
    EXPECT_FALSE(Load_WaveFile(path("missing.txt")));
    EXPECT_EQ(boxes_.shownTexts(), QStringList("File Read error.\r"));
    EXPECT_TRUE(snapshot() == before);
    EXPECT_TRUE(log_.calls.isEmpty());
    EXPECT_FALSE(QFile::exists(path("missing.txt")));
}

// The largest magnitude among the lines that count becomes 32767, and the others scale with it.
// With a peak of 1, 0.5 gives 16383.5, which rounds to the even 16384, and 0.25 gives 8191.75 and
// so 8192. A text whose values are all zero has no peak to scale by and is refused.
TEST(RealText, ValuesScaleToFullRangeHalvesToEven) {
    struct Case {
        const char* name;
        const char* text;
        int32_t maxLines;
        std::optional<std::vector<int16_t>> codes;
    } cases[] = {
        {"halves to even", "0.5\n-1\n0.25\n", 10, std::vector<int16_t>{16384, -32767, 8192}},
        {"CR LF and blanks", " 2 \r\n\t-1e0\r\n+0.5E+0\r\n", 10, std::vector<int16_t>{32767, -16384, 8192}},
        {"CR alone", "4\r2\r", 10, std::vector<int16_t>{32767, 16384}},
        {"last line without its end", "1\n-2", 10, std::vector<int16_t>{16384, -32767}},
        {"beyond the double range saturates", "1e400\n1\n-1e999\n", 10,
         std::vector<int16_t>{32767, 0, -32767}},
        {"below the double range is 0", "1e-400\n1\n", 10, std::vector<int16_t>{0, 32767}},
        {"tiny values keep their proportions", "1e-300\n-5e-301\n", 10, std::vector<int16_t>{32767, -16384}},
        {"only the first lines count", "1\n0.5\nnot read\n", 2, std::vector<int16_t>{32767, 16384}},
        {"fraction without leading digit", ".5\n1.\n", 10, std::vector<int16_t>{16384, 32767}},
        {"nan is no number", "1\nnan\n", 10, std::nullopt},
        {"inf is no number", "inf\n1\n", 10, std::nullopt},
        {"an empty line is no number", "1\n\n2\n", 10, std::nullopt},
        {"text is no number", "1\nabc\n", 10, std::nullopt},
        {"hexadecimal is no number", "0x10\n", 10, std::nullopt},
        {"a decimal comma is no number", "0,5\n", 10, std::nullopt},
        {"trailing text", "1 2\n", 10, std::nullopt},
        {"exponent without digits", "1e\n", 10, std::nullopt},
        {"all zeros", "0\n-0\n0.0\n", 10, std::nullopt},
        {"empty", "", 10, std::nullopt},
        {"a line end alone", "\n", 10, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An empty optional means refused, so the comparison also tells a refusal from an empty
        // list of codes.
        EXPECT_EQ(realTextCodes(QByteArrayView(c.text), c.maxLines), c.codes);
    }
}

TEST(RealText, ReadsTheSameInADecimalCommaLocale) {
    // The decimal point must be read as such whatever the locale says. A parser that follows the
    // locale would stop at the point in "0.5".
    DecimalCommaLocale comma;
    if (!comma.active()) GTEST_SKIP() << "no decimal-comma locale available";
    EXPECT_EQ(realTextCodes(QByteArrayView("0.5\n-1\n0.25\n"), 10),
              std::vector<int16_t>({16384, -32767, 8192}));
}

TEST_F(WaveFiles, RealTextLoadClearsTheBufferAndStretches) {
    // Three lines for three samples keep the codes unstretched, so the fourth sample shows what
    // happens to the rest of the buffer.
    DeviceInfo.MemorySize = 3;
    writeBytes(path("r.txt"), "0.5\n-1\n0.25\n");
    ScopedFileHooks use(log_.hooks());
    ASSERT_TRUE(Load_TextRealFile(path("r.txt")));
    EXPECT_EQ(waveSamples(4), std::vector<int16_t>({16384, -32767, 8192, 0}))
        << "the rest of the buffer is cleared";
    EXPECT_EQ(log_.calls, QStringList({"saveUndo", "setMainTitle"}));
    EXPECT_EQ(WaveFileName, path("r.txt"));
}

// A text far larger than the memory (a 64 GiB hole behind its first lines)
// is decided by what comes first: the rest is never read into memory, which
// would end the editor and lose the wave on show.
TEST_F(WaveFiles, AHugeRealTextIsReadNoFurtherThanItsFirstLines) {
    struct Case {
        const char* name;
        int32_t memorySize;
        bool loads;
    } cases[] = {
        {"the lines that count come before the hole", 3, true},
        {"the hole where a line should be", 5, false},
    };
    ScopedFileHooks use(log_.hooks());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DeviceInfo.MemorySize = c.memorySize;
        writeBytes(path("huge.txt"), "0.5\r\n-1\r\n0.25\r\n");
        // Extending with truncate stores no data, so the 64 GiB take up hardly any disk space. The
        // added part reads as NUL bytes.
        ASSERT_EQ(::truncate(QFile::encodeName(path("huge.txt")).constData(), off_t{64} << 30), 0);
        std::vector<int16_t> codes;
        // With a memory size of 3 the reader has its lines before the hole. With 5 it needs a
        // fourth line, meets NUL bytes where a number should be and answers 71.
        EXPECT_EQ(Read_TextRealData(path("huge.txt"), codes), c.loads ? 0 : 71);
        if (c.loads) {
            EXPECT_EQ(codes, std::vector<int16_t>({16384, -32767, 8192}));
        }
    }
}

// One line without end (a row of numbers on one line, as numeric tools save
// a row vector, or padding without end) is decided by its first number: the
// load keeps no more of a line than its number, so it needs no more memory
// than the kind of file does, whatever the line's length. Each file is four
// times the memory the load may take.
TEST_F(WaveFiles, ALineWithoutEndIsReadInTheMemoryOfOneNumber) {
    constexpr size_t kFileBytes = size_t{32} << 20;
    // "1." and 4094 zeros make 4096 characters, the longest number accepted. One more zero turns
    // the same value into a refusal.
    const std::string longest = "1." + std::string(4094, '0');
    struct Case {
        const char* name;
        std::string head;
        std::string repeated;  // fills the file after the head up to its size
        std::string tail;
        std::string answer;  // the result and the codes read
    } cases[] = {
        {"numbers and blanks on one line", "", "0.5 ", "", "71"},
        {"one number without end", "", "1", "", "71"},
        {"blanks without end around one number", "0.5", " ", "\r\n", "0: 32767"},
        {"the longest number, blanks around it", longest, " ", "\n", "0: 32767"},
        {"a number one character longer", longest + "0", " ", "\n", "71"},
    };
    DeviceInfo.MemorySize = 3;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            const size_t room = kFileBytes - c.head.size() - c.tail.size();
            // Rounded down to whole repeats, so the filling never ends in the middle of one.
            const size_t filled = room / c.repeated.size() * c.repeated.size();
            std::string fill = c.repeated;
            while (fill.size() * 2 <= filled) fill += fill;
            // Doubling stops once another step would pass the target. What is still lacking is
            // then shorter than the filling itself, so one piece of it completes the size.
            fill += fill.substr(0, filled - fill.size());
            const std::string text = c.head + fill + c.tail;
            // The strings of this block are gone before the capped run starts, and only the file
            // stays.
            writeBytes(path("line.txt"), text);
        }
        // The cap is 8 MiB for a 32 MiB file, so a reader that collected the whole line could not
        // finish.
        const std::optional<std::string> answer = memorycap::runWithMemoryCap(kFileBytes / 4, [&] {
            std::vector<int16_t> codes;
            std::string out = std::to_string(Read_TextRealData(path("line.txt"), codes));
            if (!codes.empty()) out += ":";
            for (int16_t code : codes) out += " " + std::to_string(code);
            return out;
        });
        // The text is the result, then a colon and the codes if there are any. A lone 0.5 is its
        // own peak and becomes "0: 32767", and a refused file gives just "71".
        EXPECT_EQ(answer, c.answer);
    }
}

TEST_F(WaveFiles, RefusedRealTextChangesNothingNotEvenTheUndoCopy) {
    struct Case {
        const char* name;
        const char* file;
        const char* text;
        const char* message;
    } cases[] = {
        {"all zeros", "z.txt", "0\n0\n", "File Read error.\r"},
        {"a line that is no number", "n.txt", "1\nx\n", "File Read error.\r"},
        {"empty", "e.txt", "", "File Read error.\r"},
        {"wrong extension", "w.dat", "1\n", "Invalid file extension.\r"},
    };
    ScopedFileHooks use(log_.hooks());
    const ProgramSnapshot before = snapshot();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        boxes_.clear();
        writeBytes(path(c.file), c.text);
        EXPECT_FALSE(Load_TextRealFile(path(c.file)));
        EXPECT_EQ(boxes_.shownTexts(), QStringList(c.message));
        // The real-valued text is judged completely before the program is touched, so even a bad
        // second line leaves the wave and the undo copy as they were.
        EXPECT_TRUE(snapshot() == before);
        EXPECT_TRUE(log_.calls.isEmpty());
    }
}

TEST_F(WaveFiles, FailedSavesKeepTheOldFileTheNamesAndTheTitle) {
    const QString target = path("keep.wdb");
    // Short known contents show whether a failed save cut off or partly overwrote the file.
    writeBytes(target, "old wave file");
    WaveFileName = target;
    ASSERT_TRUE(QDir(dir_.path()).mkdir("folder.wdb"));
    ASSERT_TRUE(QDir(dir_.path()).mkdir("folder.txt"));
    ScopedFileHooks use(log_.hooks());
    const ProgramSnapshot before = snapshot();
    struct Case {
        const char* name;
        QString path;
        // Both limits lie far below what the save needs: the binary file takes more than a million
        // bytes, and the text takes at least three bytes for each code.
        size_t limit;  // bytes a process may write; 0 for no limit
    } cases[] = {
        {"a folder as the name (binary)", path("folder.wdb"), 0},
        {"a folder as the name (text)", path("folder.txt"), 0},
        {"a missing folder", path("nowhere/a.wdb"), 0},
        {"the file-size limit (binary)", target, 100000},
        {"the file-size limit (text)", path("keep.txt"), 1000},
    };
    writeBytes(path("keep.txt"), "old text file");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        boxes_.clear();
        const std::string old = fileBytes(c.path);
        {
            // The limit ends with this block, before the checks and the next case's work on files.
            std::optional<pardune_test::FileSizeLimit> limit;
            if (c.limit) limit.emplace(c.limit);
            EXPECT_FALSE(Save_WaveFile(c.path));
        }
        EXPECT_EQ(boxes_.shownTexts(), QStringList("File Write error.\r"));
        EXPECT_EQ(fileBytes(c.path), old);
        EXPECT_EQ(snapshot().names, before.names);
        EXPECT_FALSE(log_.calls.contains("setMainTitle"));
    }
    EXPECT_EQ(fileBytes(target), "old wave file");
    // Only keep.wdb and keep.txt count as files, since the two folders are left out. Hidden files
    // are included so that a leftover temporary file with a leading dot would be found.
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden).size(), 2)
        << "no temporary file is left";
}

TEST_F(WaveFiles, SaveInAReadOnlyFolderFails) {
    unprivileged::ScratchDir scratch;
    ASSERT_TRUE(scratch.isValid()) << scratch.error();
    const QString folder = QFile::decodeName(scratch.filePath("ro").c_str());
    ASSERT_TRUE(QDir().mkdir(folder));
    writeBytes(folder + "/a.wdb", "old");
    // Without write permission on the folder no file can be created or replaced in it, while
    // reading and entering it still work.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther);
    // Run without root, as a user would: root writes into any folder.
    const auto answer = unprivileged::runUnprivileged([&] {
        // The child's result and its wave name come back joined as text, because its globals are
        // not those of the test process.
        const bool saved = Save_WaveFile(folder + "/a.wdb");
        return std::string(saved ? "saved" : "refused") + "|" + WaveFileName.toStdString();
    });
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(*answer, "refused|Untitled");
    EXPECT_EQ(fileBytes(folder + "/a.wdb"), "old");
    // Gives the owner write permission again, without which the folder's contents could not be
    // deleted by an ordinary user.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

}  // namespace
