/*
 * Zeroes the model record and packs it to or from its byte image; a null image leaves either
 * conversion without effect.
 */
#include "DeviceInfo.h"

#include <cstring>

void DeviceInfo_Clear(DeviceRecord& record) { std::memset(&record, 0, sizeof record); }

void DeviceInfo_ToImage(const DeviceRecord& record, uint8_t* image) {
    if (image != nullptr) DeviceRecord_Pack(&record, image);
}

bool DeviceInfo_FromImage(DeviceRecord& record, const uint8_t* image, size_t length) {
    if (image == nullptr || length < kDeviceImageBytes) return false;
    DeviceRecord_Unpack(&record, image);
    return true;
}
