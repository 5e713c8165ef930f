/* Quenor: filling a range of a wave (a WaveMemory handle of 16-bit codes)
 * from control points, and sorting point lists.
 *
 * Points are two arrays of doubles, X (sample positions, ascending) and Y
 * (codes), n of them. Every point takes part; more than 10004 points (the
 * program's largest point list) are refused: result 0, the wave unchanged. The samples written are
 * ceil(x1) .. ceil(x2) - 1; each takes floor(y + 0.5) of the interpolated
 * value, saturated to -32768..+32767 (never NaN). x1 > x2 is taken as the
 * exchanged range. The range is cut to the wave's block and to `total`.
 *
 * Results: 1 when samples were written, 0 when no point lies in [x1, x2]
 * or the points are refused.
 */
#ifndef ONDREL_QUENOR_H
#define ONDREL_QUENOR_H

#include <stdint.h>

#if defined(QUENOR_BUILDING)
#define QUENOR_API __attribute__((visibility("default")))
#else
#define QUENOR_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Straight lines between the points; the range's ends join the existing
 * samples there. `spare` is not used. */
QUENOR_API int32_t Spline_Hokan_Line(intptr_t wave, double x1, double x2, const double* X, const double* Y,
                                     int32_t n, int32_t total, int32_t spare);

/* Cubic spline: mode 0 natural, 1 continued through 128 existing samples on
 * each side, 2 and above periodic with period x2 (x1 = 0); a negative mode
 * takes its knots as the periodic mode does and goes on as mode 0. Modes 0
 * and 1 with fewer than 3 knots give the straight-line result. */
QUENOR_API int32_t Spline_Hokan_Spline(int32_t mode, intptr_t wave, double x1, double x2, const double* X,
                                       const double* Y, int32_t n, int32_t total, int32_t spare);

/* Sorts X[left..right] ascending, each Y moving with its X. */
QUENOR_API void Q_Sort(double* X, double* Y, int32_t left, int32_t right);

#ifdef __cplusplus
}
#endif

#endif
