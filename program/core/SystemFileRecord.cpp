/*
 * Converts a DeviceRecord to and from the fixed byte image of the system file, and checks a loaded
 * image before it replaces the caller's record. One field table drives both directions; only word
 * 0 and the output state are coded by hand. Loading works on a copy: it unpacks, finds the model
 * by name, then checks ranges against that model's lists.
 */
#include "SystemFileRecord.h"

#include <cmath>
#include <cstddef>
#include <cstring>

#include "DeviceInfo.h"
#include "TextEncoding.h"
#include "dravik.h"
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
        case 0:
            return -1;  // ON
        case 1:
            return 0;  // OFF
        default:
            return member;
    }
}

// Reverses outputStateToFile for 0 and 1. A file value of 1 passes through as 1, so it also reads
// as OFF and is written back as 0.
int16_t outputStateFromFile(int16_t coded) {
    switch (coded) {
        case -1:
            return 0;
        case 0:
            return 1;
        default:
            return coded;
    }
}

// One entry of the catalogue list: the name up to its first NUL.
QByteArray slotName(const QByteArray& slot) {
    const qsizetype nul = slot.indexOf('\0');
    return nul < 0 ? slot : slot.left(nul);
}

// The name cut to the field on a CP932 character boundary.
qsizetype boundaryCut(const QByteArray& name, qsizetype width) {
    // Advances by whole characters: with width 16, a two-byte character starting at byte 15 would
    // end at 17, so the cut falls at 15.
    qsizetype used = 0;
    while (used < name.size()) {
        const int len = cp932CharBytes(static_cast<unsigned char>(name[used]));
        if (used + len > width) break;
        used += len;
    }
    // Keeps the count within the name should its last character claim more bytes than are left.
    return std::min(used, name.size());
}

// The image's fields in file order: where each lies in the image, which
// member it holds, its width in bytes, and whether it is text (copied as
// bytes) or a little-endian number. Word 0 and the output state are coded
// separately.
struct ImageField {
    size_t image;
    size_t member;
    int width;
    bool text;
};

// The width comes from the member's type, so changing that type also changes the file layout and
// may run into the next field.
#define ONDREL_FIELD(at, name, isText) \
    ImageField { at, offsetof(DeviceRecord, name), static_cast<int>(sizeof(DeviceRecord::name)), isText }

constexpr size_t kOutputStateAt = 152;

// The image offsets are the file format and do not follow the struct's own layout or padding.
// Minimum and maximum are not in the same order everywhere: Period has its maximum first,
// Frequency its minimum.
const ImageField kFields[] = {
    ONDREL_FIELD(2, ModelName, true),
    ONDREL_FIELD(18, DeviceAddress, false),
    ONDREL_FIELD(20, DeviceAddressMin, false),
    ONDREL_FIELD(22, DeviceAddressMax, false),
    ONDREL_FIELD(24, MemorySizeOption, true),
    ONDREL_FIELD(88, MemorySizeIndex, false),
    ONDREL_FIELD(90, MemorySize, false),
    ONDREL_FIELD(94, MaxCode, false),
    ONDREL_FIELD(98, DataMin, false),
    ONDREL_FIELD(100, DataMax, false),
    ONDREL_FIELD(102, DataBitMask, false),
    ONDREL_FIELD(106, MemoryNumberVariable, false),
    ONDREL_FIELD(108, MemoryNumber, false),
    ONDREL_FIELD(110, MemoryNumberMin, false),
    ONDREL_FIELD(112, MemoryNumberMax, false),
    ONDREL_FIELD(114, MemoryNameEditable, false),
    ONDREL_FIELD(116, MemoryName, true),
    ONDREL_FIELD(148, ChannelSelectable, false),
    ONDREL_FIELD(150, ChannelIndex, false),
    // 152: OutputState, coded
    ONDREL_FIELD(154, Frequency, false),
    ONDREL_FIELD(162, FrequencyMin, false),
    ONDREL_FIELD(170, FrequencyMax, false),
    ONDREL_FIELD(178, FrequencyReso, false),
    ONDREL_FIELD(186, Period, false),
    ONDREL_FIELD(194, PeriodMax, false),
    ONDREL_FIELD(202, PeriodMin, false),
    ONDREL_FIELD(210, PeriodReso, false),
    ONDREL_FIELD(218, RangeIndex, false),
    ONDREL_FIELD(220, XExp, false),
    ONDREL_FIELD(222, Amplitude, false),
    ONDREL_FIELD(230, AmplitudeMin, false),
    ONDREL_FIELD(238, AmplitudeMax, false),
    ONDREL_FIELD(246, AmplitudeReso, false),
    ONDREL_FIELD(254, OffsetSwitch, false),
    ONDREL_FIELD(256, Offset, false),
    ONDREL_FIELD(264, OffsetMin, false),
    ONDREL_FIELD(272, OffsetMax, false),
    ONDREL_FIELD(280, OffsetReso, false),
    ONDREL_FIELD(288, OffsetOn, false),
    ONDREL_FIELD(290, XUnit, false),
    ONDREL_FIELD(292, XUserMin, false),
    ONDREL_FIELD(300, XUserMax, false),
    ONDREL_FIELD(308, YUnit, false),
    ONDREL_FIELD(310, YUserMin, false),
    ONDREL_FIELD(318, YUserMax, false),
    ONDREL_FIELD(326, XUnitName, true),
    ONDREL_FIELD(334, YUnitName, true),
    ONDREL_FIELD(342, CtrlPointValid, false),
    ONDREL_FIELD(344, CtrlPointCount, false),
    ONDREL_FIELD(348, MemorySizeRatio, false),
    ONDREL_FIELD(350, AmplitudeMode, false),
};

