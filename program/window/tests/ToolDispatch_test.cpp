// The main window's menus and tool selector with the program's own wiring
// and the real tool windows: the state of the main window while each tool
// is open (opened from its menu item or its button alike), the hand-back on
// every way out of each tool, the view selector's hold on the interpolation
// tool, the grid item in both views, and that no command of the program
// answers that it is not available.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <array>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>

#include "MainWindowLook.h"
#include "StartedMainWindow.h"
#include "brontal.h"
#include "core/DeviceInfo.h"
#include "core/FileDialogService.h"
#include "core/Language.h"
#include "core/state.h"
#include "create/PwfDefinitions.h"
#include "create/PwfUtil.h"
#include "files/WaveFiles.h"
#include "globalmem.h"
#include "qtdrawctx.h"
#include "window/MainWindow.h"
#include "window/WaveViewController.h"

namespace {

const char* const kToolItems[] = {"Menu_Create", "Menu_Compress", "Menu_Spline", "Menu_Compute", "Menu_Pwf"};

// How a tool is left.
enum class Way { Ok, Cancel, Escape, CloseBox };

const char* wayName(Way way) {
    switch (way) {
        case Way::Ok:
            return "OK";
        case Way::Cancel:
            return "Cancel";
        case Way::Escape:
            return "Escape";
        case Way::CloseBox:
            return "close box";
    }
    return "?";
}

void leave(QDialog* dialog, Way way, const char* okButton) {
    switch (way) {
        case Way::Ok:
        case Way::Cancel: {
            auto* button = dialog->findChild<QPushButton*>(
                QString::fromLatin1(way == Way::Ok ? okButton : "Btn_Cancel"));
            ASSERT_NE(button, nullptr) << wayName(way);
            button->click();
            break;
        }
        case Way::Escape: {
            // To the field that has the focus, as a key press reaches it.
            QWidget* target = dialog->focusWidget() != nullptr ? dialog->focusWidget() : dialog;
            QTest::keyClick(target, Qt::Key_Escape);
            break;
        }
        case Way::CloseBox:
            dialog->close();
            break;
    }
}

class ToolDispatchTest : public StartedMainWindow {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(startWindow());
        EnglishMode = true;
        // The shipped definitions, as beside the program.
        setPwfDefinitionsPath(QStringLiteral(ONDREL_SOURCE_DIR "/data/pwf.fnc"));
        recordStarts();
    }

    // File > New starts nothing from a test process: the starts are
    // recorded, and succeed unless `startFails`.
    void recordStarts() {
        window_->startProgram = [this](const QString& program, const QString& folder) {
            started_.append(program + u'|' + folder);
            return !startFails_;
        };
    }

    void TearDown() override {
        setPwfDefinitionsPath(QString());
        StartedMainWindow::TearDown();
    }

    Seen look() { return lookAt(window_); }

    // The window alone, as after the start.
    Seen alone() {
        Seen s;
        s.activeWindow = kWindowMainOnly;
        for (const char* menu : kMenus) s.menus[menu] = true;
        s.window = s.toolSelector = s.digitalOption = true;
        return s;
    }

    // What the window shows while a tool is open: the modal tools hold it by
    // being modal; the interpolation tool locks the menus but Help, the
    // digital view and the selector, and the wave shows the cross pointer.
    Seen whileOpen(int tool) {
        Seen s = alone();
        s.activeWindow = int16_t(tool);
        s.checked[size_t(tool)] = true;
        if (tool == kWindowInterpolation) {
            for (const char* menu : {"Menu_File", "Menu_Edit", "Menu_Tools", "Menu_Set"})
                s.menus[menu] = false;
            s.toolSelector = s.digitalOption = false;
            s.crossPointer = true;
        }
        return s;
    }

    // Opens a tool from its menu item or its button.
    void open(int tool, bool byMenu) {
        if (byMenu)
            control<QAction>(kToolItems[tool])->trigger();
        else
            control<QToolButton>(QStringLiteral("Opt_DlgSel(%1)").arg(tool))->click();
    }

