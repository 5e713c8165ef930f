// The parameter-variable waveform dialog: pick a definition of pwf.fnc, set
// its parameters in entry fields or with the scroll bar, watch the
// 4096-point preview, and with OK write the waveform over the memory from
// the current create page's start into the current wave.
//
// The dialog reaches the main window, the system setup dialog, the file
// commands and the printout only through the callbacks of PwfDialogHost, so
// it needs none of those windows to be built. The opener:
//
//   PwfDialog dialog(mainWindow, host);
//   dialog.Form_Load();
//   dialog.exec();
#pragma once

#include <QDialog>
#include <QImage>
#include <array>
#include <cstdint>
#include <functional>
#include <utility>

#include "PwfFile.h"
#include "core/PictureBox.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QScrollBar;
class QAction;
class QGroupBox;
class QFrame;
class QPushButton;

struct PwfDialogHost {
    // Save_Undo of the main window: the current wave kept for Undo. Taken
    // by OK once the generation succeeded.
    std::function<void()> saveUndo;
    // Restore_MainWindow: the main window takes over when the dialog closes.
    std::function<void()> restoreMainWindow;
    // The main window's Draw_Wave.
    std::function<void()> drawMainWave;
    // The load changed the unit of an axis (0 X, 1 Y) to the user unit:
    // the main window's read-outs of that axis and the system setup
    // dialog's Comb_Unit(axis) follow.
    std::function<void(int axis)> unitChanged;
    // The load changed units or ranges: the whole main window again.
    std::function<void()> refreshMainWindow;
    // File_Open and File_Save of kind 4 (they call Load_PwfFile and
    // Save_PwfFile and show the file messages).
    std::function<void()> fileOpen;
    std::function<void()> fileSave;
    // The print dialog for the PWF parameter list.
    std::function<void()> print;
    // PageStart and PageEnd of the current create page.
    std::function<std::pair<double, double>()> currentPage;
};

class PwfDialog : public QDialog, private PwfDefinitionList {
    Q_OBJECT
public:
    explicit PwfDialog(QWidget* parent = nullptr, PwfDialogHost host = {});
    ~PwfDialog() override;

    // The load: captions, units and ranges, the definitions, the first preview.
    void Form_Load();

    // The selected definition, 0..24.
    int IsWaveIdx() const { return isWaveIdx_; }
    // Ypk of the full-scale definition.
    double Ypk() const { return ypk_; }
    // The buffer the dialog generates into (CreateBuffer).
    intptr_t createTarget() const { return createTarget_; }

    // Checks the entries, generates into the target (0 preview, 1 whole
    // memory), shows the errors, redraws the preview; true on success.
    bool Make_PwfExpr(int mode);
    void Draw_Wave_PWF();

    void Btn_OK_Click();
    void Btn_Cancel_Click();
    void Menu_FileOpen_Click();
    void Menu_FileSave_Click();
    void Menu_Print_Click();

    void reject() override;  // Escape and the close box
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // PwfDefinitionList over Comb_Wave, for the parameter files.
    int selectedIndex() const override;
    QString itemText(int index) const override;
    void selectItem(int index) override;

    void buildControls();
    void Init_PwfDisplay();
    void Fill_PwfList();
    void Show_PwfParams(int definition);
    void Set_PwfScroll(int definition, int param);
    void Set_PwfScrollValue(int definition, int param);
    void Comb_Wave_Click(int index);
    void Comb_PrmSel_Click(int index);
    void HScroll1_Change(int position);
    // A parameter field left (or taken before an action): false when its
    // text is no number (the field shows the stored value again) or outside
    // the parameter's limits (it shows the limit); the value stays as it was.
    bool Text_Validate(int index);
    // The parameter's stored value in its field, selected.
    void showStoredValue(int index);
    bool leaveField(const QWidget* field);
    void showDefinition();
    void Form_Resize();
    void Form_QueryUnload();
    QSize minimumOuterSize() const;
    // The parameter files use the table's own list again, unless another
    // dialog took over.
    void releaseList();

    PwfDialogHost host_;
    int isWaveIdx_ = 0;
    double ypk_ = 0.0;
    bool cancelled_ = true;
    bool scrollGuard_ = false;
    bool generating_ = false;
    bool resizing_ = false;
    bool closing_ = false;
    bool closed_ = false;
    intptr_t createTarget_ = 0;

    QComboBox* comb_Wave_ = nullptr;
    QComboBox* comb_PrmSel_ = nullptr;
    QScrollBar* hScroll1_ = nullptr;
    std::array<QLineEdit*, 6> text_{};
    std::array<QLabel*, 6> labelParam_{};
    QLabel* label_Max_ = nullptr;
    QLabel* label_Offs_ = nullptr;
    QLabel* label_Min_ = nullptr;
    QGroupBox* frame_Std_ = nullptr;
    QGroupBox* frame_Expr_ = nullptr;
    QFrame* line1_ = nullptr;
    QPushButton* btn_OK_ = nullptr;
    QPushButton* btn_Cancel_ = nullptr;
    QWidget* canvas_ = nullptr;
    PictureBox* pictWave_ = nullptr;
};

// Opens the dialog modally over the main window (Tools > PWF and tool 4 of
// the selector, with ActiveWindowId 4) and returns when it has closed.
int runPwfDialog(QWidget* mainWindow, const PwfDialogHost& host);
