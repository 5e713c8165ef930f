/*
 * Turns a number into text in three steps: the picture is parsed into items with the section each
 * belongs to, the value's decimal digits are rounded and split at the point, and a second walk
 * over the items writes the text. Working on digit strings keeps the locale out of the result. The
 * integer and exponent placeholders are filled from the right, the decimals from the left.
 */
#include "NumberPicture.h"

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "core/EngNotation.h"

namespace {

enum class Kind { Zero, Hash, Point, Exponent, Literal };

struct Item {
    Kind kind;
    char c;
    bool signAlways = false;  // exponent: "+" form
};

enum class Section { Integer, Decimal, Exponent };

struct Picture {
    std::vector<Item> items;
    std::vector<Section> sections;  // the section of every item
    int integerPlaces = 0;
    int decimalPlaces = 0;
    // For "0.0##" this is 1: trailing zeros may be dropped down to one decimal but no further.
    int lastZeroDecimal = 0;  // 1-based position of the last "0" among the decimals
    bool hasPoint = false;
    bool hasExponent = false;
};

Picture parsePicture(std::string_view text) {
    Picture p;
    Section section = Section::Integer;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '0' || c == '#') {
            if (section == Section::Integer) {
                ++p.integerPlaces;
            } else if (section == Section::Decimal) {
                ++p.decimalPlaces;
                if (c == '0') p.lastZeroDecimal = p.decimalPlaces;
            }
            p.items.push_back({c == '0' ? Kind::Zero : Kind::Hash, c});
        } else if (c == '.' && section == Section::Integer) {
            p.hasPoint = true;
            section = Section::Decimal;
            p.items.push_back({Kind::Point, c});
        } else if ((c == 'E' || c == 'e') && section != Section::Exponent && i + 1 < text.size() &&
                   (text[i + 1] == '+' || text[i + 1] == '-')) {
            p.hasExponent = true;
            p.items.push_back({Kind::Exponent, c, text[i + 1] == '+'});
            ++i;
            // The exponent letter is filed under the section it ends; the placeholders after it
            // belong to the exponent. The sign was consumed with the letter by the extra step of
            // i. An "E" without a sign behind it, or a second one, is copied as a literal.
            p.sections.push_back(section);
            section = Section::Exponent;
            continue;
        } else {
            p.items.push_back({Kind::Literal, c});
        }
        p.sections.push_back(section);
    }
    return p;
}

// Positions outside the stored digits read as 0. For 0.05 the exponent is -2, so the first decimal
// asks for index -1 and gets 0, the second asks for index 0 and gets 5.
char digitAt(const DecimalDigits& d, int index) {
    return index >= 0 && index < static_cast<int>(d.digits.size()) ? d.digits[static_cast<size_t>(index)]
                                                                   : '0';
}

// The digits before the point ("" below 1) and `decimals` digits after it.
void splitAtPoint(const DecimalDigits& d, int decimals, std::string& integer, std::string& fraction) {
    integer.clear();
    fraction.clear();
    const bool zero = d.digits.empty();
    if (!zero)
        for (int i = 0; i <= d.exponent; ++i) integer.push_back(digitAt(d, i));
    for (int j = 1; j <= decimals; ++j) fraction.push_back(zero ? '0' : digitAt(d, d.exponent + j));
}

// Fills right-aligned placeholders (integer part, exponent) with `digits`:
// returns the text of each placeholder, left to right.
std::vector<std::string> fillRightAligned(const std::vector<char>& placeholders, const std::string& digits) {
    std::vector<std::string> out(placeholders.size());
    const int n = static_cast<int>(placeholders.size());
    const int len = static_cast<int>(digits.size());
    for (int k = 0; k < n; ++k) {  // k counts from the right
        const int slot = n - 1 - k;
        if (k < len)
            out[static_cast<size_t>(slot)].push_back(digits[static_cast<size_t>(len - 1 - k)]);
        else if (placeholders[static_cast<size_t>(slot)] == '0')
            out[static_cast<size_t>(slot)].push_back('0');
    }
    if (n > 0 && len > n) out[0].insert(0, digits.substr(0, static_cast<size_t>(len - n)));
    return out;
}

bool anyNonZero(const std::string& digits) { return digits.find_first_not_of('0') != std::string::npos; }

}  // namespace

