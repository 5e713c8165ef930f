/*
 * Loads import plug-ins from a folder and routes calls to them by their index in plugins_.
 * OpenPlugin fills that list with the libraries that have all seven exports and accept the
 * caller's id and version; the list owns the library handles until ClosePlugin. The forwarding
 * calls look their entry up through find and refuse an unknown index. Offsets, counts and byte
 * order reported by a plug-in are brought into range before the caller sees them, and
 * ImportSamples relies on that when it runs begin, seek, execute and end over a whole file.
 */
#include "pluginhost.h"

#include "regularfile.h"

#include <dirent.h>
#include <dlfcn.h>
#include <fnmatch.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace ondrel {

namespace {

// A text a plug-in wrote into a buffer, up to its NUL or the buffer's end.
std::string bufferText(const char* buf, size_t bytes) { return std::string(buf, strnlen(buf, bytes)); }

// Gives nullptr when the library lacks the export, so the result must be checked before it is
// called.
template <typename Fn>
Fn symbol(void* library, const char* name) {
    return reinterpret_cast<Fn>(dlsym(library, name));
}

}  // namespace

PluginHost::~PluginHost() { ClosePlugin(); }

// "/opt/app" and "/opt/app/" both give "/opt/app/PlugIn/"; an empty folder gives the relative
// "PlugIn/".
std::string PluginHost::PluginFolder(const std::string& programFolder) {
    std::string folder = programFolder;
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder + "PlugIn/";
}

int16_t PluginHost::OpenPlugin(const std::string& folder, const std::string& pattern,
                               const std::string& appId, int16_t appVersion, int16_t* count) {
    // The previous list goes first, so indexes from an earlier opening no longer name the same
    // plug-ins.
    ClosePlugin();
    appId_ = appId;
    std::vector<std::string> files;
    if (DIR* dir = opendir(folder.c_str())) {
        while (const dirent* e = readdir(dir)) {
            if (fnmatch(pattern.c_str(), e->d_name, FNM_CASEFOLD) != 0) continue;
            std::string path = folder;
            if (!path.empty() && path.back() != '/') path += '/';
            path += e->d_name;
            // Regular files only: loading a FIFO named like a plug-in would wait for ever.
            if (ondrel::regularfile::isRegular(path.c_str())) files.push_back(path);
        }
        closedir(dir);
    }
    // readdir promises no order; sorting keeps the indexes the same from run to run for the same
    // files.
    std::sort(files.begin(), files.end());

    for (const std::string& path : files) {
        // Indexes and the count are 16-bit, so the list stops at the largest value they can hold.
        if (plugins_.size() >= INT16_MAX) break;
        // RTLD_LOCAL keeps the equally named exports of different plug-ins apart, and RTLD_NOW
        // makes a library with unresolved functions fail here instead of in the middle of an
        // import.
        void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!library) continue;
        auto version = symbol<GetDllVersionFn>(library, "GetDllVersion");
        auto identify = symbol<PluginIdentifyFn>(library, "PluginIdentify");
        auto getType = symbol<PluginGetTypeFn>(library, "PluginGetType");
        Plugin p;
        p.library = library;
        p.file = path;
        p.begin = symbol<PluginBeginFn>(library, "PluginBegin");
        p.execute = symbol<PluginExecuteFn>(library, "PluginExecute");
        p.seek = symbol<PluginSeekFn>(library, "PluginSeek");
        p.end = symbol<PluginEndFn>(library, "PluginEnd");
        // The pointers are tested before version() is called, so a library without that export is
        // refused and not called through null.
        bool accepted = version && identify && getType && p.begin && p.execute && p.seek && p.end &&
                        version() >= PLUGIN_APP_VERSION;
        if (accepted) {
            // Generous buffers: a plug-in writes a fixed number of bytes.
            char name[64] = {};
            accepted = identify(appId.c_str(), appVersion, name) == PLUGIN_OK;
            p.name = bufferText(name, sizeof name - 1);
        }
        if (accepted) {
            char ext[8] = {};
            int16_t kind = 0;
            accepted = getType(&kind, ext) == PLUGIN_OK;
            p.extension = bufferText(ext, 3);
            p.kind = kind;
        }
        if (accepted) {
            plugins_.push_back(std::move(p));
        } else {
            // A refused library is closed here because only entries of plugins_ are closed later.
            dlclose(library);
        }
    }
    if (count) *count = static_cast<int16_t>(plugins_.size());
    return 0;
}

