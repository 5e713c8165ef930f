/*
 * Writes doubles as short decimal text and reads strict decimal text back, in both directions
 * without regard to the locale. Writing rounds to 15 significant digits, drops trailing zeros and
 * then places the point or an exponent. Reading checks the syntax by hand first and only then lets
 * from_chars convert.
 */
#include "NumberText.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

std::string numberText(double value)
{
    // NaN and the infinities are written as "0" too, and negative zero loses its sign.
    if (!std::isfinite(value) || value == 0.0) {
        return "0";
    }
    // Scientific with 14 decimals is the value rounded to 15 significant
    // digits; its digits and exponent are then laid out as the text needs.
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, 14);
    std::string sci(buf, r.ptr);
    const bool negative = sci[0] == '-';
    if (negative) {
        sci.erase(0, 1);
    }
    const size_t ePos = sci.find('e');
    // For 1500 the text is "1.50000000000000e+03", which gives exponent 3 and, once the zeros are
    // stripped, the digits "15".
    const int exponent = std::atoi(sci.c_str() + ePos + 1);
    std::string digits;
    for (size_t i = 0; i < ePos; ++i) {
        if (sci[i] != '.') {
            digits.push_back(sci[i]);
        }
    }
    while (digits.size() > 1 && digits.back() == '0') {
        digits.pop_back();
    }

    std::string out = negative ? "-" : "";
    // 0.0001 has exponent -4 and stays plain, while 0.00001 becomes "1E-05". At the other end 1e14
    // is written out in full and 1e15 becomes "1E+15".
    if (exponent < -4 || exponent > 14) {
        out += digits[0];
        if (digits.size() > 1) {
            out += '.';
            out += digits.substr(1);
        }
        out += 'E';
        out += exponent < 0 ? '-' : '+';
        const int magnitude = std::abs(exponent);
        if (magnitude < 10) {
            out += '0';
        }
        out += std::to_string(magnitude);
        return out;
    }
    if (exponent < 0) {
        out += "0.";
        // 0.00123 has exponent -3, so two zeros go between the point and "123".
        out.append(static_cast<size_t>(-exponent - 1), '0');
        out += digits;
        return out;
    }
    const size_t intDigits = static_cast<size_t>(exponent) + 1;
    // 1500 has four integer digits but only "15" stored, so two zeros are added. 12.5 has two of
    // its three digits before the point.
    if (digits.size() <= intDigits) {
        out += digits;
        out.append(intDigits - digits.size(), '0');
    } else {
        out += digits.substr(0, intDigits);
        out += '.';
        out += digits.substr(intDigits);
    }
    return out;
}

QString numberQText(double value)
{
    return QString::fromLatin1(numberText(value));
}

std::optional<double> parseStrictNumber(QStringView text)
{
    const QString trimmed = text.trimmed().toString();
    std::string s = trimmed.toStdString();
    size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
        ++i;
    }
    const size_t mantissaStart = i;
    size_t digitCount = 0;
    bool point = false;
    for (; i < s.size(); ++i) {
        if (s[i] >= '0' && s[i] <= '9') {
            ++digitCount;
        } else if (s[i] == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    // Refuses empty text, a lone sign and a lone point, so s has a first character to read at the
    // end. ".5" and "5." pass.
    if (digitCount == 0) {
        return std::nullopt;
    }
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        size_t j = i + 1;
        if (j < s.size() && (s[j] == '+' || s[j] == '-')) {
            ++j;
        }
        const size_t expDigits = j;
        while (j < s.size() && s[j] >= '0' && s[j] <= '9') {
            ++j;
        }
        if (j == expDigits) {
            return std::nullopt;
        }
        i = j;
    }
    if (i != s.size()) {
        return std::nullopt;
    }
    // from_chars takes no leading "+"; the sign is applied afterwards.
    double value = 0.0;
    const auto r = std::from_chars(s.data() + mantissaStart, s.data() + s.size(), value,
                                   std::chars_format::general);
    // Text with valid syntax can still fail here: "1e999" is beyond the range of a double.
    if (r.ec != std::errc() || r.ptr != s.data() + s.size() || !std::isfinite(value)) {
        return std::nullopt;
    }
    return s[0] == '-' ? -value : value;
}