std::string formatNumberPicture(double value, std::string_view pictureText) {
    if (std::isnan(value)) value = 0.0;
    if (std::isinf(value)) value = value < 0 ? -DBL_MAX : DBL_MAX;
    const Picture picture = parsePicture(pictureText);

    DecimalDigits d = decimalDigits15(std::fabs(value));
    int exponent = 0;
    std::string integer;
    std::string fraction;
    if (picture.hasExponent) {
        const int n = picture.integerPlaces;
        keepSignificantDigits(d, n + picture.decimalPlaces);
        if (!d.digits.empty()) {
            // Moves the point so that the mantissa fills the integer placeholders. 1234 with
            // "0.00E+00" keeps the digits 123, takes exponent 3 and puts the point after the first
            // digit: "1.23E+03". Without integer placeholders the mantissa starts right after the
            // point, so the exponent is one higher. Zero has no digits and keeps exponent 0.
            exponent = n >= 1 ? d.exponent - (n - 1) : d.exponent + 1;
            d.exponent = n >= 1 ? n - 1 : -1;
        }
    } else {
        // Integer digits plus decimals: 12.345 with two decimals has exponent 1 and keeps 1 + 1 +
        // 2 = 4 digits. For values below 1 the count shrinks and can reach 0 or less.
        keepSignificantDigits(d, d.exponent + 1 + picture.decimalPlaces);
    }
    splitAtPoint(d, picture.decimalPlaces, integer, fraction);
    // 1.5 with "0.0##" starts as the decimals "500" and ends as "5"; a whole number stops at "0".
    while (static_cast<int>(fraction.size()) > picture.lastZeroDecimal && !fraction.empty() &&
           fraction.back() == '0')
        fraction.pop_back();

    std::vector<char> integerPlaces;
    std::vector<char> exponentPlaces;
    for (size_t i = 0; i < picture.items.size(); ++i) {
        const Item& item = picture.items[i];
        if (item.kind != Kind::Zero && item.kind != Kind::Hash) continue;
        if (picture.sections[i] == Section::Integer) integerPlaces.push_back(item.c);
        if (picture.sections[i] == Section::Exponent) exponentPlaces.push_back(item.c);
    }
    const std::vector<std::string> integerTexts = fillRightAligned(integerPlaces, integer);
    const std::vector<std::string> exponentTexts =
        fillRightAligned(exponentPlaces, std::to_string(std::abs(exponent)));

    std::string out;
    bool mantissaWritten = false;
    size_t integerSlot = 0;
    size_t exponentSlot = 0;
    int decimalSlot = 0;
    for (size_t i = 0; i < picture.items.size(); ++i) {
        const Item& item = picture.items[i];
        switch (item.kind) {
            case Kind::Zero:
            case Kind::Hash:
                if (picture.sections[i] == Section::Integer) {
                    out += integerTexts[integerSlot++];
                    mantissaWritten = true;
                } else if (picture.sections[i] == Section::Decimal) {
                    if (decimalSlot < static_cast<int>(fraction.size()))
                        out += fraction[static_cast<size_t>(decimalSlot)];
                    // Advances even where a trailing zero was dropped, so that the slot stays in
                    // step with the placeholders.
                    ++decimalSlot;
                    mantissaWritten = true;
                } else {
                    out += exponentTexts[exponentSlot++];
                }
                break;
            case Kind::Point:
                // Without integer placeholders the integer digits stand
                // before the point.
                if (picture.integerPlaces == 0) out += integer;
                // Written even when no decimal follows: 2 with "0.##" gives "2.".
                out += '.';
                mantissaWritten = true;
                break;
            case Kind::Exponent:
                out += item.c;
                if (exponent < 0)
                    out += '-';
                else if (item.signAlways)
                    out += '+';
                break;
            case Kind::Literal:
                out += item.c;
                break;
        }
    }
    const bool shownNonZero =
        anyNonZero(integer) || anyNonZero(fraction.substr(0, static_cast<size_t>(picture.decimalPlaces)));
    // -0.001 with "0.00" comes out as "0.00", without a sign. Otherwise the sign goes before the
    // whole text, leading literals included.
    if (value < 0 && mantissaWritten && shownNonZero) out.insert(0, 1, '-');
    return out;
}
