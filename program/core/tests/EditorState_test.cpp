/*
 * Tests the lifetime and the start values of the editing state that the whole program shares. The
 * fixture replaces the allocation functions with logging ones that can refuse a request, and each
 * test then allocates the memories, spoils or resizes the state and looks at samples, view and
 * selections. Two further groups need no fixture: the scroll unit with the default memory
 * functions, and the reset of the globals. Since all of this state is global, each test has to
 * leave it usable for the next.
 */
#include <gtest/gtest.h>

#include <vector>

#include "brontal.h"
#include "core/DeviceInfo.h"
#include "core/EditorState.h"
#include "globalmem.h"

namespace {

// Records every allocation and can refuse the n-th one.
struct AllocLog {
    // Sample requests are logged as their count and index requests as its negative, so one number
    // tells both: -10000 stands for 10000 32-bit indexes.
    static inline std::vector<int32_t> requests;
    static inline int refuseAt = -1;  // 0-based request number
    static intptr_t next(int32_t n, bool indexes) {
        // The request is logged before it can be refused, so the refused one counts as well: with
        // refuseAt 2 the log ends with three entries. A refusal is a returned handle of 0.
        const int number = static_cast<int>(requests.size());
        requests.push_back(indexes ? -n : n);
        if (number == refuseAt) return 0;
        return indexes ? defaultWaveMemoryOps().allocMemory32(n) : defaultWaveMemoryOps().allocMemory(n);
    }
    static intptr_t samples(int32_t n) { return next(n, false); }
    static intptr_t indexes(int32_t n) { return next(n, true); }
};

// Puts the logging allocators and a counting failure handler in place for each test. The log is
// static and outlives a test, so SetUp empties it and turns refusal off.
class EditorStateTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedRecord_ = DeviceInfo;
        DeviceInfo_Clear(DeviceInfo);
        AllocLog::requests.clear();
        AllocLog::refuseAt = -1;
        // Starts from the default functions and replaces just the two allocators, so freeing,
        // reading and clearing work as usual.
        WaveMemoryOps ops = defaultWaveMemoryOps();
        ops.allocMemory = AllocLog::samples;
        ops.allocMemory32 = AllocLog::indexes;
        setWaveMemoryOps(ops);
        failures_ = 0;
        // The handler holds a pointer to this fixture object, so TearDown has to remove it before
        // the object is gone.
        setWaveMemoryFailureHandler([this] { ++failures_; });
    }
    void TearDown() override {
        // Frees while the functions the memories were allocated with are still set; only then do
        // the defaults come back.
        Free_WaveMemory();
        setWaveMemoryOps(defaultWaveMemoryOps());
        setWaveMemoryFailureHandler(nullptr);
        DeviceInfo = savedRecord_;
    }

    // Fills the first `count` samples of every wave buffer with 7.
    static void fillWaves(int32_t count) {
        for (intptr_t h : {WaveHandle[0], WaveHandle[1], CreateBuffer, WorkBuffer}) {
            GMemLock<int16_t> s(h);
            for (int32_t i = 0; i < count; ++i) s[static_cast<size_t>(i)] = 7;
        }
    }
    static int16_t sample(intptr_t h, int32_t i) {
        GMemLock<int16_t> s(h);
        return s[static_cast<size_t>(i)];
    }

    int failures_ = 0;

private:
    DeviceRecord savedRecord_{};
};

TEST_F(EditorStateTest, AllocatesSixZeroFilledMemoriesInOrder) {
    int32_t size = 0;
    EXPECT_EQ(Alloc_WaveMemory(size), 0);
    EXPECT_EQ(size, 524288);
    // Four wave buffers of equal size, then the control point indexes, then their values. The
    // order matters to the refusal test, which picks a request by its number.
    EXPECT_EQ(AllocLog::requests, (std::vector<int32_t>{524288, 524288, 524288, 524288, -10000, 10000}));
    EXPECT_EQ(failures_, 0);
    for (intptr_t h : {WaveHandle[0], WaveHandle[1], CreateBuffer, WorkBuffer}) {
        // Sizes are in bytes: two for each sample here, four for each control point index below.
        EXPECT_EQ(GMem_Size(h), 524288u * 2);
        EXPECT_EQ(sample(h, 0), 0);
        EXPECT_EQ(sample(h, 524287), 0);
    }
    EXPECT_EQ(GMem_Size(CtrlPointIndex), 10000u * 4);
    EXPECT_EQ(GMem_Size(CtrlPointValue), 10000u * 2);
    EXPECT_EQ(WaveHandle[2], 0);
}

