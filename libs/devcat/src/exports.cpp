// The library's exports: one catalogue, loaded once, read by every query.
#include <cstring>
#include <new>
#include <string>

#include "catalogue.h"
#include "dravik.h"
#include "model_reader.h"
#include "queries.h"

namespace {

// The state only moves forward. kLoaded means that the one attempt is over, not that it succeeded.
enum LoadState { kNotLoaded = 0, kLoading = 1, kLoaded = 2 };

struct LibraryState {
    dravik::Catalogue catalogue;
    dravik::LoadReport report;
    int state = kNotLoaded;
};

// The language makes the construction of the static thread-safe, but the load then fills plain
// fields without a lock. Let the first load finish before other threads query.
LibraryState& library() {
    static LibraryState s;  // built once, never freed before the library is unloaded
    return s;
}

const dravik::Catalogue& catalogue() { return library().catalogue; }

// No exception leaves the library: a query that cannot finish answers as a
// refusal would.
template <typename Fn>
int32_t guarded(int32_t failure, Fn&& fn) noexcept {
    try {
        return fn();
    } catch (...) {
        // Since the function is noexcept, an exception that got past this handler would end the
        // process.
        return failure;
    }
}

// Runs a record operation on the caller's 352-byte image, field by field; a
// refused operation leaves the image as it was.
template <typename Op>
int32_t onRecord(uint8_t* image, Op&& op) noexcept {
    if (!image) return 0;
    return guarded(0, [&] {
        // The operation works on a local copy. It may therefore change some fields and still
        // refuse, and the caller's image does not show it.
        DeviceRecord r;
        DeviceRecord_Unpack(&r, image);
        const int32_t result = op(r);
        // Exactly 1 counts as done; the record is not written back for any other result.
        if (result == 1) DeviceRecord_Pack(&r, image);
        return result;
    });
}

}  // namespace

