// Whole oscilloscope files of any content through one plug-in's exports,
// as the host calls them, with blocks of 500 samples.
#include <plugin_interface.h>

#include <cstdlib>

#include "fuzz_file.h"

extern "C" {
// C linkage carries no parameter types, so the linker would not notice if these declarations
// drifted from the plug-in's definitions.
int16_t PluginBegin(intptr_t* handle, PluginFileInfo* info);
int16_t PluginExecute(intptr_t handle, int16_t* buffer, int32_t* count, int32_t unused);
int16_t PluginSeek(intptr_t handle, int32_t offset);
int16_t PluginEnd(intptr_t handle, int32_t unused);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzFile file(data, size);
    PluginFileInfo info{};
    info.FileName = file.path();
    intptr_t handle = 0;
    // A refused file is a normal outcome and ends the run without PluginEnd.
    if (PluginBegin(&handle, &info) != PLUGIN_OK) return 0;
    if (info.DataOffset > 0) PluginSeek(handle, info.DataOffset);
    int16_t block[501];
    int32_t total = 0;
    for (;;) {
        // The call overwrites n with the samples delivered, so each pass must ask for 500 again.
        int32_t n = 500;
        PluginExecute(handle, block, &n, 0);
        if (n < 0 || n > 500) abort();
        if (n == 0) break;
        total += n;
    }
    // Delivering more than announced passes; with PointCount 1200, blocks of 500, 500 and 199
    // abort.
    if (total < info.PointCount) abort();
    PluginEnd(handle, 0);
    return 0;
}