TEST_F(EditorStateTest, RefusedAllocationStopsBeforeTheNext) {
    // Refuses each of the six requests in turn. With number 3 refused, three buffers exist, the
    // log has four entries, the failure handler has run once and nothing more is asked for.
    for (int refused = 0; refused < 6; ++refused) {
        SCOPED_TRACE(refused);
        AllocLog::requests.clear();
        AllocLog::refuseAt = refused;
        failures_ = 0;
        int32_t size = 0;
        EXPECT_EQ(Alloc_WaveMemory(size), 1);
        EXPECT_EQ(failures_, 1);
        EXPECT_EQ(AllocLog::requests.size(), static_cast<size_t>(refused + 1));
        // Releases the part that was allocated, so the next round starts without handles. After
        // the last round TearDown frees again, so Free_WaveMemory has to bear being called with
        // nothing left to free.
        Free_WaveMemory();
    }
}

TEST_F(EditorStateTest, StartStateReadsZeroWithWholeSelections) {
    int32_t size = 0;
    ASSERT_EQ(Alloc_WaveMemory(size), 0);
    // Set before the reset, because the whole selection and the view are taken from the record's
    // memory size. The page and the window are moved off their start values so that the reset has
    // something to undo.
    DeviceInfo.MemorySize = 16384;
    CurWave = 1;
    ActiveWindowId = kWindowPwf;
    resetEditorStateForStart();
    EXPECT_EQ(CurWave, 0);
    EXPECT_EQ(ActiveWindowId, kWindowMainOnly);
    for (int page : {0, 1}) {
        EXPECT_EQ(EditRanges[page].MarkA, 0);
        EXPECT_EQ(EditRanges[page].MarkB, 16384);
    }
    EXPECT_EQ(ViewWindow.XStart, 0);
    EXPECT_EQ(ViewWindow.XEnd, 16384);
    EXPECT_EQ(ViewWindow.YStart, 0);
    EXPECT_EQ(ViewWindow.YEnd, 65534);
    EXPECT_EQ(sample(CtrlPointValue, 9999), 0);
}

TEST_F(EditorStateTest, ClearWaveMemoryZeroesOnlyTheUsedTail) {
    int32_t size = 0;
    ASSERT_EQ(Alloc_WaveMemory(size), 0);
    // Fills beyond the 16384 samples in use, so that a clear running too far would show.
    fillWaves(20000);

    DeviceInfo.MemorySize = 16384;
    // The argument is the first sample to clear and the record's MemorySize is the end: samples
    // 4096 to 16383 become 0, while 4095 and 16384 keep their 7.
    Clear_WaveMemory(4096);
    for (intptr_t h : {WaveHandle[0], WaveHandle[1], CreateBuffer, WorkBuffer}) {
        EXPECT_EQ(sample(h, 4095), 7);
        EXPECT_EQ(sample(h, 4096), 0);
        EXPECT_EQ(sample(h, 16383), 0);
        EXPECT_EQ(sample(h, 16384), 7) << "beyond the memory size stays";
    }

    fillWaves(20000);
    // With the memory size below the start, 2048 against 4096, the range is empty and nothing is
    // cleared.
    DeviceInfo.MemorySize = 2048;
    Clear_WaveMemory(4096);
    EXPECT_EQ(sample(WaveHandle[0], 4096), 7);
    EXPECT_EQ(sample(WorkBuffer, 2047), 7);
}

TEST_F(EditorStateTest, ClearWaveMemoryStaysInsideTheBuffers) {
    int32_t size = 0;
    ASSERT_EQ(Alloc_WaveMemory(size), 0);
    fillWaves(10);
    // Both ends are out of range: the start of -50 is taken as sample 0 and the end stops at the
    // 524288 samples of the buffer.
    DeviceInfo.MemorySize = 1 << 30;  // a record that claims more than any buffer
    Clear_WaveMemory(-50);            // and a start before the first sample
    EXPECT_EQ(sample(WaveHandle[1], 0), 0);
    EXPECT_EQ(sample(WaveHandle[1], 524287), 0);
}

// One change of the memory size, with the markers of both pages before and after it.
struct SizeChange {
    const char* name;
    int32_t from;
    int32_t to;
    int32_t firstCleared;  // -1: nothing cleared
    double markB[2];       // markers of both pages before the change
    double markBAfter[2];
};

