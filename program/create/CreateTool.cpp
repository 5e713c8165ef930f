#include "CreateTool.h"

#include "core/FileKind.h"

#include "core/CreatePages.h"
#include "core/EditorState.h"
#include "core/state.h"

CreateHost mainWindowCreateHost() {
    CreateHost host;
    host.saveUndo = [] {
        Save_Undo();
        if (MainWindowSeam* main = windowSeams().main) main->Show_UndoState();
    };
    host.setTextMarkA = [] {
        if (MainWindowSeam* main = windowSeams().main) main->SetText_MarkA();
    };
    host.setTextMarkB = [] {
        if (MainWindowSeam* main = windowSeams().main) main->SetText_MarkB();
    };
    host.drawWave = [] {
        if (MainWindowSeam* main = windowSeams().main) main->Draw_Wave();
    };
    host.restoreMainWindow = [] {
        if (MainWindowSeam* main = windowSeams().main) main->Restore_MainWindow();
    };
    // File > Open and Save: the expression list through the file commands,
    // which show the page read through Change_Parameter.
    host.fileOpen = [] {
        if (FileCommandsSeam* files = windowSeams().files) files->File_Open(kFileExprList);
    };
    host.fileSave = [] {
        if (FileCommandsSeam* files = windowSeams().files) files->File_Save(kFileExprList, 0);
    };
    return host;
}

CreateTool::CreateTool(QWidget* parent, std::function<void(QWidget*)> registerWindow)
    : parent_(parent), registerWindow_(std::move(registerWindow)) {}

void CreateTool::Show_Tool() {
    CreateForMain = true;
    CreateHost host = mainWindowCreateHost();
    // Print: the print dialog over this dialog, which prints the create list
    // since the create tool is the active window.
    host.print = [this] {
        if (PrintCommandsSeam* print = windowSeams().print; print != nullptr && dialog_ != nullptr)
            print->Show_PrintDialog(dialog_);
    };
    auto* dialog = new CreateDialog(host, parent_);
    dialog_ = dialog;
    if (registerWindow_) registerWindow_(dialog);
    dialog->Init_CreateDialog();
    if (onOpened) onOpened(*dialog);
    if (!dialog->unloaded()) dialog->exec();
    // Closed however it was (its buttons, the close box, Escape, or hidden
    // with the main window at exit): the window goes, the pages stay.
    delete dialog;
}

void CreateTool::Change_Parameter() {
    if (dialog_) dialog_->showPageAfterRead();
}

int16_t CreateTool::CurPage() const { return ::CurPage; }
