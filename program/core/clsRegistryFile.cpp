/*
 * Holds settings in memory as texts under section and key, and converts them to and from the bytes
 * of an INI file. Reading runs from load through parse, which splits the bytes into lines and
 * undoes the escapes of names and values. Writing runs through text, which applies the escapes,
 * and then save, which writes the bytes its caller passes in. The two directions must change
 * together, since whatever the escaping functions write has to be readable by their unescaping
 * partners.
 */
#include "clsRegistryFile.h"

#include <QFile>
#include <cerrno>
#include <cstddef>
#include <cstring>

#include "regularfile.h"
#include "savefile.h"

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// The control characters written as a backslash and a letter.
constexpr struct {
    char16_t control;
    char letter;
} kNamedEscapes[] = {{u'\a', 'a'}, {u'\b', 'b'}, {u'\f', 'f'}, {u'\n', 'n'},
                     {u'\r', 'r'}, {u'\t', 't'}, {u'\v', 'v'}};

// Returns 0 for a character without a letter; NUL is not in the table, so 0 can't be mistaken for
// a match.
char namedEscape(char16_t control) {
    for (const auto& e : kNamedEscapes)
        if (e.control == control) return e.letter;
    return 0;
}

char16_t namedControl(char16_t letter) {
    for (const auto& e : kNamedEscapes)
        if (e.letter == letter) return e.control;
    return 0;
}

QByteArray trimmedBlanks(const QByteArray& bytes) {
    qsizetype begin = 0;
    qsizetype end = bytes.size();
    while (begin < end && isBlank(bytes[begin])) ++begin;
    while (end > begin && isBlank(bytes[end - 1])) --end;
    return bytes.mid(begin, end - begin);
}

// Also serves octal numbers, where the caller checks the digit against its base; -1 means no hex
// digit.
int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Keys and section names: letters, digits, '_', '-' and '.' stay, '/' is
// written as '\', everything else as %XX (Latin-1) or %UXXXX.
QByteArray escapedKey(const QString& key) {
    // Characters the parser reacts to are escaped, so a name can't end its own key or header
    // early: '=' becomes %3D, ']' becomes %5D and a blank %20. '%' and '\' become %25 and %5C,
    // which keeps them apart from the escapes themselves.
    QByteArray out;
    for (QChar qc : key) {
        const char16_t ch = qc.unicode();
        if (ch == u'/') {
            out += '\\';
        } else if ((ch >= u'a' && ch <= u'z') || (ch >= u'A' && ch <= u'Z') || (ch >= u'0' && ch <= u'9') ||
                   ch == u'_' || ch == u'-' || ch == u'.') {
            out += static_cast<char>(ch);
        } else if (ch <= 0xFF) {
            out += '%';
            out += kHexDigits[ch / 16];
            out += kHexDigits[ch % 16];
        } else {
            out += "%U";
            // Always four digits, highest first, because the reader expects exactly four: U+20AC
            // gives %U20AC. A character beyond 16 bits goes out as two such groups, one per
            // surrogate.
            for (int shift = 12; shift >= 0; shift -= 4) out += kHexDigits[(ch >> shift) & 0xF];
        }
    }
    return out;
}

QString unescapedKey(const QByteArray& bytes) {
    QString out;
    QByteArray run;  // plain bytes, UTF-8
    // Plain bytes are collected and decoded together because one UTF-8 character may span several
    // of them; the run must be emptied before an escape is added, or the order would change.
    auto flush = [&] {
        out += QString::fromUtf8(run);
        run.clear();
    };
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c == '\\') {
            run += '/';
        } else if (c == '%' && i + 5 < bytes.size() && bytes[i + 1] == 'U' && hexValue(bytes[i + 2]) >= 0 &&
                   hexValue(bytes[i + 3]) >= 0 && hexValue(bytes[i + 4]) >= 0 &&
                   hexValue(bytes[i + 5]) >= 0) {
            flush();
            char16_t code = 0;
            for (int k = 2; k <= 5; ++k) code = static_cast<char16_t>(code * 16 + hexValue(bytes[i + k]));
            out += QChar(code);
            // Skips "U" and the four digits; the loop's own step moves past the last of them.
            i += 5;
        } else if (c == '%' && i + 2 < bytes.size() && hexValue(bytes[i + 1]) >= 0 &&
                   hexValue(bytes[i + 2]) >= 0) {
            flush();
            out += QChar(static_cast<char16_t>(hexValue(bytes[i + 1]) * 16 + hexValue(bytes[i + 2])));
            i += 2;
        } else {
            // An incomplete escape such as "%5" at the end also lands here and stays as it is
            // written.
            run += c;
        }
    }
    flush();
    return out;
}

