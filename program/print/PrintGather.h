// The printouts' data taken from the windows by their controls' names, for
// the program to call when it wires the print dialog's printouts:
//
//   hooks.printouts[kWindowMainOnly] = [=](PrinterObject& p, const PrintSetup& s) {
//       Print_Wave(gatherWavePrint(mainWindow, zoomX, zoomY, digitalView), p, s);
//   };
//
// Each reads the controls as they stand, and the program-wide state (the
// current wave, DeviceInfo, BlockCount, PageList, RC_IntfcType) at the call.
// A control that is missing reads as empty (0 for a scroll bar).
#pragma once

#include <cstdint>

#include "CreateListPrint.h"
#include "SystemSetupPrint.h"
#include "WavePrint.h"

class QWidget;

// The main window: HScroll(1), VScroll, Label_W_Max, Label_W_Offs,
// Label_W_Min, Label_D_Max, Label_D_Min, Label_Start(0), Label_End(0). The
// zooms and whether the digital view is shown come from the window's state.
WavePrint gatherWavePrint(const QWidget* mainWindow, int32_t zoomX, int32_t zoomY, bool digitalView);

// The unit lists Comb_Unit(0) and (1) of the system setup dialog (loaded
// for the whole run, hidden or not) and the wave kinds Comb_Wave of the
// create dialog.
CreateListPrint gatherCreateListPrint(const QWidget* systemDialog, const QWidget* createDialog);

// The system setup dialog's Comb_System, Comb_Intfc, Comb_SerialNo,
// Comb_Trns, Comb_MSize, Comb_Channel, Comb_Range, Label3, Opt_Offs(0),
// Comb_Unit(0) and (1), with DeviceInfo and RC_IntfcType.
SystemSetupPrint gatherSystemSetupPrint(const QWidget* systemDialog);
