// The 352-byte system record: the whole content of a system-setup file and
// the head of every binary wave file. It carries every member of the model
// record plus the interface back-end, in its own member order and coding
// (little-endian, doubles unaligned, word 0 = (back-end + 1) * 256 + model
// index, output state -1 ON / 0 OFF / 2 NO CHANGE).
#pragma once

#include <QByteArray>
#include <QList>
#include <cstddef>
#include <cstdint>
#include <functional>

#include "device_record.h"

inline constexpr size_t kSystemRecordBytes = 352;

// Fills the first 352 bytes of image.
void Pack_SystemRecord(const DeviceRecord& record, int16_t intfcType, uint8_t* image);
void Pack_SystemRecord(const DeviceRecord& record, uint8_t* image);  // with RC_IntfcType

// Fills the record from an image and, when word 0 carries one, the back-end.
// An image shorter than 352 bytes is refused: false, nothing changed.
bool Unpack_SystemRecord(DeviceRecord& record, int16_t& intfcType, const uint8_t* image, size_t length);
bool Unpack_SystemRecord(DeviceRecord& record, const uint8_t* image, size_t length);  // into RC_IntfcType

// Settles DeviceIndex and ModelName against the catalogue's model names
// (each a list slot: the name followed by NULs): the first name that
// ModelName begins with, followed by nothing but blanks, gives the index.
// Without a match the record takes model 0 and its name; the result says
// whether a name matched.
bool Check_SystemRecord(DeviceRecord& record, const QList<QByteArray>& deviceNames);

// The test a wave file passes before it is read: the 16-byte model-name
// field without outer blanks begins some catalogue slot.
bool Is_KnownModelName(const uint8_t* modelNameField, const QList<QByteArray>& deviceNames);

// The list sizes of the catalogue that a loaded record must fit; a missing
// function skips its check.
struct ModelListCounts {
    std::function<int(int model)> memorySizeCount;
    std::function<int(int model)> channelCount;
    std::function<int(int model, int channel)> rangeCount;
};

// The list sizes as the loaded model catalogue gives them.
ModelListCounts catalogueListCounts();

enum class SystemRecordFault {
    None,
    TooShort,         // fewer than 352 bytes
    UnknownModel,     // the model name is none of the catalogue's
    MemorySize,       // not 1..524288 points
    MemorySizeIndex,  // outside the model's memory-size list
    ChannelIndex,     // outside the model's channel list
    RangeIndex,       // outside the channel's range list
    CtrlPointCount,   // not 0..10000
    NotFinite,        // a frequency, period, amplitude, offset or user-range value is NaN or infinite
    UnitMode,         // XUnit or YUnit outside 0..2
    UserRange,        // an axis in the user unit whose range has two equal ends
};

// Unpacks and checks a record read from a file before anything is applied:
// on None the record (with DeviceIndex settled by the model name) and the
// back-end are stored; on any fault neither is touched. A back-end outside
// 0..4 is not taken: the current one stays.
SystemRecordFault Load_SystemRecord(const uint8_t* image, size_t length, const QList<QByteArray>& deviceNames,
                                    const ModelListCounts& counts, DeviceRecord& record, int16_t& intfcType);