#undef ONDREL_FIELD

}  // namespace

// The image has no length parameter, so the caller must provide room for every field. DeviceIndex
// shares word 0 with the interface type and comes back unchanged only from 0 to 255.
void Pack_SystemRecord(const DeviceRecord& r, int16_t intfcType, uint8_t* image) {
    if (image == nullptr) return;
    // 16-bit arithmetic: a back-end past 126 wraps instead of overflowing.
    const int16_t word0 = static_cast<int16_t>(static_cast<uint16_t>((intfcType + 1) * 256 + r.DeviceIndex));
    const int16_t output = outputStateToFile(r.OutputState);
    put(image, 0, &word0, 2);
    put(image, kOutputStateAt, &output, 2);

    const auto* base = reinterpret_cast<const uint8_t*>(&r);
    for (const ImageField& f : kFields) {
        if (f.text)
            std::memcpy(image + f.image, base + f.member, static_cast<size_t>(f.width));
        else
            put(image, f.image, base + f.member, f.width);
    }
}

// Takes the interface type from the global RC_IntfcType.
void Pack_SystemRecord(const DeviceRecord& record, uint8_t* image) {
    Pack_SystemRecord(record, RC_IntfcType, image);
}

bool Unpack_SystemRecord(DeviceRecord& r, int16_t& intfcType, const uint8_t* image, size_t length) {
    // The only failure, tested before anything is written, so a false return leaves the record and
    // the interface type as they were. Bytes past the record are ignored.
    if (image == nullptr || length < kSystemRecordBytes) return false;

    int16_t word0 = 0;
    get(image, 0, &word0, 2);
    // Type 2 with device 5 is stored as 3 * 256 + 5 = 773; here 768 / 256 - 1 gives 2, and the low
    // byte below gives 5. A word under 256, negative ones included, leaves the caller's type
    // alone.
    if (word0 >= 256) intfcType = static_cast<int16_t>((word0 & 0xFF00) / 256 - 1);
    r.DeviceIndex = static_cast<int16_t>(word0 & 0xFF);

    int16_t output = 0;
    get(image, kOutputStateAt, &output, 2);
    r.OutputState = outputStateFromFile(output);

    auto* base = reinterpret_cast<uint8_t*>(&r);
    for (const ImageField& f : kFields) {
        // Text is copied at full width with no NUL added, so readers must go by the field's size.
        if (f.text)
            std::memcpy(base + f.member, image + f.image, static_cast<size_t>(f.width));
        else
            get(image, f.image, base + f.member, f.width);
    }
    return true;
}

// RC_IntfcType is passed by reference, so an image that carries a type overwrites the global.
bool Unpack_SystemRecord(DeviceRecord& record, const uint8_t* image, size_t length) {
    return Unpack_SystemRecord(record, RC_IntfcType, image, length);
}

// Sets DeviceIndex from the model name, replacing the index unpacked from word 0; the first
// matching entry wins. Without a match the record falls back to entry 0 and its name, or with an
// empty list to index 0 and the name it had, and the result is false.
bool Check_SystemRecord(DeviceRecord& record, const QList<QByteArray>& deviceNames) {
    constexpr qsizetype kWidth = sizeof record.ModelName;
    const QByteArrayView model(record.ModelName, kWidth);
    for (qsizetype i = 0; i < deviceNames.size(); ++i) {
        const QByteArray name = slotName(deviceNames[i]);
        if (name.size() > kWidth || !model.startsWith(name)) continue;
        bool blanksOnly = true;
        // The rest of the field must be blank, or a longer model would match a shorter one: "AB12"
        // starts with "AB1" but has "2" where a blank is needed.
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
        // Blanks first, so that a name shorter than the field ends in the padding the comparison
        // above expects.
        std::memset(record.ModelName, ' ', kWidth);
        std::memcpy(record.ModelName, first.constData(), static_cast<size_t>(used));
    }
    return false;
}

