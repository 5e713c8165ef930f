// Conversions from double to integer for the program's own arithmetic.
//
// Where no other rule is named the program rounds halves to the even
// neighbour (2.5 -> 2, 3.5 -> 4). Every conversion saturates at the limits
// of its integer type and turns NaN into 0, so no cast is ever undefined.
#pragma once

#include <cstdint>

// Nearest integer, halves to even, saturated to 32 bits; NaN gives 0.
int32_t roundHalfEven(double x);

// Nearest integer, halves to even, saturated to 16 bits; NaN gives 0.
int16_t roundHalfEven16(double x);

// floor(x), saturated to 32 bits; NaN gives 0.
int32_t floorToInt32(double x);

// The whole part of x toward zero, saturated to 32 bits; NaN gives 0.
int32_t truncToInt32(double x);
