#include "EngNotation.h"

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// A non-negative decimal: value = d0.d1d2... x 10^exp; no digits means 0.
struct Decimal {
    std::string digits;
    int exp = 0;
    bool isZero() const { return digits.empty(); }
};

// The first `significant` digits of a positive finite double, rounded by
// the C library (which reads the exact binary value).
Decimal decimalDigits(double magnitude, int significant) {
    std::string buf(static_cast<size_t>(significant) + 16, '\0');
    const int len = std::snprintf(buf.data(), buf.size(), "%.*e", significant - 1, magnitude);
    buf.resize(static_cast<size_t>(std::max(len, 0)));
    Decimal d;
    const size_t e = buf.find('e');
    for (size_t i = 0; i < e && i < buf.size(); ++i)
        if (buf[i] >= '0' && buf[i] <= '9') d.digits.push_back(buf[i]);
    if (e != std::string::npos) d.exp = std::atoi(buf.c_str() + e + 1);
    return d;
}

void stripTrailingZeros(Decimal& d) {
    while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
}

// Adds one unit in the last kept digit; a carry out of the first digit
// raises the exponent ("999" -> "1" with exp + 1, "" -> "1" with exp + 1).
void incrementLast(Decimal& d) {
    int i = static_cast<int>(d.digits.size()) - 1;
    while (i >= 0 && d.digits[static_cast<size_t>(i)] == '9') {
        d.digits[static_cast<size_t>(i)] = '0';
        --i;
    }
    if (i >= 0) {
        ++d.digits[static_cast<size_t>(i)];
    } else {
        d.digits.insert(d.digits.begin(), '1');
        d.exp += 1;
    }
}

// Keeps `keep` digits, rounding half away from zero on the digits given.
void roundToDigits(Decimal& d, int keep) {
    if (d.isZero() || keep >= static_cast<int>(d.digits.size())) return;
    if (keep < 0) {
        d.digits.clear();
        return;
    }
    const bool up = d.digits[static_cast<size_t>(keep)] >= '5';
    d.digits.resize(static_cast<size_t>(keep));
    if (up) incrementLast(d);
    stripTrailingZeros(d);
}

// A positive finite double taken with at most 15 significant digits, the
// 16th digit onward rounded half away from zero on the exact binary value.
Decimal decimal15(double magnitude) {
    constexpr int kKept = 15;
    Decimal d = decimalDigits(magnitude, 40);
    if (static_cast<int>(d.digits.size()) > kKept) {
        const std::string tail = d.digits.substr(kKept);
        bool up = tail[0] >= '5';
        if (tail[0] == '5' && tail.find_first_not_of('0', 1) == std::string::npos) {
            // Looks like an exact half; the 40 digits may themselves have been
            // rounded up from ...4999, so decide on the full expansion.
            const Decimal exact = decimalDigits(magnitude, 780);
            up = exact.digits[kKept] >= '5';
        }
        d.digits.resize(kKept);
        if (up) incrementLast(d);
    }
    stripTrailingZeros(d);
    return d;
}

struct Pattern {
    bool hasPoint = false;
    int minIntegerDigits = 0;  // "0" placeholders before the point
    int decimals = 0;          // placeholders after the point
    int fixedDecimals = 0;     // decimals up to the last "0" after the point
};

Pattern parsePattern(std::string_view text) {
    Pattern p;
    const size_t dot = text.find('.');
    p.hasPoint = dot != std::string_view::npos;
    const std::string_view before = text.substr(0, p.hasPoint ? dot : text.size());
    p.minIntegerDigits = static_cast<int>(std::count(before.begin(), before.end(), '0'));
    if (p.hasPoint) {
        for (char c : text.substr(dot + 1)) {
            if (c != '0' && c != '#') continue;
            ++p.decimals;
            if (c == '0') p.fixedDecimals = p.decimals;
        }
    }
    return p;
}

std::string nonFiniteText(double value) {
    if (std::isnan(value)) return "NaN";
    return value < 0 ? "-Inf" : "Inf";
}