// Values: C-style escapes for control characters, '"' and '\'; quoted when
// they hold ',', ';' or '=' or start or end with a blank; a leading '@' is
// doubled (a single one marks a typed value).
QByteArray escapedValue(const QString& value) {
    const QString text = value.startsWith(QLatin1Char('@')) ? QLatin1Char('@') + value : value;
    QByteArray out;
    QString plain;  // characters written as they are, in UTF-8 (surrogate pairs whole)
    // Writes the pending plain characters before the sequence, so the output keeps the order of
    // the input.
    auto escape = [&](const QByteArray& sequence) {
        out += plain.toUtf8();
        plain.clear();
        out += sequence;
    };
    bool needsQuotes = false;
    // Set after a numeric escape, whose reader takes digits for as long as they follow. U+0001
    // followed by "a" must become \x1\x61, since \x1a would read back as one character.
    bool escapeNextIfHex = false;
    for (QChar qc : text) {
        const char16_t ch = qc.unicode();
        if (ch == u';' || ch == u',' || ch == u'=') needsQuotes = true;
        // The range check comes before the cast, which drops the high byte: U+0141 would otherwise
        // pass for 'A'. The flag stays set, because the sequence written here is numeric as well.
        if (escapeNextIfHex && ch < 0x80 && hexValue(static_cast<char>(ch)) >= 0) {
            escape("\\x" + QByteArray::number(static_cast<int>(ch), 16));
            continue;
        }
        escapeNextIfHex = false;
        if (ch == u'\0') {
            escape("\\0");
            escapeNextIfHex = true;
        } else if (const char named = namedEscape(ch)) {
            // Line breaks leave as \n and \r, which keeps each value on the single line that parse
            // expects.
            escape(QByteArray("\\") + named);
        } else if (ch == u'"' || ch == u'\\') {
            escape(QByteArray("\\") + static_cast<char>(ch));
        } else if (ch <= 0x1F) {
            escape("\\x" + QByteArray::number(static_cast<int>(ch), 16));
            escapeNextIfHex = true;
        } else {
            plain += qc;
        }
    }
    out += plain.toUtf8();
    // Only spaces are tested at the ends, as a tab has already become \t. An empty value stays
    // unquoted and reads back as an empty text, not as absent.
    if (needsQuotes || (!out.isEmpty() && (out.front() == ' ' || out.back() == ' '))) out = '"' + out + '"';
    return out;
}

