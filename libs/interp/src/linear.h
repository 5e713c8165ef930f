#ifndef QUENOR_LINEAR_H
#define QUENOR_LINEAR_H

#include "fill_common.h"

namespace quenor {

// The straight-line fill of x1 < x2 (the spline's fallback too).
int32_t fillLinear(const Wave& w, double x1, double x2, const double* X, const double* Y, int32_t n);
// The last segment of the points continued to position `to`; with one
// point its value.
double extendLastSegment(const Wave& w, const double* X, const double* Y, int32_t n, double x1, double to);
// The value at position 0 of the line from the first point towards the
// second (or the range's last sample).
double leftEndValue(const Wave& w, const double* X, const double* Y, int32_t n, double x2);

}  // namespace quenor

#endif