// A 15-digit magnitude written with a pattern; `negative` puts the sign first.
std::string formatDecimal(bool negative, Decimal d, const Pattern& p) {
    roundToDigits(d, d.exp + p.decimals + 1);

    std::string integer;
    if (!d.isZero() && d.exp >= 0) {
        for (int i = 0; i <= d.exp; ++i)
            integer.push_back(i < static_cast<int>(d.digits.size()) ? d.digits[static_cast<size_t>(i)] : '0');
    }
    if (static_cast<int>(integer.size()) < p.minIntegerDigits)
        integer.insert(0, static_cast<size_t>(p.minIntegerDigits) - integer.size(), '0');

    std::string out = negative ? "-" : "";
    out += integer;
    if (!p.hasPoint) return out;

    std::string fraction;
    for (int j = 1; j <= p.decimals; ++j) {
        const int i = d.exp + j;
        const bool present = !d.isZero() && i >= 0 && i < static_cast<int>(d.digits.size());
        fraction.push_back(present ? d.digits[static_cast<size_t>(i)] : '0');
    }
    while (static_cast<int>(fraction.size()) > p.fixedDecimals && fraction.back() == '0') fraction.pop_back();
    out += '.';
    out += fraction;
    return out;
}

bool insideEngineeringRange(double value) {
    const double a = std::fabs(value);
    return a > 1e-18 && a < 1e12;
}

int floorDiv3(int e) { return e >= 0 ? e / 3 : -((-e + 2) / 3); }

// The mantissa (15 digits, shifted by the prefix's power) and prefix letter.
struct Split {
    Decimal mantissa;
    char prefix = ' ';
};

// The prefix is chosen from the value as it is written (15 digits), so a
// value such as 0.9999999999999999 reads "1.000000", not "1000.00m"; the
// mantissa then always shows 1 <= |m| < 1000, except at the top of the range
// where "T" is never written.
Split splitEngineering(double value) {
    Split s;
    s.mantissa = decimal15(std::fabs(value));
    const int g = std::min(floorDiv3(s.mantissa.exp), 3);  // -6..3 inside the range
    s.mantissa.exp -= 3 * g;
    s.prefix = kEngPrefixes[g + 6];
    return s;
}

QString trimBlanks(const std::string& text) {
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return QString();
    const size_t last = text.find_last_not_of(' ');
    return QString::fromLatin1(text.data() + first, static_cast<qsizetype>(last - first + 1));
}

double finiteOrSaturated(double v) {
    if (std::isnan(v)) return 0.0;
    if (std::isinf(v)) return v < 0 ? -DBL_MAX : DBL_MAX;
    return v;
}

bool isSkippedSpace(char16_t c) { return c == u' ' || c == u'\t' || c == u'\n'; }

bool isDecimalDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// Where the parts of the number at the start of a text lie: an optional
// sign, digits with at most one ".", then an exponent ("E" or "D", either
// case, an optional sign, digits) when digits follow its letter.
struct NumberParts {
    size_t mantissaBegin = 0;  // after the sign
    size_t mantissaEnd = 0;
    size_t mantissaDigits = 0;  // none: no number starts the text
    size_t exponentDigitsBegin = 0;
    size_t end = 0;  // after the exponent, else after the mantissa
};

NumberParts scanNumber(std::u16string_view s) {
    auto at = [&](size_t i) -> char16_t { return i < s.size() ? s[i] : u'\0'; };
    NumberParts n;
    size_t pos = at(0) == u'+' || at(0) == u'-' ? 1 : 0;
    n.mantissaBegin = pos;
    bool seenPoint = false;
    for (;; ++pos) {
        const char16_t c = at(pos);
        if (isDecimalDigit(c))
            ++n.mantissaDigits;
        else if (c == u'.' && !seenPoint)
            seenPoint = true;
        else
            break;
    }
    n.mantissaEnd = n.end = n.exponentDigitsBegin = pos;
    const char16_t e = at(pos);
    if (e == u'E' || e == u'e' || e == u'D' || e == u'd') {
        size_t digits = pos + 1;
        if (at(digits) == u'+' || at(digits) == u'-') ++digits;
        size_t end = digits;
        while (isDecimalDigit(at(end))) ++end;
        if (end > digits) {
            n.exponentDigitsBegin = digits;
            n.end = end;
        }
    }
    return n;
}

}  // namespace

