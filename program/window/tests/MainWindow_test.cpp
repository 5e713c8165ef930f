// The main window after a real start in this process (shipped model files in
// a private working folder, a private config folder): what it holds, its
// layout at two sizes, the minimise behaviour, the view and tool selectors,
// and closing with and without the confirmation.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSettings>
#include <QTest>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

#include "core/Captions.h"
#include "core/CreatePages.h"
#include "core/DeviceInfo.h"
#include "core/DeviceService.h"
#include "core/EditorState.h"
#include "core/Language.h"
#include "core/PrintSettings.h"
#include "core/ScriptedMessageService.h"
#include "core/clsRegistry.h"
#include "core/state.h"
#include "globalmem.h"
#include "window/EditCommands.h"
#include "window/MainLayout.h"
#include "window/MainWindow.h"
#include "StartedMainWindow.h"

namespace {

// GoogleTest builds a new fixture for each test, so the window is started again before each body
// and the settings path is read anew for each run.
class MainWindowTest : public StartedMainWindow {
protected:
    // The fatal checks guard the test bodies: when the start fails or there is no registry,
    // GoogleTest skips the body, so the tests can use window_ and Registry() without checking them
    // first.
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(startWindow());
        ASSERT_NE(Registry(), nullptr);
        // Copied while the registry exists. A confirmed close leaves Registry() null, and the
        // count in the file must still be readable after that.
        iniPath_ = Registry()->fileName();
    }

    // Opens its own QSettings on the saved path instead of asking Registry(), so it also works
    // after the close. A missing key reads as 0, so a result of 0 does not tell a count written as
    // 0 from one that is absent.
    int storedWinCount() const {
        QSettings ini(iniPath_, QSettings::IniFormat);
        return ini.value("System/WinCount").toInt();
    }

    QString iniPath_;
};

TEST_F(MainWindowTest, FirstStartState) {
    EXPECT_EQ(boxes_.shown().size(), 0u) << "a normal start shows no box";
    EXPECT_EQ(window_->windowTitle(), "Trevan Ondrel for QM5510/20 <Untitled>");
    EXPECT_EQ(WaveFileName, "Untitled");
    EXPECT_EQ(ActiveWindowId, kWindowMainOnly);
    EXPECT_EQ(CurWave, 0);
    EXPECT_EQ(DeviceInfo.DeviceIndex, 0);
    EXPECT_EQ(deviceTextTrimmed(DeviceInfo.ModelName), DeviceName.value(0));
    EXPECT_EQ(DeviceInfo.MemorySizeIndex, MemorySizeName.size() - 1)
        << "the largest of " << MemorySizeName.join(",").toStdString();
    EXPECT_EQ(DeviceInfo.MemorySize, 524288);
    EXPECT_EQ(BlockCount, 16);
    EXPECT_EQ(DeviceInfo.DeviceAddress, 0) << "no saved address reads 0";
    EXPECT_EQ(DeviceInfo.XUnit, 2);
    EXPECT_EQ(DeviceInfo.YUnit, 2);
    EXPECT_EQ(DeviceInfo.XUserMin, 0.0);
    EXPECT_EQ(DeviceInfo.XUserMax, 1.0);
    EXPECT_EQ(DeviceInfo.YUserMin, -1.0);
    EXPECT_EQ(DeviceInfo.YUserMax, 1.0);
    for (int page : {0, 1})
        EXPECT_EQ(EditRanges[page].MarkB, 524288.0) << "both markers span the memory on page " << page;
    EXPECT_EQ(ViewWindow.XEnd, 524288);
    EXPECT_EQ(ViewWindow.YEnd, 65534);

    // The wave memories: four 524288-point buffers and the control points,
    // all zero.
    for (intptr_t handle : {WaveHandle[0], WaveHandle[1], CreateBuffer, WorkBuffer}) {
        // The count is in int16_t elements, not bytes, as the pointer arithmetic below shows. It
        // is asserted before the scan so that the scan runs over a buffer of the expected length.
        // The lock ends with each turn of the loop.
        GMemLock<int16_t> lock(handle);
        ASSERT_EQ(lock.count(), 524288u);
        EXPECT_TRUE(std::all_of(lock.data(), lock.data() + lock.count(), [](int16_t s) { return s == 0; }));
    }
    // The third slot holds no memory after a start. 0 is also what CloseAnsweredYesEndsTheRun
    // expects of handles that were given back.
    EXPECT_EQ(WaveHandle[2], 0);
    EXPECT_EQ(GMem_Size(CtrlPointIndex), 40000u);
    EXPECT_EQ(GMem_Size(CtrlPointValue), 20000u);

    // The read-outs and the views.
    EXPECT_EQ(control<QLineEdit>("Txt_Start_X")->text(), "0.000000");
    EXPECT_EQ(control<QLineEdit>("Txt_End_X")->text(), "1.000000");
    EXPECT_TRUE(control<QWidget>("Frm_Wave")->isVisible());
    EXPECT_FALSE(control<QWidget>("Frm_Digital")->isVisible());
    EXPECT_FALSE(control<QAction>("Menu_Undo")->isEnabled());
    EXPECT_EQ(control<QAction>("Menu_Undo")->text(), "&Undo");
    EXPECT_TRUE(control<QAction>("Menu_Grid")->isChecked());
    // The view covers the full width and height after a start, so the bars are expected to be
    // disabled although their maxima are already set. The vertical maximum is half of
    // ViewWindow.YEnd: 65534 / 2 = 32767.
    EXPECT_FALSE(control<QScrollBar>("VScroll")->isEnabled());
    EXPECT_EQ(control<QScrollBar>("VScroll")->maximum(), 32767);
    for (const char* name : {"HScroll(0)", "HScroll(1)"}) {
        EXPECT_EQ(control<QScrollBar>(name)->maximum(), 16384) << name;  // 524288 / 2 / 16
        EXPECT_FALSE(control<QScrollBar>(name)->isEnabled()) << name;
    }
    EXPECT_EQ(control<QComboBox>("Comb_YZoom")->count(), 9);
    EXPECT_EQ(control<QComboBox>("Comb_XZoom(0)")->count(), 8);

    // The hidden setup dialog holds the catalogue's lists.
    ASSERT_NE(systemDialog(), nullptr);
    EXPECT_FALSE(systemDialog()->isVisible());
    EXPECT_EQ(systemDialog()->Comb_System->count(), DeviceName.size());
    EXPECT_EQ(systemDialog()->Comb_System->currentIndex(), 0);
    EXPECT_EQ(systemDialog()->Comb_MSize->currentIndex(), DeviceInfo.MemorySizeIndex);

    // Command tables, create pages, print settings, this copy counted.
    EXPECT_GT(GpibScripts[0].Count, 0);
    EXPECT_EQ(PageList[201].Param[2], 65534.0);
    EXPECT_EQ(PageList[1].Param[5], 50.0);
    EXPECT_EQ(PrintFontName, UIFontName);
    EXPECT_EQ(PrintMargin[0], 5);
    EXPECT_EQ(PrintMargin[2], 5);
    // The config folder is private to the run, so one start brings the count to 1.
    // CloseAnsweredYesEndsTheRun sees it go back to 0.
    EXPECT_EQ(storedWinCount(), 1);
}

