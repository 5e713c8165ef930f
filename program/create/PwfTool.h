// The PWF tool as the main window's tool selector and Tools > PWF open it:
// the seam entry that lives for the whole run and opens a new PwfDialog,
// modally, each time, with the main window, the system setup dialog and the
// create pages reached through the window seams.
#pragma once

#include <QPointer>
#include <cstdint>

#include "PwfDialog.h"
#include "core/WindowSeams.h"
#include "print/PwfParameterPrint.h"

class PwfTool : public PwfDialogSeam {
public:
    explicit PwfTool(QWidget* mainWindow = nullptr) : mainWindow_(mainWindow) {}

    // Loads and shows the dialog; returns when it has closed.
    void Show_Tool() override;
    bool IsModal() const override { return true; }
    // The open dialog's definition, or the last one it had.
    int16_t IsWaveIdx() const override;

    // The dialog while it is open.
    PwfDialog* dialog() const { return open_; }

    // File > Print of the open dialog: the print dialog over it, printing
    // the parameter list.
    void printParameters();

private:
    QWidget* mainWindow_;
    QPointer<PwfDialog> open_;
    int16_t lastIdx_ = 0;
};

// The dialog's callbacks over the window seams: the undo copy of the editor
// state, the main window's hand-back and drawing, the system setup dialog's
// controls after the units changed, the current create page (page 1 while
// no create dialog is there). The file commands are not in the seams yet:
// their menu items say they are not available.
PwfDialogHost pwfHostFromSeams();

// What the parameter printout prints: the selected definition and, for
// every slot, its name, its parameters' labels and current values.
PwfPrint pwfPrintData(int isWaveIdx);
