// The system setup dialog: model and interface, instrument address or USB
// instrument, wave memory (size, name, number, transfer format), the
// oscillator settings and the units of both axes. It edits DeviceInfo in
// place; OK keeps the changes, Cancel (also Escape and the close box) puts
// back the copy taken when it opened. One instance is loaded hidden for the
// whole run (SystemDialogSeam); Show_SystemSetup opens it from the main
// window's Setup command.
//
// The main window's read-outs are reached through SystemDialogHooks, which
// the program fills; the transfers are called directly unless a hook
// replaces them (tests):
//
//   SystemDialogHooks hooks;
//   hooks.showAxisValues = [=] { main->Show_XAxisValues(); main->Show_YAxisValues(); };
//   dialog->setHooks(std::move(hooks));
//
// The dialog keeps transferSelection() (TransferSelection.h) in step with
// Comb_Trns, Comb_MSize and Txt_GPIB(1).
#pragma once

#include <QDialog>
#include <array>
#include <functional>

#include "core/WindowSeams.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTimer;
class QAction;
class UpDownControl;

struct SystemDialogHooks {
    // The transfers by default; each returns 0 when it succeeded.
    SystemDialogHooks();

    // The main window's X and Y read-outs from DeviceInfo.
    std::function<void()> showAxisValues;
    // The current wave reduced to control points, then the transfer formats
    // and memory sizes refilled (Set_TransferFormatText); unset: the real
    // reduction of the current wave.
    std::function<void()> makeCtrlPointData;
    std::function<int16_t()> transSystem;
    std::function<int16_t()> transWave;
    std::function<int16_t()> recvWave;
    std::function<int16_t()> loopTest;
    // Loads the received wave into the current wave.
    std::function<void()> readRecvData;
    // The File menu's open and save; unset: the file commands of the window
    // seams. Its Print goes through the window seams too.
    std::function<void()> fileOpen;
    std::function<void()> fileSave;
};

class SystemDialog : public QDialog, public SystemDialogSeam {
    Q_OBJECT
public:
    explicit SystemDialog(QWidget* parent = nullptr);
    ~SystemDialog() override;

    void setHooks(SystemDialogHooks hooks);
    const SystemDialogHooks& hooks() const { return hooks_; }

    // SystemDialogSeam.
    void Form_Load() override;
    void Fill_Lists() override;
    void Select_Model(int32_t model) override;
    void Set_SystemDialogValues() override;
    void Btn_OK_Click() override;
    void Form_Unload() override;
    // Selects a memory-size entry as the start-up does (its handler runs when
    // the selection changes); false when there is no such entry.
    bool Select_MemorySize(int32_t index) override;
    void Select_Unit(int16_t axis, int16_t mode) override;

    // The opening by the main window's Setup command: the record and the
    // view kept for Cancel, the USB instruments and the transfer formats
    // refreshed, the dialog shown with its focus keeper on, the main window
    // locked.
    void Show_SystemSetup() override;

    // Handlers, by the names the controls' events have.
    void Form_Activate();
    void timSetFocus_Timer();
    void SSTab_Click(int tab);
    void Btn_Cancel_Click();
    void Btn_Trans_Click(int index);
    void Save_SystemParameter();
    void Menu_FileOpen_Click();
    void Menu_FileSave_Click();
    void Menu_FilePrint_Click();

    void Comb_System_Click();
    void Comb_MSize_Click();
    void Comb_Trns_Click();
    void Comb_Channel_Click();
    void Comb_Range_Click();
    void Comb_AmplLim_Click();

    // The oscillator and unit entries, the address and the memory number:
    // false when the text was refused and the stored value shows again.
    bool Check_Txt_Oscil(int index, double& value);
    bool Txt_Oscil_LostFocus(int index);
    void Opt_Offs_Click(int index);
    void Opt_Output_Click(int index);
    void Comb_Unit_Click(int index);
    bool Txt_Unit_LostFocus(int index);
    void Txt_Unit_Name_LostFocus(int index);
    void Txt_MName_LostFocus();

    void Comb_Intfc_Click();
    bool Txt_GPIB_LostFocus(int index);
    void UD_GPIB_UpClick(int index);
    void UD_GPIB_DownClick(int index);
    void Set_USBDeviceList();

    // While a transfer runs the transfer buttons, OK, Cancel, the model and
    // the interface cannot be used. The transfers say when one runs; a
    // transfer button locks the dialog for its whole run as well.
    void setTransferRunning(bool running);