// Every caption row of the window finds its control.
TEST_F(MainWindowTest, EveryCaptionRowFindsItsControl) {
    // An empty list is the passing result, so one caption row without its control is enough to
    // fail.
    EXPECT_EQ(Check_CaptionRows(window_, "MainWindow"), QStringList());
}

// Every control the window's handlers and the other windows reach by name.
TEST_F(MainWindowTest, EveryNamedControlExists) {
    // Controls are looked up by name at run time, so the compiler cannot report a renamed one. An
    // index such as (0) is part of the name and has to be spelled the same way.
    const char* const widgets[] = {
        "Frm_Common",     "Frm_Wave",        "Frm_Digital",     "Line1",           "Panel_Dlg",
        "Opt_DlgSel(0)",  "Opt_DlgSel(1)",   "Opt_DlgSel(2)",   "Opt_DlgSel(3)",   "Opt_DlgSel(4)",
        "Opt_DspSel(0)",  "Opt_DspSel(1)",   "Opt_Scope(0)",    "Opt_Scope(1)",    "Panel_Pos_X",
        "Panel_Pos_Y",    "Txt_Start_X",     "Txt_End_X",       "Txt_Scope",       "Txt_Start_Y",
        "Txt_End_Y",      "Label_Unit_X(2)", "Label_Unit_X(5)", "Label_Unit_Y(2)", "Pict_Wave_p",
        "Pict_Wave",      "VScroll",         "HScroll(1)",      "Panel_Zoom(0)",   "Comb_XZoom(1)",
        "Comb_YZoom",     "Label_W_Max",     "Label_W_Offs",    "Label_W_Min",     "Label_Start(0)",
        "Label_End(0)",   "Txt_Cur_X(0)",    "Txt_Cur_Y(0)",    "Pict_Digital_p",  "Pict_Digital",
        "HScroll(0)",     "Panel_Zoom(1)",   "Comb_XZoom(0)",   "Panel_Ptn",       "Txt_Pattern",
        "Btn_Pattern(0)", "Btn_Pattern(1)",  "Btn_Pattern(2)",  "Btn_Pattern(3)",  "Label_D_Max",
        "Label_D_Min",    "Label_Start(1)",  "Label_End(1)",    "Txt_Cur_X(1)",
    };
    // The window is asked directly, and EXPECT keeps the loop going after a miss, so one run
    // reports every name that is not found.
    for (const char* name : widgets) EXPECT_NE(window_->control<QWidget>(name), nullptr) << name;
    const char* const items[] = {
        "Menu_File",       "Menu_FileNew",     "Menu_FileOpen", "Menu_FileSave",
        "Menu_FileSaveAs", "Menu_FileSaveAs2", "Sepa1",         "Menu_FileImport",
        "Sepa4",           "Menu_Print",       "Sepa2",         "Menu_Exit",
        "Menu_Edit",       "Menu_Undo",        "Sepa3",         "Menu_Cut",
        "Menu_Copy",       "Menu_Paste",       "Menu_Delete",   "Menu_Tools",
        "Menu_Create",     "Menu_Compress",    "Menu_Spline",   "Menu_Compute",
        "Menu_Pwf",        "Menu_Set",         "Menu_System",   "Sep0",
        "Menu_Grid",       "Menu_MHelp",       "Menu_Version",
    };
    // Menus such as Menu_File are looked up as actions just like their items. The locking tests
    // below depend on this, because they read a menu's enabled state through its action.
    for (const char* name : items) EXPECT_NE(window_->control<QAction>(name), nullptr) << name;
    // The shortcuts of the menu items.
    const std::pair<const char*, const char*> shortcuts[] = {
        {"Menu_FileNew", "Ctrl+N"},    {"Menu_FileOpen", "Ctrl+O"},    {"Menu_FileSave", "Ctrl+S"},
        {"Menu_FileSaveAs", "Ctrl+A"}, {"Menu_FileSaveAs2", "Ctrl+T"}, {"Menu_FileImport", "Ctrl+I"},
        {"Menu_Print", "Ctrl+P"},      {"Menu_Undo", "Ctrl+U"},        {"Menu_Cut", "Ctrl+X"},
        {"Menu_Copy", "Ctrl+C"},       {"Menu_Paste", "Ctrl+V"},       {"Menu_Delete", "Ctrl+D"},
    };
    // The comparison is between parsed key sequences, not texts. Ctrl+A belongs to Menu_FileSaveAs
    // in this window, so it does not stand for selecting everything.
    for (const auto& [name, keys] : shortcuts)
        EXPECT_EQ(control<QAction>(name)->shortcut(), QKeySequence(keys)) << name;
    EXPECT_TRUE(control<QAction>("Menu_Exit")->shortcut().isEmpty());
}