// Looser than Check_SystemRecord and in the other direction: the trimmed field need only be the
// beginning of a catalogue entry, so a shortened name is accepted. The field must have 16 readable
// bytes.
bool Is_KnownModelName(const uint8_t* modelNameField, const QList<QByteArray>& deviceNames) {
    if (modelNameField == nullptr) return false;
    QByteArrayView t(reinterpret_cast<const char*>(modelNameField), 16);
    while (!t.isEmpty() && t.front() == ' ') t = t.sliced(1);
    while (!t.isEmpty() && t.back() == ' ') t.chop(1);
    for (const QByteArray& slot : deviceNames)
        if (QByteArrayView(slot).startsWith(t)) return true;
    return false;
}

// Wraps the catalogue's count calls for Load_SystemRecord, which skips the check of any count left
// empty.
ModelListCounts catalogueListCounts() {
    ModelListCounts counts;
    counts.memorySizeCount = [](int model) { return static_cast<int>(SysGetMemorySizeCnt(model)); };
    counts.channelCount = [](int model) { return static_cast<int>(SysGetChannelCnt(model)); };
    counts.rangeCount = [](int model, int channel) {
        return static_cast<int>(SysGetRangeCnt(model, channel));
    };
    return counts;
}

SystemRecordFault Load_SystemRecord(const uint8_t* image, size_t length, const QList<QByteArray>& deviceNames,
                                    const ModelListCounts& counts, DeviceRecord& record, int16_t& intfcType) {
    // All work is done on copies, so any fault returned below leaves the caller's record and
    // interface type untouched.
    DeviceRecord loaded = record;
    int16_t intfc = intfcType;
    if (!Unpack_SystemRecord(loaded, intfc, image, length)) return SystemRecordFault::TooShort;
    // The fallback to entry 0 is made in the copy only and is dropped with it.
    if (!Check_SystemRecord(loaded, deviceNames)) return SystemRecordFault::UnknownModel;

    // The index found by name, not the one stored in the file, selects the lists for the checks
    // below.
    const int model = loaded.DeviceIndex;
    if (loaded.MemorySize < 1 || loaded.MemorySize > kWaveBufferPoints) return SystemRecordFault::MemorySize;
    if (counts.memorySizeCount &&
        (loaded.MemorySizeIndex < 0 || loaded.MemorySizeIndex >= counts.memorySizeCount(model)))
        return SystemRecordFault::MemorySizeIndex;
    if (counts.channelCount && (loaded.ChannelIndex < 0 || loaded.ChannelIndex >= counts.channelCount(model)))
        return SystemRecordFault::ChannelIndex;
    // Comes after the channel check because the range count is asked for that channel.
    if (counts.rangeCount &&
        (loaded.RangeIndex < 0 || loaded.RangeIndex >= counts.rangeCount(model, loaded.ChannelIndex)))
        return SystemRecordFault::RangeIndex;
    if (loaded.CtrlPointCount < 0 || loaded.CtrlPointCount > kCtrlPointCapacity)
        return SystemRecordFault::CtrlPointCount;
    // Must precede the comparison of the user ranges: NaN equals nothing, so a NaN end would pass
    // as a valid range.
    for (double value : {loaded.Frequency, loaded.FrequencyMin, loaded.FrequencyMax, loaded.FrequencyReso,
                         loaded.Period,    loaded.PeriodMax,    loaded.PeriodMin,    loaded.PeriodReso,
                         loaded.Amplitude, loaded.AmplitudeMin, loaded.AmplitudeMax, loaded.AmplitudeReso,
                         loaded.Offset,    loaded.OffsetMin,    loaded.OffsetMax,    loaded.OffsetReso,
                         loaded.XUserMin,  loaded.XUserMax,     loaded.YUserMin,     loaded.YUserMax})
        if (!std::isfinite(value)) return SystemRecordFault::NotFinite;
    if (loaded.XUnit < 0 || loaded.XUnit > 2 || loaded.YUnit < 0 || loaded.YUnit > 2)
        return SystemRecordFault::UnitMode;
    // Equal ends would make every user-unit conversion divide by zero. An
    // axis in another unit keeps whatever range it carries: the model
    // defaults leave both ends 0 until the user sets a range.
    if ((loaded.XUnit == kUnitUser && loaded.XUserMin == loaded.XUserMax) ||
        (loaded.YUnit == kUnitUser && loaded.YUserMin == loaded.YUserMax))
        return SystemRecordFault::UserRange;

    record = loaded;
    // A type outside 0 to 4 is ignored without failing the load: a high byte of 9 decodes to 8,
    // and the caller keeps its current type along with the new record.
    if (intfc >= 0 && intfc <= 4) intfcType = intfc;
    return SystemRecordFault::None;
}