extern "C" {

int32_t SysInitDeviceInfoFrom(const char* programFolder) {
    LibraryState& s = library();
    // This also answers 0 after a failed load, so the error code is returned just once, by the
    // call that ran the load.
    if (s.state != kNotLoaded) return 0;
    s.state = kLoading;
    try {
        // The empty string stands for the current directory and comes first. loadCatalogue stops
        // at the first folder that holds model files, so the program folder counts only when the
        // current directory has none; files of the two are never mixed.
        std::vector<std::string> folders{std::string()};
        if (programFolder && *programFolder) folders.emplace_back(programFolder);
        s.report = dravik::loadCatalogue(s.catalogue, folders);
    } catch (...) {
        // The assignment to the report did not happen, so the file name stays empty and the line
        // number 0.
        s.report.result = SYS_LOAD_NO_MEMORY;
    }
    // Set after a failure too. loadCatalogue does not empty the catalogue when it fails, so models
    // already in it can still be queried.
    s.state = kLoaded;
    return s.report.result;
}

int32_t SysInitDeviceInfo(void) { return SysInitDeviceInfoFrom(nullptr); }

int32_t SysGetSysErrorLineNo(void) { return library().report.lineNumber; }

int32_t SysGetSysErrorFileName(char* buffer) {
    const std::string& name = library().report.errorFileName;
    if (buffer) {
        // The name was cut to its 512-byte field when the load stored it, so it fits the
        // documented buffer with its terminator. For "A.SYS" 5 bytes and a zero are written and 6
        // is returned; without an error name the result is 1.
        std::memcpy(buffer, name.data(), name.size());
        buffer[name.size()] = '\0';
    }
    return static_cast<int32_t>(name.size()) + 1;
}

int32_t SysGetDeviceCnt(void) {
    // Until the load is over the count is 0, even if the list is already partly filled.
    return library().state == kLoaded ? static_cast<int32_t>(catalogue().models.size()) : 0;
}

int32_t SysGetDeviceName(int32_t model, char* buffer) {
    return dravik::deviceName(catalogue(), model, buffer);
}

int32_t SysGetInterfaceInfo(int32_t model) { return dravik::interfaceInfo(catalogue(), model); }

int32_t SysGetMemorySizeCnt(int32_t model) { return dravik::memorySizeCount(catalogue(), model); }

int32_t SysGetMemorySizeName(int32_t model, int32_t index, char* buffer) {
    return dravik::memorySizeName(catalogue(), model, index, buffer);
}

int32_t SysGetChannelCnt(int32_t model) { return dravik::channelCount(catalogue(), model); }

int32_t SysGetChannelName(int32_t model, int32_t index, char* buffer) {
    return dravik::channelName(catalogue(), model, index, buffer);
}

int32_t SysGetRangeCnt(int32_t model, int32_t channel) {
    return dravik::rangeCount(catalogue(), model, channel);
}

int32_t SysGetRangeName(int32_t model, int32_t channel, int32_t index, char* buffer) {
    return dravik::rangeName(catalogue(), model, channel, index, buffer);
}

int32_t SysGetInitDeviceInfo(int32_t model, uint8_t* record) {
    // Capturing by reference is fine here, because onRecord runs the operation before it returns.
    return onRecord(record, [&](DeviceRecord& r) { return dravik::initDeviceInfo(catalogue(), model, r); });
}

int32_t SysGetDeviceInfo(int32_t model, uint8_t* record) {
    return onRecord(record, [&](DeviceRecord& r) { return dravik::applyDeviceInfo(catalogue(), model, r); });
}

int32_t SysChangeInterface(int32_t model, int32_t kind, uint8_t* record) {
    return onRecord(record,
                    [&](DeviceRecord& r) { return dravik::changeInterface(catalogue(), model, kind, r); });
}

int32_t SysChangeMemorySize(int32_t model, int32_t index, uint8_t* record) {
    return onRecord(record,
                    [&](DeviceRecord& r) { return dravik::changeMemorySize(catalogue(), model, index, r); });
}

int32_t SysChangeChannel(int32_t model, int32_t channel, uint8_t* record) {
    return onRecord(record,
                    [&](DeviceRecord& r) { return dravik::changeChannel(catalogue(), model, channel, r); });
}

int32_t SysChangeRange(int32_t model, int32_t channel, int32_t range, uint8_t* record) {
    return onRecord(
        record, [&](DeviceRecord& r) { return dravik::changeRange(catalogue(), model, channel, range, r); });
}

int32_t SysChangeFrequency(int32_t model, int32_t channel, double frequency, uint8_t* record) {
    return onRecord(record, [&](DeviceRecord& r) {
        return dravik::changeFrequency(catalogue(), model, channel, frequency, r);
    });
}

int32_t SysChangeAmplitude(int32_t model, int32_t channel, int32_t range, double amplitude, uint8_t* record) {
    return onRecord(record, [&](DeviceRecord& r) {
        return dravik::changeAmplitude(catalogue(), model, channel, range, amplitude, r);
    });
}

int32_t SysChangeOffset(int32_t model, int32_t channel, int32_t range, double offset, uint8_t* record) {
    return onRecord(record, [&](DeviceRecord& r) {
        return dravik::changeOffset(catalogue(), model, channel, range, offset, r);
    });
}

int32_t SysChangeCycle(int32_t model, int32_t channel, int32_t range, double period, uint8_t* record) {
    return onRecord(record, [&](DeviceRecord& r) {
        return dravik::changeCycle(catalogue(), model, channel, range, period, r);
    });
}

int32_t SysCheckFrequency(int32_t model, int32_t channel, int32_t english, double frequency, char* buffer) {
    // No record is involved, so guarded is used directly; an exception reads as "no warning
    // applies".
    return guarded(
        0, [&] { return dravik::checkFrequency(catalogue(), model, channel, english, frequency, buffer); });
}

int32_t SysGetGPIBInfo(int32_t model, int32_t kind, uint8_t* image) {
    return dravik::scriptImage(catalogue(), model, kind, image);
}

// Nothing is released or reset: queries go on answering, and a later SysInitDeviceInfo still
// returns 0 without loading.
int32_t SysFinishDeviceInfo(void) { return 0; }

}  // extern "C"