    // Runs `opener`, which brings up a modal dialog; `inside` runs with the
    // dialog while it is open. A dialog still open after `inside` is ended,
    // and counts as a failure.
    void runModal(const std::function<void()>& opener, const std::function<void(QDialog*)>& inside,
                  const std::string& what) {
        bool reached = false;
        QTimer::singleShot(0, [&] {
            QPointer<QDialog> dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr) << what;
            reached = true;
            inside(dialog);
            QApplication::processEvents();
            if (dialog && dialog->isVisible()) {
                ADD_FAILURE() << what << ": the dialog is still open; boxes: "
                              << boxes_.shownTexts().join(u'|').toStdString();
                dialog->done(QDialog::Rejected);
            }
        });
        opener();
        EXPECT_TRUE(reached) << what << ": no modal dialog came up";
    }

    ScriptedFileDialogService dialogs_;
    ScopedFileDialogService useDialogs_{&dialogs_};
    QStringList started_;
    bool startFails_ = false;
};

struct ToolCase {
    const char* name;
    int tool;
    const char* okButton;  // the button that applies and closes
};

const ToolCase kModalTools[] = {
    {"create", kWindowCreate, "Btn_OK"},
    {"compress", kWindowCompress, "Btn_OK"},
    {"operation", kWindowOperation, "Btn_OK"},
    {"pwf", kWindowPwf, "Btn_OK"},
};

// Each modal tool, opened from its menu item and from its button, shows the
// same main window while it is open, and every way out (OK, Cancel, Escape,
// the close box) leaves the window alone again with no tool button set.
TEST_F(ToolDispatchTest, ModalToolsFollowTheStateTableOnEveryWayOut) {
    for (const ToolCase& c : kModalTools) {
        for (Way way : {Way::Ok, Way::Cancel, Way::Escape, Way::CloseBox}) {
            std::map<bool, Seen> seen;
            for (bool byMenu : {true, false}) {
                const std::string what =
                    std::string(c.name) + (byMenu ? " by menu" : " by button") + ", left by " + wayName(way);
                runModal([&] { open(c.tool, byMenu); },
                         [&](QDialog* dialog) {
                             seen[byMenu] = look();
                             leave(dialog, way, c.okButton);
                         },
                         what);
                EXPECT_EQ(seen[byMenu], whileOpen(c.tool)) << what << ": " << describe(seen[byMenu]);
                const Seen after = look();
                EXPECT_EQ(after, alone()) << what << ", closed: " << describe(after);
                EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << what;
            }
            EXPECT_EQ(seen[true], seen[false]) << c.name << ": menu and button differ";
        }
    }
    EXPECT_TRUE(boxes_.shownTexts().filter(QStringLiteral("not available")).isEmpty());
}

// The modeless interpolation tool: the same state from its menu item and
// its button, and each way out (its Exit button, Escape, the close box)
// gives everything back.
TEST_F(ToolDispatchTest, InterpolationToolFollowsTheStateTableOnEveryWayOut) {
    struct Case {
        const char* name;
        std::function<void(QDialog*)> leave;
    } cases[] = {
        {"Exit",
         [](QDialog* d) {
             auto* exit = d->findChild<QPushButton*>(QStringLiteral("Btn_Exit"));
             ASSERT_NE(exit, nullptr);
             exit->click();
         }},
        {"Escape", [](QDialog* d) { leave(d, Way::Escape, nullptr); }},
        {"close box", [](QDialog* d) { leave(d, Way::CloseBox, nullptr); }},
    };
    for (const Case& c : cases) {
        std::map<bool, Seen> seen;
        for (bool byMenu : {true, false}) {
            const std::string what = std::string(byMenu ? "by menu" : "by button") + ", left by " + c.name;
            open(kWindowInterpolation, byMenu);
            QApplication::processEvents();
            ASSERT_TRUE(splineDialog()->isVisible()) << what;
            seen[byMenu] = look();
            EXPECT_EQ(seen[byMenu], whileOpen(kWindowInterpolation))
                << what << ": " << describe(seen[byMenu]);
            // The Help menu still opens the about box.
            runModal([&] { control<QAction>("Menu_Version")->trigger(); },
                     [](QDialog* about) { about->reject(); }, what + ", the about box");
            c.leave(splineDialog());
            QApplication::processEvents();
            EXPECT_FALSE(splineDialog()->isVisible()) << what;
            EXPECT_TRUE(QTest::qWaitForWindowActive(window_))
                << what << ": the main window has the focus again";
            const Seen after = look();
            EXPECT_EQ(after, alone()) << what << ", closed: " << describe(after);
        }
        EXPECT_EQ(seen[true], seen[false]) << c.name << ": menu and button differ";
    }
}