const PluginHost::Plugin* PluginHost::find(int16_t index) const {
    if (index < 0 || static_cast<size_t>(index) >= plugins_.size()) return nullptr;
    return &plugins_[static_cast<size_t>(index)];
}

int16_t PluginHost::GetPluginName(int16_t index, char* name, int16_t* length) const {
    const Plugin* p = find(index);
    if (!p) return kHostNoSuchPlugin;
    // At most 63 characters, which with the NUL fill the caller's 64 bytes.
    const size_t n = std::min<size_t>(p->name.size(), 63);
    if (name) {
        std::memcpy(name, p->name.data(), n);
        name[n] = '\0';
    }
    if (length) *length = static_cast<int16_t>(n);
    return 0;
}

int16_t PluginHost::GetPluginType(int16_t index, int16_t* kind, char* ext) const {
    const Plugin* p = find(index);
    if (!p) return kHostNoSuchPlugin;
    if (kind) *kind = p->kind;
    if (ext) {
        // Clearing all four bytes supplies the NUL, also behind an extension shorter than three
        // letters.
        std::memset(ext, 0, 4);
        std::memcpy(ext, p->extension.data(), std::min<size_t>(p->extension.size(), 3));
    }
    return 0;
}

// When the plug-in refuses the file, its code is returned, *handle stays unwritten and there is
// nothing to end.
int16_t PluginHost::BeginPlugin(int16_t index, intptr_t* handle, PluginFileInfo* info) {
    const Plugin* p = find(index);
    if (!p) return kHostNoSuchPlugin;
    if (!info || !info->FileName) return PLUGIN_CANNOT_READ;
    intptr_t h = 0;
    const int16_t result = p->begin(&h, info);
    if (result != PLUGIN_OK) return result;

    struct stat st {};
    // A file that cannot be examined counts as empty, which brings both offset and point count to
    // 0.
    const int64_t fileSize = stat(info->FileName, &st) == 0 ? static_cast<int64_t>(st.st_size) : 0;
    const int64_t offset = std::clamp<int64_t>(info->DataOffset, 0, fileSize);
    // Samples take two bytes and an odd last byte is dropped: a 1001-byte file with offset 100
    // holds at most 450.
    const int64_t held = (fileSize - offset) / 2;
    info->DataOffset = static_cast<int32_t>(std::min<int64_t>(offset, INT32_MAX));
    info->PointCount =
        static_cast<int32_t>(std::clamp<int64_t>(info->PointCount, 0, std::min<int64_t>(held, INT32_MAX)));
    info->ByteOrder = info->ByteOrder == PLUGIN_MSB_FIRST ? PLUGIN_MSB_FIRST : PLUGIN_LSB_FIRST;
    if (handle) *handle = h;
    return PLUGIN_OK;
}

int16_t PluginHost::SeekPlugin(int16_t index, intptr_t handle, int32_t offset) {
    const Plugin* p = find(index);
    if (!p) return kHostNoSuchPlugin;
    return p->seek(handle, offset);
}

int16_t PluginHost::ExecutePlugin(int16_t index, intptr_t handle, int16_t* buffer, int32_t* count,
                                  int32_t reserved) {
    const Plugin* p = find(index);
    if (!p) return kHostNoSuchPlugin;
    if (!count) return 0;
    // The request is kept apart from the plug-in's answer, so the answer can be capped by it: 500
    // wanted and 600 reported gives 500. A negative request becomes 0.
    const int32_t wanted = std::max<int32_t>(*count, 0);
    int32_t delivered = wanted;
    const int16_t result = p->execute(handle, buffer, &delivered, reserved);
    *count = std::clamp<int32_t>(delivered, 0, wanted);
    return result;
}

