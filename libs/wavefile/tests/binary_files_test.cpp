/*
 * Checks the record file and the wave file through real files in scratch folders, comparing raw
 * bytes on disk or in memory with images computed in the test. Save tests first put an older file,
 * link or folder under the target name where replacement matters, then look at what the name holds
 * afterwards. Failures are provoked with a file size limit, an unusable path or a null argument,
 * and the old contents must survive them. Read tests fill the caller's buffers with a marker
 * beforehand, so bytes that must stay untouched can be told from bytes that were read.
 */
#include <gtest/gtest.h>
#include <pardune.h>
#include <sys/stat.h>

#include "file_limit.h"
#include "test_files.h"

using namespace pardune_test;

namespace {

// Byte i is seed + 7 * i, cut to eight bits: seed 3 gives 3, 10, 17 and, past i = 36 (255), goes
// on with 6. Neighbouring bytes always differ and two seeds never agree at any position, so a
// shifted or mixed-up record shows in a comparison.
std::string recordImage(uint8_t seed) {
    std::string r(PARDUNE_RECORD_BYTES, '\0');
    for (size_t i = 0; i < r.size(); ++i) r[i] = static_cast<char>(seed + i * 7);
    return r;
}

// Points into the string without copying. A temporary such as recordImage(1) lives to the end of
// the full expression, so it may be passed straight into a save call, but the pointer must not be
// kept longer.
const uint8_t* bytes(const std::string& s) { return reinterpret_cast<const uint8_t*>(s.data()); }

TEST(BinaryWaveFile, SavesRecordThenEverySampleLittleEndian) {
    ScratchDir dir;
    Wave wave(4);
    // -32767 is 0x8001 and must appear as 01 80; 0x1234 as 34 12. Values with two different bytes
    // are what reveals a swapped order.
    wave.set({1, -1, 0x1234, -32767});
    const std::string record = recordImage(3);
    ASSERT_EQ(SaveONDRFile(dir.path("a.wdb").c_str(), bytes(record), wave.handle()), 0);
    // The length 8 is needed because the second byte is NUL, where a plain literal would end.
    EXPECT_EQ(readFile(dir.path("a.wdb")), record + std::string("\x01\x00\xFF\xFF\x34\x12\x01\x80", 8));
}

TEST(BinaryWaveFile, SaveOverALongerFileLeavesExactlyRecordAndMemory) {
    ScratchDir dir;
    const std::string path = dir.path("a.wdb");
    // 5000 bytes is more than the 352 + 200 the save writes, so an overwrite in place without
    // truncation would leave a longer file.
    writeFile(path, std::string(5000, 'x'));
    Wave wave(100, 7);
    ASSERT_EQ(SaveONDRFile(path.c_str(), bytes(recordImage(1)), wave.handle()), 0);
    EXPECT_EQ(readFile(path).size(), PARDUNE_RECORD_BYTES + 200u);
}

TEST(BinaryWaveFile, FailedSaveKeepsTheOldFileAndLeavesNoTemporary) {
    ScratchDir dir;
    const std::string path = dir.path("a.wdb");
    writeFile(path, "old contents");
    Wave wave(4096, 5);
    {
        // The whole image needs 352 + 4096 * 2 = 8544 bytes, so the limit stops the save although
        // the path and arguments are good.
        FileSizeLimit limit(1000);
        EXPECT_EQ(SaveONDRFile(path.c_str(), bytes(recordImage(1)), wave.handle()),
                  PARDUNE_SYSTEM_WRITE_ERROR);
    }
    EXPECT_EQ(readFile(path), "old contents");
    size_t entries = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path(""))) ++entries;
    // Only a.wdb itself may remain; a leftover temporary would make this 2.
    EXPECT_EQ(entries, 1u);
}

