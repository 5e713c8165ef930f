// The system-setup file (.ocb: the bare 352-byte system record) and the
// model-name test a binary wave file passes before it is read.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <cstddef>
#include <cstdint>

#include "device_record.h"

// The catalogue's model names as the record check takes them, one slot per
// model in catalogue order (the name in the files' single-byte coding).
QList<QByteArray> deviceNameSlots();

// Checks the system record of a file's image and takes it into `record` and
// the interface back-end: true when taken, false with both unchanged. The
// record's control-point flag and count stay: they describe the
// control-point memories, not the file.
bool Take_FileRecord(const uint8_t* image, size_t length, DeviceRecord& record, int16_t& intfcType);

// Reads a system-setup file and checks its record before anything is taken:
// 0 with the record (and the interface back-end) replaced, or 8 with both
// unchanged (no file, a file shorter than the record, an unknown model, an
// index outside the model's lists, a value no model can have). The record's
// control-point flag and count stay: they describe the control-point
// memories, not the file.
int32_t Read_SetupFile(const QString& path, DeviceRecord& record);

// Writes the record and the current back-end as one file: 0, or 7 with any
// file already there unchanged.
int32_t Save_SetupFile(const QString& path, const DeviceRecord& record);

// True when the model name at the head of the file (16 bytes at offset 2,
// without outer blanks) begins some catalogue name. A file that cannot be
// opened is not created and gives false.
bool Is_KnownModelFile(const QString& path);
