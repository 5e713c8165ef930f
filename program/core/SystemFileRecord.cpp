#include "SystemFileRecord.h"

#include <cstring>

#include "TextEncoding.h"
#include "state.h"

namespace {

// Field-by-field little-endian access, whatever the host order.
void put(uint8_t* image, size_t offset, const void* value, int width) {
    DeviceRecord_Put(image + offset, value, width);
}
void get(const uint8_t* image, size_t offset, void* value, int width) {
    DeviceRecord_Get(value, image + offset, width);
}

int16_t outputStateToFile(int16_t member) {
    switch (member) {
        case 0: return -1;  // ON
        case 1: return 0;   // OFF
        default: return member;
    }
}

int16_t outputStateFromFile(int16_t coded) {
    switch (coded) {
        case -1: return 0;
        case 0: return 1;
        default: return coded;
    }
}

// One entry of the catalogue list: the name up to its first NUL.
QByteArray slotName(const QByteArray& slot) {
    const qsizetype nul = slot.indexOf('\0');
    return nul < 0 ? slot : slot.left(nul);
}

// The name cut to the field on a CP932 character boundary.
qsizetype boundaryCut(const QByteArray& name, qsizetype width) {
    qsizetype used = 0;
    while (used < name.size()) {
        const int len = cp932CharBytes(static_cast<unsigned char>(name[used]));
        if (used + len > width) break;
        used += len;
    }
    return std::min(used, name.size());
}

}  // namespace

void Pack_SystemRecord(const DeviceRecord& r, int16_t intfcType, uint8_t* image) {
    if (image == nullptr) return;
    // 16-bit arithmetic: a back-end past 126 wraps instead of overflowing.
    const int16_t word0 = static_cast<int16_t>(static_cast<uint16_t>((intfcType + 1) * 256 + r.DeviceIndex));
    const int16_t output = outputStateToFile(r.OutputState);

    put(image, 0, &word0, 2);
    std::memcpy(image + 2, r.ModelName, 16);
    put(image, 18, &r.DeviceAddress, 2);
    put(image, 20, &r.DeviceAddressMin, 2);
    put(image, 22, &r.DeviceAddressMax, 2);
    std::memcpy(image + 24, r.MemorySizeOption, 64);
    put(image, 88, &r.MemorySizeIndex, 2);
    put(image, 90, &r.MemorySize, 4);
    put(image, 94, &r.MaxCode, 4);
    put(image, 98, &r.DataMin, 2);
    put(image, 100, &r.DataMax, 2);
    put(image, 102, &r.DataBitMask, 4);
    put(image, 106, &r.MemoryNumberVariable, 2);
    put(image, 108, &r.MemoryNumber, 2);
    put(image, 110, &r.MemoryNumberMin, 2);
    put(image, 112, &r.MemoryNumberMax, 2);
    put(image, 114, &r.MemoryNameEditable, 2);
    std::memcpy(image + 116, r.MemoryName, 32);
    put(image, 148, &r.ChannelSelectable, 2);
    put(image, 150, &r.ChannelIndex, 2);
    put(image, 152, &output, 2);
    put(image, 154, &r.Frequency, 8);
    put(image, 162, &r.FrequencyMin, 8);
    put(image, 170, &r.FrequencyMax, 8);
    put(image, 178, &r.FrequencyReso, 8);
    put(image, 186, &r.Period, 8);
    put(image, 194, &r.PeriodMax, 8);
    put(image, 202, &r.PeriodMin, 8);
    put(image, 210, &r.PeriodReso, 8);
    put(image, 218, &r.RangeIndex, 2);
    put(image, 220, &r.XExp, 2);
    put(image, 222, &r.Amplitude, 8);
    put(image, 230, &r.AmplitudeMin, 8);
    put(image, 238, &r.AmplitudeMax, 8);
    put(image, 246, &r.AmplitudeReso, 8);
    put(image, 254, &r.OffsetSwitch, 2);
    put(image, 256, &r.Offset, 8);
    put(image, 264, &r.OffsetMin, 8);
    put(image, 272, &r.OffsetMax, 8);
    put(image, 280, &r.OffsetReso, 8);
    put(image, 288, &r.OffsetOn, 2);
    put(image, 290, &r.XUnit, 2);
    put(image, 292, &r.XUserMin, 8);
    put(image, 300, &r.XUserMax, 8);
    put(image, 308, &r.YUnit, 2);
    put(image, 310, &r.YUserMin, 8);
    put(image, 318, &r.YUserMax, 8);
    std::memcpy(image + 326, r.XUnitName, 8);
    std::memcpy(image + 334, r.YUnitName, 8);
    put(image, 342, &r.CtrlPointValid, 2);
    put(image, 344, &r.CtrlPointCount, 4);
    put(image, 348, &r.MemorySizeRatio, 2);
    put(image, 350, &r.AmplitudeMode, 2);
}

