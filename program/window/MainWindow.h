// The program's first window, whose life is the life of the program: the
// wave and digital views with their scroll bars and zoom combos, the marker
// read-outs, the tool selector and the menus. Its load handler is the
// window's side of the start-up; its close handler is the orderly way out.
#pragma once

#include <QImage>
#include <QMainWindow>
#include <QPointer>
#include <QVector>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "MainControls.h"
#include "MainLayout.h"
#include "core/PictureBox.h"
#include "ToolLock.h"
#include "core/WindowSeams.h"

class QAction;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QScrollBar;
class QToolButton;
class QSessionManager;
class Grid;
class WaveViewController;
class MainEditing;

class MainWindow : public QMainWindow, public MainWindowSeam {
    Q_OBJECT
public:
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    // The load handler: runs once, before the window is first shown. Ends
    // the program (see ProgramEnd.h) when the start cannot go on.
    void Form_Load(const QString& commandLine);
    // Asked to close. unloadMode 2: the session is ending.
    void Form_QueryUnload(bool& cancel, int unloadMode);
    // After every change of the window's size or state.
    void Form_Resize();

    // ---- the calls of the other windows (core/WindowSeams.h) ----
    void Draw_Wave() override;
    void SetText_MarkA() override;
    void SetText_MarkB() override;
    void Refresh_MainWindow() override;
    void Enter_Tool(int16_t tool) override;
    void Leave_Tool() override;
    // A tool dialog has closed: the main window takes over again.
    void Restore_MainWindow() override;
    void Show_UndoState() override;

    // The read-outs of the markers and the axes in the current units.
    void Show_XAxisValues() override;
    void Show_YAxisValues() override;

    // Menu and option handlers.
    void Menu_FileNew_Click();
    void Menu_FileOpen_Click();
    void Menu_FileImport_Click();
    void Menu_FileSave_Click();
    void Menu_FileSaveAs_Click();
    void Menu_FileSaveAs2_Click();
    void Menu_Print_Click();
    void Menu_Exit_Click();
    void Menu_System_Click();
    void Menu_Grid_Click();
    void Menu_Version_Click();
    void Opt_DlgSel_Click(int index);
    void Opt_DspSel_Click(int index);
    void Opt_Scope_Click(int index);

    // Members other windows and the tests read.
    bool SpanLock = false;
    double LockedSpan = 0.0;
    bool DrawArmed = false;
    bool MinimizeHidden = false;
    // The zoom factors of the wave view.
    int32_t ZoomX() const;
    int32_t ZoomY() const;
    Grid* grid() const { return grid_.get(); }
    // The wave view: zoom, scroll, drawing, markers, Edit menu.
    WaveViewController* waveView() const { return waveView_; }
    // The mouse and keyboard editing of the pictures and marker entries.
    MainEditing* editing() const { return editing_; }

    // File > New's start of another copy: the program file, started detached
    // with `folder` as its current folder; false when it could not start.
    // The program's own start by default; a test puts a recorder here.
    std::function<bool(const QString& program, const QString& folder)> startProgram;

    // The windows that the minimise behaviour hides and shows again, in the
    // order they were loaded (the main window and the system setup dialog
    // are never among them).
    void registerToolWindow(QWidget* window);

    // The window's controls.
    const MainControls& controls() const { return c_; }

    // A control by its objectName ("HScroll(1)"), for the tests and the
    // captions; the program works through controls().
    template <class T>
    T* control(const QString& name) const {
        return findChild<T*>(name);
    }

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void buildMenus();
    // File > Open or Import (a file kind), then the view over the whole memory.
    void openInto(int16_t kind);
    void buildControls();
    void commitData(QSessionManager& manager);
    // Frees what the open tool locked (toolLock), nothing else.
    void freeToolLock();
    ControlRects currentRects() const;
    void applyRects(const ControlRects& rects);

    MainControls c_;
    std::vector<std::pair<QString, QWidget*>> layoutWidgets_;
    std::unique_ptr<Grid> grid_;
    WaveViewController* waveView_ = nullptr;
    MainEditing* editing_ = nullptr;
    // The tool whose lock is applied (an ActiveWindow value), or -1.
    int16_t lockedBy_ = -1;
    QVector<QPointer<QWidget>> toolWindows_;
    QVector<bool> SavedVisible;
    bool inResize_ = false;
    bool closeAccepted_ = false;
};