// The real window at two sizes: the frames follow the client area and the
// controls inside keep their distances to the edges.
TEST_F(MainWindowTest, LayoutAtTwoSizes) {
    // A twip is 1/1440 inch, so the expected distances depend on the screen: at 96 dpi 150 twips
    // are 10 pixels, 300 are 20 and 600 are 40. Using the window's own dpi keeps the test
    // independent of the display.
    const double dpi = window_->logicalDpiX();
    auto tw = [&](double twips) { return twipsToPixels(twips, dpi); };
    for (QSize size : {QSize(900, 700), QSize(1300, 820)}) {
        window_->resize(size);
        // Lets resize and layout work still waiting in the event queue finish before any geometry
        // is read.
        QApplication::processEvents();
        const QSize client = window_->centralWidget()->size();
        const QRect wave = control<QWidget>("Frm_Wave")->geometry();
        EXPECT_EQ(wave.width(), client.width() - 3) << size.width();
        // QRect::bottom() and right() name the last pixel inside, so + 1 gives the edge. With a
        // client height of 700 the frame must end at 699, which means a bottom() of 698.
        EXPECT_EQ(wave.bottom() + 1, client.height() - 1) << size.width();
        EXPECT_EQ(control<QWidget>("Frm_Common")->width(), client.width() - 3);
        EXPECT_EQ(control<QWidget>("Panel_Pos_X")->geometry().right() + 1, client.width() - 5);
        EXPECT_EQ(control<QWidget>("Panel_Pos_Y")->geometry().right() + 1, client.width() - 5);
        const QRect pict = control<QWidget>("Pict_Wave_p")->geometry();
        const QRect vscroll = control<QWidget>("VScroll")->geometry();
        // The 150 twips hold the gap between picture and bar as well as the margin right of the
        // bar. The gap alone is 50 twips, checked below, which leaves about 100 for the margin.
        EXPECT_EQ(pict.right() + 1 + vscroll.width() + tw(150), wave.width());
        // The picture ends 600 twips above the lower edge of the frame and the horizontal bar 300
        // above it, so the bar has to fit into the strip between the two.
        EXPECT_EQ(pict.bottom() + 1, wave.height() - tw(600));
        EXPECT_EQ(vscroll.left(), pict.right() + 1 + tw(50));
        EXPECT_EQ(control<QWidget>("HScroll(1)")->geometry().bottom() + 1, wave.height() - tw(300));
        // The pictures fill the inside of their sunken borders and cover
        // none of them.
        EXPECT_EQ(control<QWidget>("Pict_Wave")->geometry(), control<QFrame>("Pict_Wave_p")->contentsRect());
        EXPECT_EQ(control<QWidget>("Pict_Digital")->geometry(),
                  control<QFrame>("Pict_Digital_p")->contentsRect());
        // No + 1 here: the line has to reach the last pixel column of the client area itself.
        EXPECT_EQ(control<QWidget>("Line1")->geometry().right(), client.width() - 1);
    }
}

