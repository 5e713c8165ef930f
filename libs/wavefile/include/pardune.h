/* Pardune: the wave, system-setup and expression-list files of Ondrel, and
 * the clipboard text of samples.
 *
 * Sample memories are global-memory handles (platform/globalmem.h) of signed
 * 16-bit codes; the block's own length bounds every range, whatever the
 * caller passes. Every export opens, works on and closes its file within the
 * call. Saves write a temporary file in the target's folder and rename it
 * over the target, so a failed save leaves the old file as it was; an
 * existing file that may not be written (no write permission, or no write
 * bit at all, also for root) is refused with the save's error.
 *
 * Result codes: 0 done; 7 a system or binary wave file could not be written;
 * 8 a system or binary wave file could not be read; 70 no memory for a text
 * block or a paste; 71 an integer text file could not be read; 72 an integer
 * text file could not be written; 81 there is no text to paste; 83 (the
 * program's) the clipboard refused the text.
 *
 * Paths are NUL-terminated byte strings, passed to the system unchanged.
 * Number texts are read and written the same way whatever the locale.
 */
#ifndef ONDREL_PARDUNE_H
#define ONDREL_PARDUNE_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define PARDUNE_API __attribute__((visibility("default")))

/* Bytes of the system record at the head of a system or binary wave file. */
#define PARDUNE_RECORD_BYTES 352

/* Buffer sizes the expression-list reader fills at most (text + NUL). */
#define PARDUNE_CONST_TEXT_BYTES 945
#define PARDUNE_EXPR_TEXT_BYTES 1025

#define PARDUNE_OK 0
#define PARDUNE_SYSTEM_WRITE_ERROR 7
#define PARDUNE_SYSTEM_READ_ERROR 8
#define PARDUNE_NO_MEMORY 70
#define PARDUNE_TEXT_READ_ERROR 71
#define PARDUNE_TEXT_WRITE_ERROR 72
#define PARDUNE_NO_CLIP_TEXT 81
/* Not produced here: the program's code for a clipboard that refuses the text. */
#define PARDUNE_CLIP_ERROR 83

/* Integer text wave file: one line per sample, its 16-bit pattern read as
 * unsigned, each line ended by CR LF. Writes samples first .. first+count-1;
 * a count of 0 or less gives an empty file. 0 or 72. */
PARDUNE_API int32_t SaveWaveData(const char* path, intptr_t wave, int32_t first, int32_t count);

/* Reads at most `largest` lines (LF, CR LF or CR ends a line; a line longer
 * than 127 characters is taken as pieces of 127) into samples first onward,
 * each the low 16 bits of the line's leading decimal integer (no digits: 0).
 * *countRead = lines taken. 0, or 71 with memory and count untouched. */
PARDUNE_API int32_t LoadWaveData(const char* path, intptr_t wave, int32_t first, int32_t largest,
                                 int32_t* countRead);

/* System-setup file: exactly the 352-byte record. 0 or 7. */
PARDUNE_API int32_t SaveSystemFile(const char* path, const uint8_t* record);

/* 0, or 8 (also for a file shorter than the record) with the buffer untouched. */
PARDUNE_API int32_t ReadSystemFile(const char* path, uint8_t* record);

/* Binary wave file: the record, then every sample of the memory block,
 * little-endian. 0 or 7. */
PARDUNE_API int32_t SaveONDRFile(const char* path, const uint8_t* record, intptr_t wave);

/* The binary wave file with the control-point tail behind the samples, all
 * in one file written as one save: pointCount entries of 6 bytes, each the
 * 32-bit sample index (from pointIndex, 32-bit elements) and the 16-bit code
 * (from pointValue), little-endian. The count is bounded by both blocks; 0
 * or less writes no tail. 0 or 7. */
PARDUNE_API int32_t SaveONDRFileTail(const char* path, const uint8_t* record, intptr_t wave,
                                     intptr_t pointIndex, intptr_t pointValue, int32_t pointCount);

/* Reads the record and up to the whole memory block; a file that ends early
 * fills the memory as far as it goes (whole samples) and leaves the rest.
 * 0, or 8: a file shorter than the record changes neither buffer. */
PARDUNE_API int32_t ReadONDRFile(const char* path, uint8_t* record, intptr_t wave);

/* Clipboard text of samples first .. first+count-1: one unsigned decimal
 * number per sample, each followed by LF, ended by NUL. *text receives a new
 * global-memory block that the caller frees (GMem_Free). 0 or 70. */
PARDUNE_API int32_t MakeClipText(intptr_t wave, int32_t first, int32_t count, intptr_t* text);

/* Pastes the numbers of a text (runs of digits, "+" and "-"; anything else
 * separates them; each kept as its low 16 bits) at `first`, replacing
 * `replaced` samples and moving the samples after them with the end of the
 * pasted block, within the first `length` samples. *pasted = numbers stored.
 * replaced < 0 or length <= 0: 0 and nothing happens (*pasted unwritten).
 * 0, 81 when text is NULL, 70 when the scratch copy cannot be made. */
PARDUNE_API int32_t PasteClipText(intptr_t wave, int32_t first, int32_t replaced, int32_t length,
                                  const char* text, int32_t* pasted);

/* Expression-list file, read through a file descriptor that the caller
 * opened and closes; each call leaves the descriptor's position just after
 * the last line it used. Values the file does not give keep what the caller
 * put there. Always 0. */
PARDUNE_API int32_t ReadWaveListHeader(intptr_t fd, double* x0, double* x1, double* y0, double* y1);

/* Reads the next page block (from its "StartPage" to the "EndPage" after its
 * constants). params: Offset, Size, Ampl, Cycle, Phase, Symm, Duty,
 * Transition. constText and expr hold PARDUNE_CONST_TEXT_BYTES and
 * PARDUNE_EXPR_TEXT_BYTES bytes. 1 for a complete block; -1 at the end of
 * the file or for a page or type that is no number. */
PARDUNE_API int32_t ReadOneWaveList(intptr_t fd, int16_t* page, int16_t* waveType, double* start, double* end,
                                    double* params, char* constText, char* expr);

#ifdef __cplusplus
}
#endif

#endif
