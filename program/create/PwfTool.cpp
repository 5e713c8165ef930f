#include "PwfTool.h"

#include <algorithm>

#include "core/CreatePages.h"
#include "core/EditorState.h"
#include "core/state.h"
#include "print/PrintDialog.h"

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

PwfPrint pwfPrintData(int isWaveIdx) {
    PwfPrint data;
    data.IsWaveIdx = isWaveIdx;
    for (const PwfDefinition& d : PwfDefinitions) {
        PwfPrintDefinition out;
        out.name = d.Name;
        out.paramCount = d.ParamCount;
        for (int p = 0; p < d.ParamCount; ++p) {
            out.params[size_t(p)] = {d.Params[size_t(p)].ParamLabel, d.Params[size_t(p)].Value};
        }
        data.definitions.push_back(out);
    }
    return data;
}

void PwfTool::printParameters() {
    PwfDialog* dialog = open_;
    if (dialog == nullptr) return;
    PrintDialogHooks hooks;
    hooks.pwfDialog = PrintOpener::of(dialog);
    const int index = dialog->IsWaveIdx();
    hooks.printouts[kWindowPwf] = [index](PrinterObject& printer, const PrintSetup& setup) {
        Print_Pwf_Parameter(pwfPrintData(index), printer, setup);
    };
    showPrintDialog(hooks, dialog);
}

void PwfTool::Show_Tool() {
    PwfDialogHost host = pwfHostFromSeams();
    host.print = [this] { printParameters(); };
    PwfDialog dialog(mainWindow_, host);
    open_ = &dialog;
    dialog.Form_Load();
    dialog.exec();
    lastIdx_ = int16_t(dialog.IsWaveIdx());
    open_ = nullptr;
}

int16_t PwfTool::IsWaveIdx() const { return open_ != nullptr ? int16_t(open_->IsWaveIdx()) : lastIdx_; }
