// Numbers written into instrument commands with a number picture, the way
// the model files give the format of a setting ("0.000000", "0", "0.00E+00").
// The result never depends on the locale: the decimal point is always ".".
#pragma once

#include <string>
#include <string_view>

// Writes `value` with `picture`:
//   0        a digit; 0 where the number has none
//   #        a digit; nothing where the number has none
//   .        the decimal point (the first one; a later one is a literal)
//   E+ E- e+ e-
//            exponent form: the mantissa fills the integer placeholders, the
//            exponent letter is written as given, "+" writes the exponent's
//            sign always and "-" only when it is negative; the placeholders
//            after it hold the exponent's digits
//   anything else is copied where it stands.
// Integer digits beyond the placeholders go in front of the first one;
// decimals beyond the placeholders are rounded off, halves away from zero,
// on the value taken to 15 significant digits. Decimal placeholders "#" drop
// trailing zeros back to the last "0". A negative value starts with "-"
// unless every digit written is 0. NaN is written as 0 and infinities as the
// largest double, so no command ever carries "nan" or "inf".
std::string formatNumberPicture(double value, std::string_view picture);