DecimalDigits decimalDigits15(double magnitude) {
    const Decimal d = magnitude == 0.0 ? Decimal{} : decimal15(std::fabs(magnitude));
    return DecimalDigits{d.digits, d.exp};
}

void keepSignificantDigits(DecimalDigits& d, int keep) {
    Decimal rounded{d.digits, d.exponent};
    roundToDigits(rounded, keep);
    d = DecimalDigits{rounded.digits, rounded.exp};
}

std::string formatWithPattern(double value, std::string_view pattern) {
    if (!std::isfinite(value)) return nonFiniteText(value);
    const Decimal d = value == 0.0 ? Decimal{} : decimal15(std::fabs(value));
    return formatDecimal(value < 0, d, parsePattern(pattern));
}

std::string formatScientific(double value) {
    if (!std::isfinite(value)) return nonFiniteText(value);
    Decimal d = value == 0.0 ? Decimal{} : decimal15(std::fabs(value));
    roundToDigits(d, 3);
    std::string digits = d.digits;
    digits.resize(3, '0');
    const int exp = d.isZero() ? 0 : d.exp;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%s%c.%c%cE%c%02d", value < 0 ? "-" : "", digits[0], digits[1], digits[2],
                  exp < 0 ? '-' : '+', std::abs(exp));
    return buf;
}

QString EngStr(double value, QStringView pattern) {
    const std::string patternText = pattern.toString().toStdString();
    if (value == 0.0) {
        const size_t dot = patternText.find('.');
        if (dot == std::string::npos) return QStringLiteral("0");
        return QStringLiteral("0.") + QString(static_cast<qsizetype>(patternText.size() - dot - 1), u'0');
    }
    if (!insideEngineeringRange(value)) return trimBlanks(formatScientific(value));

    const Split s = splitEngineering(value);
    std::string text = formatDecimal(value < 0, s.mantissa, parsePattern(patternText));
    if (!text.empty() && text.back() == '.') text.pop_back();
    text.push_back(s.prefix);
    return trimBlanks(text);
}

QString EngStr_Digits(double value, int16_t n) {
    if (value == 0.0) {
        if (n - 1 >= 1) return QStringLiteral("0.") + QString(n - 1, u'0');
        return QStringLiteral("0");
    }
    if (!insideEngineeringRange(value)) return trimBlanks(formatScientific(value));

    const Split s = splitEngineering(value);
    std::string text = formatDecimal(value < 0, s.mantissa, parsePattern(kPlainNumberPattern));
    const int width = std::max(0, n + 1);
    if (static_cast<int>(text.size()) > width) text.resize(static_cast<size_t>(width));
    if (s.prefix != ' ' && !text.empty()) text.pop_back();  // room for the letter
    text.push_back(s.prefix);
    return trimBlanks(text);
}