TEST_F(EditorStateTest, MemorySizeChangeClearsNewTailResetsViewKeepsMarkersInside) {
    // Growing does not stretch a selection: a MarkB of 4096 stays there although the memory now
    // has 16384 samples. Shrinking pulls every marker beyond the new end back to it, so 16384 and
    // 8000 both become 4096.
    const SizeChange cases[] = {
        {"grow_clears_new_tail", 4096, 16384, 4096, {4096, 100}, {4096, 100}},
        {"same_size_clears_nothing", 16384, 16384, -1, {16384, 50}, {16384, 50}},
        {"shrink_clears_nothing_markers_follow", 16384, 4096, -1, {16384, 8000}, {4096, 4096}},
    };
    int32_t size = 0;
    ASSERT_EQ(Alloc_WaveMemory(size), 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fillWaves(20000);
        DeviceInfo.MemorySize = c.from;
        // Has to come before the next three lines, since it sets the view and both selections
        // itself.
        resetEditorStateForStart();
        ViewWindow = {100, 1234, 200, 5000};  // zoomed in
        EditRanges[0] = {10, c.markB[0]};
        EditRanges[1] = {20, c.markB[1]};

        // The record gets the new size first; applyMemorySizeChange is told only the old one and
        // reads the new one from the record.
        DeviceInfo.MemorySize = c.to;
        applyMemorySizeChange(c.from);

        EXPECT_EQ(BlockCount, blockCountFor(c.to));
        if (c.firstCleared < 0) {
            // Both cases without clearing end below the 20000 filled samples, so the last sample
            // in use still holds its 7.
            EXPECT_EQ(sample(WaveHandle[0], c.to - 1), 7);
        } else {
            for (intptr_t h : {WaveHandle[0], WaveHandle[1], CreateBuffer, WorkBuffer}) {
                EXPECT_EQ(sample(h, c.firstCleared - 1), 7);
                EXPECT_EQ(sample(h, c.firstCleared), 0);
                EXPECT_EQ(sample(h, c.to - 1), 0);
                EXPECT_EQ(sample(h, c.to), 7);
            }
        }
        if (c.from == c.to) {
            EXPECT_EQ(ViewWindow.XStart, 100) << "an unchanged size leaves the view";
            EXPECT_EQ(ViewWindow.XEnd, 200);
        } else {
            EXPECT_EQ(ViewWindow.XStart, 0);
            EXPECT_EQ(ViewWindow.XEnd, c.to);
            EXPECT_EQ(ViewWindow.YStart, 1234) << "the Y start is kept";
            EXPECT_EQ(ViewWindow.YEnd, 65534);
        }
        EXPECT_EQ(EditRanges[0].MarkB, c.markBAfter[0]);
        EXPECT_EQ(EditRanges[1].MarkB, c.markBAfter[1]);
        EXPECT_LE(EditRanges[0].MarkA, EditRanges[0].MarkB);
        EXPECT_LE(EditRanges[1].MarkA, EditRanges[1].MarkB);
    }
}

TEST(BlockCount, SamplesPerScrollUnit) {
    struct Case {
        int32_t memorySize;
        int32_t blocks;
    };
    // The results fit memorySize / 32768 rounded to the nearest whole number, halves to the even
    // one, and never below 1: 49152 is 1.5 and gives 2, 81920 is 2.5 and gives 2, 114688 is 3.5
    // and gives 4. Zero and negative sizes give 1 too.
    const Case cases[] = {{0, 1},     {-5, 1},    {1024, 1},  {32768, 1},  {32769, 1},
                          {49152, 2}, {65536, 2}, {81920, 2}, {114688, 4}, {524288, 16}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.memorySize);
        EXPECT_EQ(blockCountFor(c.memorySize), c.blocks);
    }
}

TEST(WaveMemoryDefaults, ReadAndClearFollowTheLibrarysConventions) {
    const WaveMemoryOps& ops = defaultWaveMemoryOps();
    // A count of zero or less yields the handle 0, the same as a failed allocation.
    EXPECT_EQ(ops.allocMemory(0), 0);
    EXPECT_EQ(ops.allocMemory(-5), 0);
    const intptr_t h = ops.allocMemory(10);
    ASSERT_NE(h, 0);
    {
        GMemLock<int16_t> s(h);
        // Sample i holds i + 1, so a value read back tells which sample it came from. Sample 9 is
        // then set to the lowest 16-bit value, which has to come back unchanged.
        for (int i = 0; i < 10; ++i) s[static_cast<size_t>(i)] = static_cast<int16_t>(i + 1);
        s[9] = -32768;
    }
    // The arguments are the handle, the position and the total number of samples. A fraction is
    // cut off, so 4.9 reads sample 4, which holds 5.
    EXPECT_EQ(ops.getWaveData(h, 4.9, 10), 5);
    EXPECT_EQ(ops.getWaveData(h, 10, 10), 1) << "at the total reads sample 0";
    EXPECT_EQ(ops.getWaveData(h, 12.5, 10), 1);
    EXPECT_EQ(ops.getWaveData(h, 9, 10), -32768);
    EXPECT_EQ(ops.getWaveData(h, 50, 100), 1) << "past the block reads sample 0";
    // The start of 2.1 lies after sample 2, so that one is kept and clearing begins at 3. The
    // length of 0.2 still covers one sample, and sample 4 is left alone.
    EXPECT_EQ(ops.clearMemory(h, 2.1, 0.2), 1);  // clears the single sample 3
    EXPECT_EQ(ops.getWaveData(h, 2, 10), 3);
    EXPECT_EQ(ops.getWaveData(h, 3, 10), 0);
    EXPECT_EQ(ops.getWaveData(h, 4, 10), 5);
    // A length of zero clears nothing and is reported with 0, where a clear that did something
    // returns 1.
    EXPECT_EQ(ops.clearMemory(h, 2, 0), 0);
    EXPECT_EQ(ops.clearMemory(h, 8, 1000), 1);  // clamped to the block
    EXPECT_EQ(ops.getWaveData(h, 7, 10), 8);
    EXPECT_EQ(ops.getWaveData(h, 9, 10), 0);
    EXPECT_EQ(ops.freeMemory(h), 0);
    // Reading through the handle 0 gives the value 0.
    EXPECT_EQ(ops.getWaveData(0, 1, 10), 0);
}

}  // namespace