// The minimum applies to the outer frame, and each direction is corrected alone: a window that is
// too narrow keeps its height, and one that is too low keeps its width. At 96 dpi the width goes
// from about 533 to 613 pixels and the height from about 333 to 415.
TEST_F(MainWindowTest, TooSmallWindowGrowsToTheMinimum) {
    const double dpi = window_->logicalDpiX();
    const QPoint place = window_->pos();
    // resize() sets the size without the border and title bar, while the minimum counts them.
    // Subtracting their share lets the test ask for an exact outer size; without a window frame
    // the difference is zero.
    const QSize frame = window_->frameGeometry().size() - window_->size();
    // 8000 twips wide: the width grows to 9200 twips, the height stays.
    window_->resize(QSize(twipsToPixels(8000, dpi), 500) - frame);
    QApplication::processEvents();
    EXPECT_EQ(window_->frameGeometry().size(), QSize(twipsToPixels(9200, dpi), 500));
    // 5000 twips high: the height grows to 6230 twips.
    window_->resize(QSize(700, twipsToPixels(5000, dpi)) - frame);
    QApplication::processEvents();
    EXPECT_EQ(window_->frameGeometry().size(), QSize(700, twipsToPixels(6230, dpi)));
    // The position was read before both resizes, so neither correction may shift the window.
    EXPECT_EQ(window_->pos(), place);
}

// At the smallest window the marker read-outs cover none of the selectors,
// and in both languages every caption fits its control.
TEST_F(MainWindowTest, SmallestWindowKeepsEveryControlUsable) {
    // Asks for far less than the minimum, so the window settles at its own smallest size, which is
    // the tightest layout a user can reach.
    window_->resize(100, 100);
    QApplication::processEvents();
    // geometry() is relative to a control's own parent, so rectangles of controls with different
    // parents cannot be compared. Mapping both to the central widget puts them into one coordinate
    // system before intersects() is asked.
    auto inClient = [&](const char* name) {
        QWidget* w = control<QWidget>(name);
        return QRect(w->mapTo(window_->centralWidget(), QPoint(0, 0)), w->size());
    };
    for (const char* panel : {"Panel_Pos_X", "Panel_Pos_Y"}) {
        for (const char* selector : {"Panel_Dlg", "Panel_DspSel", "Panel_Scope"})
            EXPECT_FALSE(inClient(panel).intersects(inClient(selector))) << panel << " covers " << selector;
    }
    for (bool english : {true, false}) {
        // The language is switched first, then the texts and the font are set again, and only then
        // is anything measured, because a caption's width depends on both its text and its font.
        EnglishMode = english;
        Set_MainMenuText(window_);
        Set_MainLabelText(window_);
        Set_FormFont(window_, english ? "Arial" : QString::fromUtf8("ＭＳ ゴシック"), kUIFontSize);
        for (QLabel* label : window_->findChildren<QLabel*>()) {
            if (label->text().isEmpty()) continue;
            // The & only marks the shortcut letter and is not drawn, so it is taken out before
            // measuring. text() returns a copy, so the label itself is not changed.
            EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text().remove('&')), label->width())
                << label->objectName().toStdString() << (english ? " English" : " Japanese");
        }
        for (QRadioButton* option : window_->findChildren<QRadioButton*>()) {
            // A radio button needs room for its indicator as well as its text. sizeHint() counts
            // both, while the font metrics would give the text alone.
            EXPECT_LE(option->sizeHint().width(), option->width())
                << option->objectName().toStdString() << (english ? " English" : " Japanese");
        }
        for (QPushButton* button : window_->findChildren<QPushButton*>()) {
            // The 8 pixels leave room around the text: a caption 40 pixels wide needs a button of
            // at least 48.
            EXPECT_LE(button->fontMetrics().horizontalAdvance(button->text().remove('&')) + 8,
                      button->width())
                << button->objectName().toStdString() << (english ? " English" : " Japanese");
        }
    }
    // EnglishMode is a global that outlives this window, and the last pass leaves it false, so it
    // is put back here.
    EnglishMode = true;
}

