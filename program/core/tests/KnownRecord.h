// A model record with a distinct value in every member, and the byte
// helpers that state its image independently of the packers.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "core/DeviceInfo.h"

namespace numbers_test {

// Little-endian bytes of a value, written independently of the packer.
template <typename T>
std::vector<uint8_t> le(T value) {
    uint8_t raw[sizeof(T)];
    std::memcpy(raw, &value, sizeof(T));
    return std::vector<uint8_t>(raw, raw + sizeof(T));  // the test host is little-endian
}

inline std::vector<uint8_t> text(const char* s, size_t width) {
    std::vector<uint8_t> out(width, ' ');
    std::memcpy(out.data(), s, std::min(std::strlen(s), width));
    return out;
}

struct Field {
    const char* name;
    size_t offset;
    std::vector<uint8_t> bytes;
};

// Each field's bytes at its offset, and the fields together covering the
// image from its first byte to its last without gap or overlap.
template <size_t N>
void expectImageFields(const uint8_t* image, size_t imageSize, const Field (&fields)[N]) {
    size_t covered = 0;
    for (const auto& f : fields) {
        SCOPED_TRACE(f.name);
        ASSERT_LE(f.offset + f.bytes.size(), imageSize);
        EXPECT_EQ(std::vector<uint8_t>(image + f.offset, image + f.offset + f.bytes.size()), f.bytes);
        EXPECT_EQ(f.offset, covered) << "gap or overlap before this field";
        covered = f.offset + f.bytes.size();
    }
    EXPECT_EQ(covered, imageSize);
}

// A record whose every member differs from its neighbours, so a field at a
// wrong offset or of a wrong width shows.
inline DeviceRecord knownRecord() {
    DeviceRecord r;
    DeviceInfo_Clear(r);
    setDeviceText(r.ModelName, u"QM5520");
    r.DeviceIndex = 1;
    r.DeviceAddress = 2;
    r.DeviceAddressMin = -3;
    r.DeviceAddressMax = 30;
    setDeviceText(r.MemorySizeOption, u"WMEM 16384");
    setDeviceText(r.MemoryName, u"USER1");
    r.MemorySize = 16384;
    r.MaxCode = 65535;
    r.DataMin = -32768;
    r.DataMax = 32767;
    r.DataBitMask = 0xFFFC0001u;
    r.MemoryNumberVariable = 1;
    r.MemoryNumber = 4;
    r.MemoryNumberMin = 1;
    r.MemoryNumberMax = 8;
    r.MemoryNameEditable = 1;
    r.MemorySizeIndex = 2;
    r.ChannelSelectable = 1;
    r.ChannelIndex = 1;
    r.Frequency = 1000.5;
    r.FrequencyMin = 0.001;
    r.FrequencyMax = 5e6;
    r.FrequencyReso = 1e-3;
    r.Period = 1 / 1000.5;
    r.PeriodMax = 1000;
    r.PeriodMin = 2e-7;
    r.PeriodReso = 1000.25;
    r.Amplitude = 2.5;
    r.AmplitudeMin = 0.01;
    r.AmplitudeMax = 20;
    r.AmplitudeReso = 0.001;
    r.Offset = -1.25;
    r.OffsetMin = -10;
    r.OffsetMax = 10;
    r.OffsetReso = 0.0005;
    r.OffsetSwitch = 1;
    r.OffsetOn = 1;
    r.XUnit = 2;
    r.YUnit = 1;
    r.XUserMin = -5.5;
    r.XUserMax = 55.5;
    r.YUserMin = -1e3;
    r.YUserMax = 3e3;
    r.OutputState = 1;
    r.RangeIndex = 3;
    r.XExp = 1;
    setDeviceText(r.XUnitName, u"deg");
    setDeviceText(r.YUnitName, u"kPa");
    r.CtrlPointValid = 1;
    r.CtrlPointCount = 9999;
    r.MemorySizeRatio = 4;
    r.AmplitudeMode = 5;
    return r;
}

}  // namespace numbers_test