// The value text after "=": quotes group, escapes are undone, blanks around
// an unquoted value go, an unquoted ';' starts a comment and an unquoted ','
// separates list items (joined again by ","). Nothing for "@Invalid()".
std::optional<QString> unescapedValue(const QByteArray& bytes) {
    const QString text = QString::fromUtf8(bytes);
    QStringList items;
    QString item;
    qsizetype keep = 0;  // length of `item` without its trailing unquoted blanks
    bool inQuotes = false;
    bool isList = false;
    auto append = [&](char32_t code) {
        item += QString::fromUcs4(&code, 1);
        keep = item.size();
    };
    // Reads digits after position i and leaves i on the last one used. It stops once the code
    // passes 0x10FFFF, which keeps the multiplication within 32 bits, and then gives U+FFFD.
    // Without digits the result is 0.
    auto number = [&](qsizetype& i, int base) {
        char32_t code = 0;
        while (i + 1 < text.size() && code <= 0x10FFFF) {
            const char16_t next = text[i + 1].unicode();
            const int digit = next < 0x80 ? hexValue(static_cast<char>(next)) : -1;
            if (digit < 0 || digit >= base) break;
            code = code * static_cast<char32_t>(base) + static_cast<char32_t>(digit);
            ++i;
        }
        return code > 0x10FFFF ? char32_t{0xFFFD} : code;
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c == u'"') {
            inQuotes = !inQuotes;
            // Moves the mark past blanks before the quote, so in a "b" the space between the parts
            // survives.
            keep = item.size();
            continue;
        }
        // A backslash at the very end has nothing to escape and is kept as an ordinary character.
        if (c == u'\\' && i + 1 < text.size()) {
            const char16_t e = text[++i].unicode();
            if (const char16_t named = namedControl(e)) {
                append(named);
            } else if (e == u'x') {
                append(number(i, 16));
            } else if (e >= u'0' && e <= u'7') {
                // Steps back to the backslash because number starts at the following character,
                // and the digit just read belongs to it: \101 gives 65, "A".
                --i;
                append(number(i, 8));
            } else {
                append(e);  // '"', '\'', '?', '\\' and any other character stand for themselves
            }
            continue;
        }
        if (!inQuotes) {
            if (c == u';') break;
            if (c == u',') {
                isList = true;
                // Cuts the blanks in front of the comma; those after it are skipped while the new
                // item is empty, so "a , b" becomes "a,b".
                item.truncate(keep);
                items << item;
                item.clear();
                keep = 0;
                continue;
            }
            if (c == u' ' || c == u'\t') {
                if (!item.isEmpty()) item += QChar(c);  // kept only when more follows
                continue;
            }
        }
        item += QChar(c);
        keep = item.size();
    }
    item.truncate(keep);
    items << item;
    // A list returns before the '@' handling below, so its markers stay in the text.
    if (isList) return items.join(QLatin1Char(','));
    const QString value = items.front();
    if (value.startsWith(QLatin1Char('@'))) {
        // Undoes the doubling by escapedValue: "@@x" gives "@x". This is tested first, so a stored
        // text "@Invalid()", written with two '@', is not taken for the marker.
        if (value.startsWith(QLatin1String("@@"))) return value.mid(1);
        if (value == QLatin1String("@Invalid()")) return std::nullopt;
        // The wrapper is removed by length: "@String(abc)" has 12 characters, less 8 for the
        // prefix and 1 for the bracket leaves "abc". Other '@' forms are returned unchanged.
        for (const char* typed : {"@String(", "@ByteArray("}) {
            const QLatin1String prefix(typed);
            if (value.startsWith(prefix) && value.endsWith(QLatin1Char(')')))
                return value.mid(prefix.size(), value.size() - prefix.size() - 1);
        }
    }
    return value;
}

QString systemReason(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

}  // namespace

SettingsIni::Section* SettingsIni::find(const QString& section) {
    for (Section& s : sections_)
        if (s.name == section) return &s;
    return nullptr;
}

const SettingsIni::Section* SettingsIni::find(const QString& section) const {
    for (const Section& s : sections_)
        if (s.name == section) return &s;
    return nullptr;
}

// Old contents are dropped first, so after a failure the object is empty rather than stale.
bool SettingsIni::load(const QString& path, QString* reason) {
    clear();
    QByteArray bytes;
    if (!ondrel::regularfile::readAll(QFile::encodeName(path).constData(), bytes, kMaxSettingsBytes)) {
        // A file that does not exist yet counts as a successful load of no settings.
        if (errno == ENOENT) return true;
        if (reason) *reason = systemReason(errno);
        return false;
    }
    parse(bytes);
    return true;
}

