// Stand-in plug-ins: one that answers correctly but exaggerates its counts,
// and ones that the host must refuse (foreign id, old version, missing export).
#include <plugin_interface.h>

#include <cstring>

#define EXPORT extern "C" __attribute__((visibility("default")))

namespace {
int16_t g_next = 0;
}

EXPORT int16_t GetDllVersion(void) {
#ifdef FAKE_OLDVERSION
    return 255;
#else
    return PLUGIN_APP_VERSION;
#endif
}

EXPORT int16_t PluginIdentify(const char* appId, int16_t appVersion, char* name) {
    std::strcpy(name, "FAKE(*.FAK)");
#ifdef FAKE_FOREIGN
    (void)appId;
    (void)appVersion;
    return PLUGIN_FOREIGN_APP;
#else
    if (std::strcmp(appId, PLUGIN_APP_ID) != 0) return PLUGIN_FOREIGN_APP;
    return appVersion < PLUGIN_APP_VERSION ? PLUGIN_OLD_VERSION : PLUGIN_OK;
#endif
}

EXPORT int16_t PluginGetType(int16_t* kind, char* ext) {
    *kind = 1;
    std::memcpy(ext, "FAK", 4);
    return PLUGIN_OK;
}

// Claims far more than any file holds, so the host must bound it.
EXPORT int16_t PluginBegin(intptr_t* handle, PluginFileInfo* info) {
    *handle = 77;
    info->PointCount = 1000000;
    info->DataOffset = 1 << 30;
    info->ByteOrder = 9;
    g_next = 0;
    return PLUGIN_OK;
}

// Fills what was asked but claims 100 more.
EXPORT int16_t PluginExecute(intptr_t, int16_t* buffer, int32_t* count, int32_t) {
    for (int32_t i = 0; i < *count; ++i) buffer[i] = g_next++;
    *count += 100;
    return PLUGIN_OK;
}

EXPORT int16_t PluginSeek(intptr_t, int32_t) { return PLUGIN_OK; }

#ifndef FAKE_INCOMPLETE
EXPORT int16_t PluginEnd(intptr_t, int32_t) { return PLUGIN_OK; }
#endif
