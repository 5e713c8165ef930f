// Character classes and the readers of numbers and names. Everything here
// works on plain ASCII and ignores the process locale.
#ifndef VELLIX_TEXT_H
#define VELLIX_TEXT_H

#include <cstddef>
#include <cstdint>

namespace vellix {

// The characters the C locale calls space.
inline bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}
inline bool isLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
inline bool isDigit(char c) { return c >= '0' && c <= '9'; }
inline bool isNameChar(char c) { return isLetter(c) || isDigit(c) || c == '_'; }

inline size_t skipBlanks(const char* text, size_t pos) {
    while (isBlank(text[pos])) ++pos;
    return pos;
}

// End of the name that starts at pos (pos itself when no letter stands there).
inline size_t nameEnd(const char* text, size_t pos) {
    if (!isLetter(text[pos])) return pos;
    ++pos;
    while (isNameChar(text[pos])) ++pos;
    return pos;
}

// Reads a decimal number (digits, optional fraction, optional exponent; or a
// fraction alone such as ".5") or "$" with hexadecimal digits (unsigned 32-bit,
// saturating). Returns the position after the number, or pos when no number
// starts there. No sign, no "inf" or "nan", no hexadecimal floats.
size_t readNumber(const char* text, size_t pos, double& value);

// Saturating conversions: NaN gives 0.
int64_t toInt64(double v);

// Position as stored in a 16-bit end position.
inline int16_t toPosition(size_t pos) { return pos > 32767 ? int16_t(32767) : int16_t(pos); }

}  // namespace vellix

#endif
