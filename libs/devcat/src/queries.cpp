// Catalogue queries and the limit rules over the model record.
#include "queries.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "conditions.h"
#include "numbers.h"

namespace dravik {
namespace {

// Stand-ins for blocks that a model file left out: a model without a list
// answers empty lists and zero limits instead of reading past its records.
const LimitBlock kNoLimits{};

// The reference points into the catalogue or at the shared kNoLimits, so callers can read limits
// without testing for an empty list. It must not outlive a change to that list.
const LimitBlock& firstOf(const std::vector<LimitBlock>& blocks) {
    return blocks.empty() ? kNoLimits : blocks[0];
}

// 1 / v, or 0 for 0.
double reciprocal(double v) { return v == 0.0 ? 0.0 : 1.0 / v; }

bool within(double v, double min, double max) { return v >= min && v <= max; }  // NaN is never within

// A value above the maximum becomes the maximum, else one below the minimum
// (or no number at all) becomes the minimum.
double clampInto(double v, double min, double max) {
    if (v > max) return max;
    if (v < min || std::isnan(v)) return min;
    return v;
}

// Keeps the low 16 bits and reads them as signed: 65536 becomes 0 and 65535 becomes -1. Callers
// therefore check the range after this cut, not before it.
int16_t low16(int32_t v) { return static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(v))); }

// The buffer must hold kNameWidth bytes for the longest name. A zero always ends the copy, but the
// bytes behind it are left as they were.
void copyName(const std::string& text, char* buffer) {
    const size_t n = std::min(text.size(), kNameWidth - 1);
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
}

// Unlike copyName, this clears the whole field first and may use every byte of it: a text of N or
// more characters leaves no terminating zero.
template <size_t N>
void putField(char (&field)[N], const std::string& text) {
    std::memset(field, 0, N);
    std::memcpy(field, text.data(), std::min(text.size(), N));
}

// channelCount is 0 for an unknown model, so passing the range test also proves that findDevice
// returns a model here. For a model whose channels are not selectable, only channel 0 can be
// found, even if more are stored.
const Channel* findChannel(const Catalogue& c, int32_t model, int32_t channel) {
    if (channel < 0 || channel >= channelCount(c, model)) return nullptr;
    return &findDevice(c, model)->channels[static_cast<size_t>(channel)];
}

// Accepts a null channel, which lets callers pass the result of findChannel straight in.
const VoltRange* findRange(const Channel* ch, int32_t range) {
    if (!ch || range < 0 || static_cast<size_t>(range) >= ch->ranges.size()) return nullptr;
    return &ch->ranges[static_cast<size_t>(range)];
}

// Derives the period fields from the frequency fields, so it has to run after those are set. The
// limits swap ends: frequencies from 1 to 1000 give periods from 0.001 to 1. A zero frequency
// field gives a zero period field.
void setPeriods(DeviceRecord& r) {
    r.Period = reciprocal(r.Frequency);
    r.PeriodMax = reciprocal(r.FrequencyMin);
    r.PeriodMin = reciprocal(r.FrequencyMax);
    r.PeriodReso = reciprocal(r.FrequencyReso);
}

void setDataLimits(const DeviceModel& m, DeviceRecord& r) {
    r.MaxCode = m.maxCode;
    // The codes are split around zero with one more on the negative side: a maxCode of 16383 gives
    // -8192 to 8191, and 65535 gives -32768 to 32767. A maxCode of 0 is handled apart, since the
    // formula would give a minimum of -1.
    r.DataMin = m.maxCode == 0 ? 0 : saturateInt16(-(m.maxCode / 2) - 1);
    r.DataMax = m.maxCode == 0 ? 0 : saturateInt16(m.maxCode / 2);
    r.DataBitMask = m.dataBitMask;
    r.MemoryNameEditable = m.memoryNameEditable;
}

