// What the file commands need from the other windows and tools: the readers
// and writers of the file kinds that other tools own, the system setup
// dialog's model selection and OK action, the main window's undo and title.
// The program fills one FileHooks at start (the place that wires the
// windows together); tests install their own. A hook left empty makes its
// step do nothing, so a command whose reader or writer is missing ends
// quietly, as any other run-time failure of a file command does.
//
// Readers and writers of the other tools show nothing and only report.
// A reader: 0 read; 71 could not be read (File_Open shows the message); any
// other value: not read, no message. A writer: 0 written; below 0 nothing
// to write (no message); above 0 failed (File_Save shows "[path] " +
// message 72). Only a result of 0 makes the path the kind's current name.
#pragma once

#include <QString>
#include <functional>

struct FileHooks {
    // Kind 0, the create dialog's expression list.
    std::function<int(const QString& path)> readExprFile;  // Read_ExprFile
    std::function<void()> changeParameter;                 // CreateDialog.Change_Parameter
    std::function<int(const QString& path)> saveExprFile;  // Save_ExprFile: 0 written

    // Kind 2, the interpolation dialog's control-point text.
    std::function<int(const QString& path)> loadSplineText;  // Load_SplineText: 0 read
    std::function<int(const QString& path)> saveSplineText;  // Save_SplineText: 0 written

    // Kind 4, the PWF dialog's parameter file.
    std::function<int(const QString& path)> loadPwfFile;  // Load_PwfFile: 0 read, 71 not read
    std::function<int(const QString& path)> savePwfFile;  // Save_PwfFile: 0 written

    // The system setup dialog.
    std::function<void(int model)> selectModel;    // Comb_System selects the model: the model-change sequence
    std::function<void()> setSystemDialogValues;   // Set_SystemDialogValues
    std::function<void()> systemDialogOk;          // Btn_OK_Click: commits the settings, resets the view
    std::function<int()> selectedMemorySizeIndex;  // Comb_MSize's selection, -1 for none

    // The main window and the transfer.
    std::function<void()> saveUndo;           // Save_Undo
    std::function<void()> resetUndo;          // Reset_Undo
    std::function<void()> setMainTitle;       // Set_MainTitle
    std::function<void()> makeCtrlPointData;  // empty: Make_CtrlPointData
};

// The hooks in use (empty until the program or a test installs some).
FileHooks& fileHooks();

// Replaces the hooks; returns the ones before.
FileHooks installFileHooks(FileHooks hooks);

// Installs hooks for the life of the object (a test's scope).
class ScopedFileHooks {
public:
    explicit ScopedFileHooks(FileHooks hooks) : previous_(installFileHooks(std::move(hooks))) {}
    ~ScopedFileHooks() { installFileHooks(std::move(previous_)); }
    ScopedFileHooks(const ScopedFileHooks&) = delete;
    ScopedFileHooks& operator=(const ScopedFileHooks&) = delete;

private:
    FileHooks previous_;
};

// Runs a hook when it is set.
template <typename Hook, typename... Args>
void callHook(const Hook& hook, Args&&... args) {
    if (hook) hook(std::forward<Args>(args)...);
}
