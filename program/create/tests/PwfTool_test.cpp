/*
 * Drives the tool from opening to closing with the rest of the program replaced by fakes. The
 * fixture hangs the fakes into the global windowSeams(), allocates the wave memories and writes a
 * two-entry definitions file for the tool to read. Show_Tool blocks while the dialog is open, so a
 * test hands its clicks to runTool and judges the outcome afterwards from the fakes' records, the
 * undo flag and the wave memories.
 */
#include "create/PwfTool.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <utility>
#include <vector>

#include "brontal.h"
#include "core/CreatePages.h"
#include "core/DeviceInfo.h"
#include "core/EditorState.h"
#include "core/Messages.h"
#include "core/ScriptedMessageService.h"
#include "core/state.h"
#include "create/PwfGeneration.h"
#include "create/PwfUtil.h"
#include "globalmem.h"

namespace {

constexpr int32_t kMemory = 4096;

struct FakeMain : MainWindowSeam {
    void Draw_Wave() override { ++draws; }
    void SetText_MarkA() override {}
    void SetText_MarkB() override {}
    void Refresh_MainWindow() override { ++refreshes; }
    void Enter_Tool(int16_t) override {}
    void Leave_Tool() override {}
    void Restore_MainWindow() override {
        ++restores;
        ActiveWindowId = kWindowMainOnly;
    }
    void Show_UndoState() override { ++undoStates; }
    void Show_XAxisValues() override { ++xAxisShows; }
    void Show_YAxisValues() override { ++yAxisShows; }
    int draws = 0, refreshes = 0, restores = 0, undoStates = 0, xAxisShows = 0, yAxisShows = 0;
};

struct FakeSystem : SystemDialogSeam {
    void Form_Load() override {}
    void Fill_Lists() override {}
    void Select_Model(int32_t) override {}
    void Set_SystemDialogValues() override { ++valueFills; }
    void Select_Unit(int16_t axis, int16_t mode) override { unitSelections.emplace_back(axis, mode); }
    void Btn_OK_Click() override {}
    void Form_Unload() override {}
    int valueFills = 0;
    std::vector<std::pair<int16_t, int16_t>> unitSelections;
};

struct FakeCreate : CreateDialogSeam {
    void Show_Tool() override {}
    bool IsModal() const override { return true; }
    void Change_Parameter() override {}
    // The page whose span the fixture sets to 100..200, and which OK and Cancel work on.
    int16_t CurPage() const override { return 3; }
};

struct FakePrint : PrintCommandsSeam {
    void Show_PrintDialog(QWidget* opener) override {
        openers.push_back(opener);
        // Taken at the moment of the call, since the id changes once the dialog has closed and the
        // main window is restored.
        activeWindow = ActiveWindowId;
    }
    std::vector<QWidget*> openers;
    int16_t activeWindow = -1;
};

// The seams filled with fakes, the wave memories, a small definitions file.
class PwfToolTest : public ::testing::Test {
protected:
    void SetUp() override {
        Init_ErrMessage();
        saved_ = DeviceInfo;
        DeviceInfo_Clear(DeviceInfo);
        DeviceInfo.MemorySize = kMemory;
        forcePwfUserUnits(DeviceInfo);
        DeviceInfo.XUnit = 1;  // time: the tool changes it
        for (intptr_t* h : {&WaveHandle[0], &WaveHandle[1], &CreateBuffer})
            *h = W_AllocMemory(kWaveBufferPoints);
        CurWave = 0;
        Reset_Undo();
        const QString path = dir_.filePath(QStringLiteral("pwf.fnc"));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("PWF \nVER=\nNUM=\n[definition]\nFlat\"\"\"0.5\"0\nRamp\"\"\"x\"1\n");
        f.close();
        setPwfDefinitionsPath(path);
        seams_ = windowSeams();
        // Starts from empty seams, so that only the fakes set below can be reached; TearDown puts
        // the saved ones back.
        windowSeams() = WindowSeams{};
        windowSeams().main = &main;
        windowSeams().system = &system;
        windowSeams().create = &create;
        windowSeams().pwf = &tool;
        windowSeams().print = &print;
        PageList[3].PageStart = 100;
        PageList[3].PageEnd = 200;
    }
    void TearDown() override {
        windowSeams() = seams_;
        setPwfDefinitionsPath(QString());
        // W_FreeMemory's result goes back into the handle, so the globals do not keep the handles
        // of freed blocks.
        for (intptr_t* h : {&WaveHandle[0], &WaveHandle[1], &CreateBuffer}) *h = W_FreeMemory(*h);
        Reset_CreatePages();
        DeviceInfo = saved_;
        PwfDefinitions = {};
    }

