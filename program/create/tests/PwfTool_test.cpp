#include "create/PwfTool.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>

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
    int draws = 0, refreshes = 0, restores = 0, undoStates = 0;
};

struct FakeSystem : SystemDialogSeam {
    void Form_Load() override {}
    void Fill_Lists() override {}
    void Select_Model(int32_t) override {}
    void Set_SystemDialogValues() override { ++valueFills; }
    void Btn_OK_Click() override {}
    void Form_Unload() override {}
    int valueFills = 0;
};

struct FakeCreate : CreateDialogSeam {
    void Show_Tool() override {}
    bool IsModal() const override { return true; }
    void Change_Parameter() override {}
    int16_t CurPage() const override { return 3; }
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
        windowSeams() = WindowSeams{};
        windowSeams().main = &main;
        windowSeams().system = &system;
        windowSeams().create = &create;
        windowSeams().pwf = &tool;
        PageList[3].PageStart = 100;
        PageList[3].PageEnd = 200;
    }
    void TearDown() override {
        windowSeams() = seams_;
        setPwfDefinitionsPath(QString());
        for (intptr_t* h : {&WaveHandle[0], &WaveHandle[1], &CreateBuffer}) *h = W_FreeMemory(*h);
        Reset_CreatePages();
        DeviceInfo = saved_;
        PwfDefinitions = {};
    }

    // Runs the tool; `inside` acts on the open dialog.
    void runTool(std::function<void(PwfDialog&)> inside) {
        QTimer::singleShot(0, [this, inside] {
            ASSERT_NE(tool.dialog(), nullptr);
            inside(*tool.dialog());
        });
        tool.Show_Tool();
    }

    FakeMain main;
    FakeSystem system;
    FakeCreate create;
    PwfTool tool;
    ScriptedMessageService boxes;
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
    EXPECT_EQ(system.valueFills, 1) << "the unit lists follow";
    EXPECT_EQ(boxes.shownTexts(), QStringList{Get_ErrMessage(35)});
    // The undo copy of the editor state, and the wave from page 3's start.
    EXPECT_FALSE(UndoEmpty);
    EXPECT_EQ(main.undoStates, 1);
    EXPECT_EQ(W_GetWaveData(WaveHandle[CurWave], 99, kWaveBufferPoints), 0);
    EXPECT_EQ(W_GetWaveData(WaveHandle[CurWave], 100, kWaveBufferPoints), 800);  // 100/4096 of full scale
}

TEST_F(PwfToolTest, CancelGivesTheWindowBackAndClearsPageThreesSpan) {
    runTool([](PwfDialog& d) {
        auto* p = static_cast<int16_t*>(GMem_Lock(CreateBuffer));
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

TEST_F(PwfToolTest, PrintShowsThePrintDialogOverTheOpenDialog) {
    bool printShown = false;
    runTool([&](PwfDialog& d) {
        d.findChild<QComboBox*>(QStringLiteral("Comb_Wave"))->setCurrentIndex(1);
        QTimer::singleShot(0, [&] {
            QWidget* print = QApplication::activeModalWidget();
            ASSERT_NE(print, nullptr);
            EXPECT_EQ(print->objectName(), QStringLiteral("PrintDialog"));
            EXPECT_TRUE(d.isVisible()) << "the PWF dialog waits behind it";
            EXPECT_EQ(ActiveWindowId, kWindowPwf) << "which picks the parameter printout";
            printShown = true;
            QMetaObject::invokeMethod(print, "reject");
        });
        d.findChild<QAction*>(QStringLiteral("Menu_Print"))->trigger();
        d.Btn_Cancel_Click();
    });
    EXPECT_TRUE(printShown);
    EXPECT_TRUE(boxes.shownTexts().filter(QStringLiteral("not available")).isEmpty());
}

TEST_F(PwfToolTest, PrintDataFromTheTable) {
    PwfDefinitions = {};
    PwfDefinitionTable& t = PwfDefinitions;
    parsePwfDefinitions(
        "PWF \nVER=\nNUM=\n[definition]\nA\"\"\"x\"0\nB\"amp|0|10|0.1|2.5|f|1|9|1|3\"\"x\"1\n", t);
    t[1].Params[0].Value = 7.25;
    const PwfPrint data = pwfPrintData(1);
    EXPECT_EQ(data.IsWaveIdx, 1);
    ASSERT_EQ(data.definitions.size(), 25u);
    EXPECT_EQ(data.definitions[0].name, QStringLiteral("A"));
    EXPECT_EQ(data.definitions[0].paramCount, 0);
    EXPECT_EQ(data.definitions[1].paramCount, 2);
    EXPECT_EQ(data.definitions[1].params[0].name, QStringLiteral("amp"));
    EXPECT_EQ(data.definitions[1].params[0].value, 7.25);
    EXPECT_EQ(data.definitions[1].params[1].name, QStringLiteral("f"));
    EXPECT_EQ(data.definitions[24].name, QString());
}

}  // namespace
