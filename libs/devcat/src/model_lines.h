// Lines of a model file and the shapes they can take.
#ifndef DRAVIK_MODEL_LINES_H
#define DRAVIK_MODEL_LINES_H

#include <string>
#include <string_view>
#include <vector>

namespace dravik {

// A line holds at most this many characters; a longer one continues as the
// next line (and counts as one more).
constexpr size_t kMaxLineLength = 511;

// Splits file bytes into lines at LF, CR LF or a lone CR.
std::vector<std::string> splitModelLines(std::string_view bytes);

// Drops the comment: from the first apostrophe outside double quotes.
std::string_view cutComment(std::string_view line);

// Nothing but blanks and tabs.
bool isBlankLine(std::string_view line);

enum class LineKind { Blank, Malformed, End, Begin, Reference, BeginGlobal, BeginScript, Key };

struct ModelLine {
    LineKind kind = LineKind::Blank;
    std::string name;   // block name as written (compare without case)
    std::string label;  // block label, case kept
    std::string key;    // key in lower case
    std::string value;  // key value as written
};

// Classifies a line whose comment is already cut.
ModelLine parseModelLine(std::string_view line);

// The label and value rule: start after the delimiter at `from`, skip tabs and
// double quotes, run up to the next tab, double quote or the line end.
std::string takeQuotedField(std::string_view line, size_t from);

}  // namespace dravik

#endif
