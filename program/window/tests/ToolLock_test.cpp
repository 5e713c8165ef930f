// The tool selector with fake tool windows in the window seams: what each
// tool locks in the main window while it is open, and that every way out
// of a tool (its own hand-back, an error, a close that forgets to hand back)
// frees exactly that and nothing else.
#include "window/ToolLock.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QToolButton>
#include <algorithm>
#include <map>
#include <set>
#include <stdexcept>
#include <string>

#include "MainWindowLook.h"
#include "StartedMainWindow.h"
#include "core/WindowSeams.h"
#include "core/state.h"

namespace {

QAction* MainControls::*const kMenuSlots[] = {&MainControls::Menu_File, &MainControls::Menu_Edit,
                                              &MainControls::Menu_Tools, &MainControls::Menu_Set,
                                              &MainControls::Menu_MHelp};

// How a fake tool ends.
enum class Ending { HandsBack, Throws, ForgetsToHandBack };

class FakeTool : public SplineDialogSeam, public CreateDialogSeam, public PwfDialogSeam {
public:
    FakeTool(MainWindow* main, bool modal) : main_(main), modal_(modal) {}

    void Show_Tool() override {
        ++shown;
        seen = look();
        if (!modal_) {
            // A modeless tool that failed to come up is not shown.
            if (ending == Ending::Throws) throw std::runtime_error("tool failed");
            open_ = ending != Ending::ForgetsToHandBack;
            return;
        }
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

    Seen look() const { return lookAt(main_); }

    // The calls of the other windows: not reached by the tool selector.
    void Update_PointXY(double, double, bool) override {}
    void GridRowSelect(int32_t&) override {}
    int32_t CurrentRow() const override { return 0; }
    void SetCurrentRow(int32_t) override {}
    void Btn_Delete_Click() override {}
    void Spline_AllClear() override {}
    void Spline_Update(int32_t, int32_t, bool, bool) override {}
    void setXmaxYmaxData() override {}
    void Form_Unload() override {
        open_ = false;
        main_->Leave_Tool();
    }
    bool IsShown() const override { return open_; }
    void Change_Parameter() override {}
    int16_t CurPage() const override { return 1; }
    int16_t IsWaveIdx() const override { return 0; }

    int shown = 0;
    Seen seen;
    Ending ending = Ending::HandsBack;

private:
    MainWindow* main_;
    bool modal_;
    bool open_ = false;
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
        for (const char* menu : kMenus) EXPECT_TRUE(s.menus.at(menu)) << what << ": " << menu;
        EXPECT_TRUE(s.digitalOption) << what;
        EXPECT_TRUE(s.toolSelector) << what;
        EXPECT_TRUE(s.window) << what;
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
                EXPECT_EQ(open.menus.at(menu), c.lockedMenus.count(menu) == 0) << what << ": " << menu;
            EXPECT_EQ(open.digitalOption, !c.lockedRest) << what;
            EXPECT_EQ(open.toolSelector, !c.lockedRest) << what;
            EXPECT_EQ(open.crossPointer, c.lockedRest) << what;
            EXPECT_TRUE(open.window) << what;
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
        for (QAction* MainControls::*menu : kMenuSlots) {
            if (lock.wholeWindow) break;
            const bool locked = std::find(lock.menus.begin(), lock.menus.end(), menu) != lock.menus.end();
            EXPECT_EQ((window_->controls().*menu)->isEnabled(), !locked)
                << tool << (window_->controls().*menu)->objectName().toStdString();
        }
        EXPECT_EQ(window_->isEnabled(), !lock.wholeWindow) << tool;
        window_->Leave_Tool();
        expectAlone(create_.look(), "after tool " + std::to_string(tool));
    }
    // The system setup holds the whole window and nothing else.
    EXPECT_TRUE(toolLock(kWindowSystemSetup).wholeWindow);
    EXPECT_TRUE(toolLock(kWindowSystemSetup).menus.empty());
}

// However a tool ends, the window is handed back once and is alone again;
// an error inside the tool still reaches the caller. A modeless tool that
// fails to come up, or is not shown after its opening, gives the window back
// at once.
TEST_F(ToolLockTest, EveryWayOutOfAToolHandsTheWindowBack) {
    struct Case {
        const char* name;
        int index;
        Ending ending;
    } cases[] = {
        {"modal_hands_back", kWindowCreate, Ending::HandsBack},
        {"modal_throws", kWindowCreate, Ending::Throws},
        {"modal_forgets_to_hand_back", kWindowPwf, Ending::ForgetsToHandBack},
        {"modeless_throws", kWindowInterpolation, Ending::Throws},
        {"modeless_never_shown", kWindowInterpolation, Ending::ForgetsToHandBack},
    };
    for (const Case& c : cases) {
        FakeTool* tool = fake(c.index);
        *tool = FakeTool(window_, c.index != kWindowInterpolation);
        tool->ending = c.ending;
        if (c.ending == Ending::Throws)
            EXPECT_THROW(window_->Opt_DlgSel_Click(c.index), std::runtime_error) << c.name;
        else
            window_->Opt_DlgSel_Click(c.index);
        EXPECT_EQ(tool->seen.activeWindow, c.index) << c.name;
        expectAlone(tool->look(), c.name);
    }
}

// A setup dialog that does not come up, or fails while it does, leaves the
// main window alone; one that opens takes the whole window.
TEST_F(ToolLockTest, SetupThatDoesNotOpenLeavesTheWindowAlone) {
    enum class Opening { Opens, OpensNothing, Throws };
    struct FakeSetup : SystemDialogSeam {
        MainWindow* main = nullptr;
        Opening opening = Opening::Opens;
        int16_t activeWhenCalled = -1;
        void Show_SystemSetup() override {
            activeWhenCalled = ActiveWindowId;
            if (opening == Opening::OpensNothing) return;
            main->Enter_Tool(kWindowSystemSetup);
            if (opening == Opening::Throws) throw std::runtime_error("setup failed");
        }
        void Form_Load() override {}
        void Fill_Lists() override {}
        void Select_Model(int32_t) override {}
        void Set_SystemDialogValues() override {}
        void Btn_OK_Click() override {}
        void Form_Unload() override {}
    };
    struct Case {
        const char* name;
        Opening opening;
    } cases[] = {
        {"opens", Opening::Opens}, {"opens_nothing", Opening::OpensNothing}, {"throws", Opening::Throws}};
    SystemDialogSeam* real = windowSeams().system;
    for (const Case& c : cases) {
        FakeSetup setup;
        setup.main = window_;
        setup.opening = c.opening;
        windowSeams().system = &setup;
        if (c.opening == Opening::Throws)
            EXPECT_THROW(window_->Menu_System_Click(), std::runtime_error) << c.name;
        else
            window_->Menu_System_Click();
        EXPECT_EQ(setup.activeWhenCalled, kWindowSystemSetup) << c.name;
        if (c.opening == Opening::Opens) {
            EXPECT_EQ(ActiveWindowId, kWindowSystemSetup) << c.name;
            EXPECT_FALSE(window_->isEnabled()) << c.name;
            window_->Leave_Tool();
        }
        expectAlone(create_.look(), c.name);
    }
    windowSeams().system = real;
}

// The hand-back clears the whole tool selector, whichever value
// ActiveWindowId holds (a tool, the setup or none), and never reads a button
// past the five.
TEST_F(ToolLockTest, HandBackClearsTheWholeSelector) {
    for (int16_t active = kWindowCreate; active <= kWindowMainOnly; ++active) {
        for (int checked = 0; checked < 5; ++checked) {
            const std::string what =
                "active " + std::to_string(active) + ", button " + std::to_string(checked);
            control<QToolButton>(QStringLiteral("Opt_DlgSel(%1)").arg(checked))->setChecked(true);
            ActiveWindowId = active;
            window_->Restore_MainWindow();
            expectAlone(create_.look(), what);
        }
    }
}

// A tool entered while another holds the window takes the window over: the
// first lock is freed, the second applied, and one hand-back frees all.
TEST_F(ToolLockTest, AnotherToolTakesOverTheLock) {
    window_->Enter_Tool(kWindowInterpolation);
    window_->Enter_Tool(kWindowSystemSetup);
    EXPECT_FALSE(window_->isEnabled());
    EXPECT_TRUE(control<QWidget>("Panel_Dlg")->isEnabledTo(window_)) << "the interpolation lock is gone";
    window_->Enter_Tool(kWindowSystemSetup);
    window_->Leave_Tool();
    expectAlone(create_.look(), "after the take-over");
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