QString Format_Digits(double value, int16_t n) {
    if (n <= 0) return QString();
    std::string text = formatWithPattern(value, kPlainNumberPattern);
    if (static_cast<int>(text.size()) > n) text.resize(static_cast<size_t>(n));
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

bool isEngNumberText(QStringView text) {
    auto isBlank = [](QChar c) { return c == u' ' || c == u'\t'; };
    qsizetype begin = 0, end = text.size();
    while (begin < end && isBlank(text[begin])) ++begin;
    while (end > begin && isBlank(text[end - 1])) --end;
    const std::u16string_view number(text.utf16() + begin, static_cast<size_t>(end - begin));
    const NumberParts parts = scanNumber(number);
    if (parts.mantissaDigits == 0) return false;
    size_t i = parts.end;
    if (i == number.size()) return true;
    while (i < number.size() && isBlank(number[i])) ++i;
    const char16_t last = number[i];
    // A blank and NUL are no prefix letters, though the prefix string holds
    // both; nor is an exponent letter without digits.
    return i + 1 == number.size() && last > u' ' && last < 128 &&
           std::strchr(kEngPrefixes, static_cast<char>(last)) != nullptr;
}

double leadingNumberOf(QStringView text) { return leadingNumber(text).value_or(0.0); }

std::optional<double> leadingNumber(QStringView text) {
    // The characters of the number with the skipped blanks taken out.
    std::u16string chars;
    chars.reserve(static_cast<size_t>(text.size()));
    for (QChar c : text)
        if (!isSkippedSpace(c.unicode())) chars.push_back(c.unicode());

    auto peek = [&](size_t at) -> char16_t { return at < chars.size() ? chars[at] : u'\0'; };

    if (peek(0) == u'&') {
        const char16_t kind = peek(1);
        int base = 0;
        if (kind == u'H' || kind == u'h') base = 16;
        if (kind == u'O' || kind == u'o') base = 8;
        if (base == 0) return std::nullopt;
        double value = 0.0;
        size_t pos = 2;
        for (; pos < chars.size(); ++pos) {
            const char16_t c = chars[pos];
            int digit = -1;
            if (isDecimalDigit(c))
                digit = c - u'0';
            else if (base == 16 && c >= u'a' && c <= u'f')
                digit = c - u'a' + 10;
            else if (base == 16 && c >= u'A' && c <= u'F')
                digit = c - u'A' + 10;
            if (digit < 0 || digit >= base) break;
            value = value * base + digit;
        }
        if (pos == 2) return std::nullopt;
        return finiteOrSaturated(value);
    }

    const NumberParts parts = scanNumber(chars);
    if (parts.mantissaDigits == 0) return std::nullopt;
    std::string number;
    if (chars[0] == u'-') number.push_back('-');
    for (size_t i = parts.mantissaBegin; i < parts.mantissaEnd; ++i)
        number.push_back(static_cast<char>(chars[i]));
    if (parts.end > parts.mantissaEnd) {
        number.push_back('e');
        const char16_t sign = chars[parts.exponentDigitsBegin - 1];
        if (sign == u'+' || sign == u'-') number.push_back(static_cast<char>(sign));
        // More digits are over- or underflow anyway.
        const size_t last = std::min(parts.end, parts.exponentDigitsBegin + 12);
        for (size_t i = parts.exponentDigitsBegin; i < last; ++i)
            number.push_back(static_cast<char>(chars[i]));
    }

    double value = 0.0;
    const auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), value);
    (void)end;
    if (ec == std::errc::result_out_of_range) {
        // from_chars leaves the value alone; tell overflow from underflow.
        const size_t expAt = number.find('e');
        const long exp10 =
            expAt == std::string::npos ? 0 : std::strtol(number.c_str() + expAt + 1, nullptr, 10);
        const bool negative = !number.empty() && number[0] == '-';
        const size_t integerDigits =
            number.substr(0, std::min(number.find('.'), expAt)).size() - (negative ? 1 : 0);
        if (exp10 + static_cast<long>(integerDigits) > 0) return negative ? -DBL_MAX : DBL_MAX;
        return negative ? -0.0 : 0.0;
    }
    if (ec != std::errc()) return 0.0;
    return finiteOrSaturated(value);
}

double EngVal(QStringView text) {
    qsizetype len = text.size();
    while (len > 0 && text[len - 1] == u' ') --len;
    const double n = leadingNumberOf(text);
    if (len == 0) return n;

    const char16_t last = text[len - 1].unicode();
    const char* found = last < 128 ? std::strchr(kEngPrefixes, static_cast<char>(last)) : nullptr;
    if (found == nullptr || last == 0) return n;
    const int power = (static_cast<int>(found - kEngPrefixes) + 1 - 7) * 3;
    // Dividing by an exact power of ten keeps "12.5m" at the double nearest 0.0125.
    const double scaled = power >= 0 ? n * std::pow(10.0, power) : n / std::pow(10.0, -power);
    return finiteOrSaturated(scaled);
}