void Pack_SystemRecord(const DeviceRecord& record, uint8_t* image) { Pack_SystemRecord(record, RC_IntfcType, image); }

bool Unpack_SystemRecord(DeviceRecord& r, int16_t& intfcType, const uint8_t* image, size_t length) {
    if (image == nullptr || length < kSystemRecordBytes) return false;

    int16_t word0 = 0;
    get(image, 0, &word0, 2);
    if (word0 >= 256) intfcType = static_cast<int16_t>((word0 & 0xFF00) / 256 - 1);
    r.DeviceIndex = static_cast<int16_t>(word0 & 0xFF);

    int16_t output = 0;
    std::memcpy(r.ModelName, image + 2, 16);
    get(image, 18, &r.DeviceAddress, 2);
    get(image, 20, &r.DeviceAddressMin, 2);
    get(image, 22, &r.DeviceAddressMax, 2);
    std::memcpy(r.MemorySizeOption, image + 24, 64);
    get(image, 88, &r.MemorySizeIndex, 2);
    get(image, 90, &r.MemorySize, 4);
    get(image, 94, &r.MaxCode, 4);
    get(image, 98, &r.DataMin, 2);
    get(image, 100, &r.DataMax, 2);
    get(image, 102, &r.DataBitMask, 4);
    get(image, 106, &r.MemoryNumberVariable, 2);
    get(image, 108, &r.MemoryNumber, 2);
    get(image, 110, &r.MemoryNumberMin, 2);
    get(image, 112, &r.MemoryNumberMax, 2);
    get(image, 114, &r.MemoryNameEditable, 2);
    std::memcpy(r.MemoryName, image + 116, 32);
    get(image, 148, &r.ChannelSelectable, 2);
    get(image, 150, &r.ChannelIndex, 2);
    get(image, 152, &output, 2);
    r.OutputState = outputStateFromFile(output);
    get(image, 154, &r.Frequency, 8);
    get(image, 162, &r.FrequencyMin, 8);
    get(image, 170, &r.FrequencyMax, 8);
    get(image, 178, &r.FrequencyReso, 8);
    get(image, 186, &r.Period, 8);
    get(image, 194, &r.PeriodMax, 8);
    get(image, 202, &r.PeriodMin, 8);
    get(image, 210, &r.PeriodReso, 8);
    get(image, 218, &r.RangeIndex, 2);
    get(image, 220, &r.XExp, 2);
    get(image, 222, &r.Amplitude, 8);
    get(image, 230, &r.AmplitudeMin, 8);
    get(image, 238, &r.AmplitudeMax, 8);
    get(image, 246, &r.AmplitudeReso, 8);
    get(image, 254, &r.OffsetSwitch, 2);
    get(image, 256, &r.Offset, 8);
    get(image, 264, &r.OffsetMin, 8);
    get(image, 272, &r.OffsetMax, 8);
    get(image, 280, &r.OffsetReso, 8);
    get(image, 288, &r.OffsetOn, 2);
    get(image, 290, &r.XUnit, 2);
    get(image, 292, &r.XUserMin, 8);
    get(image, 300, &r.XUserMax, 8);
    get(image, 308, &r.YUnit, 2);
    get(image, 310, &r.YUserMin, 8);
    get(image, 318, &r.YUserMax, 8);
    std::memcpy(r.XUnitName, image + 326, 8);
    std::memcpy(r.YUnitName, image + 334, 8);
    get(image, 342, &r.CtrlPointValid, 2);
    get(image, 344, &r.CtrlPointCount, 4);
    get(image, 348, &r.MemorySizeRatio, 2);
    get(image, 350, &r.AmplitudeMode, 2);
    return true;
}

