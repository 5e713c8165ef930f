// SplineDialog, the window of the interpolation tool: the point table
// flxSpread with its edit box txtVal, Insert, Delete and Delete All, the
// three fills of the current wave's selected range (Btn_Spline(0) linear,
// (1) natural spline, (2) continued or periodic spline), Exit, and the File
// menu for control-point text files. It stays open beside the main window
// (modeless); the main window's mouse edits the same points through the
// public operations below.
//
// The other windows reach it through SplineDialogSeam (core/WindowSeams.h).
// What it needs of the main window and the file commands goes through
// splineDialogHooks(): by default the main window of the window seams and
// the undo copy of the core; tests put their own.
#pragma once

#include <QDialog>
#include <QPointer>
#include <cstdint>
#include <functional>

#include "SplineTable.h"
#include "core/WindowSeams.h"

class QLineEdit;
class QMenuBar;
class QModelIndex;
class QTableView;
class SplinePointModel;

struct SplineDialogHooks {
    std::function<void()> refreshMainWindow;  // Refresh_MainWindow
    std::function<void()> saveUndo;           // Save_Undo, before a fill
    // The close gives the main window back (MainWindowSeam::Leave_Tool:
    // Opt_DspSel(1), the File, Edit, Tools and Setup menus, ActiveWindowId
    // 6, Opt_DlgSel(2) cleared, Panel_Dlg, the default pointer on Pict_Wave),
    // then a redraw.
    std::function<void()> mainWindowBack;
    std::function<void(int16_t kind)> fileOpen;                  // File_Open
    std::function<void(int16_t kind, int16_t format)> fileSave;  // File_Save
};

SplineDialogHooks& splineDialogHooks();

// The hooks of a run: the main window through the window seams, the core's
// undo copy; no file commands until they are given.
SplineDialogHooks programSplineDialogHooks();

namespace create {

class SplineDialog : public QDialog, public SplineDialogSeam {
    Q_OBJECT
public:
    explicit SplineDialog(QWidget* parent = nullptr);
    ~SplineDialog() override;

    // ---- public operations (the main window and the file commands) ----
    void Show_Tool() override;
    bool IsModal() const override { return false; }
    bool IsShown() const override { return isVisible(); }
    void Update_PointXY(double x, double y, bool append) override;
    void Spline_Update(double X, double Y, bool gridOnly, bool append);
    void Spline_Update(int32_t x, int32_t y, bool gridOnly, bool append) override;
    void Spline_AllClear() override;
    void setXmaxYmaxData() override;
    void GridRowSelect(int32_t& row) override;
    void Btn_Delete_Click() override;
    // The grid's current row (the main window reads and writes it).
    int32_t CurrentRow() const override;
    void SetCurrentRow(int32_t row) override;
    // The unload at the end of the run: the close, when the dialog shows.
    void Form_Unload() override;

    // ---- handlers ----
    void Form_Load();
    void Form_QueryUnload();
    void Btn_Spline_Click(int index);
    void Btn_Insrt_Click();
    void Btn_AllClear_Click();
    void Btn_Exit_Click();
    void Menu_FileOpen_Click();
    void Menu_FileSave_Click();

    QTableView* flxSpread = nullptr;
    QLineEdit* txtVal = nullptr;

    // Escape and a rejection close the dialog as its close box does.
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void flxSpread_Click(const QModelIndex& index);
    void flxSpread_LabelClick(int section);
    void afterClick(SplineTable::ClickResult result);
    void showEditBox();
    void hideEditBox();
    // The edit box's value stored in its point; false when it was refused
    // (no message yet).
    bool takeValue();
    // The edit box's value stored in its point, or refused with its message
    // (the box keeps the text selected); true when nothing is left to take.
    bool commitEdit();
    // Before a command, a scroll or a close: an open edit box's value is
    // taken and the box hidden; false when the value was refused (message
    // shown, the box kept with its text) and the command is not to run.
    bool finishEdit();
    // The edit box's Enter or arrow key: the value taken, then the move.
    void editKey(int key);
    // The grid follows the table's current cell and selection.
    void followTable();

    SplineTable& table_;
    SplinePointModel* model_ = nullptr;
    QMenuBar* menuBar_ = nullptr;
    bool loaded_ = false;
    bool following_ = false;
    bool hidingEditBox_ = false;
    // A value refused as the box lost the focus: the click that took the
    // focus is dropped and the box gets it back.
    bool refusedOnLeave_ = false;
};

}  // namespace create
