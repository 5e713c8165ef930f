/*
 * Strips quotes, trims filler codes and splits texts, with one template per job so that QByteArray
 * and QString follow the same rules. The public overloads only forward to these templates.
 * Characters are compared as unsigned codes from codeOf, and nothing is kept between calls.
 */
#include "GpibIO.h"

namespace {

template <typename Char>
unsigned codeOf(Char c) {
    // A plain char may be signed, so byte 160 could turn into a huge unsigned value and miss the
    // tests in isTrimmedCode; the cast to unsigned char keeps it 160.
    if constexpr (std::is_same_v<Char, QChar>)
        return c.unicode();
    else
        return static_cast<unsigned char>(c);
}

bool isQuoteCode(unsigned code) { return code == '"' || code == '\''; }

bool isTrimmedCode(unsigned code) {
    return code <= 32 || code == 96 || code == 127 || code == 160 || (code >= 248 && code <= 255);
}

template <typename Text>
Text stripQuotes(Text text) {
    if (!text.isEmpty() && isQuoteCode(codeOf(text.front()))) text.remove(0, 1);
    // Tested for emptiness again because the line above may have removed the only character.
    if (!text.isEmpty() && isQuoteCode(codeOf(text.back()))) text.chop(1);
    return text;
}

template <typename Text>
Text trimControlChars(const Text& text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isTrimmedCode(codeOf(text[begin]))) ++begin;
    while (end > begin && isTrimmedCode(codeOf(text[end - 1]))) --end;
    return text.mid(begin, end - begin);
}

template <typename Text>
int16_t splitQuoted(const Text& text, const Text& separator, QList<Text>& parts) {
    parts.clear();
    const bool blankRun =
        separator.size() == 1 && (codeOf(separator[0]) == ' ' || codeOf(separator[0]) == '\t');
    const qsizetype n = text.size();
    qsizetype pos = 0;
    // Tells a text that ends in blanks from an empty one: " a  b " gives just a and b, while ""
    // still gives one empty part.
    bool runSkipped = false;
    if (blankRun) {
        while (pos < n && text[pos] == separator[0]) ++pos;
        runSkipped = pos > 0;
    }
    qsizetype start = pos;
    bool quoted = false;
    while (pos < n) {
        if (isQuoteCode(codeOf(text[pos]))) {
            quoted = !quoted;
            ++pos;
            continue;
        }
        // An empty separator would match everywhere without moving pos and loop forever, so it
        // never splits.
        if (!quoted && !separator.isEmpty() && text.mid(pos, separator.size()) == separator) {
            parts.append(text.mid(start, pos - start));
            pos += separator.size();
            if (blankRun) {
                while (pos < n && text[pos] == separator[0]) ++pos;
                runSkipped = true;
            }
            start = pos;
            continue;
        }
        ++pos;
    }
    Text last = text.mid(start);
    // Quotes stay in the parts. With "," as separator, a,"b gives a and "b", the closing quote
    // being added here; a lone quote becomes a pair.
    if (!last.isEmpty() && isQuoteCode(codeOf(last.front())) &&
        (last.size() == 1 || last.back() != last.front()))
        last.append(last.front());
    // A trailing run of blank separators leaves no empty part behind it.
    if (!(last.isEmpty() && blankRun && runSkipped)) parts.append(last);
    // Only the returned count is capped at 32767; the list keeps every part.
    return static_cast<int16_t>(qMin<qsizetype>(parts.size(), INT16_MAX));
}

}  // namespace

QByteArray Strip_Quotes(const QByteArray& text) { return stripQuotes(text); }
QString Strip_Quotes(const QString& text) { return stripQuotes(text); }

QByteArray Trim_ControlChars(const QByteArray& text) { return trimControlChars(text); }
QString Trim_ControlChars(const QString& text) { return trimControlChars(text); }

int16_t Split_Quoted(const QByteArray& text, const QByteArray& separator, QList<QByteArray>& parts) {
    return splitQuoted(text, separator, parts);
}

int16_t Split_Quoted(const QString& text, const QString& separator, QList<QString>& parts) {
    return splitQuoted(text, separator, parts);
}
