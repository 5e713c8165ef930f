/* What passes between the plug-in host and an import plug-in.
 *
 * Every plug-in exports the seven functions below with C linkage. The host
 * hands a plug-in the file record of the file to import; the plug-in fills
 * in how many 16-bit samples the file holds, where they start and in which
 * byte order they are stored, and then delivers them in the machine's order.
 */
#ifndef ONDREL_PLUGIN_INTERFACE_H
#define ONDREL_PLUGIN_INTERFACE_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The identification every plug-in of this program answers to. */
#define PLUGIN_APP_ID "ONDR"
#define PLUGIN_APP_VERSION 256

/* Plug-in results. */
#define PLUGIN_OK 0
#define PLUGIN_FOREIGN_APP 1
#define PLUGIN_OLD_VERSION 2
#define PLUGIN_CANNOT_READ 4
#define PLUGIN_NOT_THIS_KIND 13
#define PLUGIN_SEEK_FAILED 14

/* Byte orders of the samples in a file. */
#define PLUGIN_LSB_FIRST 0
#define PLUGIN_MSB_FIRST 1

typedef struct PluginFileInfo {
    const char* FileName; /* written by the program: the path */
    int32_t PointCount;   /* written by the plug-in: 16-bit samples in the file */
    int16_t Reserved1;
    int16_t ByteOrder;  /* written by the plug-in: PLUGIN_MSB_FIRST or PLUGIN_LSB_FIRST */
    int32_t DataOffset; /* written by the plug-in: byte offset of the first sample */
    int32_t Reserved2;
} PluginFileInfo;

/* The exports, as the host binds them by name. */
typedef int16_t (*GetDllVersionFn)(void);
/* name: at least 15 bytes; filled in every case. */
typedef int16_t (*PluginIdentifyFn)(const char* appId, int16_t appVersion, char* name);
/* ext: 4 bytes, the three-letter extension and its NUL. */
typedef int16_t (*PluginGetTypeFn)(int16_t* kind, char* ext);
typedef int16_t (*PluginBeginFn)(intptr_t* handle, PluginFileInfo* info);
/* count: in the samples wanted, out the samples delivered (0 at the end). */
typedef int16_t (*PluginExecuteFn)(intptr_t handle, int16_t* buffer, int32_t* count, int32_t unused);
typedef int16_t (*PluginSeekFn)(intptr_t handle, int32_t offset);
typedef int16_t (*PluginEndFn)(intptr_t handle, int32_t unused);

#ifdef __cplusplus
}
#endif

#endif
