#include "PwfTool.h"

#include <algorithm>

#include "core/CreatePages.h"
#include "core/DeviceInfo.h"
#include "core/EditorState.h"
#include "core/FileKind.h"
#include "core/state.h"

PwfDialogHost pwfHostFromSeams() {
    PwfDialogHost host;
    host.saveUndo = [] { Save_Undo(); };
    host.restoreMainWindow = [] {
        if (MainWindowSeam* main = windowSeams().main) main->Restore_MainWindow();
    };
    host.drawMainWave = [] {
        if (MainWindowSeam* main = windowSeams().main) main->Draw_Wave();
    };
    // Only the unit list of that axis follows: refilling the whole setup
    // dialog would also put back the view it kept when it last opened.
    host.unitChanged = [](int axis) {
        if (MainWindowSeam* main = windowSeams().main) {
            if (axis == 0)
                main->Show_XAxisValues();
            else
                main->Show_YAxisValues();
        }
        if (SystemDialogSeam* system = windowSeams().system) system->Select_Unit(int16_t(axis), kUnitUser);
    };
    // The values on show in the new units and ranges, and the wave again.
    host.refreshMainWindow = [] {
        if (MainWindowSeam* main = windowSeams().main) {
            main->Refresh_MainWindow();
            main->Show_XAxisValues();
            main->Show_YAxisValues();
        }
    };
    host.fileOpen = [] {
        if (FileCommandsSeam* files = windowSeams().files) files->File_Open(kFilePwfParams);
    };
    host.fileSave = [] {
        if (FileCommandsSeam* files = windowSeams().files) files->File_Save(kFilePwfParams, 0);
    };
    host.currentPage = [] {
        int page = 1;
        if (CreateDialogSeam* create = windowSeams().create)
            page = std::clamp<int>(create->CurPage(), 1, 200);
        const CreatePage& p = PageList[size_t(page)];
        return std::pair{p.PageStart, p.PageEnd};
    };
    return host;
}

void PwfTool::Show_Tool() {
    PwfDialogHost host = pwfHostFromSeams();
    // File > Print: the print dialog over this dialog, which prints the
    // parameter list since the PWF tool is the active window.
    host.print = [this] {
        if (PrintCommandsSeam* print = windowSeams().print; print != nullptr && open_ != nullptr)
            print->Show_PrintDialog(open_);
    };
    PwfDialog dialog(mainWindow_, host);
    open_ = &dialog;
    dialog.Form_Load();
    dialog.exec();
    lastIdx_ = int16_t(dialog.IsWaveIdx());
    open_ = nullptr;
}

int16_t PwfTool::IsWaveIdx() const { return open_ != nullptr ? int16_t(open_->IsWaveIdx()) : lastIdx_; }
