// The control points of the current wave: its reduction to at most 10000
// points that reproduce it by straight lines, kept in CtrlPointIndex and
// CtrlPointValue with CtrlPointValid and CtrlPointCount in DeviceInfo. The
// waveform transfer sends them in its "Ctrl Point" format and the binary
// wave file stores them.
#pragma once

// Reduces the first MemorySize samples of WaveHandle[CurWave]. True on
// success (CtrlPointValid 1, CtrlPointCount the points); false when the wave
// needs more points (both 0). The system setup dialog offers the "Ctrl
// Point" format only after a success (Set_TransferFormatText with the
// result).
bool Make_CtrlPointData();