// The memory-number limits of the first memory-size entry.
void setMemoryNumberLimits(const ValueBlock& first, DeviceRecord& r) {
    // Equal limits leave a single possible memory number, so there is nothing to vary.
    r.MemoryNumberVariable = first.max != first.min ? 1 : 0;
    r.MemoryNumberMin = saturateInt16(first.min);
    r.MemoryNumberMax = saturateInt16(first.max);
}

// The channel that a record keeps: its own when the model offers it, else 0.
int32_t keptChannel(const Catalogue& c, int32_t model, const DeviceRecord& r) {
    return (r.ChannelIndex >= 0 && r.ChannelIndex < channelCount(c, model)) ? r.ChannelIndex : 0;
}

}  // namespace

// The lookup that the other queries build on; null means an index outside the catalogue. The
// pointer goes into the models vector, so it is valid only until that vector changes.
const DeviceModel* findDevice(const Catalogue& c, int32_t model) {
    if (model < 0 || static_cast<size_t>(model) >= c.models.size()) return nullptr;
    return &c.models[static_cast<size_t>(model)];
}

int32_t interfaceInfo(const Catalogue& c, int32_t model) {
    const DeviceModel* m = findDevice(c, model);
    if (!m) return 0;
    // Bit k is set when changeInterface would accept kind k for this model: bits 0 to 2 stand for
    // the gpib block and bit 3 for the usb block. A negative init marks a block as not offered.
    // With both blocks offered the result is 15.
    return (m->gpib.init >= 0 ? 7 : 0) | (m->usb.init >= 0 ? 8 : 0);
}

int32_t memorySizeCount(const Catalogue& c, int32_t model) {
    const DeviceModel* m = findDevice(c, model);
    if (!m || m->memorySizes.empty()) return 0;
    // Without a selectable list only the first entry is offered, however many the model file
    // holds.
    return m->memorySelection == kSelectList ? static_cast<int32_t>(m->memorySizes.size()) : 1;
}

int32_t channelCount(const Catalogue& c, int32_t model) {
    const DeviceModel* m = findDevice(c, model);
    if (!m || m->channels.empty()) return 0;
    // This limit reaches all channel lookups through findChannel, so changing it also changes
    // which channels the name, range and change functions accept.
    return m->channelSelectable ? static_cast<int32_t>(m->channels.size()) : 1;
}

int32_t rangeCount(const Catalogue& c, int32_t model, int32_t channel) {
    const Channel* ch = findChannel(c, model, channel);
    return ch ? static_cast<int32_t>(ch->ranges.size()) : 0;
}

// The result is 0 whether or not a name was written. For an unknown model the buffer stays
// untouched, so a caller that needs a defined text should set one beforehand.
int32_t deviceName(const Catalogue& c, int32_t model, char* buffer) {
    const DeviceModel* m = findDevice(c, model);
    if (m && buffer) copyName(m->shortName, buffer);
    return 0;
}

// Returns 1 even when the index is not offered and nothing is written. The count test comes first
// because it also rules out a null model.
int32_t memorySizeName(const Catalogue& c, int32_t model, int32_t index, char* buffer) {
    if (buffer && index >= 0 && index < memorySizeCount(c, model))
        copyName(findDevice(c, model)->memorySizes[static_cast<size_t>(index)].text, buffer);
    return 1;
}

int32_t channelName(const Catalogue& c, int32_t model, int32_t index, char* buffer) {
    if (const Channel* ch = findChannel(c, model, index); ch && buffer) copyName(ch->name, buffer);
    return 1;
}

int32_t rangeName(const Catalogue& c, int32_t model, int32_t channel, int32_t index, char* buffer) {
    if (const VoltRange* v = findRange(findChannel(c, model, channel), index); v && buffer)
        copyName(v->name, buffer);
    return 1;
}