// The digital view takes the interpolation tool away (its item and its
// button do nothing); the wave view gives it back.
TEST_F(ToolDispatchTest, DigitalViewHoldsTheInterpolationTool) {
    control<QToolButton>("Opt_DspSel(1)")->click();
    EXPECT_FALSE(control<QAction>("Menu_Spline")->isEnabled());
    EXPECT_FALSE(control<QToolButton>("Opt_DlgSel(2)")->isEnabled());
    for (bool byMenu : {true, false}) {
        open(kWindowInterpolation, byMenu);
        QApplication::processEvents();
        EXPECT_FALSE(splineDialog()->isVisible()) << (byMenu ? "menu" : "button");
        Seen expected = alone();
        EXPECT_EQ(look(), expected) << (byMenu ? "menu" : "button") << ": " << describe(look());
    }
    control<QToolButton>("Opt_DspSel(0)")->click();
    // Either view takes the first four tool buttons out of the tab order;
    // the PWF button keeps its tab stop.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(
            bool(control<QToolButton>(QStringLiteral("Opt_DlgSel(%1)").arg(i))->focusPolicy() & Qt::TabFocus),
            i == 4)
            << i;
    EXPECT_TRUE(control<QAction>("Menu_Spline")->isEnabled());
    EXPECT_TRUE(control<QToolButton>("Opt_DlgSel(2)")->isEnabled());
    control<QAction>("Menu_Spline")->trigger();
    QApplication::processEvents();
    EXPECT_TRUE(splineDialog()->isVisible());
    EXPECT_EQ(look(), whileOpen(kWindowInterpolation)) << describe(look());
    splineDialog()->close();
    EXPECT_EQ(look(), alone()) << describe(look());
}

// Setup > Setup: the setup is the active window and the view is saved before
// the dialog comes up; the main window is locked and the record saved after.
TEST_F(ToolDispatchTest, SetupOpensInItsOrder) {
    struct AtShow : QObject {
        bool shown = false;
        int16_t activeWindow = -1;
        bool viewSaved = false;
        bool windowEnabled = false;
        bool recordSaved = true;
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::Show && !shown) {
                shown = true;
                activeWindow = ActiveWindowId;
                viewSaved =
                    ViewWindowSaved.XStart == ViewWindow.XStart && ViewWindowSaved.XEnd == ViewWindow.XEnd &&
                    ViewWindowSaved.YStart == ViewWindow.YStart && ViewWindowSaved.YEnd == ViewWindow.YEnd;
                windowEnabled =
                    windowSeams().main != nullptr && dynamic_cast<QWidget*>(windowSeams().main)->isEnabled();
                recordSaved = DeviceInfoSaved.MemorySize == DeviceInfo.MemorySize;
            }
            return false;
        }
    } atShow;
    ViewWindowSaved = {};
    ViewWindow.XStart = 10;
    DeviceInfoSaved = DeviceInfo;
    DeviceInfoSaved.MemorySize = DeviceInfo.MemorySize + 1;
    DeviceInfo.CtrlPointValid = 0;
    DeviceInfo.CtrlPointCount = 0;
    systemDialog()->installEventFilter(&atShow);
    control<QAction>("Menu_System")->trigger();
    systemDialog()->removeEventFilter(&atShow);
    ASSERT_TRUE(atShow.shown);
    EXPECT_EQ(atShow.activeWindow, kWindowSystemSetup) << "active from the first step";
    EXPECT_TRUE(atShow.viewSaved) << "the view is saved before the dialog shows";
    EXPECT_TRUE(atShow.windowEnabled) << "the main window is locked after the dialog shows";
    EXPECT_TRUE(atShow.recordSaved) << "the record is saved before the dialog shows";
    EXPECT_EQ(DeviceInfoSaved.MemorySize, DeviceInfo.MemorySize);
    EXPECT_EQ(DeviceInfo.CtrlPointValid, 1) << "the opening reduces the wave";
    EXPECT_EQ(DeviceInfoSaved.CtrlPointValid, 0) << "the record is saved as it was before the opening";
    EXPECT_FALSE(window_->isEnabled());
    EXPECT_EQ(ActiveWindowId, kWindowSystemSetup);
    systemDialog()->findChild<QPushButton*>(QStringLiteral("Btn_Cancel"))->click();
    EXPECT_EQ(look(), alone()) << describe(look());
}

