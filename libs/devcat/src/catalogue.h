// The records that the model-file reader builds and the queries read.
#ifndef DRAVIK_CATALOGUE_H
#define DRAVIK_CATALOGUE_H

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace dravik {

// Capacities of the text fields: a value keeps at most width - 1 bytes.
constexpr size_t kLongNameWidth = 128;
constexpr size_t kNameWidth = 32;
constexpr size_t kOptionWidth = 64;
constexpr size_t kConditionWidth = 128;
constexpr size_t kWarningWidth = 512;
constexpr size_t kErrorFileNameWidth = 512;

// "usb_id", "gpib_address" and "memorysize" blocks.
struct ValueBlock {
    std::string text;
    int32_t value = 0;
    int32_t size = 0;
    int32_t min = 0;
    int32_t max = 0;
    int32_t init = 0;
    int32_t resolution = 0;
    std::string option;  // up to 64 bytes, copied into the record as they are
};

struct ResolutionCondition {
    std::string condition;
    double resolution = 0.0;
};

struct ConditionWarning {
    std::string condition;
    std::string japanese;  // the file's bytes
    std::string english;
};

// "frequency", "amplitude" and "offset" blocks.
struct LimitBlock {
    double min = 0.0;
    double max = 0.0;
    double init = 0.0;
    double resolution = 0.0;
    std::vector<ResolutionCondition> conditions;
    std::vector<ConditionWarning> warnings;
};

struct VoltRange {
    std::string name;
    std::vector<LimitBlock> amplitude;
    std::vector<LimitBlock> offset;
};

struct Channel {
    std::string name;
    std::vector<LimitBlock> frequency;
    int16_t offsetSwitch = 0;
    int32_t xExp = 0;
    std::vector<VoltRange> ranges;
};

constexpr int kScriptKinds = 4;
constexpr int kScriptRows = 50;
constexpr size_t kScriptKeySize = 8;
constexpr size_t kScriptTextSize = 64;

// One command script: keys and texts in fixed slots, zero-padded, without a
// terminator when a value fills its slot.
struct ScriptTable {
    int32_t count = 0;
    std::array<std::array<char, kScriptKeySize>, kScriptRows> keys{};
    std::array<std::array<char, kScriptTextSize>, kScriptRows> texts{};
};

enum MemorySelection : int32_t { kSelectNone = 0, kSelectFix = 1, kSelectList = 2, kSelectVariable = 3 };

struct DeviceModel {
    int32_t id = 0;
    std::string longName;
    std::string shortName;
    int16_t slot = 0;
    ValueBlock usb;  // an absent block answers -1 as its limits and initial value
    ValueBlock gpib;
    int16_t memoryNameEditable = 0;
    int32_t memorySelection = kSelectNone;
    std::vector<ValueBlock> memorySizes;
    uint32_t dataBitMask = 0;
    int32_t maxCode = 0;
    uint32_t spBitMask = 0;
    int16_t channelSelectable = 0;
    std::vector<Channel> channels;
    std::array<ScriptTable, kScriptKinds> scripts{};
    int32_t statusBit = 0;

    DeviceModel() {
        usb.min = usb.max = usb.init = -1;
        gpib.min = gpib.max = gpib.init = -1;
    }
};

struct Catalogue {
    std::vector<DeviceModel> models;  // only the completely read ones
};

// The largest model file read. One model's block, its lists and its four
// scripts of at most 50 rows come to about 8 KiB; 16 MiB holds two thousand
// models, more than any catalogue offers. A larger file is no model file and
// is refused (kLoadOpenFailed) by its size before it is read.
constexpr size_t kMaxModelFileBytes = 16 * 1024 * 1024;

// Results of a load.
constexpr int32_t kLoadOk = 0;
constexpr int32_t kLoadSyntaxError = -1;
constexpr int32_t kLoadScriptError = -2;
constexpr int32_t kLoadNoMemory = -10;
constexpr int32_t kLoadOpenFailed = -20;
constexpr int32_t kLoadNoFile = -30;

// Outcome of a load: the code, and where it stopped.
struct LoadReport {
    int32_t result = 0;
    std::string errorFileName;
    int32_t lineNumber = 0;
};

}  // namespace dravik

#endif
