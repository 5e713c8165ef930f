/*
 * Rewrites expression text by plain character scans, without parsing the expression. Insert_x and
 * Insert_x_PWF share insertXFormula and differ only in the point count and the user-unit end they
 * pass as text. Units and ranges are read from DeviceInfo at the time of the call, so a result
 * holds only for the units set then. An x put in by Insert_x_Rnd is a free x, so an Insert_x that
 * runs after it converts that one too.
 */
#include "ExpressionText.h"

#include "core/NumberText.h"
#include "core/UnitConv.h"
#include "core/state.h"

namespace {

bool isAsciiLetterOrDigit(QChar c) {
    const char16_t u = c.unicode();
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9');
}

int skipBlanks(const QString& text, int i) {
    while (i < text.size() && text[i] == u' ') {
        ++i;
    }
    return i;
}

// The closing parenthesis that matches the one just before `from`, or -1.
int matchingParenthesis(const QString& text, int from) {
    // Counts the parentheses opened since `from`: in "a(1)+2)" scanned from 0, the one at index 3
    // closes the inner pair and index 6 is returned.
    int depth = 0;
    for (int i = from; i < text.size(); ++i) {
        if (text[i] == u'(') {
            ++depth;
        } else if (text[i] == u')') {
            if (depth == 0) {
                return i;
            }
            --depth;
        }
    }
    return -1;
}

QString insertXFormula(const QString& text, const QString& points, const QString& userEnd) {
    const QString trimmed = text.trimmed();
    QString replacement;
    switch (DeviceInfo.XUnit) {
        case 1:
            // The outer parentheses keep the conversion one factor wherever x stood. With Period 2
            // and 1000 points, sin(x) becomes sin((x*(2/1000))).
            replacement = QStringLiteral("(x*(") + numberQText(DeviceInfo.Period) + u'/' + points +
                          QStringLiteral("))");
            break;
        case 2:
            replacement = QStringLiteral("(x*((") + userEnd + u'-' + numberQText(Index_To_XValue(0)) +
                          QStringLiteral(")/") + points + QStringLiteral(")+(") +
                          numberQText(DeviceInfo.XUserMin) + QStringLiteral("))");
            break;
        default:
            return trimmed;
    }
    QString out;
    out.reserve(trimmed.size() * 2);
    for (int i = 0; i < trimmed.size(); ++i) {
        const QChar c = trimmed[i];
        // The neighbours are looked up in the trimmed source, not in the output, so inserted text
        // is never scanned again. The x of exp or x1 stays; an underscore beside x still counts as
        // free.
        const bool freeLeft = i == 0 || !isAsciiLetterOrDigit(trimmed[i - 1]);
        const bool freeRight = i + 1 == trimmed.size() || !isAsciiLetterOrDigit(trimmed[i + 1]);
        if (c == u'x' && freeLeft && freeRight) {
            out += replacement;
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace

QString Insert_x_Rnd(const QString& text) {
    const int at = text.indexOf(QStringLiteral("rnd"));
    if (at < 0) {
        return text;
    }
    int i = skipBlanks(text, at + 3);
    if (i >= text.size() || text[i] != u'(') {
        return text;
    }
    const int argument = skipBlanks(text, i + 1);
    const int close = matchingParenthesis(text, i + 1);
    if (close < 0) {
        return text;
    }
    if (argument == close) {
        return text.left(close) + u'x' + text.mid(close);
    }
    // Everything from the argument's first character up to the closing parenthesis gives way to x,
    // nested calls and trailing blanks included: "rnd( a(1)+2 )" becomes "rnd( x)".
    return text.left(argument) + u'x' + text.mid(close);
}

QString Insert_x(const QString& text) {
    return insertXFormula(text, QString::number(DeviceInfo.MemorySize),
                          numberQText(Index_To_XValue(DeviceInfo.MemorySize)));
}

QString Insert_x_PWF(const QString& text) {
    return insertXFormula(text, QStringLiteral("4096"), QStringLiteral("1"));
}

QString Wrap_YUnit(const QString& expression) {
    if (DeviceInfo.YUnit == 0) {
        return expression;
    }
    double top = 32767.0;
    double bottom = -32767.0;
    const QString a = numberQText(Code_To_YValue(top));
    const QString b = numberQText(Code_To_YValue(bottom));
    // For a unit running from 0 to 10 the centre is 5 and the factor 65534/10, so the value 10
    // becomes 5*6553.4 = 32767. The parentheses around the expression let a sum be shifted as a
    // whole.
    return QStringLiteral("((") + expression + QStringLiteral(")-((") + a + u'+' + b +
           QStringLiteral(")/2))*(65534/(") + a + u'-' + b + QStringLiteral("))");
}
