/*
 * Turns the text of key values into numbers and flags, and compares words without regard to case.
 * The number readers share one pattern: skip leading blanks, take the longest prefix that fits,
 * ignore whatever follows, and pin a result that is too large instead of reporting an error.
 * parseReal hands its exponent to parseDecimal, and parseBoolean rests on equalsNoCase. Case
 * folding covers A to Z alone, so other bytes compare as they are. The functions keep no state
 * between calls.
 */
#include "numbers.h"

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <limits>

namespace dravik {
namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

char lowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

size_t skipBlanks(std::string_view t) {
    size_t i = 0;
    while (i < t.size() && isBlank(t[i])) ++i;
    return i;
}

}  // namespace

int32_t parseDecimal(std::string_view text) {
    size_t i = skipBlanks(text);
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    int64_t v = 0;
    for (; i < text.size() && isDigit(text[i]); ++i) {
        v = v * 10 + (text[i] - '0');
        if (v > int64_t{1} << 32) v = int64_t{1} << 32;  // far beyond either limit: stop growing
    }
    if (negative) v = -v;
    // The clamp comes after the sign because the limits are not symmetric: -2147483648 passes
    // unchanged, while 2147483648 becomes 2147483647.
    return static_cast<int32_t>(
        std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

uint32_t parseHex(std::string_view text) {
    size_t i = skipBlanks(text);
    // A lone "0" is a digit, not half a prefix; "0x" with nothing after it gives 0.
    if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) i += 2;
    uint64_t v = 0;
    for (; i < text.size() && hexValue(text[i]) >= 0; ++i) {
        v = v * 16 + static_cast<uint64_t>(hexValue(text[i]));
        // One above the limit is enough to remember an overflow, and holding v there keeps v * 16
        // within 64 bits however many digits follow.
        if (v > 0xFFFFFFFFu) v = 0x100000000u;
    }
    return static_cast<uint32_t>(std::min<uint64_t>(v, 0xFFFFFFFFu));
}

double parseReal(std::string_view text) {
    size_t i = skipBlanks(text);
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    // Take the longest prefix of the form digits [. digits] [e [sign] digits];
    // from_chars then converts exactly that, without any locale.
    const size_t start = i;
    // Counts digits on both sides of the point, so ".5" and "5." are numbers while a lone "."
    // gives 0.0.
    size_t digits = 0;
    while (i < text.size() && isDigit(text[i])) ++i, ++digits;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && isDigit(text[i])) ++i, ++digits;
    }
    if (digits == 0) return 0.0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        // The exponent joins the number only when a digit follows the "e" and its sign: "3e+"
        // reads as 3, "3e+2" as 300.
        size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
        if (j < text.size() && isDigit(text[j])) {
            while (j < text.size() && isDigit(text[j])) ++j;
            i = j;
        }
    }
    std::string_view number = text.substr(start, i - start);
    double v = 0.0;
    auto [ptr, ec] = std::from_chars(number.data(), number.data() + number.size(), v);
    (void)ptr;
    if (ec == std::errc::result_out_of_range) {
        // Tell an overflow from an underflow by the exponent's sign and the
        // size of the mantissa; neither may leave an infinity in a limit.
        size_t e = number.find_first_of("eE");
        long exponent = 0;
        if (e != std::string_view::npos) {
            std::string_view ex = number.substr(e + 1);
            exponent = parseDecimal(ex);
        }
        std::string_view mantissa = number.substr(0, e);
        size_t intDigits = mantissa.find('.');
        if (intDigits == std::string_view::npos) intDigits = mantissa.size();
        v = (exponent + static_cast<long>(intDigits) > 0) ? DBL_MAX : 0.0;
    } else if (ec != std::errc()) {
        v = 0.0;
    }
    if (!std::isfinite(v)) v = DBL_MAX;
    return negative ? -v : v;
}

// The whole text must match; blanks are not skipped here, so " true" gives 0.
int16_t parseBoolean(std::string_view text) { return equalsNoCase(text, "true") ? 1 : 0; }

std::string toLowerAscii(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = lowerAscii(c);
    return out;
}

bool equalsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (lowerAscii(a[i]) != lowerAscii(b[i])) return false;
    return true;
}

bool lessNoCase(std::string_view a, std::string_view b) {
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        // Compared as unsigned, so bytes above 127 sort after ASCII even where char is signed.
        const auto ca = static_cast<unsigned char>(lowerAscii(a[i]));
        const auto cb = static_cast<unsigned char>(lowerAscii(b[i]));
        if (ca != cb) return ca < cb;
    }
    if (a.size() != b.size()) return a.size() < b.size();
    // Reached when the texts differ at most in case: "ABC" sorts before "abc", and equal texts
    // give false, as a sort needs.
    return a < b;
}

std::string cutToField(std::string_view text, size_t width) {
    // The last byte of the field is left for a terminating zero. The width must be at least 1,
    // since width - 1 is unsigned.
    return std::string(text.substr(0, std::min(text.size(), width - 1)));
}

int16_t saturateInt16(int64_t v) {
    return static_cast<int16_t>(
        std::clamp<int64_t>(v, std::numeric_limits<int16_t>::min(), std::numeric_limits<int16_t>::max()));
}

}  // namespace dravik