// Finds the step size for a value: the block's own resolution unless one of its conditions holds.
// A missing channel, range or block falls back to kNoLimits, and an unknown kind gives 0.0. The
// range matters only for amplitude and offset.
double lookupResolution(const Catalogue& c, int kind, int32_t model, int32_t channel, int32_t range,
                        double v) {
    const Channel* ch = findChannel(c, model, channel);
    const VoltRange* vr = findRange(ch, range);
    const LimitBlock* block = &kNoLimits;
    switch (kind) {
        case kAmplitudeResolution:
            if (vr) block = &firstOf(vr->amplitude);
            break;
        case kOffsetResolution:
            if (vr) block = &firstOf(vr->offset);
            break;
        case kFrequencyResolution:
            if (ch) block = &firstOf(ch->frequency);
            break;
        case kPeriodResolution:
            if (ch) block = &firstOf(ch->frequency);
            // Periods have no block of their own; the conditions are written for frequencies, so a
            // period of 0.001 is tested as 1000.
            v = reciprocal(v);
            break;
        default:
            return 0.0;
    }
    double resolution = block->resolution;
    // The first condition that holds wins, so the order of the blocks in the model file matters
    // where conditions overlap.
    for (const ResolutionCondition& cond : block->conditions) {
        if (checkCondition(cond.condition, v)) {
            resolution = cond.resolution;
            break;
        }
    }
    // Converts back for a period: a frequency resolution of 0.01 is returned as 100, and 0 stays
    // 0.
    return kind == kPeriodResolution ? reciprocal(resolution) : resolution;
}

// Fills the record with the model's initial values. MemorySize and ChannelIndex are read before
// they are written, so the caller must have set both; a value the model does not offer falls back
// to its first entry. The resolutions are the blocks' own, without the condition lookup that the
// change functions make. An unknown model returns 0 and leaves the record alone.
int32_t initDeviceInfo(const Catalogue& c, int32_t model, DeviceRecord& r) {
    const DeviceModel* m = findDevice(c, model);
    if (!m) return 0;
    r.DeviceIndex = saturateInt16(m->id);
    // No interface is chosen yet; changeInterface fills in the address and its limits.
    r.DeviceAddress = r.DeviceAddressMin = r.DeviceAddressMax = -1;

    // Only the entries that the memory-size list offers can be chosen.
    const int32_t sizes = memorySizeCount(c, model);
    int32_t chosen = -1;
    for (int32_t i = 0; i < sizes && chosen < 0; ++i)
        if (m->memorySizes[static_cast<size_t>(i)].size == r.MemorySize) chosen = i;
    // No entry has the record's size, so the first one is taken. If the model has no sizes at all,
    // the index becomes 0 and MemorySize keeps its value.
    if (chosen < 0) {
        chosen = 0;
        if (sizes > 0) r.MemorySize = m->memorySizes[0].size;
    }
    r.MemorySizeIndex = saturateInt16(chosen);
    setDataLimits(*m, r);
    if (sizes > 0) {
        const ValueBlock& first = m->memorySizes[0];
        setMemoryNumberLimits(first, r);
        r.MemoryNumber = saturateInt16(first.min);
        putField(r.MemorySizeOption, first.option);
    }

    r.ChannelSelectable = m->channelSelectable;
    r.OutputState = 2;
    // Stored before the lookup below, which uses the index to find the channel whose limits are
    // copied.
    r.ChannelIndex = saturateInt16(keptChannel(c, model, r));

    // The limits come from the channel kept and its first range.
    const Channel* ch = findChannel(c, model, r.ChannelIndex);
    const LimitBlock& freq = ch ? firstOf(ch->frequency) : kNoLimits;
    r.FrequencyMin = freq.min;
    r.FrequencyMax = freq.max;
    r.FrequencyReso = freq.resolution;
    r.Frequency = freq.init;
    setPeriods(r);
    r.RangeIndex = 0;
    r.XExp = ch ? saturateInt16(ch->xExp) : 0;
    r.OffsetSwitch = ch ? ch->offsetSwitch : 0;

    const VoltRange* vr = findRange(ch, 0);
    const LimitBlock& amp = vr ? firstOf(vr->amplitude) : kNoLimits;
    const LimitBlock& ofs = vr ? firstOf(vr->offset) : kNoLimits;
    r.AmplitudeMin = amp.min;
    r.AmplitudeMax = amp.max;
    r.AmplitudeReso = amp.resolution;
    r.Amplitude = amp.init;
    r.OffsetMin = ofs.min;
    r.OffsetMax = ofs.max;
    r.OffsetReso = ofs.resolution;
    r.Offset = ofs.init;
    r.OffsetOn = 0;
    return 1;
}

