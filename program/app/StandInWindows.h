// The stand-in for the system setup dialog until the real one replaces it in
// the window seams: kept loaded and hidden for the whole run, the start
// fills its lists. It keeps the names and the behaviour the program relies
// on and nothing more.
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