// File > New starts the program file of the program's folder with that
// folder as the new copy's current folder; this copy keeps its own. A copy
// that cannot start is reported, and this copy goes on as it was.
TEST_F(ToolDispatchTest, FileNewStartsACopyFromTheProgramFolder) {
    const QString folder = QCoreApplication::applicationDirPath();
    const QString program =
        QDir(folder).filePath(QFileInfo(QCoreApplication::applicationFilePath()).fileName());
    for (bool fails : {false, true}) {
        const char* what = fails ? "start fails" : "start succeeds";
        started_.clear();
        boxes_.clear();
        startFails_ = fails;
        const QString before = QDir::currentPath();
        control<QAction>("Menu_FileNew")->trigger();
        EXPECT_EQ(started_, QStringList{program + u'|' + folder}) << what;
        EXPECT_EQ(QDir::currentPath(), before) << what << ": this copy keeps its current folder";
        if (fails) {
            ASSERT_EQ(boxes_.shown().size(), 1u) << what;
            EXPECT_EQ(boxes_.shown()[0].request.title, QStringLiteral("Error Message"));
            EXPECT_TRUE(boxes_.shownTexts()[0].contains(program)) << boxes_.shownTexts()[0].toStdString();
        } else {
            EXPECT_TRUE(boxes_.shown().empty()) << what;
        }
        EXPECT_EQ(look(), alone()) << what << ": " << describe(look());
    }
}

// A wave named on the command line relative to the current folder is saved
// there again after File > New, not into the program's folder.
TEST_F(ToolDispatchTest, RelativeNameIsSavedInPlaceAfterFileNew) {
    const QString saved = work_.filePath(QStringLiteral("wave.wdb"));
    dialogs_.choose(saved, 1);
    control<QAction>("Menu_FileSaveAs")->trigger();
    ASSERT_TRUE(QFile::exists(saved));
    stopWindow();
    ASSERT_NO_FATAL_FAILURE(startWindow(QSize(), QStringLiteral("wave.wdb")));
    recordStarts();
    ASSERT_EQ(WaveFileName, QStringLiteral("wave.wdb"));
    QFile file(saved);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();
    {
        GMemLock<int16_t> wave(WaveHandle[CurWave]);
        for (int i = 0; i < 100; ++i) wave.data()[i] = int16_t(1000 + i);
    }
    control<QAction>("Menu_FileNew")->trigger();
    ASSERT_EQ(started_.size(), 1);
    control<QAction>("Menu_FileSave")->trigger();
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll() != before) << "the file named on the command line is written";
    EXPECT_FALSE(
        QFile::exists(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("wave.wdb"))));
    EXPECT_TRUE(boxes_.shown().empty()) << boxes_.shownTexts().join(u'|').toStdString();
}

// File > Print: the print dialog is usable over the disabled main window,
// and however it ends (closed, or an error while it shows, which is dropped
// without a message) the main window is usable again.
TEST_F(ToolDispatchTest, PrintGivesTheWindowBackOnEveryWayOut) {
    bool usable = false;
    bool locked = false;
    runModal([&] { control<QAction>("Menu_Print")->trigger(); },
             [&](QDialog* dialog) {
                 usable = dialog->isEnabled() && dialog->objectName() == QStringLiteral("PrintDialog");
                 locked = !window_->isEnabled();
                 dialog->reject();
             },
             "print");
    EXPECT_TRUE(usable) << "the print dialog takes input";
    EXPECT_TRUE(locked) << "the main window waits behind it";
    EXPECT_EQ(look(), alone()) << describe(look());

    struct FailingPrint : PrintCommandsSeam {
        void Show_PrintDialog(QWidget* opener) override {
            opener->setEnabled(false);
            opener->setCursor(Qt::WaitCursor);
            throw std::runtime_error("printer gone");
        }
    } failing;
    PrintCommandsSeam* real = windowSeams().print;
    windowSeams().print = &failing;
    EXPECT_NO_THROW(control<QAction>("Menu_Print")->trigger());
    windowSeams().print = real;
    EXPECT_EQ(look(), alone()) << describe(look());
    EXPECT_NE(window_->cursor().shape(), Qt::WaitCursor) << "the busy pointer is gone";
    EXPECT_TRUE(boxes_.shown().empty()) << boxes_.shownTexts().join(u'|').toStdString();
}