// Moves an existing record to another model and keeps its settings where the new limits allow, in
// contrast to initDeviceInfo, which resets them. The memory size goes to the first entry.
// Frequency, amplitude and offset are fitted by changeChannel and the calls it makes, and the
// device address fields are not touched.
int32_t applyDeviceInfo(const Catalogue& c, int32_t model, DeviceRecord& r) {
    const DeviceModel* m = findDevice(c, model);
    if (!m) return 0;
    r.DeviceIndex = saturateInt16(m->id);
    r.MemorySizeIndex = 0;
    if (!m->memorySizes.empty()) r.MemorySize = m->memorySizes[0].size;
    setDataLimits(*m, r);
    if (!m->memorySizes.empty()) {
        setMemoryNumberLimits(m->memorySizes[0], r);
        if (r.MemoryNumber > r.MemoryNumberMax) r.MemoryNumber = r.MemoryNumberMax;
        if (r.MemoryNumber < r.MemoryNumberMin) r.MemoryNumber = r.MemoryNumberMin;
        changeMemorySize(c, model, 0, r);
    }
    r.ChannelSelectable = m->channelSelectable;
    r.ChannelIndex = saturateInt16(keptChannel(c, model, r));
    r.OutputState = 2;
    // Returns 0 and changes nothing if the model has no channels; the result is ignored, so the
    // old limits then stay in the record.
    changeChannel(c, model, r.ChannelIndex, r);
    // changeRange also does this, but it returns early for a channel without ranges, and the
    // periods would then lag behind the frequency.
    setPeriods(r);
    r.OffsetOn = 0;
    const Channel* ch = findChannel(c, model, r.ChannelIndex);
    r.OffsetSwitch = ch ? ch->offsetSwitch : 0;
    return 1;
}

// Kinds 0 to 2 share the gpib block and kind 3 takes the usb block. An address already inside the
// block's limits is kept, otherwise the block's init replaces it. On a result of 0 the record is
// unchanged.
int32_t changeInterface(const Catalogue& c, int32_t model, int32_t kind, DeviceRecord& r) {
    const DeviceModel* m = findDevice(c, low16(model));
    const int16_t k = low16(kind);
    if (!m || k < 0 || k > 3) return 0;
    const ValueBlock& b = k == 3 ? m->usb : m->gpib;
    if (b.init < 0) return 0;
    if (r.DeviceAddress < b.min || r.DeviceAddress > b.max) r.DeviceAddress = saturateInt16(b.init);
    r.DeviceAddressMin = saturateInt16(b.min);
    r.DeviceAddressMax = saturateInt16(b.max);
    return 1;
}

// Selects an offered memory size and pulls the memory number into its limits: with limits 1 to 10,
// a number of 25 becomes 10. An index that is not offered returns 0 before anything is written.
int32_t changeMemorySize(const Catalogue& c, int32_t model, int32_t index, DeviceRecord& r) {
    const int16_t mi = low16(model);
    const int16_t i = low16(index);
    if (i < 0 || i >= memorySizeCount(c, mi)) return 0;
    const ValueBlock& e = findDevice(c, mi)->memorySizes[static_cast<size_t>(i)];
    r.MemorySizeIndex = i;
    r.MemorySize = e.size;
    r.MemoryNumberMin = saturateInt16(e.min);
    r.MemoryNumberMax = saturateInt16(e.max);
    if (r.MemoryNumber > r.MemoryNumberMax)
        r.MemoryNumber = r.MemoryNumberMax;
    else if (r.MemoryNumber < r.MemoryNumberMin)
        r.MemoryNumber = r.MemoryNumberMin;
    putField(r.MemorySizeOption, e.option);
    return 1;
}