int16_t PluginHost::EndPlugin(int16_t index, intptr_t handle) {
    const Plugin* p = find(index);
    if (!p) return kHostNoSuchPlugin;
    return p->end(handle, 0);
}

// Clearing the list matters as much as dlclose, since the entries hold function pointers into the
// unloaded libraries. On an empty list it does nothing, so the destructor may follow an explicit
// call.
int16_t PluginHost::ClosePlugin() {
    for (Plugin& p : plugins_)
        if (p.library) dlclose(p.library);
    plugins_.clear();
    return 0;
}

int16_t PluginHost::GetDllSprtAppName(char* name, int32_t bytes) const {
    if (!name || bytes <= 0) return kHostNotOpen;
    // One byte is kept for the NUL: a 5-byte buffer takes 4 characters and a longer id is cut. The
    // check above keeps the subtraction from wrapping.
    const size_t n = std::min<size_t>(appId_.size(), static_cast<size_t>(bytes) - 1);
    std::memcpy(name, appId_.data(), n);
    name[n] = '\0';
    return 0;
}

std::string PluginHost::ImportFilter() const {
    std::string filter;
    for (const Plugin& p : plugins_) filter += p.name + " " + "|*." + p.extension + "|";
    return filter;
}

int16_t PluginHost::ImportSamples(int16_t index, const char* path, int32_t memorySize, ImportedSamples& out) {
    out = ImportedSamples{};
    PluginFileInfo info{};
    info.FileName = path;
    intptr_t handle = 0;
    const int16_t begun = BeginPlugin(index, &handle, &info);
    if (begun != PLUGIN_OK) return begun;
    if (info.DataOffset > 0) SeekPlugin(index, handle, info.DataOffset);

    const int64_t points = info.PointCount;
    // Capped at the size of scratch, so without thinning every position below points fits into it.
    const int64_t memory = std::clamp<int32_t>(memorySize, 0, kImportMaxSamples);
    const bool thinning = points > memory;
    const double ratio = points > 0 ? static_cast<double>(memory) / static_cast<double>(points) : 0.0;
    std::vector<int16_t> scratch(static_cast<size_t>(kImportMaxSamples) + 1, 0);
    int16_t block[kImportBlock + 1];
    int64_t kept = 0;
    // Rounded up, so 1001 points take 3 blocks; of the third only the first sample is used,
    // because of the check against points below.
    const int64_t blocks = (points + kImportBlock - 1) / kImportBlock;
    for (int64_t b = 0; b < blocks; ++b) {
        int32_t n = kImportBlock;
        ExecutePlugin(index, handle, block, &n, 0);
        // Positions not reached keep the zeros scratch was filled with.
        if (n == 0) break;  // the file holds no more
        for (int32_t j = 0; j < n; ++j) {
            // The position comes from the block number, so a block delivered short leaves a gap of
            // zeros instead of shifting what follows.
            const int64_t p = b * kImportBlock + j;
            if (p >= points) break;
            if (!thinning) {
                // With 10 points and a memory of 4 the ratio is 0.4, and positions 0, 3, 5 and 8
                // are the first to reach 0, 1, 2 and 3. The ratio is below 1, so the whole part
                // grows by at most one per position.
                scratch[static_cast<size_t>(p)] = block[j];
            } else if (kept < memory &&
                       static_cast<int64_t>(std::floor(static_cast<double>(p) * ratio)) == kept) {
                scratch[static_cast<size_t>(kept++)] = block[j];
            }
        }
        if (thinning && kept >= memory) break;
    }
    // Reached from each way out of the loop, so a begun import is also ended.
    EndPlugin(index, handle);

    const int64_t copy = thinning ? std::min<int64_t>(points, kImportMaxSamples) : points;
    scratch.resize(static_cast<size_t>(copy));
    out.samples = std::move(scratch);
    out.pointCount = static_cast<int32_t>(points);
    return 0;
}

}  // namespace ondrel
