/*
 * Checks allocation, release, clearing, copying, deleting, reading, scanning and bit operations on
 * memory blocks, mostly where a range meets a block's edge. The range tests fill a block with a
 * known ramp, make one call with fractional, negative, oversized or NaN positions, and compare the
 * whole block, so that a write outside the range shows as well. Return codes are checked along
 * with the contents, since a call can report 1 and still change nothing when its range lies
 * outside the block.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "test_blocks.h"

namespace {

using V = std::vector<int16_t>;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(Alloc, SizesAndZeroFill) {
    EXPECT_EQ(W_AllocMemory(0), 0);
    EXPECT_EQ(W_AllocMemory(-5), 0);
    EXPECT_EQ(W_AllocMemory32(0), 0);
    WaveBlock w(3);
    ASSERT_NE(w.handle(), 0);
    EXPECT_EQ(GMem_Size(w.handle()), 6u);
    EXPECT_EQ(w.get(), V({0, 0, 0}));
    IndexBlock x(3);
    EXPECT_EQ(GMem_Size(x.handle()), 12u);
}

TEST(Alloc, FreeReturnsZeroOrTheHandle) {
    intptr_t h = W_AllocMemory(4);
    // Success is 0 and failure is the handle itself, so freeing handle 0 also gives 0 although
    // there was nothing to release.
    EXPECT_EQ(W_FreeMemory(h), 0);
    intptr_t h32 = W_AllocMemory32(4);
    EXPECT_EQ(W_FreeMemory32(h32), 0);
    // Not a block: nothing is released and the handle comes back.
    EXPECT_EQ(W_FreeMemory(0), 0);
    // A valid address that no allocation returned; the call has to recognise this without
    // releasing it.
    int32_t notABlock[8] = {};
    const intptr_t bogus = reinterpret_cast<intptr_t>(notABlock);
    EXPECT_EQ(W_FreeMemory(bogus), bogus);
}

struct RangeCase {
    const char* name;
    double start;
    double count;
    int32_t result;
    V expected;  // 0..9 initially    friend void PrintTo(const RangeCase& c, std::ostream* os) { *os <<
                 // c.name; }
};

class ClearMemory : public ::testing::TestWithParam<RangeCase> {};

TEST_P(ClearMemory, ClearsCeilRangeOnly) {
    const auto& c = GetParam();
    // The block starts as 1 to 10, without a zero, so each 0 in the result comes from the
    // clearing.
    WaveBlock w(iota16(10, 1));
    EXPECT_EQ(W_ClearMemory(w.handle(), c.start, c.count), c.result);
    EXPECT_EQ(w.get(), c.expected);
}

// Start and count are rounded up separately: 2.1 becomes 3 and 0.2 becomes 1, which clears element
// 3 alone. Rounding up the end, 2.3, instead would leave an empty range. A range from -3 with
// count 5 keeps its end at 2, so just elements 0 and 1 are cleared. The result is 0 for a count
// that is zero, negative or NaN.
INSTANTIATE_TEST_SUITE_P(
    Cases, ClearMemory,
    ::testing::Values(RangeCase{"FractionalStartAndCount", 2.1, 0.2, 1, {1, 2, 3, 0, 5, 6, 7, 8, 9, 10}},
                      RangeCase{"ZeroCount", 2, 0, 0, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
                      RangeCase{"NegativeCount", 2, -3, 0, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
                      RangeCase{"NaNCount", 2, kNaN, 0, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
                      RangeCase{"Whole", 0, 10, 1, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
                      RangeCase{"PastTheEndIsCut", 8, 100, 1, {1, 2, 3, 4, 5, 6, 7, 8, 0, 0}},
                      RangeCase{"NegativeStartIsCut", -3, 5, 1, {0, 0, 3, 4, 5, 6, 7, 8, 9, 10}},
                      RangeCase{"HugeStartTouchesNothing", 1e300, 5, 1, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}}),
    [](const auto& info) { return std::string(info.param.name); });

struct CopyCase {
    const char* name;
    bool sameBlock;
    double sourceStart;
    double destinationStart;
    double count;
    int32_t result;
    V expected;  // destination; both blocks hold 1..10, the other block 101..110 when not the same    friend
                 // void PrintTo(const CopyCase& c, std::ostream* os) { *os << c.name; }
};

class CopyMemory : public ::testing::TestWithParam<CopyCase> {};

TEST_P(CopyMemory, CopiesAscending) {
    const auto& c = GetParam();
    WaveBlock a(iota16(10, 1));
    WaveBlock b(iota16(10, 101));
    const intptr_t dst = c.sameBlock ? a.handle() : b.handle();
    EXPECT_EQ(W_CopyMemory(a.handle(), dst, c.sourceStart, c.destinationStart, c.count), c.result);
    EXPECT_EQ(c.sameBlock ? a.get() : b.get(), c.expected);
    if (!c.sameBlock) {
        EXPECT_EQ(a.get(), iota16(10, 1)) << "source changed";
    }
}

// Elements are copied one by one from the lowest up, so an upward overlap reads what was just
// written: 1, 2, 3 moved three places repeats as a pattern, where memmove would continue with 4,
// 5, 6, 7. Cutting a destination of -2 also skips the first two source elements, so 3 lands in
// element 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, CopyMemory,
    ::testing::Values(
        CopyCase{"OtherBlock", false, 2, 0, 3, 1, {3, 4, 5, 104, 105, 106, 107, 108, 109, 110}},
        CopyCase{
            "FractionalPositions", false, 1.5, 0.2, 2.1, 1, {101, 3, 4, 5, 105, 106, 107, 108, 109, 110}},
        CopyCase{"OnePlaceUpRepeatsFirst", true, 0, 1, 9, 1, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
        CopyCase{"ThreePlacesUpRepeatsPattern", true, 0, 3, 7, 1, {1, 2, 3, 1, 2, 3, 1, 2, 3, 1}},
        CopyCase{"DownwardsOverlap", true, 3, 1, 5, 1, {1, 4, 5, 6, 7, 8, 7, 8, 9, 10}},
        CopyCase{"ZeroCount", false, 0, 0, 0, 0, {101, 102, 103, 104, 105, 106, 107, 108, 109, 110}},
        CopyCase{"SourcePastEndIsCut", false, 8, 0, 5, 1, {9, 10, 103, 104, 105, 106, 107, 108, 109, 110}},
        CopyCase{
            "DestinationPastEndIsCut", false, 0, 8, 5, 1, {101, 102, 103, 104, 105, 106, 107, 108, 1, 2}},
        CopyCase{"NegativeDestinationKeepsAlignment",
                 false,
                 0,
                 -2,
                 4,
                 1,
                 {3, 4, 103, 104, 105, 106, 107, 108, 109, 110}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CopyMemory32, CopiesIndexBlocksAscending) {
    IndexBlock a(6);
    // 70000 doesn't fit in 16 bits, so a copy through a 16-bit sample would change it.
    a.set({70000, -2, 3, 4, 5, 6});
    EXPECT_EQ(W_CopyMemory32(a.handle(), a.handle(), 0, 1, 5), 1);
    EXPECT_EQ(a.get(), std::vector<int32_t>(6, 70000));
    EXPECT_EQ(W_CopyMemory32(a.handle(), a.handle(), 0, 1, 0), 0);
}

struct DeleteCase {
    const char* name;
    double start;
    double count;
    int32_t total;
    int32_t result;
    V expected;  // 0..9 initially    friend void PrintTo(const DeleteCase& c, std::ostream* os) { *os <<
                 // c.name; }
};

class DeleteWave : public ::testing::TestWithParam<DeleteCase> {};

TEST_P(DeleteWave, MovesTailDownAndClearsEnd) {
    const auto& c = GetParam();
    WaveBlock w(iota16(10));
    EXPECT_EQ(W_DeleteWave(w.handle(), c.start, c.count, c.total), c.result);
    EXPECT_EQ(w.get(), c.expected);
}

// total is the used length, and the tail moves only within it: with 6 of 10 used, deleting 1 and 2
// brings 3, 4, 5 down, clears elements 4 and 5, and leaves 6 to 9 alone. A fractional start is
// rounded up, so 1.5 deletes element 2.
INSTANTIATE_TEST_SUITE_P(
    Cases, DeleteWave,
    ::testing::Values(DeleteCase{"Middle", 2, 3, 10, 1, {0, 1, 5, 6, 7, 8, 9, 0, 0, 0}},
                      DeleteCase{"Tail", 7, 3, 10, 1, {0, 1, 2, 3, 4, 5, 6, 0, 0, 0}},
                      DeleteCase{"FractionalStart", 1.5, 1, 10, 1, {0, 1, 3, 4, 5, 6, 7, 8, 9, 0}},
                      DeleteCase{"UsedLengthShorterThanBlock", 1, 2, 6, 1, {0, 3, 4, 5, 0, 0, 6, 7, 8, 9}},
                      DeleteCase{"ZeroCount", 2, 0, 10, 0, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
                      DeleteCase{"RangePastTotalIsCut", 8, 5, 10, 1, {0, 1, 2, 3, 4, 5, 6, 7, 0, 0}},
                      DeleteCase{"TotalBeyondBlockIsCut", 2, 3, 1000, 1, {0, 1, 5, 6, 7, 8, 9, 0, 0, 0}},
                      DeleteCase{
                          "StartBeyondTotalChangesNothing", 12, 3, 10, 1, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(GetWaveData, ReadsFloorIndexAndMapsOutsideToZero) {
    // Element 0 holds -7, a value found nowhere else in the block, so a result of -7 shows that
    // the index fell back to it. Index 9.5 is below total 9.9, but both are floored to 9 and the
    // index then counts as outside.
    WaveBlock w({-7, 1, 2, 3, 4, 5, 6, 7, 8, -32768});
    struct Case {
        const char* name;
        double index;
        double total;
        int32_t expected;
    } cases[] = {
        {"FractionFloors", 4.9, 10, 4},
        {"AtTotalReadsZeroth", 10, 10, -7},
        {"BeyondTotalReadsZeroth", 12.5, 10, -7},
        {"TotalIsFloored", 9.5, 9.9, -7},
        {"SignExtended", 9, 10, -32768},
        {"PastBlockWithLargeTotal", 50, 100, -7},
        {"NegativeIndex", -3, 10, -7},
        {"NaNIndex", kNaN, 10, -7},
    };
    for (const auto& c : cases) EXPECT_EQ(W_GetWaveData(w.handle(), c.index, c.total), c.expected) << c.name;
    EXPECT_EQ(W_GetWaveData(0, 1, 10), 0);

    IndexBlock x(3);
    x.set({-100000, 5, 2000000000});
    EXPECT_EQ(W_GetWaveData32(x.handle(), 2.7, 3), 2000000000);
    EXPECT_EQ(W_GetWaveData32(x.handle(), 3, 3), -100000);
}

TEST(GetMaxMin, ScansRangeFromItsStart) {
    // A count of 0 gives the sample at start, for maximum and minimum alike, while a start outside
    // the block gives 0. Start 3.5 and count 2.5 round up to 4 and 3, so 7, 2 and 8 are scanned.
    WaveBlock w({5, -3, 9, 0, 7, 2, 8, -9, 1, 4});
    struct Case {
        const char* name;
        double start;
        double count;
        int32_t which;
        int32_t expected;
    } cases[] = {
        {"Max", 0, 10, 1, 9},         {"Min", 0, 10, 0, -9},         {"AnyNonzeroIsMax", 0, 10, -4, 9},
        {"CountZeroMax", 5, 0, 1, 2}, {"CountZeroMin", 5, 0, 0, 2},  {"FractionalRange", 3.5, 2.5, 1, 8},
        {"CutAtEnd", 8, 50, 1, 4},    {"StartOutside", 20, 5, 1, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(W_GetMaxMin(w.handle(), c.start, c.count, c.which), c.expected) << c.name;
}

TEST(CopyBitDigital, CopiesTestedBitToSetBit) {
    WaveBlock w({0x0003, 0x0006, 0x0001, static_cast<int16_t>(0x8004), -1});
    // The last two arguments are masks, the tested bit first: bit 0 is copied into bit 2. A clear
    // bit is copied too, so 6 loses bit 2 and becomes 2. The return is 0 here even though the
    // block has changed.
    EXPECT_EQ(W_CopyBitDigital(w.handle(), 0, 5, 1, 4), 0);
    EXPECT_EQ(w.get(), V({0x0007, 0x0002, 0x0005, static_cast<int16_t>(0x8000), -1}));
    // Bit 15 into bit 0 through the sign-extended sample.
    WaveBlock s({static_cast<int16_t>(0x8000), 0x0001});
    EXPECT_EQ(W_CopyBitDigital(s.handle(), 0, 2, 0x8000, 1), 0);
    EXPECT_EQ(s.get(), V({static_cast<int16_t>(0x8001), 0x0000}));
    EXPECT_EQ(W_CopyBitDigital(s.handle(), 0, 0, 0x8000, 1), 0);
    // Element 1 is 0, so its clear bit 0 only clears bit 1 again, and the block stays the same.
    EXPECT_EQ(W_CopyBitDigital(s.handle(), 1, 100, 1, 2), 0);  // cut at the block's end
    EXPECT_EQ(s.get(), V({static_cast<int16_t>(0x8001), 0x0000}));
}

TEST(ReverseBit, ReversesLow16Bits) {
    struct Case {
        int32_t in;
        int32_t out;
    } cases[] = {{1, 0x8000}, {0x12345, 0xA2C4}, {0x8000, 1}, {0, 0}, {-1, 0xFFFF}, {0x00F0, 0x0F00}};
    // Bits above the low 16 are dropped: 0x12345 is reversed as 0x2345, giving 0xA2C4. The result
    // isn't sign-extended, so -1 gives 65535.
    for (const auto& c : cases) EXPECT_EQ(reverse_bit(c.in), c.out) << std::hex << c.in;
}

}  // namespace