// Error boxes inside a tool leave it open; whichever way it is left then,
// the main window is handed back. The PWF tool without its definitions file
// shows a box when it opens and another on OK.
TEST_F(ToolDispatchTest, ErrorBoxesInsideAToolStillEndInTheHandBack) {
    setPwfDefinitionsPath(work_.filePath(QStringLiteral("missing.fnc")));
    for (Way way : {Way::Cancel, Way::Escape, Way::CloseBox}) {
        PwfDefinitions = {};
        boxes_.clear();
        int boxesWhileOpen = 0;
        runModal([&] { open(kWindowPwf, false); },
                 [&](QDialog* dialog) {
                     dialog->findChild<QPushButton*>(QStringLiteral("Btn_OK"))->click();
                     QApplication::processEvents();
                     EXPECT_TRUE(dialog->isVisible()) << wayName(way) << ": OK failed, the tool stays";
                     boxesWhileOpen = int(boxes_.shown().size());
                     leave(dialog, way, "Btn_OK");
                 },
                 wayName(way));
        EXPECT_GE(boxesWhileOpen, 2) << wayName(way) << ": " << boxes_.shownTexts().join(u'|').toStdString();
        EXPECT_EQ(look(), alone()) << wayName(way) << ": " << describe(look());
    }
}

// What the main window shows of its axes: the unit labels beside the
// read-outs, the read-outs of marker B, and the view's axis labels.
struct AxisLook {
    QString xUnit, yUnit, markB, levelB, left, right, top, bottom;
    bool operator==(const AxisLook&) const = default;
};

void PrintTo(const AxisLook& a, std::ostream* out) {
    *out << QStringList{a.xUnit, a.yUnit, a.markB, a.levelB, a.left, a.right, a.top, a.bottom}
                .join(u'|')
                .toStdString();
}

// The pixels of the wave picture in the wave's pen colour.
int tracePixels(const QImage& image) {
    const QRgb pen = QtDrawCtx::fromColourRef(kWavePenColour).rgb();
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) count += image.pixel(x, y) == pen;
    return count;
}

