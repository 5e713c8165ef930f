// The busy window of the waveform transfer: the phase, a progress bar and the
// button that cancels the transfer. Its title and button caption come from
// here, by language, not from the caption table. Shown without modality; the
// button is served while the transfer pumps events (during the conversion,
// between chunks and inside waits).
#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QProgressBar;
class QPushButton;

class FrmGPIBExit : public QDialog {
public:
    explicit FrmGPIBExit(QWidget* parent = nullptr);
    ~FrmGPIBExit() override;

    // The cancel request: the running transfer's (it outlives the window).
    bool GpibExit() const;
    void GpibExit(bool on);

    // Title and button caption in the program's language.
    void Set_GpibExitLabel();
    void CmdGpibExit_Click();

    QPushButton* CmdGpibExit = nullptr;
    QProgressBar* PrgGPIB = nullptr;
    QLabel* LblMsg = nullptr;

    // Escape closes the window as its close box does.
    void reject() override;

protected:
    // The close box: the position is kept and the transfer is cancelled.
    void closeEvent(QCloseEvent* event) override;

private:
    void Form_Load();
};

// The transfers' use of the one busy window of the program. Show loads it
// when it is not loaded (its font, the cancel request cleared, its saved
// position), sets the phase text and a progress of 0 of `maximum`.
void Show_BusyWindow(const QString& phase, int maximum);
void Set_BusyProgress(int value);
// The loop test writes its transfer count here; every busy window shown
// after it takes it as its title, until an empty title gives the usual one.
void Set_BusyTitle(const QString& title);
// Closes the window when it is loaded; its position is kept. No cancel.
void Unload_BusyWindow();
// The loaded window, or null.
FrmGPIBExit* busyWindow();
// Runs pending events (the busy window's button), at most every few
// milliseconds; the transfer seam pumpEvents replaces it.
void Pump_TransferEvents();
