/*
 * Works out how a waveform block will look before it is built: control points or array, how far
 * the wave is thinned and how many bytes result. Block_ByteCount rests on Block_PointCount and
 * that on Block_ThinningFactor, so the three agree for the same record and selection. The
 * selection itself is one object, created at the first call of transferSelection().
 */
#include "TransferSelection.h"

#include <algorithm>

#include "core/Rounding.h"

TransferSelection& transferSelection() {
    static TransferSelection selection;
    return selection;
}

bool Is_OwnModel(const DeviceRecord& record) { return record.DeviceIndex >= 0 && record.DeviceIndex <= 1; }

bool Offers_ControlPoints(const DeviceRecord& record) {
    return Is_OwnModel(record) && record.CtrlPointValid != 0 && record.CtrlPointCount > 0;
}

bool Sends_ControlPoints(const DeviceRecord& record, const TransferSelection& selection) {
    return Offers_ControlPoints(record) && selection.Format == 1;
}

int32_t Block_ThinningFactor(const DeviceRecord& record, const TransferSelection& selection) {
    const int32_t chosen = selection.MemorySizePoints;
    if (!Is_OwnModel(record) || chosen <= 0 || chosen >= record.MemorySize) return 1;
    // 10000 points with 4000 chosen give 2.5, which rounds to the even 2.
    return std::max(1, roundHalfEven(double(record.MemorySize) / double(chosen)));
}

int32_t Block_PointCount(const DeviceRecord& record, const TransferSelection& selection) {
    const int32_t memory = std::max<int32_t>(record.MemorySize, 0);
    const int32_t factor = Block_ThinningFactor(record, selection);
    if (factor == 1) return memory;
    // Every point sent is a sample of the memory: never more than the
    // thinned memory holds.
    const int32_t available = (memory + factor - 1) / factor;
    // 10000 points with 6000 chosen: factor 2, 5000 available, so 5000.
    return std::min(selection.MemorySizePoints, available);
}

int64_t Block_ByteCount(const DeviceRecord& record, const TransferSelection& selection) {
    const int64_t header = Is_OwnModel(record) ? 8 : 0;
    if (Sends_ControlPoints(record, selection)) return header + int64_t(record.CtrlPointCount) * 6;
    return header + int64_t(Block_PointCount(record, selection)) * 2;
}
