// The print commands of the run: the print dialog over the window that asks,
// with the printout of each window gathered from the windows as they stand.
#pragma once

#include <functional>

#include "core/WindowSeams.h"
#include "print/PrintDialog.h"
#include "print/PwfParameterPrint.h"

class MainWindow;

class ProgramPrint : public PrintCommandsSeam {
public:
    // The windows a printout reads: the main window, the system setup
    // dialog (loaded for the whole run) and the create and PWF dialogs
    // while they are open (null otherwise).
    ProgramPrint(MainWindow* main, QWidget* systemDialog, std::function<QWidget*()> createDialog,
                 std::function<QWidget*()> pwfDialog);

    // The main window: disabled while the dialog shows (File > Print); a
    // dialog: the dialog waits behind it.
    void Show_PrintDialog(QWidget* opener) override;

    // The hooks the print dialog gets now.
    PrintDialogHooks hooks() const;

private:
    MainWindow* main_;
    QWidget* system_;
    std::function<QWidget*()> create_;
    std::function<QWidget*()> pwf_;
};

// What the parameter printout prints: the selected definition and, for
// every slot, its name, its parameters' labels and current values.
PwfPrint pwfPrintData(int isWaveIdx);
