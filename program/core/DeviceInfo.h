// The current model record as the program holds it.
//
// The record is the shared `DeviceRecord` (53 members, 352-byte image) that
// also crosses to the catalogue library. Its text members hold single-byte
// text: CP932 as the program writes it, blank-padded; read back as UTF-8
// when valid, else CP932. Use the helpers below rather than the bytes.
#pragma once

#include <QString>
#include <QStringView>
#include <cstddef>
#include <cstdint>

#include "TextEncoding.h"
#include "device_record.h"

inline constexpr size_t kDeviceImageBytes = DEVICE_RECORD_IMAGE_SIZE;

// X and Y unit modes of the record.
enum UnitMode : int16_t { kUnitRaw = 0, kUnitPhysical = 1, kUnitUser = 2 };

// The record as it starts: every member zero.
void DeviceInfo_Clear(DeviceRecord& record);

// The 352-byte image handed to the catalogue library.
void DeviceInfo_ToImage(const DeviceRecord& record, uint8_t* image);

// Refuses (false, record untouched) an image shorter than 352 bytes.
bool DeviceInfo_FromImage(DeviceRecord& record, const uint8_t* image, size_t length);

// A text member: the whole field decoded (pads included).
template <size_t N>
QString deviceText(const char (&field)[N]) {
    return readFixedText(field, static_cast<qsizetype>(N));
}

// A text member cut before its first NUL and without outer blanks.
template <size_t N>
QString deviceTextTrimmed(const char (&field)[N]) {
    return readFixedTextTrimmed(field, static_cast<qsizetype>(N));
}

// Stores a text member: CP932 cut on a character boundary, blank-padded.
template <size_t N>
void setDeviceText(char (&field)[N], QStringView text) {
    writeFixedText(field, static_cast<qsizetype>(N), text, ' ');
}
