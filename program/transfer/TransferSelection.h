// What the system setup dialog chooses for a waveform transfer, kept apart
// from its widgets: the transfer format, the number of points of the chosen
// memory size and the memory-number text. The dialog writes it whenever one
// of them changes; the transfers and the interface library read it.
#pragma once

#include <QByteArray>
#include <cstdint>

#include "device_record.h"

struct TransferSelection {
    // The transfer-format list: 0 "Array", 1 "Ctrl Point".
    int16_t Format = 0;
    // The number of points the memory-size list shows; 0 or less: none
    // chosen, the record's MemorySize counts.
    int32_t MemorySizePoints = 0;
    // The memory-number box as the user sees it (the model at position 10
    // selects its memory with it).
    QByteArray MemoryNumberText;
};

// The selection of this run (one per program).
TransferSelection& transferSelection();

// The own models carry an 8-byte header in front of their points and take
// control points; the other models get bare points.
bool Is_OwnModel(const DeviceRecord& record);
// The "Ctrl Point" format can be offered: an own model with a valid
// reduction of the wave present. Every other model receives the array.
bool Offers_ControlPoints(const DeviceRecord& record);
// Control points go out: they can be offered and the "Ctrl Point" format is
// chosen.
bool Sends_ControlPoints(const DeviceRecord& record, const TransferSelection& selection);
// The points an array block carries: the chosen size when an own model's
// chosen size is below its memory size (the wave is thinned to it), else
// every point of the memory.
int32_t Block_PointCount(const DeviceRecord& record, const TransferSelection& selection);
// The thinning factor for the points above: 1 when nothing is thinned.
int32_t Block_ThinningFactor(const DeviceRecord& record, const TransferSelection& selection);
// The bytes of the data block: header, then 6 bytes per control point or 2
// per point.
int64_t Block_ByteCount(const DeviceRecord& record, const TransferSelection& selection);