void SettingsIni::parse(const QByteArray& raw) {
    clear();
    QByteArray text = raw;
    // With the byte order mark left in place, a header on the first line would not start with '['
    // and would be skipped, putting its keys into the unnamed section.
    if (text.startsWith("\xEF\xBB\xBF")) text.remove(0, 3);
    // Keys ahead of the first header go into the section with the empty name.
    QString section;
    qsizetype pos = 0;
    while (pos < text.size()) {
        qsizetype end = pos;
        while (end < text.size() && text[end] != '\n' && text[end] != '\r') ++end;
        const QByteArray line = trimmedBlanks(text.mid(pos, end - pos));
        pos = end + 1;
        // Takes "\r\n" as one line end; a lone '\r' or '\n' ends a line too.
        if (end < text.size() && text[end] == '\r' && pos < text.size() && text[pos] == '\n') ++pos;
        if (line.isEmpty() || line.front() == ';' || line.front() == '#') continue;
        if (line.front() == '[') {
            // Without a closing bracket the rest of the line is the name; text after a bracket is
            // ignored.
            const qsizetype close = line.indexOf(']');
            const QByteArray name = trimmedBlanks(close < 0 ? line.mid(1) : line.mid(1, close - 1));
            // [General] in any case means the unnamed section, and %General the one really named
            // "General"; text writes the same distinction.
            if (name.compare("general", Qt::CaseInsensitive) == 0)
                section.clear();
            else if (name.compare("%general", Qt::CaseInsensitive) == 0)
                section = QStringLiteral("General");
            else
                section = unescapedKey(name);
            // A header that appears again continues the section already there.
            if (!find(section)) sections_.push_back({section, {}});
            continue;
        }
        // The first '=' ends the key, as one inside a key is written as %3D. Later ones belong to
        // the value.
        const qsizetype equals = line.indexOf('=');
        if (equals < 0) continue;
        const QString key = unescapedKey(trimmedBlanks(line.left(equals)));
        if (key.isEmpty()) continue;
        const std::optional<QString> value = unescapedValue(line.mid(equals + 1));
        // A repeated key takes its last value. An "@Invalid()" line sets nothing, so an earlier
        // value of that key remains.
        if (value) setValue(section, key, *value);
    }
}

// Nothing is returned when the section or the key is missing, which callers can tell from a stored
// empty text.
std::optional<QString> SettingsIni::value(const QString& section, const QString& key) const {
    const Section* s = find(section);
    if (!s) return std::nullopt;
    auto it = s->values.find(key);
    if (it == s->values.end()) return std::nullopt;
    return it->second;
}

void SettingsIni::setValue(const QString& section, const QString& key, const QString& value) {
    Section* s = find(section);
    if (!s) {
        sections_.push_back({section, {}});
        s = &sections_.back();
    }
    s->values[key] = value;
}

QStringList SettingsIni::childKeys(const QString& section) const {
    QStringList keys;
    if (const Section* s = find(section))
        for (const auto& entry : s->values) keys << entry.first;
    return keys;
}

QByteArray SettingsIni::text() const {
    QByteArray out;
    for (const Section& s : sections_) {
        // A section without values is not written, so it is gone after the next load.
        if (s.values.empty()) continue;
        if (!out.isEmpty()) out += '\n';
        out += '[';
        if (s.name.isEmpty())
            out += "General";
        else if (s.name.compare(QLatin1String("general"), Qt::CaseInsensitive) == 0)
            out += '%' + s.name.toLatin1();
        else
            out += escapedKey(s.name);
        out += "]\n";
        for (const auto& [key, value] : s.values) out += escapedKey(key) + '=' + escapedValue(value) + '\n';
    }
    return out;
}

bool SettingsIni::save(const QString& path, const QByteArray& bytes, QString* reason) {
    int error = 0;
    if (ondrel::savefile::writeWhole(QFile::encodeName(path).constData(), bytes.constData(),
                                     static_cast<std::size_t>(bytes.size()), &error))
        return true;
    // The reason comes from the code the writer handed back, not from errno.
    if (reason) *reason = systemReason(error);
    return false;
}