// Selects a channel and refits the frequency and the range to it. XExp and the frequency limits
// must be in the record before the calls at the end, because those read them from there and not
// from the catalogue.
int32_t changeChannel(const Catalogue& c, int32_t model, int32_t channel, DeviceRecord& r) {
    const Channel* ch = findChannel(c, model, channel);
    if (!ch) return 0;
    r.OffsetSwitch = ch->offsetSwitch;
    r.XExp = saturateInt16(ch->xExp);
    r.ChannelIndex = saturateInt16(channel);
    const LimitBlock& freq = firstOf(ch->frequency);
    r.FrequencyMin = freq.min;
    r.FrequencyMax = freq.max;
    // A frequency outside the new limits goes back to the channel's init rather than to the
    // nearest limit: with limits 1 to 1000 and an init of 50, a value of 2000 becomes 50. No
    // number at all takes the same path.
    if (!within(r.Frequency, r.FrequencyMin, r.FrequencyMax))
        r.Frequency = clampInto(freq.init, freq.min, freq.max);
    changeFrequency(c, model, channel, r.Frequency, r);
    changeRange(c, model, channel, r.RangeIndex, r);
    return 1;
}

// An index that the channel does not have selects range 0 instead of failing. Amplitude and offset
// are clamped to the nearest limit, and the clamped values then pass the checks in changeAmplitude
// and changeOffset, which look up the resolutions.
int32_t changeRange(const Catalogue& c, int32_t model, int32_t channel, int32_t range, DeviceRecord& r) {
    const Channel* ch = findChannel(c, model, channel);
    if (!ch || ch->ranges.empty()) return 0;
    if (range < 0 || static_cast<size_t>(range) >= ch->ranges.size()) range = 0;
    const VoltRange& vr = ch->ranges[static_cast<size_t>(range)];
    const LimitBlock& amp = firstOf(vr.amplitude);
    r.AmplitudeMin = amp.min;
    r.AmplitudeMax = amp.max;
    r.Amplitude = clampInto(r.Amplitude, amp.min, amp.max);
    setPeriods(r);
    changeAmplitude(c, model, channel, range, r.Amplitude, r);
    // The offset comes after the amplitude because changeOffset reads r.Amplitude when XExp is 1.
    const LimitBlock& ofs = firstOf(vr.offset);
    r.OffsetMin = ofs.min;
    r.OffsetMax = ofs.max;
    r.Offset = clampInto(r.Offset, ofs.min, ofs.max);
    changeOffset(c, model, channel, range, r.Offset, r);
    r.RangeIndex = saturateInt16(range);
    return 1;
}

// Tests against the limits in the record, so these must already belong to the given channel. The
// period fields are not updated here; setPeriods does that. The 0 passed as range has no effect on
// a frequency lookup.
int32_t changeFrequency(const Catalogue& c, int32_t model, int32_t channel, double f, DeviceRecord& r) {
    if (!findChannel(c, model, channel) || !within(f, r.FrequencyMin, r.FrequencyMax)) return 0;
    r.FrequencyReso = lookupResolution(c, kFrequencyResolution, model, channel, 0, f);
    r.Frequency = f;
    return 1;
}