bool Unpack_SystemRecord(DeviceRecord& record, const uint8_t* image, size_t length) {
    return Unpack_SystemRecord(record, RC_IntfcType, image, length);
}

bool Check_SystemRecord(DeviceRecord& record, const QList<QByteArray>& deviceNames) {
    constexpr qsizetype kWidth = sizeof record.ModelName;
    const QByteArrayView model(record.ModelName, kWidth);
    for (qsizetype i = 0; i < deviceNames.size(); ++i) {
        const QByteArray name = slotName(deviceNames[i]);
        if (name.size() > kWidth || !model.startsWith(name)) continue;
        bool blanksOnly = true;
        for (qsizetype k = name.size(); k < kWidth; ++k) blanksOnly = blanksOnly && model[k] == ' ';
        if (blanksOnly) {
            record.DeviceIndex = static_cast<int16_t>(i);
            return true;
        }
    }
    record.DeviceIndex = 0;
    if (!deviceNames.isEmpty()) {
        const QByteArray first = slotName(deviceNames[0]);
        const qsizetype used = boundaryCut(first, kWidth);
        std::memset(record.ModelName, ' ', kWidth);
        std::memcpy(record.ModelName, first.constData(), static_cast<size_t>(used));
    }
    return false;
}

bool Is_KnownModelName(const uint8_t* modelNameField, const QList<QByteArray>& deviceNames) {
    if (modelNameField == nullptr) return false;
    QByteArrayView t(reinterpret_cast<const char*>(modelNameField), 16);
    while (!t.isEmpty() && t.front() == ' ') t = t.sliced(1);
    while (!t.isEmpty() && t.back() == ' ') t.chop(1);
    for (const QByteArray& slot : deviceNames)
        if (QByteArrayView(slot).startsWith(t)) return true;
    return false;
}

SystemRecordFault Load_SystemRecord(const uint8_t* image, size_t length, const QList<QByteArray>& deviceNames,
                                    const ModelListCounts& counts, DeviceRecord& record, int16_t& intfcType) {
    DeviceRecord loaded = record;
    int16_t intfc = intfcType;
    if (!Unpack_SystemRecord(loaded, intfc, image, length)) return SystemRecordFault::TooShort;
    if (!Check_SystemRecord(loaded, deviceNames)) return SystemRecordFault::UnknownModel;

    const int model = loaded.DeviceIndex;
    if (loaded.MemorySize < 1 || loaded.MemorySize > kWaveBufferPoints) return SystemRecordFault::MemorySize;
    if (counts.memorySizeCount &&
        (loaded.MemorySizeIndex < 0 || loaded.MemorySizeIndex >= counts.memorySizeCount(model)))
        return SystemRecordFault::MemorySizeIndex;
    if (counts.channelCount && (loaded.ChannelIndex < 0 || loaded.ChannelIndex >= counts.channelCount(model)))
        return SystemRecordFault::ChannelIndex;
    if (counts.rangeCount &&
        (loaded.RangeIndex < 0 || loaded.RangeIndex >= counts.rangeCount(model, loaded.ChannelIndex)))
        return SystemRecordFault::RangeIndex;
    if (loaded.CtrlPointCount < 0 || loaded.CtrlPointCount > kCtrlPointCapacity)
        return SystemRecordFault::CtrlPointCount;

    record = loaded;
    intfcType = intfc;
    return SystemRecordFault::None;
}
