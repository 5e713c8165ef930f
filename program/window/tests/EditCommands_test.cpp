// The edit commands and the undo over the two alternating buffers, on waves
// of ten samples, with the clipboard text through QClipboard.
#include <gtest/gtest.h>

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QWidget>
#include <vector>

#include "brontal.h"
#include "core/DeviceInfo.h"
#include "core/Language.h"
#include "core/WindowSeams.h"
#include "core/state.h"
#include "globalmem.h"
#include "window/EditCommands.h"

namespace {

using Samples = std::vector<int16_t>;

// A main window that is only its undo command: the state shows on the
// Menu_Undo of the widget given.
class UndoMenuOnly : public MainWindowSeam {
public:
    // The widget is only borrowed. It must outlive this object, which the fixture ensures by
    // declaring window_ before mainWindow_.
    explicit UndoMenuOnly(QWidget* window) : window_(window) {}
    void Show_UndoState() override { Show_UndoMenu(window_); }
    // The remaining hooks do nothing, so a command under test may call them without a real main
    // window behind it.
    void Draw_Wave() override {}
    void SetText_MarkA() override {}
    void SetText_MarkB() override {}
    void Refresh_MainWindow() override {}
    void Enter_Tool(int16_t) override {}
    void Leave_Tool() override {}
    void Restore_MainWindow() override {}

private:
    QWidget* window_;
};
// Each value is its index plus 10, so after an edit a sample still tells where it came from: a 15
// found at index 2 has moved down by three.
const Samples kStart = {10, 11, 12, 13, 14, 15, 16, 17, 18, 19};

// The commands work on global state, so the fixture puts its own buffers, ranges and device record
// in place for each test and hands the saved ones back afterwards.
class EditCommandsTest : public ::testing::Test {
protected:
    // The order matters at the end: Reset_Undo() shows its state through windowSeams().main on the
    // menu action, so the language, the named action and the seam must be set before it. A fresh
    // QAction is enabled and has no text; the tests start from a disabled "&Undo".
    void SetUp() override {
        savedRecord_ = DeviceInfo;
        DeviceInfo_Clear(DeviceInfo);
        // Ten samples make the whole wave, the length of kStart. It is set after
        // DeviceInfo_Clear(), which would otherwise wipe it.
        DeviceInfo.MemorySize = 10;
        for (int i = 0; i < 2; ++i) {
            saved_[i] = WaveHandle[i];
            WaveHandle[i] = W_AllocMemory(12);  // two samples past MemorySize stay untouched
            savedRanges_[i] = EditRanges[i];
        }
        CurWave = 0;
        write(WaveHandle[0], kStart);
        EditRanges[0] = {0, 10};
        EnglishMode = true;
        // window_ is the parent and deletes the action, so TearDown leaves it alone.
        menu_ = new QAction(&window_);
        menu_->setObjectName(QStringLiteral("Menu_Undo"));
        windowSeams().main = &mainWindow_;
        Reset_Undo();
    }
    void TearDown() override {
        // The seam points at a member of this fixture and must not stay set once the fixture is
        // gone.
        windowSeams().main = nullptr;
        for (int i = 0; i < 2; ++i) {
            // The test's own block is freed before the saved handle takes its slot again; the
            // other way round the saved block would be freed.
            W_FreeMemory(WaveHandle[i]);
            WaveHandle[i] = saved_[i];
            EditRanges[i] = savedRanges_[i];
        }
        CurWave = 0;
        DeviceInfo = savedRecord_;
    }
    // Writes just the samples given and does not check the length: s may hold at most the 12
    // samples allocated in SetUp.
    static void write(intptr_t wave, const Samples& s) {
        GMemLock<int16_t> lock(wave);
        for (size_t i = 0; i < s.size(); ++i) lock[i] = s[i];
    }
    // Returns the ten samples inside MemorySize. The two past it are left out, so a test that
    // cares about them has to lock the block itself.
    static Samples read(intptr_t wave) {
        GMemLock<int16_t> lock(wave);
        return Samples(lock.data(), lock.data() + 10);
    }
    // Follows CurWave, so after Toggle_Undo() this reads the other buffer.
    static Samples current() { return read(WaveHandle[CurWave]); }
    static void clipboard(const QString& text) { QGuiApplication::clipboard()->setText(text); }
    static QString clipboard() { return QGuiApplication::clipboard()->text(); }

