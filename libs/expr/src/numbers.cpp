#include <locale.h>

#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "text.h"

namespace vellix {

namespace {

// A C locale of our own, so a decimal-comma locale of the process changes nothing.
locale_t cLocale() {
    static locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    return loc;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

int64_t toInt64(double v) {
    if (std::isnan(v)) return 0;
    if (v >= 9223372036854775807.0) return INT64_MAX;
    if (v <= -9223372036854775808.0) return INT64_MIN;
    return static_cast<int64_t>(v);
}

size_t readNumber(const char* text, size_t pos, double& value) {
    if (text[pos] == '$') {
        size_t p = pos + 1;
        if (hexDigit(text[p]) < 0) return pos;
        uint64_t v = 0;
        for (; hexDigit(text[p]) >= 0; ++p) {
            v = v * 16 + uint64_t(hexDigit(text[p]));
            if (v > 0xFFFFFFFFu) v = 0xFFFFFFFFu + uint64_t(1);  // stays saturated below
        }
        value = double(v > 0xFFFFFFFFu ? 0xFFFFFFFFu : v);
        return p;
    }
    size_t p = pos;
    size_t digits = 0;
    while (isDigit(text[p])) ++p, ++digits;
    if (text[p] == '.') {
        ++p;
        while (isDigit(text[p])) ++p, ++digits;
    }
    if (digits == 0) return pos;
    if (text[p] == 'e' || text[p] == 'E') {
        size_t q = p + 1;
        if (text[q] == '+' || text[q] == '-') ++q;
        if (isDigit(text[q])) {
            while (isDigit(text[q])) ++q;
            p = q;
        }
    }
    // The span has exactly the shape checked above; the C library converts it
    // with correct rounding (overflow gives infinity, underflow 0 or a denormal).
    const size_t len = p - pos;
    char small[128];
    std::string big;
    char* buf = small;
    if (len >= sizeof small) {
        big.assign(text + pos, len);
        buf = big.data();
    } else {
        std::memcpy(small, text + pos, len);
        small[len] = '\0';
    }
    if (locale_t loc = cLocale()) {
        value = strtod_l(buf, nullptr, loc);
    } else {
        // No locale object could be made: the locale-free reader, with its
        // out-of-range results mapped as the C library maps them.
        const auto r = std::from_chars(buf, buf + len, value);
        if (r.ec == std::errc::result_out_of_range) value = std::strchr(buf, '-') ? 0.0 : HUGE_VAL;
    }
    return p;
}

}  // namespace vellix
