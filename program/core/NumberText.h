// The one decimal text of a double that every file, expression and printout
// of the program writes (expression lists, PWF parameters and expressions,
// the printouts' general numbers), and the strict reading of such a text.
// Neither looks at the locale.
#pragma once

#include <QString>
#include <QStringView>
#include <optional>
#include <string>

// Rounded to 15 significant digits, "." as decimal point, a leading "-" when
// negative, no trailing zeros; exponent notation ("1E-05", "1.5E+20":
// mantissa, "E", sign, two or more digits) when the decimal exponent is
// below -4 or above 14, plain digits otherwise (1, -0.5, 0.001,
// 123456789012345). Zero (either sign) is "0"; a non-finite value, which no
// caller should pass, is also written "0" so that no file carries "nan".
std::string numberText(double value);
QString numberQText(double value);

// A text that is a number and nothing else: optional blanks around, an
// optional sign, digits with at most one ".", at least one digit, an
// optional exponent ("E" or "e", optional sign, digits). The value must be
// finite. Anything else gives nothing.
std::optional<double> parseStrictNumber(QStringView text);