    QWidget window_;
    UndoMenuOnly mainWindow_{&window_};
    QAction* menu_ = nullptr;
    DeviceRecord savedRecord_{};
    intptr_t saved_[2] = {};
    EditRange savedRanges_[2] = {};
};

// The range is half open: {2, 5} takes out 12, 13 and 14, moves 15 to 19 down to index 2 and fills
// the last three places with zeros. Fractional markers go up to the next sample: {2.5, 5.5} acts
// as 3 to 6 and removes 13, 14 and 15.
TEST_F(EditCommandsTest, DeleteRemovesTheRangeAndMovesTheTailDown) {
    struct Case {
        const char* name;
        EditRange range;
        Samples after;
    } cases[] = {
        {"middle", {2, 5}, {10, 11, 15, 16, 17, 18, 19, 0, 0, 0}},
        {"whole_memory_zeroed", {0, 10}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"fractional_markers_round_up", {2.5, 5.5}, {10, 11, 12, 16, 17, 18, 19, 0, 0, 0}},
        {"fraction_reaching_memory_size_stays_inside", {7.5, 10}, {10, 11, 12, 13, 14, 15, 16, 17, 0, 0}},
        {"empty_range_changes_nothing", {4, 4}, kStart},
    };
    for (const Case& c : cases) {
        write(WaveHandle[CurWave], kStart);
        write(WaveHandle[CurWave], {10, 11, 12, 13, 14, 15, 16, 17, 18, 19});
        {
            // Marks the two samples past MemorySize, so that a tail move or zero fill running too
            // far shows below. The inner block gives the lock up before the command runs.
            GMemLock<int16_t> lock(WaveHandle[CurWave]);
            lock[10] = 77;
            lock[11] = 88;
        }
        EditRanges[CurWave] = c.range;
        EXPECT_EQ(deleteSelection(), 0) << c.name;
        EXPECT_EQ(current(), c.after) << c.name;
        EXPECT_EQ(EditRanges[CurWave].MarkA, c.range.MarkA) << c.name << ": markers stay";
        EXPECT_EQ(EditRanges[CurWave].MarkB, c.range.MarkB) << c.name;
        GMemLock<int16_t> lock(WaveHandle[CurWave]);
        EXPECT_EQ(lock[10], 77) << c.name << ": nothing past MemorySize";
        EXPECT_EQ(lock[11], 88) << c.name;
    }
}

TEST_F(EditCommandsTest, UndoAlternatesBetweenTheTwoWavesWithItsCaption) {
    EXPECT_FALSE(menu_->isEnabled());
    EXPECT_EQ(menu_->text(), QStringLiteral("&Undo"));
    EditRanges[0] = {2, 5};
    deleteSelection();
    const Samples edited = {10, 11, 15, 16, 17, 18, 19, 0, 0, 0};
    EXPECT_TRUE(menu_->isEnabled());
    EXPECT_EQ(menu_->text(), QStringLiteral("&Undo"));
    // The delete left the original in buffer 1 and the edit in buffer 0, so the toggles show
    // buffers 1, 0 and 1 in turn.
    struct Step {
        const Samples* wave;
        int16_t cur;
    } steps[] = {{&kStart, 1}, {&edited, 0}, {&kStart, 1}};
    for (const Step& s : steps) {
        Toggle_Undo();
        EXPECT_EQ(CurWave, s.cur);
        EXPECT_EQ(current(), *s.wave);
        // The caption turns to Redo at the first toggle and stays so at the following ones, even
        // when the edited wave is back on show.
        EXPECT_EQ(menu_->text(), QStringLiteral("&Redo"));
        // Both buffers give the same markers, so the undo copy takes the range along with the
        // samples.
        EXPECT_EQ(EditRanges[CurWave].MarkA, 2);
        EXPECT_EQ(EditRanges[CurWave].MarkB, 5);
    }
    // A new copy in the swapped state copies what is shown: the edit is gone.
    Save_Undo();
    EXPECT_EQ(menu_->text(), QStringLiteral("&Undo"));
    // Buffer 1 was on show with kStart, so the copy overwrote the edited samples in buffer 0. This
    // toggle goes to buffer 0 and finds kStart there too, which is also why CurWave is 0 after the
    // reset below.
    Toggle_Undo();
    EXPECT_EQ(current(), kStart);
    Reset_Undo();
    EXPECT_FALSE(menu_->isEnabled());
    EXPECT_EQ(menu_->text(), QStringLiteral("&Undo"));
    EXPECT_EQ(CurWave, 0) << "reset keeps the buffer on show";
    // The caption is made when the undo state is shown, so the language has to change before the
    // next Save_Undo().
    EnglishMode = false;
    Save_Undo();
    EXPECT_EQ(menu_->text(), QString::fromUtf8("元に戻す(&U)"));
    Toggle_Undo();
    EXPECT_EQ(menu_->text(), QString::fromUtf8("元に戻すを取り消す(&R)"));
    EnglishMode = true;
}

// Each sample becomes its 16-bit pattern read as unsigned, one per line with a newline after the
// last as well: -1 gives 65535 and -32768 gives 32768. Markers round as in a delete, so {1.5, 3.5}
// copies indexes 2 and 3.
TEST_F(EditCommandsTest, CopyWritesUnsignedLinesAndLeavesTheUndoCopy) {
    write(WaveHandle[0], {0, 1, 100, -1, 32767, -32768, 0, 0, 0, 0});
    struct Case {
        const char* name;
        EditRange range;
        const char* text;
    } cases[] = {
        {"three_samples", {0, 3}, "0\n1\n100\n"},
        {"negative_as_unsigned", {3, 6}, "65535\n32767\n32768\n"},
        {"fractional_markers", {1.5, 3.5}, "100\n65535\n"},
        {"empty_range_empty_text", {4, 4}, ""},
        {"fraction_reaching_memory_size", {8.5, 10}, "0\n"},
    };
    for (const Case& c : cases) {
        // Starts each case with no undo copy, so UndoEmpty still being true afterwards shows that
        // copying made none.
        Reset_Undo();
        EditRanges[CurWave] = c.range;
        EXPECT_EQ(Copy_WaveToClipboard(), 0) << c.name;
        EXPECT_EQ(clipboard(), QString::fromLatin1(c.text)) << c.name;
        EXPECT_TRUE(UndoEmpty) << c.name << ": no undo copy";
        EXPECT_FALSE(menu_->isEnabled()) << c.name;
    }
}

TEST_F(EditCommandsTest, CopyAfterAnEditKeepsThatEditsUndo) {
    EditRanges[0] = {2, 5};
    deleteSelection();
    // The markers are still 2 and 5 but now lie over the edited wave, hence 15, 16 and 17. An undo
    // copy taken here would overwrite the original samples in the other buffer.
    Copy_WaveToClipboard();
    EXPECT_EQ(clipboard(), QStringLiteral("15\n16\n17\n"));
    Toggle_Undo();
    EXPECT_EQ(current(), kStart) << "the deleted samples are back";
    EXPECT_EQ(menu_->text(), QStringLiteral("&Redo"));
}

// The numbers replace the range and the tail closes up or moves on to fit. Six numbers over {2, 4}
// push the tail from index 4 to 8, where only 14 and 15 still fit. Marker B ends at the rounded
// marker A plus the numbers stored: for {2.5, 4.5} and one number that is 3 + 1 = 4, while marker
// A keeps its 2.5.
TEST_F(EditCommandsTest, PasteReplacesTheSelectionAndSelectsThePastedSamples) {
    struct Case {
        const char* name;
        EditRange range;
        const char* text;
        Samples after;
        double markB;
    } cases[] = {
        {"fewer_numbers_shorten", {2, 6}, "7\n8\n", {10, 11, 7, 8, 16, 17, 18, 19, 0, 0}, 4},
        {"more_numbers_lengthen_tail_lost", {2, 4}, "1 2 3 4 5 6", {10, 11, 1, 2, 3, 4, 5, 6, 14, 15}, 8},
        {"unsigned_text_gives_codes_back",
         {0, 1},
         "65535\n32768\n",
         {-1, -32768, 11, 12, 13, 14, 15, 16, 17, 18},
         2},
        {"at_most_to_memory_size", {8, 10}, "1 2 3 4", {10, 11, 12, 13, 14, 15, 16, 17, 1, 2}, 10},
        {"fractional_mark_a_stays", {2.5, 4.5}, "9", {10, 11, 12, 9, 15, 16, 17, 18, 19, 0}, 4},
    };
    for (const Case& c : cases) {
        write(WaveHandle[CurWave], kStart);
        EditRanges[CurWave] = c.range;
        clipboard(QString::fromLatin1(c.text));
        EXPECT_EQ(pasteSelection(), 0) << c.name;
        EXPECT_EQ(current(), c.after) << c.name;
        EXPECT_EQ(EditRanges[CurWave].MarkA, c.range.MarkA) << c.name;
        EXPECT_EQ(EditRanges[CurWave].MarkB, c.markB) << c.name;
    }
}

// A clipboard without text, or with a text that holds no number, is no
// clipboard data: 81, the wave and the markers as they were.
TEST_F(EditCommandsTest, PasteWithoutNumbersChangesNothingButKeepsTheUndoCopy) {
    struct Case {
        const char* name;
        const char* text;  // nullptr: no text on the clipboard
    } cases[] = {{"no_text", nullptr}, {"letters", "abc"}, {"words_and_blanks", "hello world\n"}};
    for (const Case& c : cases) {
        write(WaveHandle[CurWave], kStart);
        // Empties the undo state first, so the UndoEmpty check at the end proves that this very
        // paste made a copy although it then failed with 81.
        Reset_Undo();
        EditRanges[CurWave] = {2, 6};
        if (c.text)
            clipboard(QString::fromLatin1(c.text));
        else
            QGuiApplication::clipboard()->clear();
        EXPECT_EQ(pasteSelection(), 81) << c.name;
        EXPECT_EQ(current(), kStart) << c.name;
        EXPECT_EQ(EditRanges[CurWave].MarkA, 2) << c.name;
        EXPECT_EQ(EditRanges[CurWave].MarkB, 6) << c.name;
        EXPECT_FALSE(UndoEmpty) << c.name;
    }
}

// The copy has to come before the delete: afterwards the same range would hold 14, 15 and 16.
TEST_F(EditCommandsTest, CutCopiesThenDeletesAndUndoBringsItBack) {
    EditRanges[0] = {1, 4};
    EXPECT_EQ(cutSelection(), 0);
    EXPECT_EQ(clipboard(), QStringLiteral("11\n12\n13\n"));
    EXPECT_EQ(current(), (Samples{10, 14, 15, 16, 17, 18, 19, 0, 0, 0}));
    Toggle_Undo();
    EXPECT_EQ(current(), kStart);
    // Pasting the cut samples back where they were restores the wave.
    Toggle_Undo();
    // An empty range makes the paste a pure insert. The three numbers go in at index 1, the
    // samples from there move up by three, and the three zeros at the end drop out. Marker B
    // becomes 1 + 3 = 4.
    EditRanges[CurWave] = {1, 1};
    EXPECT_EQ(pasteSelection(), 0);
    EXPECT_EQ(current(), (Samples{10, 11, 12, 13, 14, 15, 16, 17, 18, 19}));
    EXPECT_EQ(EditRanges[CurWave].MarkB, 4);
}

}  // namespace
