// The print dialog: the three page margins, the printer setup and the print
// font, and OK, which prints the printout of the window it was opened from
// (chosen by ActiveWindowId) on the program's printer.
//
// The dialog knows the other windows only through PrintDialogHooks, which
// the program fills: which window opened it (and is disabled while it
// shows), the main window's busy pointer, and the printout of each window.
//
//   PrintDialogHooks hooks;
//   hooks.mainWindow = PrintOpener::of(mainWindow);
//   hooks.systemDialog = PrintOpener::of(systemDialog);
//   hooks.createDialog = PrintOpener::of(createDialog);
//   hooks.pwfDialog = PrintOpener::of(pwfDialog);
//   hooks.setMainBusy = [=](bool busy) { busy ? mainWindow->setCursor(Qt::WaitCursor)
//                                             : mainWindow->unsetCursor(); };
//   hooks.printouts[kWindowMainOnly] = [=](PrinterObject& p, const PrintSetup& s) {
//       Print_Wave(gatherWavePrint(mainWindow, zoomX, zoomY, digitalView), p, s);
//   };
//   hooks.printouts[kWindowCreate] = [=](PrinterObject& p, const PrintSetup& s) {
//       Print_Create_List(gatherCreateListPrint(systemDialog, createDialog), p, s);
//   };
//   hooks.printouts[kWindowSystemSetup] = [=](PrinterObject& p, const PrintSetup& s) {
//       Print_System_Setup(gatherSystemSetupPrint(systemDialog), p, s);
//   };
//   hooks.printouts[kWindowPwf] = [=](PrinterObject& p, const PrintSetup& s) {
//       Print_Pwf_Parameter(pwfPrintData, p, s);   // IsWaveIdx and the definitions
//   };
//   Menu_Print(hooks, mainWindow);          // the main window's File > Print
//   showPrintDialog(hooks, createDialog);   // a dialog's Print command
#pragma once

#include <QDialog>
#include <QPointer>
#include <array>
#include <functional>
#include <map>

#include "PrintJob.h"

class PrinterObject;
class QLabel;
class QLineEdit;
class QPushButton;
class UpDownControl;

// A window the print dialog may disable while it shows.
struct PrintOpener {
    std::function<bool()> isVisible;
    std::function<bool()> isEnabled;
    std::function<void(bool)> setEnabled;

    // Over a real window (nothing when it is null or gone).
    static PrintOpener of(QWidget* window);
};

struct PrintDialogHooks {
    PrintOpener systemDialog;
    PrintOpener createDialog;
    PrintOpener pwfDialog;
    PrintOpener mainWindow;
    // The main window's pointer: true the hourglass, false the default.
    std::function<void(bool busy)> setMainBusy;
    // The printout of each ActiveWindowId (0 create list, 4 PWF list, 5
    // system setup, 6 waveform); an id without one prints an empty page.
    std::map<int, Printout> printouts;
};

class PrintDialog : public QDialog {
    Q_OBJECT
public:
    // Loads the dialog (Form_Load) on the given printer.
    PrintDialog(PrinterObject& printer, PrintDialogHooks hooks, QWidget* parent = nullptr);
    ~PrintDialog() override;

    // Enables again the window that the dialog disabled, as it was.
    void Close_Print();

    void Btn_OK_Click();
    void Btn_Cancel_Click();
    void Btn_Prt_Click(int index);
    void Text_GotFocus(int index);
    void Text_KeyPress(int index, int key);
    // False when the text is no number and the stored margin shows again.
    bool Text_LostFocus(int index);
    void UD_Margin_DownClick(int index);
    void UD_Margin_UpClick(int index);

    void done(int result) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Form_Load();
    void buildControls();
    void showMargin(int index);
    // A margin field left, or taken before an action.
    bool leaveField(const QWidget* field);
    void setBusy(bool busy);

    PrinterObject& printer_;
    PrintDialogHooks hooks_;
    std::array<QLineEdit*, 3> text_{};
    std::array<UpDownControl*, 3> upDown_{};
    std::array<QLabel*, 6> label_{};
    std::array<QPushButton*, 2> btnPrt_{};
    QPushButton* btnOk_ = nullptr;
    QPushButton* btnCancel_ = nullptr;
    // The window disabled at opening and its state before.
    PrintOpener* disabled_ = nullptr;
    bool disabledWasEnabled_ = true;
    bool closed_ = false;
};

// Shows the print dialog modally on the program's printer (the three
// dialogs' Print commands).
void showPrintDialog(const PrintDialogHooks& hooks, QWidget* parent);

// The main window's Print command: the main window disabled, the print
// dialog modal, and the main window as it was afterwards, whatever ends it.
void Menu_Print(const PrintDialogHooks& hooks, QWidget* parent);
