// Picture positions and sizes as the 16-bit pixels the unit conversions
// (core/UnitConv.h) take. Every conversion saturates, so a position far off
// the picture or a NaN never reaches a cast.
#pragma once

#include <algorithm>
#include <cstdint>

#include "core/Rounding.h"

// A position toward zero, as the mouse events give it to the conversions.
inline int16_t fixPixel(double x) {
    return static_cast<int16_t>(std::clamp<int32_t>(truncToInt32(x), INT16_MIN, INT16_MAX));
}

// The pixel a position lies in.
inline int16_t floorPixel(double x) {
    return static_cast<int16_t>(std::clamp<int32_t>(floorToInt32(x), INT16_MIN, INT16_MAX));
}

// A picture's width or height.
inline int16_t pictureExtent(int pixels) {
    return static_cast<int16_t>(std::clamp(pixels, 0, int(INT16_MAX)));
}
