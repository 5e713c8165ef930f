/*
 * Looks up one value in INI text by scanning it from the start for each call; nothing is cached
 * between calls. The file variant only loads the text and hands it to the text variant. That one
 * lets findValue() locate the raw value, falls back to the default when there is none, and cuts
 * either result to the buffer size. findValue() returns a view into the text, so the text must
 * outlive it; the cut makes the copy that callers get.
 */
#include "inifile.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string_view>

#include "regularfile.h"

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view trimBlanks(std::string_view s) {
    while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
    return s;
}

// Written out so that the result does not depend on the locale: bytes outside A to Z, such as
// Latin-1 letters, stay as they are.
char lowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool equalsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lowerAscii(a[i]) != lowerAscii(b[i])) return false;
    return true;
}

std::string cutToBuffer(std::string_view value, std::size_t bufferSize) {
    // Handled first because bufferSize - 1 would wrap round to a huge number for 0. With size 4,
    // "abcdef" becomes "abc".
    if (bufferSize == 0) return {};
    if (value.size() > bufferSize - 1) value = value.substr(0, bufferSize - 1);
    return std::string(value);
}

// Walks the text line by line; returns the raw value of the key, or nothing.
std::optional<std::string_view> findValue(std::string_view text, std::string_view section,
                                          std::string_view key) {
    if (text.size() >= 3 && text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    // The caller's names are trimmed like those in the text, so " A " finds [A].
    const std::string_view wantedSection = trimBlanks(section);
    const std::string_view wantedKey = trimBlanks(key);
    bool inSection = false;
    bool sectionSeen = false;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find_first_of("\r\n", pos);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = trimBlanks(text.substr(pos, end - pos));
        pos = end + 1;
        // Steps over the LF of a CR LF pair, so that it does not count as a line end of its own.
        if (end < text.size() && text[end] == '\r' && pos < text.size() && text[pos] == '\n') ++pos;

        if (line.empty() || line.front() == ';') continue;
        if (line.front() == '[') {
            if (inSection) return std::nullopt;  // only the first section of that name counts
            std::size_t close = line.find(']');
            // Without a closing bracket the rest of the line is the name, so "[A" opens the same
            // section as "[A]". Text after the bracket is ignored.
            std::string_view name =
                trimBlanks(line.substr(1, close == std::string_view::npos ? line.size() - 1 : close - 1));
            inSection = !sectionSeen && equalsNoCase(name, wantedSection);
            sectionSeen = sectionSeen || inSection;
            continue;
        }
        if (!inSection) continue;
        // The first '=' splits the line, so "k=a=b" gives the value "a=b", and a key that contains
        // '=' can never match.
        std::size_t eq = line.find('=');
        if (eq == std::string_view::npos) continue;
        if (!equalsNoCase(trimBlanks(line.substr(0, eq)), wantedKey)) continue;
        std::string_view value = trimBlanks(line.substr(eq + 1));
        // The length test keeps a lone quote, which would otherwise match itself as both ends.
        // Trimming came before, so blanks inside the quotes survive.
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
            value.back() == value.front())
            value = value.substr(1, value.size() - 2);
        // An empty value is still a found one and is returned as such, not replaced by the
        // default.
        return value;
    }
    return std::nullopt;
}

}  // namespace

std::string Ini_GetProfileStringFromText(const std::string& text, const std::string& section,
                                         const std::string& key, const std::string& defaultValue,
                                         std::size_t bufferSize) {
    if (auto value = findValue(text, section, key)) return cutToBuffer(*value, bufferSize);
    // Only spaces at the end are dropped here; tabs and leading blanks of the default stay.
    std::string_view fallback = defaultValue;
    while (!fallback.empty() && fallback.back() == ' ') fallback.remove_suffix(1);
    return cutToBuffer(fallback, bufferSize);
}

std::string Ini_GetProfileString(const std::string& path, const std::string& section, const std::string& key,
                                 const std::string& defaultValue, std::size_t bufferSize) {
    // Anything but a readable regular file (a folder, a FIFO, a device) reads
    // as empty, and without waiting; so does a file too large for a profile file.
    std::string text;
    // Clearing on failure keeps anything a failed read may have left out of the lookup, which then
    // yields the default.
    if (!ondrel::regularfile::readAll(path.c_str(), text, kMaxProfileFileBytes)) text.clear();
    return Ini_GetProfileStringFromText(text, section, key, defaultValue, bufferSize);
}