// A wave saved in time and voltage and opened from the command line: the
// PWF tool switches both axes to the user unit (message 35). While the tool
// is open and after OK or Cancel, the main window shows the user unit's
// labels and read-outs, and the wave with both markers.
TEST_F(ToolDispatchTest, PwfUnitSwitchShowsTheMainWindowInTheUserUnit) {
    W_MakeSin(WaveHandle[CurWave], 0, DeviceInfo.MemorySize, 0, 30000, 1, 0);
    DeviceInfo.XUnit = DeviceInfo.YUnit = kUnitPhysical;
    setDeviceText(DeviceInfo.XUnitName, u"turn");
    setDeviceText(DeviceInfo.YUnitName, u"lvl");
    const QString file = work_.filePath(QStringLiteral("timevolt.wdb"));
    ASSERT_TRUE(Save_WaveFile(file));
    const AxisLook userUnit{"turn",         "lvl",          "1.000000",    "0.000000",
                            "0.000000turn", "1.000000turn", "1.000000lvl", "-1.00000lvl"};
    const auto axisLook = [this] {
        return AxisLook{
            control<QLabel>("Label_Unit_X(2)")->text(), control<QLabel>("Label_Unit_Y(2)")->text(),
            control<QLineEdit>("Txt_End_X")->text(),    control<QLineEdit>("Txt_End_Y")->text(),
            control<QLabel>("Label_Start(0)")->text(),  control<QLabel>("Label_End(0)")->text(),
            control<QLabel>("Label_W_Max")->text(),     control<QLabel>("Label_W_Min")->text()};
    };
    for (Way way : {Way::Cancel, Way::Ok}) {
        const std::string what = std::string("PWF left by ") + wayName(way);
        stopWindow();
        ASSERT_NO_FATAL_FAILURE(startWindow({}, file));
        ASSERT_EQ(DeviceInfo.XUnit, kUnitPhysical) << what << ": the file's X unit";
        ASSERT_EQ(DeviceInfo.YUnit, kUnitPhysical) << what << ": the file's Y unit";
        ASSERT_EQ(control<QLabel>("Label_Unit_X(2)")->text(), "sec") << what;
        boxes_.clear();
        AxisLook whileOpen;
        runModal([&] { open(kWindowPwf, false); },
                 [&](QDialog* dialog) {
                     whileOpen = axisLook();
                     leave(dialog, way, "Btn_OK");
                 },
                 what);
        EXPECT_EQ(boxes_.shownTexts(), QStringList{"The unit of an axis was changed.\r"}) << what;
        EXPECT_EQ(whileOpen, userUnit) << what << ", while open";
        EXPECT_EQ(axisLook(), userUnit) << what;
        const WavePicture& picture = window_->waveView()->wavePicture();
        EXPECT_GT(tracePixels(picture.image()), picture.width()) << what << ": the wave is drawn";
        EXPECT_EQ(picture.markAPixel(), 0) << what;
        EXPECT_EQ(picture.markBPixel(), picture.width() - 1) << what;
        EXPECT_FALSE(picture.markerLines().empty()) << what << ": the markers are drawn";
        for (const char* list : {"Comb_Unit(0)", "Comb_Unit(1)"})
            EXPECT_EQ(systemDialog()->findChild<QComboBox*>(QString::fromLatin1(list))->currentIndex(),
                      kUnitUser)
                << what << ": the setup dialog's " << list;
    }
}

int gridPixels(QWidget* picture) {
    const QImage image = picture->grab().toImage();
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) count += image.pixel(x, y) == qRgb(0xD0, 0xD0, 0xD0);
    return count;
}

// Show Grid starts checked; in the wave view each choice redraws the view
// with or without the grid; in the digital view only the mark changes, and
// the wave view shows the new choice when it comes back.
TEST_F(ToolDispatchTest, ShowGridInBothViews) {
    QAction* grid = control<QAction>("Menu_Grid");
    QWidget* wave = control<QWidget>("Pict_Wave");
    ASSERT_TRUE(grid->isChecked());
    EXPECT_GT(gridPixels(wave), 0) << "the grid is shown at the start";
    grid->trigger();
    EXPECT_FALSE(grid->isChecked());
    EXPECT_EQ(gridPixels(wave), 0) << "the wave view without the grid";
    grid->trigger();
    EXPECT_GT(gridPixels(wave), 0) << "the wave view with the grid again";

    control<QToolButton>("Opt_DspSel(1)")->click();
    QWidget* digital = control<QWidget>("Pict_Digital");
    const QImage before = digital->grab().toImage();
    grid->trigger();
    EXPECT_FALSE(grid->isChecked());
    EXPECT_EQ(digital->grab().toImage(), before) << "nothing visible changes in the digital view";
    control<QToolButton>("Opt_DspSel(0)")->click();
    QApplication::processEvents();
    EXPECT_EQ(gridPixels(wave), 0) << "the wave view follows the mark when it comes back";
}