namespace {

// Each global of the editor, spoiled, comes back to its start value.
TEST(EditorGlobals, ResetBringsEveryGlobalBackToItsStartValue) {
    // One row for each global: spoil moves it off its start value and atStart tells whether it is
    // back. The lambdas capture nothing, so they convert to plain function pointers. A global
    // added to the reset needs a row here to be covered.
    struct Case {
        const char* name;
        void (*spoil)();
        bool (*atStart)();
    } cases[] = {
        {"DeviceInfo", [] { DeviceInfo.MemorySize = 4096; }, [] { return DeviceInfo.MemorySize == 0; }},
        {"DeviceInfoSaved", [] { DeviceInfoSaved.DeviceIndex = 3; },
         [] { return DeviceInfoSaved.DeviceIndex == 0; }},
        {"CurWave", [] { CurWave = 1; }, [] { return CurWave == 0; }},
        {"EditRanges", [] { EditRanges[1] = {3, 4}; },
         [] { return EditRanges[1].MarkA == 0 && EditRanges[1].MarkB == 0; }},
        {"ActiveWindowId", [] { ActiveWindowId = kWindowPwf; },
         [] { return ActiveWindowId == kWindowMainOnly; }},
        {"CreateForMain", [] { CreateForMain = true; }, [] { return !CreateForMain; }},
        {"ControlsUpdating", [] { ControlsUpdating = true; }, [] { return !ControlsUpdating; }},
        {"WaveFileName", [] { WaveFileName = "a.wdb"; }, [] { return WaveFileName == "Untitled"; }},
        {"SystemFileName", [] { SystemFileName = "a.sys"; }, [] { return SystemFileName == "Untitled"; }},
        {"TextFileName", [] { TextFileName = "a.txt"; }, [] { return TextFileName == "Untitled"; }},
        {"ExprFileName", [] { ExprFileName = "a.wfn"; }, [] { return ExprFileName == "Untitled"; }},
        {"UIFontName", [] { UIFontName = "Arial"; }, [] { return UIFontName.isEmpty(); }},
        {"SymbolFontName", [] { SymbolFontName = "Symbol"; }, [] { return SymbolFontName.isEmpty(); }},
        {"SerialNum", [] { SerialNum = "123"; }, [] { return SerialNum.isEmpty(); }},
        {"RC_IntfcType", [] { RC_IntfcType = 4; }, [] { return RC_IntfcType == 3; }},
        {"ViewWindow", [] { ViewWindow.XEnd = 99; }, [] { return ViewWindow.XEnd == 0 && ViewWindow.YEnd == 65534; }},
        {"ViewWindowSaved", [] { ViewWindowSaved.XStart = 5; }, [] { return ViewWindowSaved.XStart == 0; }},
        {"BlockCount", [] { BlockCount = 16; }, [] { return BlockCount == 1; }},
        {"UndoState", [] { UndoState = false; }, [] { return UndoState; }},
        {"UndoEmpty", [] { UndoEmpty = false; }, [] { return UndoEmpty; }},
    };
    for (const Case& c : cases) {
        c.spoil();
        // Makes sure the row really spoils its global; otherwise a reset that does nothing would
        // pass.
        EXPECT_FALSE(c.atStart()) << c.name << ": the spoiled value";
        resetEditorGlobals();
        EXPECT_TRUE(c.atStart()) << c.name;
    }
}

// The wave memories are not the reset's: a reset keeps them allocated.
TEST(EditorGlobals, ResetKeepsTheWaveMemories) {
    // A small block placed straight into the handle is enough here, without the full set of
    // memories.
    WaveHandle[0] = W_AllocMemory(8);
    const intptr_t handle = WaveHandle[0];
    resetEditorGlobals();
    EXPECT_EQ(WaveHandle[0], handle);
    W_FreeMemory(WaveHandle[0]);
    // Freeing gets the handle by itself, so the global is set to 0 by hand and no later test meets
    // a handle that is already freed.
    WaveHandle[0] = 0;
}

}  // namespace
