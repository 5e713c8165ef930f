/* Dravik: the model catalogue.
 *
 * The catalogue is read once from the model files (*.SYS) and then answers
 * model names, memory sizes, channels, output ranges, limits, resolutions,
 * frequency warnings and the four instrument command scripts of each model.
 * It also keeps a caller's model record within a model's limits: the record
 * crosses as its 352-byte image (device_record.h), which every operation that
 * takes `record` reads and writes in place.
 *
 * Conventions: models, channels, ranges, kinds and list indexes are 32-bit
 * signed integers; values are doubles; text results are copied with their
 * terminating zero into buffers that the caller sizes (32 bytes for a name or
 * a memory-size text, 512 bytes for a warning or the error file name, 3600
 * bytes for a script image). Arguments that name nothing in the catalogue (an
 * unknown model, a channel or list index outside the lists, a null pointer)
 * are refused: the record and the buffers stay as they were.
 */
#ifndef DRAVIK_H
#define DRAVIK_H

#include <stdint.h>

#include "device_record.h"

#ifdef __cplusplus
extern "C" {
#endif

#if defined(__GNUC__)
#define DRAVIK_API __attribute__((visibility("default")))
#else
#define DRAVIK_API
#endif

/* Results of the load. */
#define SYS_LOAD_OK 0
#define SYS_LOAD_NO_FILE (-30)     /* no *.SYS file in the folders searched */
#define SYS_LOAD_OPEN_FAILED (-20) /* a file cannot be opened, or a reference finds no global block */
#define SYS_LOAD_NO_MEMORY (-10)
#define SYS_LOAD_SCRIPT_ERROR (-2) /* a script line or script name that is not understood */
#define SYS_LOAD_SYNTAX_ERROR (-1) /* a malformed line or a line that its block does not allow */

/* The script kinds of SysGetGPIBInfo. */
#define SYS_SCRIPT_INIT 0
#define SYS_SCRIPT_END 1
#define SYS_SCRIPT_SYSTEM_TRANSFER 2
#define SYS_SCRIPT_WAVE_TRANSFER 3

/* The script image: 50 keys of 8 bytes, then 50 texts of 64 bytes. */
#define SYS_SCRIPT_ROWS 50
#define SYS_SCRIPT_KEY_SIZE 8
#define SYS_SCRIPT_TEXT_SIZE 64
#define SYS_SCRIPT_TEXT_OFFSET 400
#define SYS_SCRIPT_IMAGE_SIZE 3600

/* Loads the catalogue on the first call: the model files of the current
 * directory, or, when it holds none, those of `programFolder` (the path as
 * the file system names it, e.g. QFile::encodeName of the application
 * folder; NULL or empty: the current directory only). Files match *.SYS without regard to
 * letter case and are read in case-insensitive name order. Returns 0 or one of
 * the SYS_LOAD_ codes; every later call returns 0 and loads nothing. */
DRAVIK_API int32_t SysInitDeviceInfoFrom(const char* programFolder);
/* The same with the current directory alone. */
DRAVIK_API int32_t SysInitDeviceInfo(void);
/* The line of the error of a failed load (0 after a successful one). */
DRAVIK_API int32_t SysGetSysErrorLineNo(void);
/* Copies the name of the file in which the load stopped; returns its length
 * plus 1 (also with a NULL buffer, which receives nothing). */
DRAVIK_API int32_t SysGetSysErrorFileName(char* buffer);

DRAVIK_API int32_t SysGetDeviceCnt(void);
DRAVIK_API int32_t SysGetDeviceName(int32_t model, char* buffer);
/* Bit k set: interface kind k can reach the model (7 GPIB kinds, 8 USBTMC). */
DRAVIK_API int32_t SysGetInterfaceInfo(int32_t model);
DRAVIK_API int32_t SysGetMemorySizeCnt(int32_t model);
DRAVIK_API int32_t SysGetMemorySizeName(int32_t model, int32_t index, char* buffer);
DRAVIK_API int32_t SysGetChannelCnt(int32_t model);
DRAVIK_API int32_t SysGetChannelName(int32_t model, int32_t index, char* buffer);
DRAVIK_API int32_t SysGetRangeCnt(int32_t model, int32_t channel);
DRAVIK_API int32_t SysGetRangeName(int32_t model, int32_t channel, int32_t index, char* buffer);

/* Record operations: 1 done, 0 refused (the record is unchanged). */
DRAVIK_API int32_t SysGetInitDeviceInfo(int32_t model, uint8_t* record);
DRAVIK_API int32_t SysGetDeviceInfo(int32_t model, uint8_t* record);
DRAVIK_API int32_t SysChangeInterface(int32_t model, int32_t kind, uint8_t* record);
DRAVIK_API int32_t SysChangeMemorySize(int32_t model, int32_t index, uint8_t* record);
DRAVIK_API int32_t SysChangeChannel(int32_t model, int32_t channel, uint8_t* record);
DRAVIK_API int32_t SysChangeRange(int32_t model, int32_t channel, int32_t range, uint8_t* record);
DRAVIK_API int32_t SysChangeFrequency(int32_t model, int32_t channel, double frequency, uint8_t* record);
DRAVIK_API int32_t SysChangeAmplitude(int32_t model, int32_t channel, int32_t range, double amplitude,
                                      uint8_t* record);
DRAVIK_API int32_t SysChangeOffset(int32_t model, int32_t channel, int32_t range, double offset,
                                   uint8_t* record);
DRAVIK_API int32_t SysChangeCycle(int32_t model, int32_t channel, int32_t range, double period,
                                  uint8_t* record);

/* 1 and the warning (English when `english` is nonzero, else Japanese, as the
 * file's bytes) when one of the channel's frequency warnings applies; else 0. */
DRAVIK_API int32_t SysCheckFrequency(int32_t model, int32_t channel, int32_t english, double frequency,
                                     char* buffer);
/* The row count of a script (0..50) with its rows copied into the image; -1
 * for a kind other than 0..3. */
DRAVIK_API int32_t SysGetGPIBInfo(int32_t model, int32_t kind, uint8_t* image);
DRAVIK_API int32_t SysFinishDeviceInfo(void);

#ifdef __cplusplus
}
#endif

#endif
