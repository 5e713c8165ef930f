/* Brontal: the wave sample library.
 *
 * Sample blocks are global-memory handles (platform/globalmem.h): a
 * WaveMemory holds signed 16-bit codes (full scale -32767..+32767), an
 * IndexMemory signed 32-bit elements. Positions and counts cross as doubles:
 * a start is taken as ceil(start), a count as ceil(count), and a count <= 0
 * (tested on the double) means nothing to do. Every computed sample is
 * rounded as floor(x + 0.5) and saturated to -32768..+32767.
 *
 * A block knows its own length: a range that reaches past the block is cut
 * at the block's end, so no call touches memory outside it. The handle 0 is
 * never a block: a call given it changes and draws nothing.
 *
 * Range operations return 1 when they worked and 0 when there was nothing to
 * do; the allocators return a handle or 0; read-outs return the value.
 */
#ifndef ONDREL_BRONTAL_H
#define ONDREL_BRONTAL_H

#include <stdint.h>

#include "drawctx.h"

#if defined(BRONTAL_BUILDING)
#define BRONTAL_API __attribute__((visibility("default")))
#else
#define BRONTAL_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Sample blocks ---------------------------------------------------- */

/* A zero-filled WaveMemory of n samples; 0 when n <= 0 or refused. */
BRONTAL_API intptr_t W_AllocMemory(int32_t n);
/* A zero-filled IndexMemory of n 32-bit elements; 0 when n <= 0 or refused. */
BRONTAL_API intptr_t W_AllocMemory32(int32_t n);
/* 0 when released; the handle itself when it is not a block. */
BRONTAL_API intptr_t W_FreeMemory(intptr_t handle);
BRONTAL_API intptr_t W_FreeMemory32(intptr_t handle);

BRONTAL_API int32_t W_ClearMemory(intptr_t handle, double start, double count);
/* Copies element by element in ascending order (an overlapping copy to a
 * higher position repeats the source's first samples). */
BRONTAL_API int32_t W_CopyMemory(intptr_t source, intptr_t destination, double sourceStart,
                                 double destinationStart, double count);
BRONTAL_API int32_t W_CopyMemory32(intptr_t source, intptr_t destination, double sourceStart,
                                   double destinationStart, double count);
/* Removes samples s..s+n-1 of the first `total` samples; the tail moves down
 * and the freed end becomes 0. */
BRONTAL_API int32_t W_DeleteWave(intptr_t handle, double start, double count, int32_t total);
/* The sample at floor(index); the sample at 0 when floor(index) >= floor(total)
 * or the index lies outside the block. */
BRONTAL_API int32_t W_GetWaveData(intptr_t handle, double index, double total);
BRONTAL_API int32_t W_GetWaveData32(intptr_t handle, double index, double total);
/* Largest sample of the range when which != 0, else the smallest; the sample
 * at the start for a count <= 0. */
BRONTAL_API int32_t W_GetMaxMin(intptr_t handle, double start, double count, int32_t which);
/* x = (x & ~setMask) | ((x & testMask) ? setMask : 0) over the range; returns 0. */
BRONTAL_API int32_t W_CopyBitDigital(intptr_t handle, double start, double count, int32_t testMask,
                                     int32_t setMask);
/* The low 16 bits of x in reverse order. */
BRONTAL_API int32_t reverse_bit(int32_t x);

/* ---- Standard generators (offset and amplitude in codes, amplitude
 * peak-to-peak; cycles over the count; phase in degrees; duty, transition
 * and symmetry in percent) ------------------------------------------------ */

BRONTAL_API int32_t W_MakeSin(intptr_t handle, double start, double count, double offset, double amplitude,
                              double cycles, double phase);
BRONTAL_API int32_t W_MakeSquare(intptr_t handle, double start, double count, double offset, double amplitude,
                                 double cycles, double phase, double duty, double transition);
BRONTAL_API int32_t W_MakeTriangle(intptr_t handle, double start, double count, double offset,
                                   double amplitude, double cycles, double phase, double symmetry);
BRONTAL_API int32_t W_MakeNoise(intptr_t handle, double start, double count, double offset, double amplitude);
BRONTAL_API int32_t W_MakeDC(intptr_t handle, double start, double count, double value);
/* Seeds the library's own random generator (state 1 when loaded). */
BRONTAL_API void W_InitRand(int32_t seed);

