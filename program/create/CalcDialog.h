// The operation dialog: the selected area of the current wave combined
// sample by sample with an operand (from the clipboard text or built in the
// create dialog) by one of four operators in the current Y unit, shown in
// three previews; OK puts the result of the operator and operand shown in
// place of the selection. A fresh
// modal window per opening; the buffers live from the opening to the close.
#pragma once

#include <QDialog>
#include <QImage>
#include <array>
#include <functional>

#include "core/WindowSeams.h"
#include "create/CalcWork.h"
#include "create/ModalTool.h"

class CreateDialog;
class QComboBox;
class QLabel;
class QPushButton;

class CalcDialog : public QDialog {
    Q_OBJECT
public:
    // readClipboard: how the operand is read from the clipboard text.
    explicit CalcDialog(ClipboardReader readClipboard = nullptr, QWidget* parent = nullptr);
    ~CalcDialog() override;

    // The buffers over the current selection, cleared, and the three
    // previews; called just before the dialog is shown.
    void Init_CalcDialog();

    void Draw_CalcSource();
    void Draw_CalcOperand();
    void Draw_CalcResult();

    void Btn_Result_Click();
    void Btn_Cut_Click();
    void Btn_Create_Click();
    void Btn_OK_Click();
    void Btn_Cancel_Click();

    CalcWork& work() { return work_; }
    // 0 Picture_Src, 1 Picture_Dest, 2 Picture_Result.
    const QImage& previewImage(int index) const { return previews_[size_t(index)]; }
    bool unloaded() const { return unloaded_; }

    // Called with the operand builder before it is shown (tests drive it).
    std::function<void(CreateDialog&)> onCreateOpened;
    // Called with every window this dialog opens, so the main window can
    // hide and show it with itself.
    std::function<void(QWidget*)> registerWindow;

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void buildControls();
    void Form_Load();
    void unload();
    void drawPreview(int index, intptr_t wave, double start);

    ClipboardReader readClipboard_;
    CalcWork work_;
    std::array<QImage, 3> previews_;
    std::array<QWidget*, 3> pictures_{};
    QComboBox* combComp_ = nullptr;
    bool unloaded_ = false;
};

// The operation tool as the main window's tool selector opens it.
class CalcTool : public ModalTool<CalcDialog> {
public:
    CalcTool(QWidget* parent, std::function<void(QWidget*)> registerWindow, ClipboardReader readClipboard);
};
