/*
 * Saves a range of samples as one unsigned decimal number per line with SaveWaveData, and reads
 * such files back with LoadWaveData. Table tests pin the exact bytes written and the samples read,
 * each case with its own folder and block. The failure tests check that a failed save leaves the
 * old file and a failed load leaves the block and the count. The last test saves all 65536 codes
 * and loads them again.
 */
#include <gtest/gtest.h>
#include <pardune.h>

#include "file_limit.h"
#include "test_files.h"

using namespace pardune_test;

namespace {

struct SaveCase {
    const char* name;
    int32_t first;
    int32_t count;
    const char* text;
};

// The range is cut to the block at both ends. First -2 with count 3 covers samples -2 to 0, so
// only sample 0 is written; the count is not moved along with first.
TEST(IntegerTextSave, WritesUnsignedPatternsWithCrLf) {
    // The wave: 0, 1, -1, 32767, -32767, -32768
    const SaveCase cases[] = {
        {"whole wave", 0, 6, "0\r\n1\r\n65535\r\n32767\r\n32769\r\n32768\r\n"},
        {"middle range", 2, 2, "65535\r\n32767\r\n"},
        {"count zero", 0, 0, ""},
        {"negative count", 0, -4, ""},
        {"range beyond the block is cut", 4, 100, "32769\r\n32768\r\n"},
        {"negative first is cut", -2, 3, "0\r\n"},
        {"first beyond the block", 50, 3, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir dir;
        Wave wave(6);
        wave.set({0, 1, -1, 32767, -32767, -32768});
        ASSERT_EQ(SaveWaveData(dir.path("w.txt").c_str(), wave.handle(), c.first, c.count), 0);
        EXPECT_EQ(readFile(dir.path("w.txt")), c.text);
    }
}

TEST(IntegerTextSave, FailuresGive72AndKeepTheOldFile) {
    ScratchDir dir;
    const std::string path = dir.path("w.txt");
    writeFile(path, "old");
    Wave wave(10000, -1);
    {
        // The full text would be 10000 * 7 = 70000 bytes, "65535" with CR LF each time, so the
        // save fails part-way. The scope lifts the limit again before the file is checked.
        FileSizeLimit limit(1000);
        EXPECT_EQ(SaveWaveData(path.c_str(), wave.handle(), 0, 10000), PARDUNE_TEXT_WRITE_ERROR);
    }
    EXPECT_EQ(readFile(path), "old");
    // A missing folder, a zero handle and a null path all give the same code as a failed write.
    EXPECT_EQ(SaveWaveData(dir.path("none/w.txt").c_str(), wave.handle(), 0, 3), PARDUNE_TEXT_WRITE_ERROR);
    EXPECT_EQ(SaveWaveData(path.c_str(), 0, 0, 3), PARDUNE_TEXT_WRITE_ERROR);
    EXPECT_EQ(SaveWaveData(nullptr, wave.handle(), 0, 3), PARDUNE_TEXT_WRITE_ERROR);
    EXPECT_EQ(readFile(path), "old");
}

struct LoadCase {
    const char* name;
    std::string file;
    int32_t first;
    // An upper limit on the samples stored; the end of the block can lower it further, as with
    // first 6 and largest 10 in a block of 8, which stores 2.
    int32_t largest;
    int32_t countRead;
    std::vector<int16_t> wave;  // of 8 samples that start as 99
};

// Each line gives one sample, even an empty one, which reads as 0. Digits beyond 16 bits wrap:
// 70000 gives 4464 and -65537 gives -1. A line of 130 characters is taken as a piece of 127, which
// gives 5, and a piece "123", which gives a sample of its own.
TEST(IntegerTextLoad, ReadsLowBitsOfEachLine) {
    const std::string long127 = "7" + std::string(126, ' ');
    const std::string long130 = "5" + std::string(126, ' ') + "123";
    const LoadCase cases[] = {
        {"LF", "1\n2\n3\n", 0, 8, 3, {1, 2, 3, 99, 99, 99, 99, 99}},
        {"CR LF", "1\r\n2\r\n3\r\n", 0, 8, 3, {1, 2, 3, 99, 99, 99, 99, 99}},
        {"CR", "1\r2\r3\r", 0, 8, 3, {1, 2, 3, 99, 99, 99, 99, 99}},
        {"last line without line end", "1\r\n2", 0, 8, 2, {1, 2, 99, 99, 99, 99, 99, 99}},
        {"unsigned and signed forms",
         "65535\n-1\n32769\n-32767\n",
         0,
         8,
         4,
         {-1, -1, -32767, -32767, 99, 99, 99, 99}},
        {"numbers beyond 16 bits keep their low bits",
         "70000\n65536\n-65537\n123456789012345678901234567\n",
         0,
         8,
         4,
         {4464, 0, -1, 19335, 99, 99, 99, 99}},
        {"no digits and empty lines read as 0",
         "abc\n\n\r\n  +12xyz\n",
         0,
         8,
         4,
         {0, 0, 0, 12, 99, 99, 99, 99}},
        {"empty file", "", 0, 8, 0, {99, 99, 99, 99, 99, 99, 99, 99}},
        {"more lines than the largest count", "1\n2\n3\n4\n", 0, 2, 2, {1, 2, 99, 99, 99, 99, 99, 99}},
        {"from a first sample", "1\n2\n", 5, 3, 2, {99, 99, 99, 99, 99, 1, 2, 99}},
        {"cut at the end of the block", "1\n2\n3\n4\n", 6, 10, 2, {99, 99, 99, 99, 99, 99, 1, 2}},
        {"first beyond the block", "1\n", 9, 10, 0, {99, 99, 99, 99, 99, 99, 99, 99}},
        {"a line of 127 characters is one line", long127 + "\n8\n", 0, 8, 2, {7, 8, 99, 99, 99, 99, 99, 99}},
        {"a longer line is read in pieces of 127",
         long130 + "\n8\n",
         0,
         8,
         3,
         {5, 123, 8, 99, 99, 99, 99, 99}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir dir;
        writeFile(dir.path("w.txt"), c.file);
        Wave wave(8, 99);
        // No load can report -7, so a count that was not written would show.
        int32_t count = -7;
        ASSERT_EQ(LoadWaveData(dir.path("w.txt").c_str(), wave.handle(), c.first, c.largest, &count), 0);
        EXPECT_EQ(count, c.countRead);
        EXPECT_EQ(wave.samples(), c.wave);
    }
}

TEST(IntegerTextLoad, AFileThatCannotBeOpenedGives71AndChangesNothing) {
    ScratchDir dir;
    Wave wave(4, 3);
    int32_t count = -7;
    EXPECT_EQ(LoadWaveData(dir.path("none.txt").c_str(), wave.handle(), 0, 4, &count),
              PARDUNE_TEXT_READ_ERROR);
    // An empty name gives the path of the folder itself, which cannot be read as a file.
    EXPECT_EQ(LoadWaveData(dir.path("").c_str(), wave.handle(), 0, 4, &count), PARDUNE_TEXT_READ_ERROR);
    EXPECT_EQ(LoadWaveData(nullptr, wave.handle(), 0, 4, &count), PARDUNE_TEXT_READ_ERROR);
    // Unlike a first beyond the block, where the file opens and the count becomes 0, a failed open
    // leaves the count alone.
    EXPECT_EQ(count, -7);
    EXPECT_EQ(wave.samples(), std::vector<int16_t>(4, 3));
}

TEST(IntegerTextFile, SaveThenLoadGivesBackEveryCode) {
    ScratchDir dir;
    Wave wave(65536);
    {
        GMemLock<int16_t> s(wave.handle());
        // Sample i holds code i, so the upper half is negative. Those samples are saved as 32768
        // to 65535 and get their sign back only because the load keeps the low 16 bits.
        for (size_t i = 0; i < s.count(); ++i) s[i] = static_cast<int16_t>(i);
    }
    ASSERT_EQ(SaveWaveData(dir.path("w.txt").c_str(), wave.handle(), 0, 65536), 0);
    // Starts as zeros, so before the load only sample 0 agrees with the wave.
    Wave back(65536);
    int32_t count = 0;
    ASSERT_EQ(LoadWaveData(dir.path("w.txt").c_str(), back.handle(), 0, 65536, &count), 0);
    EXPECT_EQ(count, 65536);
    EXPECT_EQ(back.samples(), wave.samples());
}

}  // namespace
