// The current wave in its files: the binary wave file (.wdb: the system
// record, the whole sample memory and the control-point tail), the integer
// text file (.txt: one code per line) and, for loading only, the
// real-valued text file (.txt: one value per line, scaled to full range).
//
// A load reads into scratch memory and checks what it read; the wave, the
// undo copy, the model record, the file names and the title change only
// once the file is accepted. A save is one atomic file: a failed save
// leaves the file that was there and the current names.
#pragma once

#include <QByteArrayView>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

#include "device_record.h"

// Loads a .wdb or integer .txt file into the current wave; true when loaded.
// Failures show their message (7 wrong extension, 14 unknown model, 71).
bool Load_WaveFile(const QString& path);

// Saves the current wave as .wdb or integer .txt; true when saved. Failures
// show message 7 (wrong extension) or 72.
bool Save_WaveFile(const QString& path);

// Loads a real-valued .txt file into the current wave; true when loaded.
bool Load_TextRealFile(const QString& path);

// The binary wave file read into `record` (with the back-end into intfcType)
// and `memory`, each only when the whole file is accepted: 0, or 8 with
// nothing changed. The control-point flag and count of `record` stay.
int32_t Read_BinaryWaveFile(const QString& path, DeviceRecord& record, int16_t& intfcType, intptr_t memory);

// Reduces the current wave to control points, then writes the record, the
// memory and, when the control points are valid, their tail as one file.
// 0 or 7.
int32_t Save_BinaryWaveFile(const QString& path, DeviceRecord& record, intptr_t memory);

// The codes of a real-valued text: at most maxLines lines, each a decimal
// number (sign, fraction, exponent; blanks around allowed), the largest
// magnitude mapped to 32767, halves rounded to even. Nothing for an empty
// text, a line that is no number ("nan", "inf" and empty lines included), a
// number longer than any decimal text of a double (4096 characters, blanks
// around it not counted) or values that are all 0. Values beyond the double
// range count as the largest double of their sign.
std::optional<std::vector<int16_t>> realTextCodes(QByteArrayView text, int32_t maxLines);

// The file read by realTextCodes at most MemorySize lines: 0 and the codes,
// or 71.
int32_t Read_TextRealData(const QString& path, std::vector<int16_t>& codes);
