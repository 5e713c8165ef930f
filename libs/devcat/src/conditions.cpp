#include "conditions.h"

#include <string>
#include <vector>

#include "numbers.h"

namespace dravik {
namespace {

bool compareValues(double a, std::string_view op, double b) {
    if (op == "=") return a == b;
    if (op == "<>") return a != b;
    if (op == ">") return a > b;
    if (op == ">=") return a >= b;
    if (op == "<") return a < b;
    if (op == "<=") return a <= b;
    return false;
}

// The first two tokens end at blanks, tabs or double quotes; the third only at
// blanks or tabs; later ones again at all three.
std::vector<std::string_view> conditionTokens(std::string_view text) {
    std::vector<std::string_view> tokens;
    size_t i = 0;
    while (i < text.size()) {
        const bool quotesDelimit = tokens.size() != 2;
        auto isDelimiter = [&](char c) { return c == ' ' || c == '\t' || (quotesDelimit && c == '"'); };
        while (i < text.size() && isDelimiter(text[i])) ++i;
        if (i >= text.size()) break;
        size_t b = i;
        while (i < text.size() && !isDelimiter(text[i])) ++i;
        tokens.push_back(text.substr(b, i - b));
    }
    return tokens;
}

}  // namespace

bool checkCondition(std::string_view condition, double v) {
    const std::vector<std::string_view> t = conditionTokens(condition);
    if (t.size() < 3) return false;
    if (t[0] == "x" || t[0] == "X") return compareValues(v, t[1], parseReal(t[2]));
    if (!compareValues(parseReal(t[0]), t[1], v)) return false;
    if (t.size() == 3) return true;
    if (t.size() < 5) return false;  // a second operator without its number
    return compareValues(v, t[3], parseReal(t[4]));
}

}  // namespace dravik
