/*
 * Defines the shared interpolation points, all zero with none in use.
 */
#include "SplinePoints.h"

double SplineX[kSplineSlots] = {};
double SplineY[kSplineSlots] = {};
int16_t SplinePointCount = 0;
