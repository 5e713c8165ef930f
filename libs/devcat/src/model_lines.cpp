/*
 * Turns the bytes of a model file into lines and a single line into its kind, name, label, key and
 * value. splitModelLines cuts the text, cutComment and isBlankLine let a caller strip and skip,
 * and parseModelLine classifies what is left. parseModelLine does not remove comments itself, so
 * cutComment has to run before it. No state is kept between lines, so matching a begin with its
 * end is up to the caller.
 */
#include "model_lines.h"

#include "numbers.h"

namespace dravik {

std::vector<std::string> splitModelLines(std::string_view bytes) {
    std::vector<std::string> lines;
    size_t i = 0;
    while (i < bytes.size()) {
        size_t end = i;
        while (end < bytes.size() && bytes[end] != '\n' && bytes[end] != '\r') ++end;
        std::string_view line = bytes.substr(i, end - i);
        // Empty lines are kept so that positions in the list follow the file's lines; an overlong
        // line, however, takes one entry per piece.
        if (line.empty()) lines.emplace_back();
        for (size_t p = 0; p < line.size(); p += kMaxLineLength)
            lines.emplace_back(line.substr(p, kMaxLineLength));
        i = end;
        if (i < bytes.size()) {
            // CR LF counts as one break, while a lone CR or LF is a break of its own. A break at
            // the very end adds no empty line.
            if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
            ++i;
        }
    }
    return lines;
}

// An apostrophe inside double quotes is text: "It's" 'note is cut before the second apostrophe
// only.
std::string_view cutComment(std::string_view line) {
    bool quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '"')
            quoted = !quoted;
        else if (line[i] == '\'' && !quoted)
            return line.substr(0, i);
    }
    return line;
}

bool isBlankLine(std::string_view line) {
    for (char c : line)
        if (c != ' ' && c != '\t') return false;
    return true;
}

namespace {

// Offsets rather than copies, because parseModelLine goes back to the line behind a token.
struct Token {
    size_t begin;
    size_t end;
};

std::vector<Token> splitBlanks(std::string_view line) {
    std::vector<Token> tokens;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        if (i >= line.size()) break;
        size_t b = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
        tokens.push_back({b, i});
    }
    return tokens;
}

}  // namespace

// Spaces do not end the field, only a tab or a double quote does.
std::string takeQuotedField(std::string_view line, size_t from) {
    if (from >= line.size()) return std::string();
    size_t i = from;
    while (i < line.size() && (line[i] == '\t' || line[i] == '"')) ++i;
    size_t b = i;
    while (i < line.size() && line[i] != '\t' && line[i] != '"') ++i;
    return std::string(line.substr(b, i - b));
}

ModelLine parseModelLine(std::string_view line) {
    ModelLine out;
    const std::vector<Token> t = splitBlanks(line);
    if (t.empty()) return out;
    auto text = [&](size_t k) { return line.substr(t[k].begin, t[k].end - t[k].begin); };
    const std::string first = toLowerAscii(text(0));
    if (first == "end") {
        out.kind = LineKind::End;
        return out;
    }
    LineKind blockKind = LineKind::Key;
    size_t required = 0;
    if (first == "begin")
        blockKind = LineKind::Begin, required = 1;
    else if (first == "reference")
        blockKind = LineKind::Reference, required = 2;
    else if (first == "beginglobal")
        blockKind = LineKind::BeginGlobal, required = 2;
    else if (first == "beginscript")
        blockKind = LineKind::BeginScript, required = 2;
    if (blockKind != LineKind::Key) {
        // The count includes the keyword, so "begin" needs two tokens and the other three block
        // words need three.
        if (t.size() < 1 + required) {
            out.kind = LineKind::Malformed;
            return out;
        }
        out.kind = blockKind;
        out.name = std::string(text(1));
        out.label = takeQuotedField(line, t[1].end + 1);
        return out;
    }
    // A key line: "key = value"; "=" must stand as a token of its own start.
    if (t.size() < 3 || line[t[1].begin] != '=') {
        out.kind = LineKind::Malformed;
        return out;
    }
    out.kind = LineKind::Key;
    out.key = first;
    // Taken from the line, not from the third token, to keep inner spaces: in size = "64 K" the
    // "=" ends at 6, reading starts at 7 and gives 64 K.
    out.value = takeQuotedField(line, t[1].end + 1);
    return out;
}

}  // namespace dravik
