// Engineering notation and the fixed-point number texts of the program.
//
// Times, frequencies, volts and user values are shown as a mantissa followed
// by one prefix letter of "afpnum kMGT" (a blank for no prefix). Numbers are
// written the way the program's numeric patterns do it: the value is taken
// with at most 15 significant digits and rounded half away from zero to the
// pattern's decimals. Everything here ignores the locale.
#pragma once

#include <QString>
#include <QStringView>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The prefix letters by position 1..11; position k stands for 10^((k - 7) * 3).
inline constexpr char kEngPrefixes[] = "afpnum kMGT";

// The pattern of the plain read-outs: every value with exactly 19 decimals.
inline constexpr char kPlainNumberPattern[] = "0.##################0";

// value written with a numeric pattern of "0"/"#" placeholders around one
// optional decimal point: ".####" writes 0.25 as ".25" and 5 as "5.",
// ".000" writes 0.5 as ".500", "0.##" writes 1.5 as "1.5".
std::string formatWithPattern(double value, std::string_view pattern);

// The decimal digits of a magnitude, d0.d1d2... x 10^exponent, no trailing
// zeros, none at all for zero: the digits the patterns above write, for
// writers of other number forms (the instrument commands' exponent pictures).
struct DecimalDigits {
    std::string digits;
    int exponent = 0;
};
// A non-negative finite value taken to 15 significant digits, as every
// pattern takes it.
DecimalDigits decimalDigits15(double magnitude);
// Keeps `keep` significant digits, halves away from zero; a carry out of the
// first digit raises the exponent; keep < 0 gives zero.
void keepSignificantDigits(DecimalDigits& d, int keep);

// The "Scientific" form: one integer digit, two decimals, "E", the exponent's
// sign and at least two digits ("1.50E+13", "-2.00E-20").
std::string formatScientific(double value);

// Mantissa written with the caller's pattern, then the prefix letter; values
// outside 1e-18 < |v| < 1e12 in the scientific form. No outer blanks.
QString EngStr(double value, QStringView pattern);
inline QString EngStr(double value, const char* pattern) {
    return EngStr(value, QString::fromLatin1(pattern));
}

// Mantissa cut to fit n + 1 characters together with its prefix letter
// (n = 7: 123456.789 -> "123.456k", 0.0015 -> "1.50000m").
QString EngStr_Digits(double value, int16_t n);

// The first n characters of the value written with kPlainNumberPattern
// (n = 8: -32767 -> "-32767.0", 0.5 -> "0.500000").
QString Format_Digits(double value, int16_t n);

// The value of a typed number with an optional prefix letter at its end
// ("12.5m" -> 0.0125, "2 M" -> 2e6, "3K" -> 3, "10ms" -> 10); a text
// without a number gives 0. The result is always finite.
double EngVal(QStringView text);

// True when the whole text (outer blanks aside) is one number as a value
// entry shows and takes it: an optional sign, digits with at most one ".",
// an optional exponent ("E" or "D", either case, with digits), then at most
// one prefix letter of kEngPrefixes, a blank allowed before it ("12.5m",
// "-3 k", "1.50E+13"). Text after the number ("0.5-1", "3K", "10ms") makes
// it no number, where EngVal would read only the number's start.
bool isEngNumberText(QStringView text);

// The number a text begins with: blanks, tabs and line feeds are skipped
// anywhere; an optional sign, digits with at most one ".", an optional
// exponent ("E" or "D", either case); "&H"/"&O" start a hexadecimal or octal
// integer; reading stops at the first character that cannot continue the
// number. A text without a number gives 0; the result is always finite.
double leadingNumberOf(QStringView text);
// The same reading, but nothing when the text does not begin with a number
// (also an empty text, and "&H" or "&O" without a digit).
std::optional<double> leadingNumber(QStringView text);