    // Runs the tool; `inside` acts on the open dialog.
    void runTool(std::function<void(PwfDialog&)> inside) {
        // Queued first, because Show_Tool runs the dialog's own event loop and returns only after
        // the close. The zero timer fires inside that loop, when the dialog exists. The callback
        // has to close the dialog, or the test hangs.
        QTimer::singleShot(0, [this, inside] {
            ASSERT_NE(tool.dialog(), nullptr);
            inside(*tool.dialog());
        });
        tool.Show_Tool();
    }

    FakeMain main;
    FakeSystem system;
    FakeCreate create;
    FakePrint print;
    PwfTool tool;
    ScriptedMessageService boxes;
    // Declared after boxes, so it is destroyed first and the service in use is not left pointing
    // at a dead object.
    ScopedMessageService useBoxes{&boxes};

private:
    QTemporaryDir dir_;
    WindowSeams seams_;
    DeviceRecord saved_{};
};

TEST_F(PwfToolTest, OkThroughTheSeams) {
    EXPECT_TRUE(tool.IsModal());
    int16_t shownIdx = -1;
    runTool([&](PwfDialog& d) {
        d.findChild<QComboBox*>(QStringLiteral("Comb_Wave"))->setCurrentIndex(1);
        shownIdx = tool.IsWaveIdx();
        d.Btn_OK_Click();
    });
    EXPECT_EQ(shownIdx, 1);
    EXPECT_EQ(tool.IsWaveIdx(), 1) << "kept after the close";
    EXPECT_EQ(tool.dialog(), nullptr);
    EXPECT_EQ(main.restores, 1);
    EXPECT_GE(main.draws, 1);
    EXPECT_EQ(main.refreshes, 1) << "the X unit changed";
    EXPECT_GE(main.xAxisShows, 1) << "the X read-outs in the new unit";
    EXPECT_GE(main.yAxisShows, 1) << "both read-outs after the change";
    // One entry, for axis 0 only: Y was already in user units from the fixture, so its list has
    // nothing to follow.
    EXPECT_EQ(system.unitSelections, (std::vector<std::pair<int16_t, int16_t>>{{0, kUnitUser}}))
        << "the X unit list follows";
    EXPECT_EQ(system.valueFills, 0) << "the rest of the setup dialog, and the view it keeps, stay";
    EXPECT_EQ(boxes.shownTexts(), QStringList{Get_ErrMessage(35)});
    // The undo copy of the editor state, and the wave from page 3's start.
    EXPECT_FALSE(UndoEmpty);
    EXPECT_EQ(main.undoStates, 1);
    EXPECT_EQ(W_GetWaveData(WaveHandle[CurWave], 99, kWaveBufferPoints), 0);
    // Ramp gives x/4096*32767 at sample x, so 800 at 100 shows that the ramp keeps its memory
    // position and does not restart at the page's first point.
    EXPECT_EQ(W_GetWaveData(WaveHandle[CurWave], 100, kWaveBufferPoints), 800);  // 100/4096 of full scale
}

TEST_F(PwfToolTest, CancelGivesTheWindowBackAndClearsPageThreesSpan) {
    runTool([](PwfDialog& d) {
        auto* p = static_cast<int16_t*>(GMem_Lock(CreateBuffer));
        // Filled while the dialog is open, so a zero found later comes from the cancel. Page 3 is
        // 200-100 = 100 points long and the clearing counts from the buffer's start, so 99 is 0
        // and 100 keeps its 3.
        std::fill(p, p + kWaveBufferPoints, int16_t(3));
        GMem_Unlock(CreateBuffer);
        d.Btn_Cancel_Click();
    });
    EXPECT_EQ(main.restores, 1);
    EXPECT_TRUE(UndoEmpty);
    EXPECT_EQ(W_GetWaveData(CreateBuffer, 99, kWaveBufferPoints), 0);
    EXPECT_EQ(W_GetWaveData(CreateBuffer, 100, kWaveBufferPoints), 3);
}

}  // namespace

namespace {

TEST_F(PwfToolTest, PrintAsksForThePrintDialogOverTheOpenDialog) {
    QWidget* dialog = nullptr;
    runTool([&](PwfDialog& d) {
        // Kept only as an address to compare; the dialog is gone by the time of the check.
        dialog = &d;
        d.findChild<QComboBox*>(QStringLiteral("Comb_Wave"))->setCurrentIndex(1);
        // trigger() runs the print command at once, before the cancel closes the dialog that must
        // be passed as its opener.
        d.findChild<QAction*>(QStringLiteral("Menu_Print"))->trigger();
        d.Btn_Cancel_Click();
    });
    ASSERT_EQ(print.openers.size(), 1u);
    EXPECT_EQ(print.openers[0], dialog);
    EXPECT_EQ(print.activeWindow, kWindowPwf) << "which picks the parameter printout";
    EXPECT_TRUE(boxes.shownTexts().filter(QStringLiteral("not available")).isEmpty());
}

}  // namespace