/* ---- Arithmetic and rescaling ------------------------------------------ */

/* out[i] = a[s+i] (op) b[i] in the physical span lo..hi of codes
 * -32767..+32767; op 0 add, 1 subtract, 2 multiply, 3 divide. */
BRONTAL_API int32_t W_CalcWave(intptr_t a, intptr_t b, intptr_t out, double start, double count, double lo,
                               double hi, int32_t operation);
/* Resamples the block start..start+count-1 to newCount samples at newStart
 * (a negative newCount reverses it, ending before newStart). */
BRONTAL_API int32_t W_CompWaveX(intptr_t handle, double start, double count, int32_t total, double newStart,
                                double newCount);
BRONTAL_API int32_t W_CompYMaxMin(intptr_t handle, double start, double count, double newMaximum,
                                  double newMinimum);
BRONTAL_API int32_t W_CompYAmpOff(intptr_t handle, double start, double count, double amplitude,
                                  double offset);

/* ---- Control points ----------------------------------------------------- */

/* Reduces the first *count samples of the wave to at most 10000 control
 * points (ascending positions in `indexArray`, their codes in `valueArray`).
 * On return *count holds the number of points; 0 on success, -1 (count 0)
 * when the wave needs more points or the arguments are unusable. */
BRONTAL_API int32_t ConvCPdata(intptr_t wave, intptr_t indexArray, intptr_t valueArray, int32_t* count);

/* ---- Drawing into a device context --------------------------------------
 * View codes run from 0 (code +32767, the top) to 65534 (code -32767); a
 * zoomed view is given by the view code at its top row and the number of
 * view codes over its height (span). Width and height are in pixels. The
 * wave exports return the wave handle after drawing, 0 when there was
 * nothing to draw; the grid exports return 0. */

/* Min/max per pixel column of samples ceil(start).., clipped to the area. */
BRONTAL_API intptr_t W_DrawWave2(const DrawCtx* dc, intptr_t wave, double start, double top, double count,
                                 double span, int32_t width, int32_t height);
/* As W_DrawWave2 in a layout: 1 upper half, 2 lower half, 3 upside down,
 * 4 upper half upside down, 5 lower half upside down, other whole area. */
BRONTAL_API intptr_t W_DrawWave3(const DrawCtx* dc, intptr_t wave, double start, double top, double count,
                                 double span, int32_t width, int32_t height, int32_t layout);
/* Full scale as one polyline. */
BRONTAL_API intptr_t W_DrawWave(const DrawCtx* dc, intptr_t wave, double start, double count, int32_t width,
                                int32_t height);
/* A centre line and samples 0.. as one polyline, shifted by the offsets. */
BRONTAL_API intptr_t W_DrawWaveForPrint(const DrawCtx* dc, intptr_t wave, double count, int32_t width,
                                        int32_t height, int32_t xOffset, int32_t yOffset);
/* The centre line of full scale. */
BRONTAL_API int32_t W_DrawGrid(const DrawCtx* dc, int32_t width, int32_t height);
/* The row of code 0 in a zoomed view. */
BRONTAL_API int32_t W_DrawGrid2(const DrawCtx* dc, double top, double span, int32_t width, int32_t height);
/* One logic lane per bit from the mask's highest bit (of 15..0) down to 0. */
BRONTAL_API intptr_t W_DrawDigital(const DrawCtx* dc, intptr_t wave, double start, double count,
                                   int32_t bitMask, int32_t width, int32_t height);
/* 16 logic lanes, bit 15 at the top: colour 1 for the lanes in the data mask,
 * colour 2 for the others, colours 3 and 4 for them inside the marked range
 * of the lanes in the mark mask. Colours 0x00BBGGRR. */
BRONTAL_API intptr_t W_DrawDigitalPattern(const DrawCtx* dc, intptr_t wave, double start, double count,
                                          int32_t dataMask, int32_t markMask, double markStart,
                                          double markEnd, int32_t width, int32_t height, uint32_t colour1,
                                          uint32_t colour2, uint32_t colour3, uint32_t colour4);

#ifdef __cplusplus
}
#endif

#endif
