#include "PwfTool.h"

#include <algorithm>

#include "core/CreatePages.h"
#include "core/EditorState.h"

PwfDialogHost pwfHostFromSeams() {
    PwfDialogHost host;
    host.saveUndo = [] { Save_Undo(); };
    host.restoreMainWindow = [] {
        if (MainWindowSeam* main = windowSeams().main) main->Restore_MainWindow();
    };
    host.drawMainWave = [] {
        if (MainWindowSeam* main = windowSeams().main) main->Draw_Wave();
    };
    host.unitChanged = [](int) {
        if (SystemDialogSeam* system = windowSeams().system) system->Set_SystemDialogValues();
    };
    host.refreshMainWindow = [] {
        if (MainWindowSeam* main = windowSeams().main) main->Refresh_MainWindow();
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
    PwfDialog dialog(mainWindow_, pwfHostFromSeams());
    open_ = &dialog;
    dialog.Form_Load();
    dialog.exec();
    lastIdx_ = int16_t(dialog.IsWaveIdx());
    open_ = nullptr;
}

int16_t PwfTool::IsWaveIdx() const { return open_ != nullptr ? int16_t(open_->IsWaveIdx()) : lastIdx_; }
