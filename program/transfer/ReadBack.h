// The waveform read-back: a waveform memory of the generator into the
// current wave. The system setup dialog's read-back button calls Recv_Wave,
// which stores the instrument's reply in "recvbin.dat"; when that worked,
// Read_RecvData reads the file into the current wave (sample values, or
// control points filled in by straight lines) and the dialog redraws the
// main window. Only the USBTMC interface can read a block into a file.
#pragma once

#include <QString>
#include <cstdint>

// Where received files go: the program's folder when it is writable, else
// the per-user data folder. Tests put another folder in place.
QString Received_FileFolder();
void Set_ReceivedFileFolder(const QString& folder);
// The reply file of the read-back.
QString Recv_FilePath();

// Largest reply the read-back takes: the header and 524288 points.
inline constexpr int32_t kRecvByteLimit = 1048832;

// 0 when the reply file was written; -1 after a refusal or failure (each
// shown once).
int16_t Recv_Wave();

// Reads the reply file into the current wave (with an undo copy). Control-
// point positions are divided by `divisor`, or, when it is 0 or less, by the
// position step of the current memory size, and close at MemorySize.
// 0: read, or a form that is not known (nothing changed); -1: no file, no
// block, or more control points than the point table holds (message 241),
// the wave unchanged.
int16_t Read_RecvData(int32_t divisor = 0);

// Fills the current wave by straight lines through n points (with an undo
// copy) and hands the points to the interpolation point table.
void Expand_CtrlPoint(const int32_t* positions, const int16_t* values, int32_t n);
