// The tool selector with fake tool windows in the window seams: what each
// tool locks in the main window while it is open, and that every way out
// of a tool (its own hand-back, an error, a close that forgets to hand back)
// frees exactly that and nothing else.
#include "window/ToolLock.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QToolButton>
#include <map>
#include <set>
#include <stdexcept>
#include <string>

#include "StartedMainWindow.h"
#include "core/WindowSeams.h"
#include "core/state.h"

namespace {

const char* const kMenus[] = {"Menu_File", "Menu_Edit", "Menu_Tools", "Menu_Set", "Menu_MHelp"};

// What the main window looks like from a tool window while it is open.
struct Seen {
    int16_t activeWindow = -1;
    std::map<std::string, bool> menuEnabled;
    bool digitalOption = false;
    bool toolSelector = false;
    bool windowEnabled = false;
    bool crossPointer = false;
};

// How a fake tool ends.
enum class Ending { HandsBack, Throws, ForgetsToHandBack };

class FakeTool : public SplineDialogSeam, public CreateDialogSeam, public PwfDialogSeam {
public:
    FakeTool(MainWindow* main, bool modal) : main_(main), modal_(modal) {}

    void Show_Tool() override {
        ++shown;
        seen = look();
        if (!modal_) return;
        switch (ending) {
            case Ending::HandsBack:
                main_->Restore_MainWindow();
                break;
            case Ending::Throws:
                throw std::runtime_error("tool failed");
            case Ending::ForgetsToHandBack:
                break;
        }
    }
    bool IsModal() const override { return modal_; }

    Seen look() const {
        Seen s;
        s.activeWindow = ActiveWindowId;
        for (const char* menu : kMenus)
            s.menuEnabled[menu] = main_->control<QAction>(QString::fromLatin1(menu))->isEnabled();
        s.digitalOption = main_->control<QWidget>(QStringLiteral("Opt_DspSel(1)"))->isEnabled();
        s.toolSelector = main_->control<QWidget>(QStringLiteral("Panel_Dlg"))->isEnabled();
        s.windowEnabled = main_->isEnabled();
        QWidget* picture = main_->control<QWidget>(QStringLiteral("Pict_Wave"));
        s.crossPointer =
            picture->testAttribute(Qt::WA_SetCursor) && picture->cursor().shape() == Qt::CrossCursor;
        return s;
    }

    // The calls of the other windows: not reached by the tool selector.
    void Update_PointXY(double, double, bool) override {}
    void GridRowSelect(int32_t&) override {}
    int32_t CurrentRow() const override { return 0; }
    void SetCurrentRow(int32_t) override {}
    void Btn_Delete_Click() override {}
    void Spline_AllClear() override {}
    void Spline_Update(int32_t, int32_t, bool, bool) override {}
    void setXmaxYmaxData() override {}
    void Form_Unload() override { main_->Leave_Tool(); }
    bool IsShown() const override { return false; }
    void Change_Parameter() override {}
    int16_t CurPage() const override { return 1; }
    int16_t IsWaveIdx() const override { return 0; }

    int shown = 0;
    Seen seen;
    Ending ending = Ending::HandsBack;

private:
    MainWindow* main_;
    bool modal_;
};

class ToolLockTest : public StartedMainWindow {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(startWindow());
        for (int i = 0; i < 5; ++i) *fake(i) = FakeTool(window_, i != kWindowInterpolation);
        WindowSeams& seams = windowSeams();
        seams.create = &create_;
        seams.compress = &compress_;
        seams.spline = &spline_;
        seams.operation = &operation_;
        seams.pwf = &pwf_;
    }

    FakeTool* fake(int index) {
        FakeTool* tools[] = {&create_, &compress_, &spline_, &operation_, &pwf_};
        return tools[index];
    }

    // The window alone, as after the start.
    void expectAlone(const Seen& s, const std::string& what) {
        EXPECT_EQ(s.activeWindow, kWindowMainOnly) << what;
        for (const char* menu : kMenus) EXPECT_TRUE(s.menuEnabled.at(menu)) << what << ": " << menu;
        EXPECT_TRUE(s.digitalOption) << what;
        EXPECT_TRUE(s.toolSelector) << what;
        EXPECT_TRUE(s.windowEnabled) << what;
        EXPECT_FALSE(s.crossPointer) << what;
        for (int i = 0; i < 5; ++i)
            EXPECT_FALSE(control<QToolButton>(QStringLiteral("Opt_DlgSel(%1)").arg(i))->isChecked())
                << what << i;
    }

    FakeTool create_{nullptr, true}, compress_{nullptr, true}, spline_{nullptr, false},
        operation_{nullptr, true}, pwf_{nullptr, true};
};

