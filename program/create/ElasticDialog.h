// The compress/expand dialog: the selected range of the current wave
// resampled to a new start and end and rescaled to a new level, always
// rebuilt from the wave as it was when the dialog opened (ElasticSession).
// The main window shows each result while the dialog is open. A fresh modal
// window per opening.
#pragma once

#include <QDialog>
#include <array>
#include <functional>

#include "core/WindowSeams.h"
#include "create/ElasticSession.h"
#include "create/ModalTool.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class ElasticDialog : public QDialog {
    Q_OBJECT
public:
    explicit ElasticDialog(QWidget* parent = nullptr);
    ~ElasticDialog() override;

    ElasticSession& session() { return session_; }
    bool unloaded() const { return unloaded_; }

    // Handlers, by their control names.
    void Opt_Y_Click(int index);
    void Text_X_LostFocus(int index);
    void Text_Y_LostFocus(int index);
    void Btn_Length_Click();
    void Btn_Peak_Click();
    void Btn_Ampl_Click();
    void Btn_OK_Click();
    void Btn_Cancel_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void buildControls();
    void Form_Load();
    void unload();
    void Show_X_Values();
    void Show_Y_Values();
    void leaveField(const QObject* field);
    bool moveFocusFrom(const QObject* field);

    ElasticSession session_;
    bool unloaded_ = false;
    std::array<QLineEdit*, 4> textX_{};
    std::array<QLineEdit*, 4> textY_{};
    std::array<QRadioButton*, 2> optY_{};
    std::array<QLabel*, 2> labelAmp_{};
    std::array<QLabel*, 2> labelOffs_{};
    QPushButton* btnLength_ = nullptr;
    QPushButton* btnAmpl_ = nullptr;
};

// The compress/expand tool as the main window's tool selector opens it.
class ElasticTool : public ModalTool<ElasticDialog> {
public:
    ElasticTool(QWidget* parent, std::function<void(QWidget*)> registerWindow);
};
