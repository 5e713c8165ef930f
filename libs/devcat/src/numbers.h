// Number and word readers of the model files. None of them looks at the
// process locale: a decimal point is always ".".
#ifndef DRAVIK_NUMBERS_H
#define DRAVIK_NUMBERS_H

#include <cstdint>
#include <string>
#include <string_view>

namespace dravik {

// Optional sign and digits; reading stops at the first other character; no
// digit gives 0. Saturates at the 32-bit limits.
int32_t parseDecimal(std::string_view text);
// Hexadecimal digits with an optional 0x prefix; saturates at 0xFFFFFFFF.
uint32_t parseHex(std::string_view text);
// Decimal with optional fraction and exponent; no digit gives 0.0; results
// beyond the double range saturate at the largest finite value.
double parseReal(std::string_view text);
// "true" in any case gives 1, anything else 0.
int16_t parseBoolean(std::string_view text);

std::string toLowerAscii(std::string_view text);
bool equalsNoCase(std::string_view a, std::string_view b);
// ASCII case-insensitive order, ties broken by the bytes.
bool lessNoCase(std::string_view a, std::string_view b);

// A text as a field of `width` bytes keeps it: at most width - 1 bytes.
std::string cutToField(std::string_view text, size_t width);

// Saturating narrowings used when catalogue values enter the record.
int16_t saturateInt16(int64_t v);

}  // namespace dravik

#endif