// Minimising hides the tool windows that were shown and restoring shows them
// again; a hidden one stays hidden, and the setup dialog is never touched.
TEST_F(MainWindowTest, MinimiseHidesToolWindowsAndRestoreShowsThem) {
    // Registered but never shown. It makes the restore tell a tool hidden by the minimise from one
    // that was hidden before; showing every registered window would fail the test.
    QWidget hiddenTool;
    window_->registerToolWindow(&hiddenTool);
    splineDialog()->show();
    window_->setWindowState(Qt::WindowMinimized);
    // Called directly so that the result does not depend on whether or when the platform delivers
    // a resize event for the new state.
    window_->Form_Resize();
    // The flag carries the state from one call to the next: minimising sets it, and the restore
    // below has to clear it.
    EXPECT_TRUE(window_->MinimizeHidden);
    EXPECT_FALSE(splineDialog()->isVisible());
    EXPECT_FALSE(systemDialog()->isVisible());
    window_->setWindowState(Qt::WindowNoState);
    window_->Form_Resize();
    EXPECT_FALSE(window_->MinimizeHidden);
    EXPECT_TRUE(splineDialog()->isVisible());
    EXPECT_FALSE(hiddenTool.isVisible());
    EXPECT_FALSE(systemDialog()->isVisible());
}

// The interpolation tool can be reached through its button and through its menu item, so both must
// go with the wave view and both must come back with it. Checking only one would leave the other
// way into the tool untested.
TEST_F(MainWindowTest, DigitalViewTakesTheInterpolationToolAway) {
    control<QToolButton>("Opt_DspSel(1)")->click();
    EXPECT_TRUE(control<QWidget>("Frm_Digital")->isVisible());
    EXPECT_FALSE(control<QWidget>("Frm_Wave")->isVisible());
    EXPECT_FALSE(control<QWidget>("Opt_DlgSel(2)")->isEnabled());
    EXPECT_FALSE(control<QAction>("Menu_Spline")->isEnabled());
    control<QToolButton>("Opt_DspSel(0)")->click();
    EXPECT_TRUE(control<QWidget>("Frm_Wave")->isVisible());
    EXPECT_TRUE(control<QWidget>("Opt_DlgSel(2)")->isEnabled());
    EXPECT_TRUE(control<QAction>("Menu_Spline")->isEnabled());
}

// The interpolation tool locks the menus while it is open; its close gives
// them back.
TEST_F(MainWindowTest, InterpolationToolLocksMenusUntilItCloses) {
    // trigger() returns while the tool is still open, so the locked state can be checked right
    // after it. The modal tool in ToolMenuAndToolButtonBehaveAlike needs a timer for the same
    // purpose.
    control<QAction>("Menu_Spline")->trigger();
    EXPECT_EQ(ActiveWindowId, kWindowInterpolation);
    EXPECT_TRUE(splineDialog()->isVisible());
    for (const char* menu : {"Menu_File", "Menu_Edit", "Menu_Tools", "Menu_Set"})
        EXPECT_FALSE(control<QAction>(menu)->isEnabled()) << menu;
    EXPECT_TRUE(control<QAction>("Menu_MHelp")->isEnabled());
    EXPECT_FALSE(control<QWidget>("Panel_Dlg")->isEnabled());
    splineDialog()->close();
    EXPECT_EQ(ActiveWindowId, kWindowMainOnly);
    for (const char* menu : {"Menu_File", "Menu_Edit", "Menu_Tools", "Menu_Set"})
        EXPECT_TRUE(control<QAction>(menu)->isEnabled()) << menu;
    EXPECT_TRUE(control<QWidget>("Panel_Dlg")->isEnabled());
    // The tool's button must be up after the close, although the tool was opened from the menu and
    // the button was not clicked.
    EXPECT_FALSE(control<QToolButton>("Opt_DlgSel(2)")->isChecked());
}

