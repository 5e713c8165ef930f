// The system-setup printout: one page of labelled lines with the model and
// interface, the wave memory, the oscillator and the axis units, as the
// system setup dialog shows them. It never starts a second page.
#pragma once

#include <QString>
#include <cstdint>

#include "PrintSetup.h"
#include "device_record.h"

class PrinterObject;

struct SystemSetupPrint {
    // Texts of the system setup dialog's controls as they stand.
    QString model;          // Comb_System item DeviceIndex
    QString interfaceName;  // Comb_Intfc's selected item
    QString serialNo;       // Comb_SerialNo's text
    QString format;         // Comb_Trns's text
    int formatIndex = 0;    // Comb_Trns's selected index: 0 array transfer
    QString memorySize;     // Comb_MSize's text
    QString channel;        // Comb_Channel item ChannelIndex
    QString range;          // Comb_Range item RangeIndex
    QString amplitudeUnit;  // Label3's caption ("Vp-p" or "Vpk")
    bool offsetOn = false;  // Opt_Offs(0) selected
    QString xUnit;          // Comb_Unit(0) item XUnit
    QString yUnit;          // Comb_Unit(1) item YUnit
    int16_t intfcType = 3;  // RC_IntfcType
    // From the model record.
    int16_t deviceAddress = -1;
    QString memoryName;
    int16_t memoryNumber = 0;
    int16_t outputState = 2;  // 0 ON, 1 OFF, 2 NO CHANGE
    double frequency = 0, period = 0, amplitude = 0, offset = 0;
    int16_t offsetSwitch = 0;
    QString xUnitName, yUnitName;
    double xUserMin = 0, xUserMax = 0, yUserMin = 0, yUserMax = 0;
};

// The record's part of the data.
void fillFromRecord(SystemSetupPrint& data, const DeviceRecord& record);

void Print_System_Setup(const SystemSetupPrint& data, PrinterObject& printer, const PrintSetup& setup);
