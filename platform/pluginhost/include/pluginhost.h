// The plug-in host: the one place that loads import plug-ins. It finds the
// shared objects of a folder, keeps those that answer to the program's
// identification and version, and passes the program's reading calls on to
// the plug-in a filter entry names. Results are 16-bit, 0 for success.
#pragma once

#include <plugin_interface.h>

#include <cstdint>
#include <string>
#include <vector>

namespace ondrel {

// Host results beyond the plug-ins' own codes.
constexpr int16_t kHostNoSuchPlugin = 100;
constexpr int16_t kHostNotOpen = 101;

// Samples per reading call.
constexpr int32_t kImportBlock = 500;
// The largest wave memory, and so the most samples an import keeps.
constexpr int32_t kImportMaxSamples = 524288;

// What an import read, ready to be copied to the start of the wave.
struct ImportedSamples {
    std::vector<int16_t> samples;  // the count to copy, zeros where the file gave nothing
    int32_t pointCount = 0;        // the samples the file holds
};

class PluginHost {
public:
    PluginHost() = default;
    ~PluginHost();
    PluginHost(const PluginHost&) = delete;
    PluginHost& operator=(const PluginHost&) = delete;

    // The folder the program's plug-ins live in: PlugIn/ beside the program.
    static std::string PluginFolder(const std::string& programFolder);

    // Loads every file of `folder` matching `pattern` (letter case ignored)
    // in name order and keeps the plug-ins that accept appId and appVersion.
    // A missing folder gives 0 plug-ins.
    int16_t OpenPlugin(const std::string& folder, const std::string& pattern, const std::string& appId,
                       int16_t appVersion, int16_t* count);
    // name: 64 bytes; length: characters of the name.
    int16_t GetPluginName(int16_t index, char* name, int16_t* length) const;
    // ext: 4 bytes, the extension and its NUL.
    int16_t GetPluginType(int16_t index, int16_t* kind, char* ext) const;
    // The plug-in's answers are bounded by the file: a point count no larger
    // than the samples after the offset, an offset within the file.
    int16_t BeginPlugin(int16_t index, intptr_t* handle, PluginFileInfo* info);
    int16_t SeekPlugin(int16_t index, intptr_t handle, int32_t offset);
    // count: in the samples wanted, out those delivered, never more than wanted.
    int16_t ExecutePlugin(int16_t index, intptr_t handle, int16_t* buffer, int32_t* count, int32_t reserved);
    int16_t EndPlugin(int16_t index, intptr_t handle);
    int16_t ClosePlugin();

    int16_t GetDllVersion() const { return PLUGIN_APP_VERSION; }
    // The application id the plug-ins were opened for (buffer of 5 bytes or more).
    int16_t GetDllSprtAppName(char* name, int32_t bytes) const;

    int16_t count() const { return static_cast<int16_t>(plugins_.size()); }

    // The open dialog's filter: for each plug-in its name, " |*.", its
    // extension and "|"; entry k (from 1) is plug-in k - 1.
    std::string ImportFilter() const;

    // Reads a whole file through plug-in `index`: begins, seeks to the data,
    // reads blocks of 500 samples and ends. A file of more points than
    // memorySize is thinned to memorySize samples, keeping the first sample
    // of each new whole part of position * memorySize / points. Returns the
    // plug-in's refusal of the file or 0.
    int16_t ImportSamples(int16_t index, const char* path, int32_t memorySize, ImportedSamples& out);

private:
    struct Plugin {
        void* library = nullptr;
        std::string file;
        std::string name;
        std::string extension;
        int16_t kind = 0;
        PluginBeginFn begin = nullptr;
        PluginExecuteFn execute = nullptr;
        PluginSeekFn seek = nullptr;
        PluginEndFn end = nullptr;
    };
    const Plugin* find(int16_t index) const;

    std::vector<Plugin> plugins_;
    std::string appId_;
};

}  // namespace ondrel
