// Catalogue queries and the limit rules over the model record.
#ifndef DRAVIK_QUERIES_H
#define DRAVIK_QUERIES_H

#include <cstdint>

#include "catalogue.h"
#include "device_record.h"

namespace dravik {

enum ResolutionKind {
    kAmplitudeResolution = 0,
    kOffsetResolution = 1,
    kFrequencyResolution = 2,
    kPeriodResolution = 3
};

// The model with this id among the loaded ones, or null.
const DeviceModel* findDevice(const Catalogue& c, int32_t model);

int32_t interfaceInfo(const Catalogue& c, int32_t model);
int32_t memorySizeCount(const Catalogue& c, int32_t model);
int32_t channelCount(const Catalogue& c, int32_t model);
int32_t rangeCount(const Catalogue& c, int32_t model, int32_t channel);
// Name getters copy at most 31 bytes and a zero; 1 (0 for the model name,
// as the program expects), buffer untouched when the index names nothing.
int32_t deviceName(const Catalogue& c, int32_t model, char* buffer);
int32_t memorySizeName(const Catalogue& c, int32_t model, int32_t index, char* buffer);
int32_t channelName(const Catalogue& c, int32_t model, int32_t index, char* buffer);
int32_t rangeName(const Catalogue& c, int32_t model, int32_t channel, int32_t index, char* buffer);

double lookupResolution(const Catalogue& c, int kind, int32_t model, int32_t channel, int32_t range,
                        double v);

int32_t initDeviceInfo(const Catalogue& c, int32_t model, DeviceRecord& r);
int32_t applyDeviceInfo(const Catalogue& c, int32_t model, DeviceRecord& r);
int32_t changeInterface(const Catalogue& c, int32_t model, int32_t kind, DeviceRecord& r);
int32_t changeMemorySize(const Catalogue& c, int32_t model, int32_t index, DeviceRecord& r);
int32_t changeChannel(const Catalogue& c, int32_t model, int32_t channel, DeviceRecord& r);
int32_t changeRange(const Catalogue& c, int32_t model, int32_t channel, int32_t range, DeviceRecord& r);
int32_t changeFrequency(const Catalogue& c, int32_t model, int32_t channel, double f, DeviceRecord& r);
int32_t changeAmplitude(const Catalogue& c, int32_t model, int32_t channel, int32_t range, double a,
                        DeviceRecord& r);
int32_t changeOffset(const Catalogue& c, int32_t model, int32_t channel, int32_t range, double o,
                     DeviceRecord& r);
int32_t changeCycle(const Catalogue& c, int32_t model, int32_t channel, int32_t range, double p,
                    DeviceRecord& r);

int32_t checkFrequency(const Catalogue& c, int32_t model, int32_t channel, int32_t english, double f,
                       char* buffer);
int32_t scriptImage(const Catalogue& c, int32_t model, int32_t kind, uint8_t* image);

}  // namespace dravik

#endif
