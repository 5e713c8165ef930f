// Stand-ins for the windows that the main window reaches but that are not
// built yet: the system setup dialog (kept loaded and hidden for the whole
// run; the start fills its lists), the interpolation dialog (it opens
// modeless and, however it closes, gives the main window back) and the
// file command that reads a wave file named on the command line. Each keeps
// the names and the behaviour the program relies on and nothing more; the
// program and the tests put them into the window seams until the real
// windows replace them there.
#pragma once

#include <QDialog>

#include "core/WindowSeams.h"

class QComboBox;

class SystemDialogStandIn : public QDialog, public SystemDialogSeam {
    Q_OBJECT
public:
    explicit SystemDialogStandIn(QWidget* parent = nullptr);

    // Model, memory-size, channel and range lists, empty after the load.
    QComboBox* Comb_System;
    QComboBox* Comb_MSize;
    QComboBox* Comb_Channel;
    QComboBox* Comb_Range;

    // The load: captions, font, position.
    void Form_Load() override;
    void Fill_Lists() override;
    // Selects the model quietly: the model change comes with the real
    // dialog.
    void Select_Model(int32_t model) override;
    // Every list selection from DeviceInfo (the own models at catalogue
    // positions 0 and 1 on their largest memory, 524288 points).
    void Set_SystemDialogValues() override;
    // Nothing yet: the OK button comes with the real dialog.
    void Btn_OK_Click() override {}
    // The unload at the end of the run: keeps the window's position. The
    // model, address and memory-size settings are written by the real
    // dialog, which also restores them at start; until then nothing of
    // them is written, so no saved choice is overwritten.
    void Form_Unload() override;
};

class SplineDialogStandIn : public QDialog, public SplineDialogSeam {
    Q_OBJECT
public:
    explicit SplineDialogStandIn(QWidget* parent = nullptr);

    void Show_Tool() override { show(); }
    bool IsModal() const override { return false; }
    bool IsShown() const override { return isVisible(); }
    // Its close: keeps its position, hides, and gives the main window back.
    void Form_Unload() override;
    // The point table comes with the real dialog.
    void Update_PointXY(double, double, bool) override {}
    void GridRowSelect(int32_t& row) override { currentRow_ = row; }
    int32_t CurrentRow() const override { return currentRow_; }
    void SetCurrentRow(int32_t row) override { currentRow_ = row; }
    void Btn_Delete_Click() override {}
    void Spline_AllClear() override {}
    void Spline_Update(int32_t, int32_t, bool, bool) override {}
    void setXmaxYmaxData() override {}

    // Escape and the dialog's own buttons end here; they close as the close
    // box does.
    void done(int result) override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    int32_t currentRow_ = 0;
};