// Accepts an amplitude within the record's limits. When XExp is 1, an offset of -2 and an
// amplitude of 6 are looked up as 2 + 3 = 5; otherwise the amplitude itself is used.
int32_t changeAmplitude(const Catalogue& c, int32_t model, int32_t channel, int32_t range, double a,
                        DeviceRecord& r) {
    if (!findRange(findChannel(c, model, channel), range) || !within(a, r.AmplitudeMin, r.AmplitudeMax))
        return 0;
    // With the peak switch the resolution follows the highest output voltage.
    const double v = r.XExp == 1 ? std::fabs(r.Offset) + a / 2 : a;
    r.AmplitudeReso = lookupResolution(c, kAmplitudeResolution, model, channel, range, v);
    r.Amplitude = a;
    return 1;
}

int32_t changeOffset(const Catalogue& c, int32_t model, int32_t channel, int32_t range, double o,
                     DeviceRecord& r) {
    if (!findRange(findChannel(c, model, channel), range) || !within(o, r.OffsetMin, r.OffsetMax)) return 0;
    // The counterpart of the sum in changeAmplitude, here with the new offset and the stored
    // amplitude: -1.5 with an amplitude of 4 gives 3.5. Without the switch the offset is looked up
    // with its sign, so conditions can tell negative values apart.
    const double v = r.XExp == 1 ? std::fabs(o) + r.Amplitude / 2 : o;
    r.OffsetReso = lookupResolution(c, kOffsetResolution, model, channel, range, v);
    r.Offset = o;
    return 1;
}

// Checks against PeriodMin and PeriodMax, which setPeriods must have filled first. Only Period and
// PeriodReso are written; the frequency fields keep their values. The range is passed on but does
// not affect a period lookup.
int32_t changeCycle(const Catalogue& c, int32_t model, int32_t channel, int32_t range, double p,
                    DeviceRecord& r) {
    if (!findChannel(c, model, channel) || !within(p, r.PeriodMin, r.PeriodMax)) return 0;
    r.Period = p;
    r.PeriodReso = lookupResolution(c, kPeriodResolution, model, channel, range, p);
    return 1;
}

// Writes the first warning whose condition holds for f and returns 1. The buffer needs
// kWarningWidth bytes for the longest text. On 0 it is untouched, and here, unlike in the name
// functions, the result does tell whether a text was written.
int32_t checkFrequency(const Catalogue& c, int32_t model, int32_t channel, int32_t english, double f,
                       char* buffer) {
    const Channel* ch = findChannel(c, model, channel);
    if (!ch || !buffer) return 0;
    for (const ConditionWarning& w : firstOf(ch->frequency).warnings) {
        if (!checkCondition(w.condition, f)) continue;
        const std::string& text = english ? w.english : w.japanese;
        const size_t n = std::min(text.size(), kWarningWidth - 1);
        std::memcpy(buffer, text.data(), n);
        buffer[n] = '\0';
        return 1;
    }
    return 0;
}

// Copies a script table into a flat image and returns its row count. A null image asks for the
// count alone. A kind out of range gives -1, while an unknown model gives 0, the same as an empty
// script.
int32_t scriptImage(const Catalogue& c, int32_t model, int32_t kind, uint8_t* image) {
    if (kind < 0 || kind >= kScriptKinds) return -1;
    const DeviceModel* m = findDevice(c, model);
    if (!m) return 0;
    const ScriptTable& t = m->scripts[static_cast<size_t>(kind)];
    if (!image) return t.count;
    for (int32_t i = 0; i < t.count; ++i) {
        // Whole slots are copied, padding included, so a key that fills its slot has no
        // terminating zero. Rows beyond the count are not written and keep what the caller had
        // there.
        std::memcpy(image + kScriptKeySize * static_cast<size_t>(i), t.keys[static_cast<size_t>(i)].data(),
                    kScriptKeySize);
        // The texts form a second table that starts at byte 400, behind the keys. The key size
        // times the number of rows must not exceed 400, or the texts would overwrite the last
        // keys.
        std::memcpy(image + 400 + kScriptTextSize * static_cast<size_t>(i),
                    t.texts[static_cast<size_t>(i)].data(), kScriptTextSize);
    }
    return t.count;
}

}  // namespace dravik
