// The waveform printout: the part of the wave that the main window shows
// (zoom and scroll), or all 16 bit lanes of the whole memory when it shows
// its digital view, in a frame with the main window's axis texts at its
// corners. Laid out in printer pixels from the printable area's top-left
// corner; the margins do not apply and the page never breaks.
#pragma once

#include <QString>
#include <cstdint>

#include "PrintSetup.h"
#include "brontal.h"

class PrinterObject;

// The main window's view as it stands when the printout runs.
struct WavePrint {
    intptr_t wave = 0;          // WaveHandle(CurWave)
    int32_t memorySize = 0;     // points
    int32_t zoomX = 1;          // ZoomX, 1..256
    int32_t zoomY = 1;          // ZoomY
    int32_t blockCount = 1;     // samples per horizontal scroll step
    int32_t hScroll = 0;        // value of HScroll(1): the view start in steps
    int32_t vScroll = 0;        // value of VScroll: the view top in units of 2 view codes
    bool digitalView = false;   // the digital view is shown (Frm_Digital), not the wave view
    QString wMax, wOffs, wMin;  // captions of Label_W_Max, Label_W_Offs, Label_W_Min
    QString dMax, dMin;         // Label_D_Max, Label_D_Min
    QString start, end;         // Label_Start(0), Label_End(0)
};

// The wave library's drawing exports the printout calls; tests replace them.
struct WaveDrawFunctions {
    decltype(&W_DrawWave2) drawWave2 = &W_DrawWave2;
    decltype(&W_DrawDigital) drawDigital = &W_DrawDigital;
};
const WaveDrawFunctions& waveDrawFunctions();
// Installs other functions; returns the ones installed before.
WaveDrawFunctions setWaveDrawFunctions(const WaveDrawFunctions& functions);

// The plot's size in printer pixels for a printable width: the width less
// 50 pixels (at most 32767) and the width / 1.6.
struct WavePlotSize {
    double width;
    double height;
};
WavePlotSize wavePlotSize(double printableWidth);

void Print_Wave(const WavePrint& data, PrinterObject& printer, const PrintSetup& setup);