// Locked while each tool is open: the modal tools hold the window by being
// modal and lock nothing; the interpolation tool locks File, Edit, Tools and
// Setup, the digital view and the tool selector, and the wave shows the
// cross pointer; Help always stays.
TEST_F(ToolLockTest, EachToolLocksExactlyItsMenusAndItsCloseFreesThem) {
    struct Case {
        const char* name;
        int index;
        bool modal;
        std::set<std::string> lockedMenus;
        bool lockedRest;  // digital view, tool selector, cross pointer
    } cases[] = {
        {"create", 0, true, {}, false},
        {"compress", 1, true, {}, false},
        {"interpolation", 2, false, {"Menu_File", "Menu_Edit", "Menu_Tools", "Menu_Set"}, true},
        {"operation", 3, true, {}, false},
        {"pwf", 4, true, {}, false},
    };
    for (const Case& c : cases) {
        for (const char* way : {"menu", "button"}) {
            const std::string what = std::string(c.name) + " by " + way;
            FakeTool* tool = fake(c.index);
            *tool = FakeTool(window_, c.modal);
            const char* items[] = {"Menu_Create", "Menu_Compress", "Menu_Spline", "Menu_Compute", "Menu_Pwf"};
            if (std::string(way) == "menu")
                control<QAction>(items[c.index])->trigger();
            else
                control<QToolButton>(QStringLiteral("Opt_DlgSel(%1)").arg(c.index))->click();
            ASSERT_EQ(tool->shown, 1) << what;
            const Seen& open = tool->seen;
            EXPECT_EQ(open.activeWindow, c.index) << what;
            for (const char* menu : kMenus)
                EXPECT_EQ(open.menuEnabled.at(menu), c.lockedMenus.count(menu) == 0) << what << ": " << menu;
            EXPECT_EQ(open.digitalOption, !c.lockedRest) << what;
            EXPECT_EQ(open.toolSelector, !c.lockedRest) << what;
            EXPECT_EQ(open.crossPointer, c.lockedRest) << what;
            EXPECT_TRUE(open.windowEnabled) << what;
            if (!c.modal) {
                EXPECT_EQ(tool->look().activeWindow, c.index) << what << ": still open after the click";
                tool->Form_Unload();
            }
            expectAlone(tool->look(), what + ", closed");
        }
    }
}

// The one place that knows the locks says the same as the window shows.
TEST_F(ToolLockTest, TheWindowAppliesTheLockTable) {
    for (int16_t tool = kWindowCreate; tool <= kWindowSystemSetup; ++tool) {
        const ToolLock lock = toolLock(tool);
        window_->Enter_Tool(tool);
        // A disabled window takes its menus with it.
        for (const char* menu : kMenus) {
            if (lock.wholeWindow) break;
            EXPECT_EQ(control<QAction>(menu)->isEnabled(), !lock.menus.contains(QString::fromLatin1(menu)))
                << tool << menu;
        }
        EXPECT_EQ(window_->isEnabled(), !lock.wholeWindow) << tool;
        window_->Leave_Tool();
        expectAlone(create_.look(), "after tool " + std::to_string(tool));
    }
    // The system setup holds the whole window and nothing else.
    EXPECT_TRUE(toolLock(kWindowSystemSetup).wholeWindow);
    EXPECT_TRUE(toolLock(kWindowSystemSetup).menus.isEmpty());
}

// However a modal tool ends, the window is handed back once and is alone
// again; an error inside the tool still reaches the caller.
TEST_F(ToolLockTest, EveryWayOutOfAModalToolHandsTheWindowBack) {
    struct Case {
        const char* name;
        Ending ending;
    } cases[] = {
        {"hands_back", Ending::HandsBack},
        {"throws", Ending::Throws},
        {"forgets_to_hand_back", Ending::ForgetsToHandBack},
    };
    for (const Case& c : cases) {
        create_ = FakeTool(window_, true);
        create_.ending = c.ending;
        if (c.ending == Ending::Throws)
            EXPECT_THROW(window_->Opt_DlgSel_Click(kWindowCreate), std::runtime_error) << c.name;
        else
            window_->Opt_DlgSel_Click(kWindowCreate);
        EXPECT_EQ(create_.seen.activeWindow, kWindowCreate) << c.name;
        expectAlone(create_.look(), c.name);
    }
}

// A second hand-back, or one with no tool open, changes nothing.
TEST_F(ToolLockTest, HandBackTwiceIsHarmless) {
    window_->Enter_Tool(kWindowInterpolation);
    window_->Leave_Tool();
    window_->Leave_Tool();
    expectAlone(create_.look(), "twice");
    // A menu the digital view took away stays away: the hand-back frees only
    // what the tool locked.
    control<QToolButton>("Opt_DspSel(1)")->click();
    window_->Leave_Tool();
    EXPECT_FALSE(control<QAction>("Menu_Spline")->isEnabled());
    EXPECT_FALSE(control<QWidget>("Opt_DlgSel(2)")->isEnabled());
    control<QToolButton>("Opt_DspSel(0)")->click();
}

}  // namespace
