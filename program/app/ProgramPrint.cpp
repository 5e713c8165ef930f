/*
 * Opens the print dialog with a set of hooks that describe the windows at that moment.
 * Show_PrintDialog calls hooks() anew each time, which asks the two callbacks for the create and
 * PWF dialogs. The printout entries are chosen by window, gather their data only when called, and
 * pass it on with the printer and the setup. pwfPrintData copies the definition table for the last
 * of them.
 */
#include "ProgramPrint.h"

#include <QToolButton>

#include "core/state.h"
#include "create/PwfDefinitions.h"
#include "print/PrintGather.h"
#include "window/MainWindow.h"

ProgramPrint::ProgramPrint(MainWindow* main, QWidget* systemDialog, std::function<QWidget*()> createDialog,
                           std::function<QWidget*()> pwfDialog)
    : main_(main), system_(systemDialog), create_(std::move(createDialog)), pwf_(std::move(pwfDialog)) {}

PrintDialogHooks ProgramPrint::hooks() const {
    PrintDialogHooks hooks;
    // The lambdas below capture these pointers and not this, so the hooks depend on the windows
    // staying alive but not on this object.
    MainWindow* main = main_;
    QWidget* system = system_;
    // Calling an empty std::function throws, so a missing callback is tested for and counts as a
    // closed dialog.
    QWidget* create = create_ ? create_() : nullptr;
    QWidget* pwf = pwf_ ? pwf_() : nullptr;
    hooks.mainWindow = PrintOpener::of(main);
    hooks.systemDialog = PrintOpener::of(system);
    hooks.createDialog = PrintOpener::of(create);
    hooks.pwfDialog = PrintOpener::of(pwf);
    hooks.setMainBusy = [main](bool busy) {
        if (busy)
            main->setCursor(Qt::WaitCursor);
        else
            main->unsetCursor();
    };
    hooks.printouts[kWindowMainOnly] = [main](PrinterObject& printer, const PrintSetup& setup) {
        // The view flag is the view option's state, not what happens to be visible.
        const bool digital = main->controls().Opt_DspSel[1]->isChecked();
        Print_Wave(gatherWavePrint(main, main->ZoomX(), main->ZoomY(), digital), printer, setup);
    };
    hooks.printouts[kWindowCreate] = [system, create](PrinterObject& printer, const PrintSetup& setup) {
        Print_Create_List(gatherCreateListPrint(system, create), printer, setup);
    };
    hooks.printouts[kWindowSystemSetup] = [system](PrinterObject& printer, const PrintSetup& setup) {
        Print_System_Setup(gatherSystemSetupPrint(system), printer, setup);
    };
    hooks.printouts[kWindowPwf] = [](PrinterObject& printer, const PrintSetup& setup) {
        // Looked up when the printout runs, not when the hooks are built. Without a PWF seam,
        // index 0 is taken as the selected definition.
        const PwfDialogSeam* pwf = windowSeams().pwf;
        Print_Pwf_Parameter(pwfPrintData(pwf != nullptr ? pwf->IsWaveIdx() : 0), printer, setup);
    };
    return hooks;
}

void ProgramPrint::Show_PrintDialog(QWidget* opener) {
    if (opener == nullptr || opener == main_)
        Menu_Print(hooks(), main_);
    else
        // No Qt parent: the print dialog disables its opener, and a child
        // of the opener would be disabled with it.
        showPrintDialog(hooks(), nullptr);
}

PwfPrint pwfPrintData(int isWaveIdx) {
    PwfPrint data;
    data.IsWaveIdx = isWaveIdx;
    for (const PwfDefinition& d : PwfDefinitions) {
        PwfPrintDefinition out;
        out.name = d.Name;
        out.paramCount = d.ParamCount;
        // The first ParamCount entries are filled and the others keep their initial state.
        // ParamCount has to stay within both arrays, as the index is not checked here.
        for (int p = 0; p < d.ParamCount; ++p) {
            out.params[size_t(p)] = {d.Params[size_t(p)].ParamLabel, d.Params[size_t(p)].Value};
        }
        data.definitions.push_back(out);
    }
    return data;
}