TEST(BinaryWaveFile, SaveKeepsThePermissionsOfTheReplacedFile) {
    ScratchDir dir;
    const std::string path = dir.path("a.wdb");
    writeFile(path, "old");
    // 0640 differs from the 0600 of mkstemp and from the 0644 a common umask gives, so the final
    // check can't pass by a default mode.
    chmod(path.c_str(), 0640);
    Wave wave(4);
    ASSERT_EQ(SaveONDRFile(path.c_str(), bytes(recordImage(1)), wave.handle()), 0);
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST(BinaryWaveFile, SaveThroughALinkReplacesTheLinkedFile) {
    ScratchDir dir;
    writeFile(dir.path("real.wdb"), "old");
    std::filesystem::create_symlink(dir.path("real.wdb"), dir.path("link.wdb"));
    Wave wave(2);
    ASSERT_EQ(SaveONDRFile(dir.path("link.wdb").c_str(), bytes(recordImage(1)), wave.handle()), 0);
    // Renaming over the link's own name would turn it into a regular file and leave real.wdb with
    // its old text.
    EXPECT_TRUE(std::filesystem::is_symlink(dir.path("link.wdb")));
    EXPECT_EQ(readFile(dir.path("real.wdb")).size(), PARDUNE_RECORD_BYTES + 4u);
}

// One flag is false in each case, so the refusal can be traced to that argument alone.
struct SaveRefusal {
    const char* name;
    bool validPath;
    bool validRecord;
    bool validWave;
};

TEST(BinaryWaveFile, SaveRefusesWhatItCannotWrite) {
    const SaveRefusal cases[] = {
        {"folder that does not exist", false, true, true},
        {"no record", true, false, true},
        {"no memory block", true, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir dir;
        Wave wave(4);
        const std::string record = recordImage(0);
        // The folder "missing" is never created, so no file can be made there.
        const std::string path = c.validPath ? dir.path("a.wdb") : dir.path("missing/a.wdb");
        EXPECT_EQ(SaveONDRFile(path.c_str(), c.validRecord ? bytes(record) : nullptr,
                               c.validWave ? wave.handle() : 0),
                  PARDUNE_SYSTEM_WRITE_ERROR);
        // The record and the memory block are checked before the output is opened, so a refusal
        // leaves no empty file behind.
        EXPECT_FALSE(std::filesystem::exists(path));
    }
}

// samplesRead is the smaller of 1000 and (fileBytes - 352) / 2 rounded down: 7 bytes after the
// record give 3 samples, and 2060 bytes give 1000, leaving the tail unread.
struct ReadCase {
    const char* name;
    size_t fileBytes;  // of a file holding record 9, then sample i with both bytes i + 1
    int32_t result;
    bool recordRead;
    size_t samplesRead;  // the rest of the 1000-sample memory stays -5
};

TEST(BinaryWaveFile, ReadTakesTheRecordAndAsManyWholeSamplesAsTheFileHolds) {
    const ReadCase cases[] = {
        {"full memory", 352 + 2000, 0, true, 1000},
        {"memory and a control-point tail", 352 + 2000 + 60, 0, true, 1000},
        {"file ends early", 352 + 1000, 0, true, 500},
        {"half a sample at the end", 352 + 7, 0, true, 3},
        {"record only", 352, 0, true, 0},
        {"shorter than the record", 100, PARDUNE_SYSTEM_READ_ERROR, false, 0},
        {"empty file", 0, PARDUNE_SYSTEM_READ_ERROR, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir dir;
        std::string file = recordImage(9);
        // Adds two bytes a turn and may overshoot by one, which the resize cuts off: for 359 bytes
        // it reaches 360, then loses one, leaving half of sample 3. For sizes below the record the
        // loop doesn't run and the resize shortens the record.
        for (int i = 0; file.size() < c.fileBytes; ++i) {
            file.push_back(static_cast<char>(i + 1));
            file.push_back(static_cast<char>(i + 1));
        }
        file.resize(c.fileBytes);
        writeFile(dir.path("a.wdb"), file);

        // -5 is 0xFFFB, whose two bytes differ, so no sample from the file can equal it.
        Wave wave(1000, -5);
        std::string record(PARDUNE_RECORD_BYTES, 'k');
        EXPECT_EQ(
            ReadONDRFile(dir.path("a.wdb").c_str(), reinterpret_cast<uint8_t*>(record.data()), wave.handle()),
            c.result);
        EXPECT_EQ(record, c.recordRead ? recordImage(9) : std::string(PARDUNE_RECORD_BYTES, 'k'));
        const auto s = wave.samples();
        for (size_t i = 0; i < s.size(); ++i) {
            // Multiplying by 0x0101 puts the same byte in both halves: sample 0 is 0x0101, sample
            // 254 is 0xFFFF or -1, and sample 255 wraps to 0.
            const int16_t expected = i < c.samplesRead ? static_cast<int16_t>(0x0101 * ((i + 1) & 0xFF)) : -5;
            ASSERT_EQ(s[i], expected) << "sample " << i;
        }
    }
}

TEST(BinaryWaveFile, ReadRefusesAMissingFileAFolderAndNoMemory) {
    ScratchDir dir;
    // A well-formed file, so the call with handle 0 below can fail only for want of memory.
    writeFile(dir.path("a.wdb"), recordImage(1) + "1234");
    Wave wave(4);
    std::string record(PARDUNE_RECORD_BYTES, 'k');
    auto* rec = reinterpret_cast<uint8_t*>(record.data());
    EXPECT_EQ(ReadONDRFile(dir.path("none.wdb").c_str(), rec, wave.handle()), PARDUNE_SYSTEM_READ_ERROR);
    // An empty name gives the scratch folder itself, which is not a regular file.
    EXPECT_EQ(ReadONDRFile(dir.path("").c_str(), rec, wave.handle()), PARDUNE_SYSTEM_READ_ERROR);
    EXPECT_EQ(ReadONDRFile(dir.path("a.wdb").c_str(), rec, 0), PARDUNE_SYSTEM_READ_ERROR);
    EXPECT_EQ(ReadONDRFile(nullptr, rec, wave.handle()), PARDUNE_SYSTEM_READ_ERROR);
    // Checked once after all four calls: none of them may have touched the record.
    EXPECT_EQ(record, std::string(PARDUNE_RECORD_BYTES, 'k'));
}

TEST(BinaryWaveFile, SaveThenReadGivesBackRecordAndSamples) {
    ScratchDir dir;
    Wave wave(524288);
    {
        // The inner block ends this lock before the save takes its own.
        GMemLock<int16_t> s(wave.handle());
        // 37 is odd, so each run of 65536 samples holds every 16-bit value once, negative ones
        // included.
        for (size_t i = 0; i < s.count(); ++i) s[i] = static_cast<int16_t>(i * 37);
    }
    const std::string record = recordImage(42);
    ASSERT_EQ(SaveONDRFile(dir.path("big.wdb").c_str(), bytes(record), wave.handle()), 0);
    Wave back(524288);
    std::string got(PARDUNE_RECORD_BYTES, '\0');
    ASSERT_EQ(
        ReadONDRFile(dir.path("big.wdb").c_str(), reinterpret_cast<uint8_t*>(got.data()), back.handle()), 0);
    EXPECT_EQ(got, record);
    EXPECT_EQ(back.samples(), wave.samples());
}

TEST(SystemFile, SavesExactlyTheRecord) {
    ScratchDir dir;
    const std::string path = dir.path("a.ocb");
    writeFile(path, std::string(1000, 'z'));
    const std::string record = recordImage(5);
    ASSERT_EQ(SaveSystemFile(path.c_str(), bytes(record)), 0);
    EXPECT_EQ(readFile(path), record);
}

TEST(SystemFile, FailedSaveKeepsTheOldFile) {
    ScratchDir dir;
    const std::string path = dir.path("a.ocb");
    writeFile(path, "old");
    {
        // Less than the 352 bytes of the record, so even this small file can't be completed.
        FileSizeLimit limit(100);
        EXPECT_EQ(SaveSystemFile(path.c_str(), bytes(recordImage(5))), PARDUNE_SYSTEM_WRITE_ERROR);
    }
    EXPECT_EQ(readFile(path), "old");
    EXPECT_EQ(SaveSystemFile(dir.path("no/a.ocb").c_str(), bytes(recordImage(5))),
              PARDUNE_SYSTEM_WRITE_ERROR);
}

struct SystemReadCase {
    const char* name;
    size_t fileBytes;
    int32_t result;
};

TEST(SystemFile, ReadTakesTheRecordAndRefusesShortFiles) {
    const SystemReadCase cases[] = {
        {"exactly the record", 352, 0},
        {"record and more", 400, 0},
        {"short file", 100, PARDUNE_SYSTEM_READ_ERROR},
        {"one byte short", 351, PARDUNE_SYSTEM_READ_ERROR},
        {"empty", 0, PARDUNE_SYSTEM_READ_ERROR},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir dir;
        // 452 bytes, more than the largest case, so the resize below only ever shortens it.
        std::string file = recordImage(11) + std::string(100, 'q');
        file.resize(c.fileBytes);
        writeFile(dir.path("a.ocb"), file);
        std::string record(PARDUNE_RECORD_BYTES, 'k');
        EXPECT_EQ(ReadSystemFile(dir.path("a.ocb").c_str(), reinterpret_cast<uint8_t*>(record.data())),
                  c.result);
        // A refused read must leave the marker bytes whole, not a partly filled record.
        EXPECT_EQ(record, c.result == 0 ? recordImage(11) : std::string(PARDUNE_RECORD_BYTES, 'k'));
    }
    std::string record(PARDUNE_RECORD_BYTES, 'k');
    EXPECT_EQ(ReadSystemFile("/nonexistent/a.ocb", reinterpret_cast<uint8_t*>(record.data())),
              PARDUNE_SYSTEM_READ_ERROR);
}

}  // namespace

namespace {

TEST(BinaryWaveFile, SaveOverAFolderFailsAndLeavesNoTemporary) {
    ScratchDir dir;
    std::filesystem::create_directory(dir.path("a.wdb"));
    Wave wave(4);
    const std::string record = recordImage(1);
    EXPECT_EQ(SaveONDRFile(dir.path("a.wdb").c_str(), bytes(record), wave.handle()),
              PARDUNE_SYSTEM_WRITE_ERROR);
    // With the trailing slash the folder part of the path is a.wdb itself, so a leftover could lie
    // inside it. The emptiness check covers that place, the entry count the parent folder.
    EXPECT_EQ(SaveSystemFile((dir.path("a.wdb") + "/").c_str(), bytes(record)), PARDUNE_SYSTEM_WRITE_ERROR);
    EXPECT_TRUE(std::filesystem::is_directory(dir.path("a.wdb")));
    EXPECT_TRUE(std::filesystem::is_empty(dir.path("a.wdb")));
    size_t entries = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path(""))) ++entries;
    EXPECT_EQ(entries, 1u);
}

}  // namespace