    double acceptedFrequency() const { return acceptedFrequency_; }
    double acceptedPeriod() const { return acceptedPeriod_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;
    void showEvent(QShowEvent* event) override;

private:
    void buildControls();
    QWidget* buildSystemTab();
    QWidget* buildUnitTab();
    QWidget* buildWaveformTab();
    QWidget* buildOscillatorTab();
    void fillInterfaceList();
    void selectInterface();
    // The address limits of the chosen interface kind (Change_Interface).
    void applyAddressRange();
    void rebuildRanges();
    // One step of the address (0) or the memory number (1), shown in its box.
    void stepGpibEntry(int index, bool up);
    void writeOscillatorTexts();
    void writeUnitTexts(const char* xFormat, const char* yFormat);
    void takeAcceptedTexts();
    void showModelCaptions();
    void syncTransferSelection();
    void updateTransferButtons();
    void applyTransferLock();
    void giveMainWindowBack();
    void moveFocusTo(QWidget* target);
    void keyPressed(QObject* watched, int key, bool& discard);
    // The field left (or taken before an action): false when it refused
    // the text.
    bool focusLeft(QObject* watched);
    bool prepareUsbTransfer();

    SystemDialogHooks hooks_;
    double acceptedFrequency_ = 0.0;
    double acceptedPeriod_ = 0.0;
    bool parameterSaved_ = false;
    // A transfer runs while a transfer button's run lasts or a transfer
    // frame is active.
    bool transferRunning() const { return buttonRunning_ || frameRunning_; }
    bool buttonRunning_ = false;
    bool frameRunning_ = false;
    bool unloaded_ = false;

public:
    // The controls, by their names.
    QMenuBar* menuBar = nullptr;
    QMenu* Menu_File = nullptr;
    QAction* Menu_FileOpen = nullptr;
    QAction* Menu_FileSave = nullptr;
    QAction* Menu_Sepa = nullptr;
    QAction* Menu_FilePrint = nullptr;
    QTabWidget* SSTab = nullptr;
    std::array<QGroupBox*, 4> Frame{};  // (0), (1), (3); (2) unused
    std::array<QGroupBox*, 2> Frame1{};
    QLabel* Label_System = nullptr;
    QComboBox* Comb_System = nullptr;
    QLabel* Label_Intfc = nullptr;
    QComboBox* Comb_Intfc = nullptr;
    QLabel* Label_GPIB = nullptr;
    std::array<QLineEdit*, 2> Txt_GPIB{};
    std::array<UpDownControl*, 2> UD_GPIB{};
    QLabel* Label_USB = nullptr;
    QComboBox* Comb_SerialNo = nullptr;
    QLineEdit* txtSerialNo = nullptr;
    QLabel* Label_MSize = nullptr;
    QComboBox* Comb_MSize = nullptr;
    QLabel* Label_MName = nullptr;
    QLineEdit* Txt_MName = nullptr;
    QLabel* Label_MNumber = nullptr;
    QLabel* Label_Trns = nullptr;
    QComboBox* Comb_Trns = nullptr;
    QLabel* Label_Channel = nullptr;
    QComboBox* Comb_Channel = nullptr;
    QLabel* Label_Freq = nullptr;
    QLabel* Label_Cycle = nullptr;
    QLabel* Label_Ampl = nullptr;
    QLabel* Label_Offs = nullptr;
    std::array<QLineEdit*, 4> Txt_Oscil{};
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label_Range = nullptr;
    QComboBox* Comb_Range = nullptr;
    QLabel* Label_AmplLim = nullptr;
    QComboBox* Comb_AmplLim = nullptr;
    QWidget* Panel_Offs = nullptr;
    QLabel* Label_Offs_Btn = nullptr;
    std::array<QRadioButton*, 2> Opt_Offs{};
    QWidget* SSPanel2 = nullptr;
    QLabel* Label_Output = nullptr;
    std::array<QRadioButton*, 3> Opt_Output{};
    std::array<QComboBox*, 2> Comb_Unit{};
    std::array<QLineEdit*, 4> Txt_Unit{};
    std::array<QLineEdit*, 2> Txt_Unit_Name{};
    std::array<QLabel*, 2> Label_To{};
    QLabel* Label_Unit_Time = nullptr;
    QLabel* Label_Unit_TUser = nullptr;
    QLabel* Label_Unit_Name_X = nullptr;
    QLabel* Label_Unit_Volt = nullptr;
    QLabel* Label_Unit_VUser = nullptr;
    QLabel* Label_Unit_Name_Y = nullptr;
    std::array<QPushButton*, 3> Btn_Trans{};
    QPushButton* Btn_OK = nullptr;
    QPushButton* Btn_Cancel = nullptr;
    QTimer* timSetFocus = nullptr;
};