// Every way out of the interpolation tool gives the menus back: the close
// box, Escape, and the dialog's own rejection.
TEST_F(MainWindowTest, EveryWayOutOfTheInterpolationToolGivesTheMenusBack) {
    // Qt takes these ways through different handlers: close() starts with the close event, Escape
    // with a key press, and reject() is called straight. The unlocking therefore has to happen on
    // each of them.
    struct Case {
        const char* name;
        void (*leave)(QDialog*);
    } cases[] = {
        {"close_box", [](QDialog* d) { d->close(); }},
        {"escape", [](QDialog* d) { QTest::keyClick(d, Qt::Key_Escape); }},
        {"reject", [](QDialog* d) { d->reject(); }},
    };
    for (const Case& c : cases) {
        control<QAction>("Menu_Spline")->trigger();
        // These checks prove the lock before the tool is left. Without them a tool that never
        // opened, or never locked anything, would pass all the checks that follow.
        ASSERT_TRUE(splineDialog()->isVisible()) << c.name;
        ASSERT_FALSE(control<QAction>("Menu_File")->isEnabled()) << c.name;
        c.leave(splineDialog());
        QApplication::processEvents();
        EXPECT_FALSE(splineDialog()->isVisible()) << c.name;
        EXPECT_EQ(ActiveWindowId, kWindowMainOnly) << c.name;
        for (const char* menu : {"Menu_File", "Menu_Edit", "Menu_Tools", "Menu_Set"})
            EXPECT_TRUE(control<QAction>(menu)->isEnabled()) << c.name << ": " << menu;
        EXPECT_TRUE(control<QWidget>("Panel_Dlg")->isEnabled()) << c.name;
        EXPECT_TRUE(control<QWidget>("Opt_DspSel(1)")->isEnabled()) << c.name;
        EXPECT_FALSE(control<QToolButton>("Opt_DlgSel(2)")->isChecked()) << c.name;
    }
}

// A menu that is unavailable takes its items' shortcuts with it: with the
// interpolation tool open, Ctrl+D, Ctrl+X, Ctrl+V, Ctrl+C, Ctrl+U and the
// File shortcuts change neither the wave nor the undo state.
TEST_F(MainWindowTest, UnavailableMenusTakeTheirShortcutsWithThem) {
    // Qt gives shortcuts to the active window only. If the window were inactive, the keys below
    // would do nothing for that reason alone and the unchanged wave would prove nothing.
    window_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_));
    // The range puts sample 0 inside the markers and sample 150 outside, and both are watched
    // below.
    EditRanges[CurWave] = {0.0, 100.0};
    {
        // The inner block gives up the lock before any command runs. Sample i gets i + 1, so none
        // of the 200 is zero: sample 0 holds 1 and sample 150 holds 151, and a cleared or shifted
        // wave shows up in them.
        GMemLock<int16_t> wave(WaveHandle[CurWave]);
        for (int i = 0; i < 200; ++i) wave.data()[i] = int16_t(i + 1);
    }
    control<QAction>("Menu_Spline")->trigger();
    ASSERT_EQ(ActiveWindowId, kWindowInterpolation);
    // The tool may have become the active window when it opened, so the main window is made active
    // again before keys are sent to it.
    window_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_));
    // A text box handles the copy, cut and paste keys itself. With the focus on the picture they
    // can only reach the menu shortcuts.
    control<QWidget>("Pict_Wave")->setFocus();
    // Catches a command that raises a box without changing a sample, which the wave checks in the
    // loop would miss.
    const int boxesBefore = int(boxes_.shown().size());
    for (const char* keys : {"Ctrl+D", "Ctrl+X", "Ctrl+V", "Ctrl+C", "Ctrl+U", "Ctrl+O", "Ctrl+S", "Ctrl+P"}) {
        QTest::keySequence(window_, QKeySequence(QString::fromLatin1(keys)));
        QApplication::processEvents();
        GMemLock<int16_t> wave(WaveHandle[CurWave]);
        EXPECT_EQ(wave.data()[0], 1) << keys;
        EXPECT_EQ(wave.data()[150], 151) << keys;
        EXPECT_EQ(CurWave, 0) << keys;
        EXPECT_TRUE(UndoEmpty) << keys;
    }
    EXPECT_EQ(int(boxes_.shown().size()), boxesBefore) << "no command ran";
    // A text box then keeps its own copy and paste keys.
    auto* start = control<QLineEdit>("Txt_Start_X");
    start->setFocus();
    start->setText(QStringLiteral("12345"));
    start->selectAll();
    // Puts a different text on the clipboard first, so that finding 12345 there proves the box did
    // the copying.
    QApplication::clipboard()->setText(QStringLiteral("before"));
    QTest::keySequence(start, QKeySequence(QStringLiteral("Ctrl+C")));
    QApplication::processEvents();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("12345"));
    splineDialog()->close();
    // The counterpart to the loop above: one of the same keys, sent to the same window, does reach
    // its command once the tool is closed. This shows that the earlier silence came from the lock
    // and not from the way the keys are sent.
    QTest::keySequence(window_, QKeySequence(QStringLiteral("Ctrl+D")));
    QApplication::processEvents();
    EXPECT_FALSE(UndoEmpty) << "the Edit shortcuts come back with the menu";
}

