// The create dialog: up to 200 pages for the main window's wave, or page 0
// as an operand of the operation dialog. A fresh window per opening; the
// pages live on in PageList. The page logic is CreateSession's; this window
// shows it, passes the entries on and draws the preview.
#pragma once

#include <QDialog>
#include <QImage>
#include <array>
#include <memory>

#include "create/CreateHost.h"
#include "create/CreatePreview.h"
#include "create/CreateSession.h"

class QAction;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

// The smallest outer size of the window, in twips.
inline constexpr int kCreateDialogMinWidthTwips = 6135;
inline constexpr int kCreateDialogMinHeightTwips = 5925;
// The inner size it opens at, in twips: the function, the X range and the
// page row whole on one line each, and a preview as high as the parameters.
inline constexpr int kCreateDialogOpenWidthTwips = 8400;
inline constexpr int kCreateDialogOpenHeightTwips = 7800;

class CreateDialog : public QDialog, private CreateView {
    Q_OBJECT
public:
    explicit CreateDialog(CreateHost host = {}, QWidget* parent = nullptr);
    QSize sizeHint() const override;
    ~CreateDialog() override;

    // Prepares the window for its mode (CreateForMain) before it is shown;
    // an operand is generated into operandBuffer.
    void Init_CreateDialog(intptr_t operandBuffer = 0);

    // Shows the current page in every control (also after an expression
    // list was read).
    void Change_Parameter() override;
    // After a file was read: the page shown again and its preview generated.
    void showPageAfterRead();

    CreateSession& session() { return *session_; }
    const QImage& previewImage() const { return preview_; }
    bool unloaded() const { return unloaded_; }

    // Handlers, by their control names.
    void Comb_Wave_Click();
    void Text_LostFocus(int index);
    void Text_X_LostFocus(int index);
    void Txt_Const_LostFocus();
    void Txt_Expr_LostFocus();
    void Txt_Page_LostFocus();
    void Cmd_Page_Click(int index);
    void Opt_effect_Click(int index);
    void Btn_Comp_Click();
    void Btn_Confirm_Click();
    void Btn_OK_Click();
    void Btn_Cancel_Click();
    void Menu_Clear_Click();
    void Menu_AllClear_Click();
    void Menu_FileOpen_Click();
    void Menu_FileSave_Click();
    void Menu_Print_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void reject() override;

private:
    // CreateView
    void showEffectOption(bool effect) override;
    void showPageNumber(int page) override;
    void showRange() override;
    void repaintPreview() override;
    void setBusy(bool busy) override;
    void closeDialog() override;
    void unload();

    void buildControls();
    void Form_Load();
    void layOut();
    void showFunctionFields(int kind);
    void selectFunction(int kind);
    void showParameters();
    void setFieldShade(QWidget* field, bool white);
    void redrawPreview();
    void leaveField(const QObject* field);
    bool fieldKeyPress(QObject* watched, int key);
    void focusAfterText(int index);
    void PictWave_MouseDown(QMouseEvent* event);
    void PictWave_MouseMove(QMouseEvent* event);
    int twips(int t) const;

    CreateHost host_;
    std::unique_ptr<CreateSession> session_;
    PreviewDrag drag_;
    QImage preview_;
    bool unloaded_ = false;
    bool pageButtonPressedByMouse_ = false;

    QMenuBar* menuBar_ = nullptr;
    QMenu* menuFile_ = nullptr;
    QAction* menuAllClear_ = nullptr;
    QFrame* line1_ = nullptr;
    QComboBox* combWave_ = nullptr;
    QFrame* panelScope_ = nullptr;
    std::array<QLineEdit*, 2> textX_{};
    QGroupBox* frameStd_ = nullptr;
    QGroupBox* frameExpr_ = nullptr;
    std::array<QLabel*, 8> labelParam_{};
    std::array<QLineEdit*, 8> text_{};
    QPlainTextEdit* txtConst_ = nullptr;
    QLineEdit* txtExpr_ = nullptr;
    QPushButton* btnComp_ = nullptr;
    QWidget* pictWave_ = nullptr;
    QLabel* labelMax_ = nullptr;
    QLabel* labelMin_ = nullptr;
    QLabel* labelOffs_ = nullptr;
    QFrame* panelPage_ = nullptr;
    QLineEdit* txtPage_ = nullptr;
    std::array<QPushButton*, 4> cmdPage_{};
    std::array<QRadioButton*, 2> optEffect_{};
    QPushButton* btnConfirm_ = nullptr;
    QPushButton* btnOK_ = nullptr;
    QPushButton* btnCancel_ = nullptr;
};
