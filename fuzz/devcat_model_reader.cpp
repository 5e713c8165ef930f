// Any model file, however malformed, gives a load error or a catalogue; then
// every query runs over every model with in-range and out-of-range arguments.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "catalogue.h"
#include "model_reader.h"
#include "queries.h"

using namespace dravik;

namespace {

// Parses the input as model text, then runs the queries for each model index from one below the
// valid range to one above it. The same bytes, read as a record image, also supply the device
// record, so its fields are as arbitrary as the text. One record passes through the whole chain of
// change calls, so later calls meet whatever state earlier ones left. Results are not checked: a
// finding is a crash or a sanitizer report.
void exerciseModel(const Catalogue& c, int32_t m, const uint8_t* data, size_t size) {
    char name[32];
    char warning[512];
    uint8_t script[3600];
    deviceName(c, m, name);
    interfaceInfo(c, m);
    for (int32_t i = -1; i <= memorySizeCount(c, m); ++i) memorySizeName(c, m, i, name);
    for (int32_t k = -1; k <= 4; ++k) scriptImage(c, m, k, script);

    DeviceRecord r;
    uint8_t image[DEVICE_RECORD_IMAGE_SIZE] = {};
    // A short input leaves the rest of the image zero, and a long one is cut to the image size.
    std::memcpy(image, data, size < sizeof image ? size : sizeof image);
    DeviceRecord_Unpack(&r, image);  // whatever a caller might pass
    applyDeviceInfo(c, m, r);
    // Unpacked again so that initDeviceInfo starts from the input's fields, not from what
    // applyDeviceInfo left.
    DeviceRecord_Unpack(&r, image);
    initDeviceInfo(c, m, r);
    for (int32_t kind = -1; kind <= 4; ++kind) changeInterface(c, m, kind, r);
    for (int32_t i = -1; i <= memorySizeCount(c, m); ++i) changeMemorySize(c, m, i, r);
    const double probes[] = {0.0, -1.0, 1.0, 1e-9, 1e300, NAN, INFINITY, r.FrequencyMax, r.FrequencyMin};
    for (int32_t ch = -1; ch <= channelCount(c, m); ++ch) {
        channelName(c, m, ch, name);
        changeChannel(c, m, ch, r);
        for (int32_t rg = -1; rg <= rangeCount(c, m, ch); ++rg) {
            rangeName(c, m, ch, rg, name);
            changeRange(c, m, ch, rg, r);
            for (double v : probes) {
                changeAmplitude(c, m, ch, rg, v, r);
                changeOffset(c, m, ch, rg, v, r);
                changeCycle(c, m, ch, rg, v, r);
                for (int kind = 0; kind < 4; ++kind) lookupResolution(c, kind, m, ch, rg, v);
            }
        }
        for (double v : probes) {
            changeFrequency(c, m, ch, v, r);
            checkFrequency(c, m, ch, 0, v, warning);
            checkFrequency(c, m, ch, 1, v, warning);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Catalogue c;
    int32_t line = 0;
    readModelText(std::string_view(reinterpret_cast<const char*>(data), size), c, line);
    // The parse result is ignored, so after a load error the queries run on whatever the catalogue
    // then holds.
    const int32_t count = static_cast<int32_t>(c.models.size());
    for (int32_t m = -1; m <= count; ++m) exerciseModel(c, m, data, size);
    return 0;
}