// The item starts checked, so the first trigger has to clear the mark. Going through both states
// also catches a mark that is inverted twice for one trigger, which would look unchanged.
TEST_F(MainWindowTest, GridItemInvertsItsMark) {
    QAction* grid = control<QAction>("Menu_Grid");
    grid->trigger();
    EXPECT_FALSE(grid->isChecked());
    grid->trigger();
    EXPECT_TRUE(grid->isChecked());
}

// A modal tool opened from its menu item or its button alike gives the
// window back when it closes: the button is cleared and the main window
// works alone again.
TEST_F(MainWindowTest, ToolMenuAndToolButtonBehaveAlike) {
    for (const char* way : {"menu", "button"}) {
        // Stays at -1 when the timer does not run, so a tool that never opened is not mistaken for
        // an open one.
        int16_t whileOpen = -1;
        // A modal tool runs its own event loop inside trigger() or click(), so the lines after
        // that call wait until it closes. The timer is queued first and fires in that loop, where
        // it notes the active id and rejects the tool. Calling reject by name needs no knowledge
        // of the tool's class.
        QTimer::singleShot(0, [&] {
            whileOpen = ActiveWindowId;
            if (QWidget* tool = QApplication::activeModalWidget()) QMetaObject::invokeMethod(tool, "reject");
        });
        if (std::string(way) == "menu")
            control<QAction>("Menu_Pwf")->trigger();
        else
            control<QToolButton>("Opt_DlgSel(4)")->click();
        EXPECT_EQ(whileOpen, kWindowPwf) << way;
        EXPECT_EQ(ActiveWindowId, kWindowMainOnly) << way;
        EXPECT_FALSE(control<QToolButton>("Opt_DlgSel(4)")->isChecked()) << way;
        EXPECT_TRUE(window_->isEnabled()) << way;
    }
}

// Setup > Setup shows the system setup dialog modeless over the locked main
// window; its Cancel gives the window back.
TEST_F(MainWindowTest, SetupShowsTheSystemDialogAndCancelGivesTheWindowBack) {
    EnglishMode = true;
    // The dialog is modeless, so this call returns at once and no timer is needed to look at it.
    // What holds the user back is the disabled main window, and closing the dialog has to enable
    // it again.
    control<QAction>("Menu_System")->trigger();
    auto* dialog = qobject_cast<QDialog*>(systemDialog());
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(ActiveWindowId, kWindowSystemSetup);
    EXPECT_FALSE(window_->isEnabled()) << "the main window waits while the dialog shows";
    auto* cancel = dialog->findChild<QPushButton*>(QStringLiteral("Btn_Cancel"));
    ASSERT_NE(cancel, nullptr);
    cancel->click();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(ActiveWindowId, kWindowMainOnly);
    EXPECT_TRUE(window_->isEnabled());
    // filter() keeps the texts that contain the words, so an empty result means that no box
    // reported the command as missing.
    EXPECT_TRUE(boxes_.shownTexts().filter(QStringLiteral("not available")).isEmpty());
}

TEST_F(MainWindowTest, TrackOptionLocksTheSpan) {
    control<QAbstractButton>("Opt_Scope(1)")->click();
    EXPECT_TRUE(window_->SpanLock);
    control<QAbstractButton>("Opt_Scope(0)")->click();
    EXPECT_FALSE(window_->SpanLock);
}

