// How the program's windows reach one another. Each window is known to the
// others only through the calls below, gathered in one WindowSeams record:
// the start of the program fills it with the real windows (program/app), a
// test fills it with fakes. A window folder includes this header and core
// only, never another window folder.
//
// A new dialog plugs in by deriving from its interface here (or from
// ToolWindowSeam when no other window calls it), and by one line in the
// program's wiring that puts it into the record. Callers test the entry for
// null: a window that is not there (not built yet, or already unloaded) is
// simply not called.
#pragma once

#include <QString>
#include <cstdint>

class QWidget;

// The main window, as the tools, dialogs and file commands see it.
class MainWindowSeam {
public:
    virtual ~MainWindowSeam() = default;
    // Redraws the visible picture from the current state.
    virtual void Draw_Wave() = 0;
    // The marker read-outs from the current selection.
    virtual void SetText_MarkA() = 0;
    virtual void SetText_MarkB() = 0;
    // Both marker read-outs, then the redraw.
    virtual void Refresh_MainWindow() = 0;
    // The read-outs of one axis with their unit labels, and the view's axis
    // labels, in the current unit and range of that axis (after a tool
    // changed them; nothing where the window shows no read-outs).
    virtual void Show_XAxisValues() {}
    virtual void Show_YAxisValues() {}
    // A tool window (an ActiveWindow value) opens: ActiveWindowId takes the
    // value and the main window locks what that tool locks.
    virtual void Enter_Tool(int16_t tool) = 0;
    // The one hand-back of every tool window, whatever closed it: frees what
    // the open tool locked, clears its selector button, ActiveWindowId 6.
    virtual void Leave_Tool() = 0;
    // A modal tool has closed: the hand-back, then the marker read-outs and
    // the drawing afresh.
    virtual void Restore_MainWindow() = 0;
    // The undo state changed (UndoState, UndoEmpty): Menu_Undo follows it.
    virtual void Show_UndoState() = 0;
};

// A window the tool selector opens.
class ToolWindowSeam {
public:
    virtual ~ToolWindowSeam() = default;
    // Shows the window. A modal window returns when it has closed, a
    // modeless one at once; either way its close (buttons, close box,
    // Escape, an error inside it) ends in MainWindowSeam::Leave_Tool.
    virtual void Show_Tool() = 0;
    virtual bool IsModal() const = 0;
};

// The interpolation dialog: the point table that the main window's mouse
// editing and the control-point files write.
class SplineDialogSeam : public virtual ToolWindowSeam {
public:
    // x and y in the current units; append adds after the last point, else
    // the point at the table's current row is replaced.
    virtual void Update_PointXY(double x, double y, bool append) = 0;
    // Selects a whole table row; a row above 10000 is lowered (also in the
    // caller's variable).
    virtual void GridRowSelect(int32_t& row) = 0;
    virtual int32_t CurrentRow() const = 0;
    virtual void SetCurrentRow(int32_t row) = 0;
    // Deletes the point of the current row unless it is the first or last.
    virtual void Btn_Delete_Click() = 0;
    // The control-point files: empty table, one point set or added (x in
    // samples, y a code), the closing point at the memory end.
    virtual void Spline_AllClear() = 0;
    virtual void Spline_Update(int32_t x, int32_t y, bool gridOnly, bool append) = 0;
    virtual void setXmaxYmaxData() = 0;
    // The unload at the end of the run (its close, when it is shown).
    virtual void Form_Unload() = 0;
    virtual bool IsShown() const = 0;
};

// The system setup dialog, loaded hidden for the whole run.
class SystemDialogSeam {
public:
    virtual ~SystemDialogSeam() = default;
    // The load: captions, font, position.
    virtual void Form_Load() = 0;
    // The model, memory-size, channel and range lists from the catalogue's
    // name lists (DeviceName, MemorySizeName, ChannelName, RangeName),
    // nothing selected.
    virtual void Fill_Lists() = 0;
    // Selects a model in Comb_System as the start-up does (the model change
    // runs where the dialog has one).
    virtual void Select_Model(int32_t model) = 0;
    // Selects a memory-size entry as the start-up does (the memory-size
    // handler runs where the dialog has one); false when there is no such
    // entry.
    virtual bool Select_MemorySize(int32_t /*index*/) { return false; }
    // The main window's Setup command: shows the dialog modeless with the
    // main window locked (nothing where the dialog has no such opening).
    virtual void Show_SystemSetup() {}
    // Every control of the dialog from DeviceInfo; the view goes back to
    // the copy the dialog's opening took.
    virtual void Set_SystemDialogValues() = 0;
    // Selects `mode` in the unit list of one axis (0 X, 1 Y) and runs the
    // list's handler, as a tool that changed the unit of that axis asks
    // (nothing where the dialog has no unit lists).
    virtual void Select_Unit(int16_t /*axis*/, int16_t /*mode*/) {}
    // What the dialog's OK button does (the file commands call it after a
    // system file was read).
    virtual void Btn_OK_Click() = 0;
    // The unload at the end of the run.
    virtual void Form_Unload() = 0;
};

// The create dialog.
class CreateDialogSeam : public virtual ToolWindowSeam {
public:
    // Shows the current page in the controls.
    virtual void Change_Parameter() = 0;
    // The page shown (0 in operand mode, 1 to 200 for the main window).
    virtual int16_t CurPage() const = 0;
};

// The parameter-variable waveform dialog.
class PwfDialogSeam : public virtual ToolWindowSeam {
public:
    // Which wave the dialog shows (its printout reads it).
    virtual int16_t IsWaveIdx() const = 0;
};

// The file commands the main window runs.
class FileCommandsSeam {
public:
    virtual ~FileCommandsSeam() = default;
    // The start's command line: the wave file it names is loaded, the file
    // names are "Untitled" otherwise; false when nothing was read.
    virtual bool Load_CommandLineFile(const QString& commandLine) = 0;
    // The open dialog of a file kind (6 wave data, 7 oscilloscope import)
    // and the load of the chosen file; false when nothing was read.
    virtual bool File_Open(int16_t kind) = 0;
    // The save dialog of a file kind (6 wave data: format 0 .wdb, 1 .txt)
    // and the save; false when nothing was written.
    virtual bool File_Save(int16_t kind, int16_t format) = 0;
    // File > Save: the current wave under its name without a dialog, or
    // the Save As dialog while it is "Untitled"; false when nothing was
    // written.
    virtual bool Save_CurrentWaveFile() = 0;
};

// The print commands: File > Print of the main window and the Print command
// of the create, PWF and system setup dialogs.
class PrintCommandsSeam {
public:
    virtual ~PrintCommandsSeam() = default;
    // Shows the print dialog modally over the window that asks (the main
    // window or a dialog); OK prints the printout of the active window.
    virtual void Show_PrintDialog(QWidget* opener) = 0;
};

// The windows of the run. No entry is owned here.
struct WindowSeams {
    MainWindowSeam* main = nullptr;
    CreateDialogSeam* create = nullptr;
    ToolWindowSeam* compress = nullptr;
    SplineDialogSeam* spline = nullptr;
    ToolWindowSeam* operation = nullptr;
    PwfDialogSeam* pwf = nullptr;
    SystemDialogSeam* system = nullptr;
    FileCommandsSeam* files = nullptr;
    PrintCommandsSeam* print = nullptr;

    // The tool window of an ActiveWindow value 0 to 4, or null.
    ToolWindowSeam* tool(int16_t activeWindow) const;
};

// The record of this run: filled once at start (or by a test), emptied when
// the main window goes.
WindowSeams& windowSeams();