namespace {

// A block of 32-bit control-point indexes, freed at the end of the scope.
struct IndexBlock {
    // Four bytes per value, matching the int32_t lock. That lock ends with the constructor, while
    // the block lives until the destructor.
    explicit IndexBlock(const std::vector<int32_t>& values) : handle(GMem_Alloc(values.size() * 4)) {
        GMemLock<int32_t> p(handle);
        for (size_t i = 0; i < values.size(); ++i) p[i] = values[i];
    }
    ~IndexBlock() { GMem_Free(handle); }
    intptr_t handle;
};

}  // namespace

TEST(BinaryWaveFile, TailFollowsTheSamplesInTheSameFile) {
    ScratchDir dir;
    Wave wave(2);
    wave.set({5, -2});
    IndexBlock index({0, 0x01020304, 0x7FFFFFFF});
    // A Wave serves as the block of codes too, since both are 16-bit values.
    Wave value(3);
    value.set({-1, 0x1234, 7});
    const std::string record = recordImage(9);
    const std::string samples("\x05\x00\xFE\xFF", 4);
    // Each point takes six bytes: 0x01020304 with code 0x1234 becomes 04 03 02 01 34 12. A count
    // of 50 is cut to the three points the blocks hold, 18 bytes. The tail is a std::string with
    // explicit length because it contains NULs.
    struct Case {
        const char* name;
        int32_t count;
        std::string tail;
    } cases[] = {
        {"no tail", 0, ""},
        {"negative count", -4, ""},
        {"two points", 2, std::string("\x00\x00\x00\x00\xFF\xFF\x04\x03\x02\x01\x34\x12", 12)},
        {"count past the blocks stops at their end", 50,
         std::string("\x00\x00\x00\x00\xFF\xFF\x04\x03\x02\x01\x34\x12\xFF\xFF\xFF\x7F\x07\x00", 18)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.path("t.wdb");
        ASSERT_EQ(SaveONDRFileTail(path.c_str(), bytes(record), wave.handle(), index.handle, value.handle(),
                                   c.count),
                  0);
        EXPECT_EQ(readFile(path), record + samples + c.tail);
    }
}

TEST(BinaryWaveFile, TailThatCannotBeWrittenKeepsTheOldFile) {
    ScratchDir dir;
    const std::string path = dir.path("a.wdb");
    writeFile(path, "old contents");
    Wave wave(1000, 5);
    // 10000 points make a tail of 60000 bytes, far beyond the 100 spare bytes the limit leaves.
    IndexBlock index(std::vector<int32_t>(10000, 1));
    Wave value(10000, 2);
    {
        // Room for the record and the samples, not for the tail.
        FileSizeLimit limit(PARDUNE_RECORD_BYTES + 2000 + 100);
        EXPECT_EQ(SaveONDRFileTail(path.c_str(), bytes(recordImage(1)), wave.handle(), index.handle,
                                   value.handle(), 10000),
                  PARDUNE_SYSTEM_WRITE_ERROR);
    }
    EXPECT_EQ(readFile(path), "old contents");
}