// No keeps everything; the question comes on every request.
TEST_F(MainWindowTest, CloseAnsweredNoKeepsTheWindow) {
    // Kept for comparison: the same handle after the refused close shows that the wave memory was
    // not freed and allocated anew.
    const intptr_t wave = WaveHandle[0];
    // The answer is queued first because the question comes up inside close(), which returns false
    // when the window refuses to go.
    boxes_.answer(QMessageBox::No);
    EXPECT_FALSE(window_->close());
    EXPECT_TRUE(window_->isVisible());
    ASSERT_EQ(boxes_.shown().size(), 1u);
    EXPECT_EQ(boxes_.shown()[0].request.title, "Caution Message");
    EXPECT_EQ(boxes_.shown()[0].request.text, "Exit Program. Are you sure?\r");
    EXPECT_EQ(boxes_.shown()[0].request.buttons, QMessageBox::Yes | QMessageBox::No);
    EXPECT_EQ(WaveHandle[0], wave);
    EXPECT_NE(Registry(), nullptr);
    EXPECT_EQ(storedWinCount(), 1);
}

// Yes closes the interpolation tool through its own close, frees the wave
// memories and counts this copy out.
TEST_F(MainWindowTest, CloseAnsweredYesEndsTheRun) {
    // Leaves the tool open on purpose, so that the close has to deal with a window whose menus are
    // locked.
    control<QAction>("Menu_Spline")->trigger();
    boxes_.answer(QMessageBox::Yes);
    EXPECT_TRUE(window_->close());
    EXPECT_EQ(ActiveWindowId, kWindowMainOnly) << "the tool's close handler ran";
    // The globals are read after the close. They must be 0 and not just freed, so that no old
    // handle can be used by mistake.
    for (intptr_t handle :
         {WaveHandle[0], WaveHandle[1], CreateBuffer, WorkBuffer, CtrlPointIndex, CtrlPointValue})
        EXPECT_EQ(handle, 0);
    EXPECT_EQ(Registry(), nullptr);
    // Registry() is null by now, so the count comes from the file through the path saved in SetUp.
    EXPECT_EQ(storedWinCount(), 0);
    EXPECT_EQ(systemDialog(), nullptr);
    EXPECT_EQ(boxes_.unscripted(), 0);
}

// The handler is called directly, with cancel going in as false, so a true afterwards can only
// come from the handler. The second round shows that the first refusal leaves nothing behind that
// would let the next request through.
TEST_F(MainWindowTest, SessionEndIsRefusedEveryTime) {
    for (int attempt = 0; attempt < 2; ++attempt) {
        bool cancel = false;
        window_->Form_QueryUnload(cancel, 2);
        EXPECT_TRUE(cancel);
    }
    ASSERT_EQ(boxes_.shown().size(), 2u);
    for (const auto& box : boxes_.shown()) {
        EXPECT_EQ(box.request.title, "Caution Message");
        EXPECT_EQ(box.request.icon, QMessageBox::Critical);
        EXPECT_EQ(box.request.buttons, QMessageBox::Ok);
        EXPECT_EQ(box.request.text, "[Ondrel] is Active! Please Exit [Ondrel] Before System Shutdown.\r");
    }
    EXPECT_NE(Registry(), nullptr);
}

// While this copy holds the bus the close is refused before the question.
TEST_F(MainWindowTest, CloseRefusedWhileThisCopyHoldsTheBus) {
    // Fatal, because without the bus the close would go on to the question and the test would
    // exercise a different path.
    ASSERT_TRUE(Registry()->TakeGpibBus(0));
    // This Yes must stay unused. If the question came before the bus check, it would be taken, and
    // the pending count below would no longer be 1.
    boxes_.answer(QMessageBox::Yes);
    EXPECT_FALSE(window_->close());
    ASSERT_EQ(boxes_.shown().size(), 1u);
    EXPECT_EQ(boxes_.shown()[0].request.text, "Interface Busy. Press 'Copy Wave Data' Cancel button.\r");
    EXPECT_EQ(boxes_.shown()[0].request.icon, QMessageBox::Critical);
    EXPECT_EQ(boxes_.pendingAnswers(), 1u) << "the confirmation was not asked";
    // Gives the bus back, because a close is refused for as long as it is held.
    Registry()->GpibBusy(false);
}

// The position is kept on every close request, also a refused one.
TEST_F(MainWindowTest, RefusedCloseStillKeepsPositionAndSerial) {
    // Moves the window away from the left edge. At x 0 the check below could not tell a stored
    // position from a missing one.
    window_->move(150, 90);
    // The serial is set only in the global, so finding it in the registry shows that the refused
    // close wrote it there.
    SerialNum = QStringLiteral("SER123");
    boxes_.answer(QMessageBox::No);
    window_->close();
    EXPECT_EQ(Registry()->SerialNum(), "SER123");
    EXPECT_NE(Registry()->FormLeft(window_), 0);
}

}  // namespace
