// The interpolation points that the interpolation tool, the main window's
// point editing, the control-point text files and the read-back share.
//
// SplineX holds sample positions (ascending, point 0 at 0 and the closing
// point at MemorySize), SplineY codes; SplinePointCount of the slots are in
// use. The closing point always carries point 0's Y.
#pragma once

#include <cstdint>

// Slots of each array; a slot past the count is scratch (the main window's
// drag of "no point" writes the first free one).
inline constexpr int32_t kSplineSlots = 10004;
// The most points the point table shows and any operation keeps.
inline constexpr int32_t kSplineMaxPoints = 10001;

extern double SplineX[kSplineSlots];
extern double SplineY[kSplineSlots];
extern int16_t SplinePointCount;
