/*
 * Turns a range of 16-bit samples into text with MakeClipText, and puts numbers from text back
 * into a block with PasteClipText. Both work on global-memory handles and report through a result
 * code and an out parameter. The table tests build a fresh Wave for each case, so no case sees the
 * samples another one left. The last test chains the two calls over all 65536 codes.
 */
#include <gtest/gtest.h>
#include <pardune.h>

#include <cstring>

#include "test_files.h"

using namespace pardune_test;

namespace {

// The text block as bytes, its NUL included.
std::string clipBytes(intptr_t block) {
    // The returned string is a copy, so it outlives both the lock and the block. Bytes after the
    // first NUL are not looked at.
    GMemLock<char> text(block);
    return std::string(text.data(), std::strlen(text.data()) + 1);
}

struct CopyCase {
    const char* name;
    int32_t first;
    int32_t count;
    // A std::string rather than a char pointer, because the NUL is part of the comparison: "\0"s
    // has size 1.
    std::string text;
};

TEST(ClipTextCopy, WritesUnsignedNumbersEachEndedByLf) {
    using namespace std::string_literals;
    // The wave: 1, -1, 0, 32767, -32768
    const CopyCase cases[] = {
        {"three samples", 0, 3, "1\n65535\n0\n\0"s},
        {"extremes", 3, 2, "32767\n32768\n\0"s},
        {"count zero gives an empty text", 1, 0, "\0"s},
        {"range beyond the block is cut", 4, 10, "32768\n\0"s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Wave wave(5);
        wave.set({1, -1, 0, 32767, -32768});
        intptr_t block = 0;
        // A failed call must end the test here, as clipBytes would otherwise lock handle 0.
        ASSERT_EQ(MakeClipText(wave.handle(), c.first, c.count, &block), 0);
        EXPECT_EQ(clipBytes(block), c.text);
        // The caller owns the block that MakeClipText hands out.
        GMem_Free(block);
    }
}

struct PasteCase {
    const char* name;
    const char* text;
    int32_t first;
    int32_t replaced;
    // Samples from this index on stay as they are. With first 1, replaced 2, length 6 and one
    // number, samples 3 to 5 move down to 2 to 4, sample 5 becomes 0 and samples 6 to 9 keep 106
    // to 109.
    int32_t length;
    // Counts the numbers written, not those in the text: four numbers at first 8 with length 10
    // give 2.
    int32_t pasted;
    std::vector<int16_t> wave;  // of 10 samples that start as 100 .. 109
};

// Numbers keep their low 16 bits, so 70000 becomes 70000 - 65536 = 4464. The run of 23 digits is
// split after 19: 1234567890123456789 ends in the bits of -32491, and the remaining "0123" gives
// 123.
TEST(ClipTextPaste, ReplacesTheRangeAndMovesTheRest) {
    const PasteCase cases[] = {
        {"more numbers than replaced push the tail up",
         "10 20 30",
         5,
         1,
         10,
         3,
         {100, 101, 102, 103, 104, 10, 20, 30, 106, 107}},
        {"fewer numbers pull the tail down and zero the end",
         "7",
         2,
         3,
         10,
         1,
         {100, 101, 7, 105, 106, 107, 108, 109, 0, 0}},
        {"as many as replaced move nothing",
         "1,2",
         3,
         2,
         10,
         2,
         {100, 101, 102, 1, 2, 105, 106, 107, 108, 109}},
        {"insert without replacing", "1", 0, 0, 10, 1, {1, 100, 101, 102, 103, 104, 105, 106, 107, 108}},
        {"replaced range reaching the end", "1", 8, 5, 10, 1, {100, 101, 102, 103, 104, 105, 106, 107, 1, 0}},
        {"numbers stop at the length",
         "1 2 3 4",
         8,
         0,
         10,
         2,
         {100, 101, 102, 103, 104, 105, 106, 107, 1, 2}},
        {"working length shorter than the block",
         "1",
         1,
         2,
         6,
         1,
         {100, 1, 103, 104, 105, 0, 106, 107, 108, 109}},
        {"operand fill from the start", "4 5", 0, 10, 10, 2, {4, 5, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"real numbers split at point and letter",
         "1.5e3",
         0,
         3,
         10,
         3,
         {1, 5, 3, 103, 104, 105, 106, 107, 108, 109}},
        {"low 16 bits",
         "65535 -1 32768 70000",
         0,
         4,
         10,
         4,
         {-1, -1, -32768, 4464, 104, 105, 106, 107, 108, 109}},
        {"leading integer of a token",
         "12-3 - --5 +7",
         0,
         4,
         10,
         4,
         {12, 0, 0, 7, 104, 105, 106, 107, 108, 109}},
        {"a run longer than 19 characters",
         "12345678901234567890123",
         0,
         2,
         10,
         2,
         {-32491, 123, 102, 103, 104, 105, 106, 107, 108, 109}},
        {"empty text deletes the range", "", 0, 2, 10, 0, {102, 103, 104, 105, 106, 107, 108, 109, 0, 0}},
        {"first beyond the length", "1 2", 12, 1, 10, 0, {100, 101, 102, 103, 104, 105, 106, 107, 108, 109}},
        {"negative first is cut to 0", "1", -3, 1, 10, 1, {1, 101, 102, 103, 104, 105, 106, 107, 108, 109}},
        {"length beyond the block is cut",
         "1",
         9,
         0,
         500,
         1,
         {100, 101, 102, 103, 104, 105, 106, 107, 108, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Wave wave(10);
        wave.set({100, 101, 102, 103, 104, 105, 106, 107, 108, 109});
        int32_t pasted = -9;
        ASSERT_EQ(PasteClipText(wave.handle(), c.first, c.replaced, c.length, c.text, &pasted), 0);
        EXPECT_EQ(pasted, c.pasted);
        EXPECT_EQ(wave.samples(), c.wave);
    }
}

TEST(ClipTextPaste, NothingHappensForANegativeRangeNoLengthOrNoText) {
    struct Case {
        const char* name;
        int32_t replaced;
        int32_t length;
        const char* text;
        int32_t result;
    };
    const Case cases[] = {
        {"negative replaced", -1, 10, "1 2", 0},
        {"length zero", 1, 0, "1 2", 0},
        {"no text", 1, 10, nullptr, PARDUNE_NO_CLIP_TEXT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Wave wave(4, 6);
        int32_t pasted = -9;
        EXPECT_EQ(PasteClipText(wave.handle(), 0, c.replaced, c.length, c.text, &pasted), c.result);
        // Still the starting value: these calls do not even write a 0, unlike a first beyond the
        // length, which reports 0 pasted.
        EXPECT_EQ(pasted, -9);
        EXPECT_EQ(wave.samples(), std::vector<int16_t>(4, 6));
    }
}

TEST(ClipText, CopyThenPasteGivesBackTheSameCodes) {
    Wave wave(65536);
    {
        GMemLock<int16_t> s(wave.handle());
        // Codes from 32768 up wrap to negative samples, 65535 to -1, so each 16-bit pattern occurs
        // once.
        for (size_t i = 0; i < s.count(); ++i) s[i] = static_cast<int16_t>(i);
    }
    intptr_t block = 0;
    ASSERT_EQ(MakeClipText(wave.handle(), 0, 65536, &block), 0);
    // Filled with 1, so before the paste only sample 1 agrees with the wave.
    Wave back(65536, 1);
    int32_t pasted = 0;
    {
        // The text is pasted straight from the locked block, and the scope ends the lock before
        // the block is freed.
        GMemLock<char> text(block);
        ASSERT_EQ(PasteClipText(back.handle(), 0, 65536, 65536, text.data(), &pasted), 0);
    }
    GMem_Free(block);
    EXPECT_EQ(pasted, 65536);
    EXPECT_EQ(back.samples(), wave.samples());
}

}  // namespace