// Every menu item and every button of the main window does its own work:
// none answers that it is not available. Modal windows that come up are
// closed again; file dialogs are cancelled; Exit is answered No.
TEST_F(ToolDispatchTest, NoCommandIsNotAvailable) {
    QStringList modals;
    QTimer closer;
    closer.setInterval(5);
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            modals.append(dialog->objectName());
            QMetaObject::invokeMethod(dialog, "reject");
        }
    });
    closer.start();
    QStringList ran;
    for (QAction* menu : window_->menuBar()->actions()) {
        if (menu->menu() == nullptr) continue;
        for (QAction* item : menu->menu()->actions()) {
            if (item->isSeparator() || item->objectName().isEmpty()) continue;
            if (item->objectName() == QStringLiteral("Menu_Exit")) boxes_.answer(QMessageBox::No);
            ran.append(item->objectName());
            item->trigger();
            QApplication::processEvents();
            // The modeless windows are closed by their own way out.
            if (splineDialog()->isVisible()) splineDialog()->close();
            if (systemDialog()->isVisible())
                systemDialog()->findChild<QPushButton*>(QStringLiteral("Btn_Cancel"))->click();
            QApplication::processEvents();
            EXPECT_EQ(look(), alone()) << item->objectName().toStdString() << ": " << describe(look());
        }
    }
    for (QAbstractButton* button : window_->findChildren<QAbstractButton*>()) {
        if (!button->objectName().startsWith(QStringLiteral("Opt_"))) continue;
        ran.append(button->objectName());
        button->click();
        QApplication::processEvents();
        if (splineDialog()->isVisible()) splineDialog()->close();
        QApplication::processEvents();
    }
    closer.stop();
    control<QToolButton>("Opt_DspSel(0)")->click();
    EXPECT_EQ(look(), alone()) << describe(look());
    EXPECT_TRUE(window_->isVisible()) << "Exit answered No keeps the window";
    EXPECT_EQ(started_.size(), 1) << "File > New started one copy";
    EXPECT_GE(ran.size(), 27) << ran.join(u' ').toStdString();
    for (const char* dialog :
         {"CreateDialog", "ElasticDialog", "CalcDialog", "PwfDialog", "PrintDialog", "VersionDialog"})
        EXPECT_TRUE(modals.contains(QString::fromLatin1(dialog)))
            << dialog << " in " << modals.join(u' ').toStdString();
    EXPECT_TRUE(boxes_.shownTexts().filter(QStringLiteral("not available")).isEmpty())
        << boxes_.shownTexts().join(u'|').toStdString();
}

// The menu items of the tool windows and of the setup dialog do their own
// work too: none answers that it is not available. Modal windows they bring
// up (the print dialog) are closed again, file dialogs cancelled.
TEST_F(ToolDispatchTest, NoCommandOfAToolWindowIsNotAvailable) {
    QPointer<QWidget> keep;
    QTimer closer;
    closer.setInterval(5);
    QObject::connect(&closer, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (dialog != nullptr && dialog != keep) QMetaObject::invokeMethod(dialog, "reject");
    });
    closer.start();
    // Every item of the window's menus, while the window stays open.
    auto runItems = [&](QWidget* window, const std::string& what) {
        int ran = 0;
        QList<QPointer<QAction>> items;
        for (QAction* item : window->findChildren<QAction*>())
            if (!item->isSeparator() && item->menu() == nullptr && !item->objectName().isEmpty())
                items.append(item);
        for (const QPointer<QAction>& item : items) {
            if (!item || !item->isEnabled() || !window->isVisible()) continue;
            item->trigger();
            QApplication::processEvents();
            ++ran;
        }
        EXPECT_GT(ran, 0) << what;
        EXPECT_TRUE(window->isVisible()) << what << ": still open after its items";
    };
    struct Case {
        const char* name;
        int tool;
    } cases[] = {{"create", kWindowCreate},
                 {"compress", kWindowCompress},
                 {"operation", kWindowOperation},
                 {"pwf", kWindowPwf}};
    for (const Case& c : cases) {
        runModal([&] { open(c.tool, false); },
                 [&](QDialog* dialog) {
                     keep = dialog;
                     if (!dialog->findChildren<QAction*>().isEmpty()) runItems(dialog, c.name);
                     leave(dialog, Way::Cancel, nullptr);
                 },
                 c.name);
        EXPECT_EQ(look(), alone()) << c.name << ": " << describe(look());
    }
    keep = nullptr;
    control<QAction>("Menu_Spline")->trigger();
    runItems(splineDialog(), "interpolation");
    splineDialog()->close();
    control<QAction>("Menu_System")->trigger();
    runItems(systemDialog(), "setup");
    systemDialog()->findChild<QPushButton*>(QStringLiteral("Btn_Cancel"))->click();
    closer.stop();
    EXPECT_EQ(look(), alone()) << describe(look());
    EXPECT_TRUE(boxes_.shownTexts().filter(QStringLiteral("not available")).isEmpty())
        << boxes_.shownTexts().join(u'|').toStdString();
}

}  // namespace
