// The reading side of the expression-list file: the axis ranges of its head
// and one page block per call. The program writes the file; its lines carry
// the value first and a label such as 'Page after it.
#include <pardune.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string>
#include <string_view>

namespace {

// A line keeps at most this many characters; the rest of a longer line is dropped.
constexpr size_t kLineChars = 4095;
constexpr size_t kConstChars = PARDUNE_CONST_TEXT_BYTES - 1;
constexpr size_t kExprChars = PARDUNE_EXPR_TEXT_BYTES - 1;

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Lines of a caller's descriptor, read in chunks; what was read beyond the
// last line used is given back to the descriptor when the reader ends, so
// the next call starts right after that line.
class LineReader {
public:
    explicit LineReader(int fd) : fd_(fd) {}
    ~LineReader() {
        if (len_ > pos_) (void)::lseek(fd_, -static_cast<off_t>(len_ - pos_), SEEK_CUR);
    }
    LineReader(const LineReader&) = delete;
    LineReader& operator=(const LineReader&) = delete;

    // false at the end of the file. LF, CR LF and CR each end a line.
    bool next(std::string& line) {
        line.clear();
        bool any = false;
        for (;;) {
            if (pos_ == len_ && !fill()) return any;
            const char c = buf_[pos_++];
            any = true;
            if (c == '\n') return true;
            if (c == '\r') {
                if (pos_ == len_ && !fill()) return true;
                if (buf_[pos_] == '\n') ++pos_;
                return true;
            }
            if (line.size() < kLineChars) line.push_back(c == '\0' ? ' ' : c);
        }
    }

private:
    bool fill() {
        if (fd_ < 0) return false;
        for (;;) {
            ssize_t n = ::read(fd_, buf_, sizeof buf_);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return false;
            pos_ = 0;
            len_ = static_cast<size_t>(n);
            return true;
        }
    }

    int fd_;
    char buf_[4096];
    size_t pos_ = 0;
    size_t len_ = 0;
};

// The line's first field: its text from the first character that is not a
// blank or tab up to the next such character.
std::string_view firstField(std::string_view line) {
    size_t b = 0;
    while (b < line.size() && isBlank(line[b])) ++b;
    size_t e = b;
    while (e < line.size() && !isBlank(line[e])) ++e;
    return line.substr(b, e - b);
}

std::string_view trimmed(std::string_view s) {
    size_t b = 0, e = s.size();
    while (b < e && isBlank(s[b])) ++b;
    while (e > b && isBlank(s[e - 1])) --e;
    return s.substr(b, e - b);
}

bool startsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

// A decimal real (optional sign, digits, point, exponent) at the start of
// the text, whatever the locale; no number gives 0, and a magnitude beyond
// the double range gives the largest double of its sign.
double realValue(std::string_view s) {
    size_t i = 0;
    while (i < s.size() && isBlank(s[i])) ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    if (i >= s.size() || !((s[i] >= '0' && s[i] <= '9') || s[i] == '.')) return 0.0;
    double v = 0.0;
    const auto r = std::from_chars(s.data() + i, s.data() + s.size(), v, std::chars_format::general);
    if (r.ec == std::errc::result_out_of_range) {
        // Tell overflow from underflow by the exponent's sign and size.
        const std::string_view digits(s.data() + i, static_cast<size_t>(r.ptr - (s.data() + i)));
        const size_t e = digits.find_first_of("eE");
        const bool tiny = e != std::string_view::npos && e + 1 < digits.size() && digits[e + 1] == '-';
        v = tiny ? 0.0 : DBL_MAX;
    } else if (r.ec != std::errc() || !std::isfinite(v)) {
        v = 0.0;
    }
    return negative ? -v : v;
}

// A whole number that must begin with a digit; its low 16 bits, signed.
bool pageValue(std::string_view field, int16_t& out) {
    if (field.empty() || field[0] < '0' || field[0] > '9') return false;
    uint16_t v = 0;
    for (char c : field) {
        if (c < '0' || c > '9') break;
        v = static_cast<uint16_t>(v * 10u + unsigned(c - '0'));
    }
    out = static_cast<int16_t>(v);
    return true;
}

bool isValidUtf8(std::string_view s) {
    size_t i = 0;
    while (i < s.size()) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        const size_t len = c < 0x80           ? 1
                           : (c >> 5) == 0x6  ? 2
                           : (c >> 4) == 0xE  ? 3
                           : (c >> 3) == 0x1E ? 4
                                              : 0;
        if (len == 0 || i + len > s.size()) return false;
        for (size_t k = 1; k < len; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
        i += len;
    }
    return true;
}

// Where a text must be cut to keep at most `limit` bytes without splitting
// a character: texts are UTF-8 when valid, else the Japanese code page, in
// which 0x81-0x9F and 0xE0-0xFC lead a two-byte character.
size_t cutPoint(std::string_view text, size_t limit) {
    if (text.size() <= limit) return text.size();
    size_t n = 0;
    if (isValidUtf8(text)) {
        n = limit;
        while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
        return n;
    }
    for (;;) {
        const unsigned char c = static_cast<unsigned char>(text[n]);
        const size_t len = ((c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC)) ? 2 : 1;
        if (n + len > limit) return n;
        n += len;
    }
}

// Copies a text into a caller's buffer of limit + 1 bytes.
void copyText(char* dst, std::string_view text, size_t limit) {
    if (!dst) return;
    const size_t n = cutPoint(text, limit);
    if (n > 0) std::memcpy(dst, text.data(), n);
    dst[n] = '\0';
}

// The two numbers of a header line: after the label, the text up to the
// next blank or comma, then the rest of the line. false when either is missing.
bool rangeValues(std::string_view line, double& a, double& b) {
    size_t i = 0;
    while (i < line.size() && isBlank(line[i])) ++i;
    while (i < line.size() && !isBlank(line[i])) ++i;  // the label
    while (i < line.size() && isBlank(line[i])) ++i;
    size_t e = i;
    while (e < line.size() && line[e] != ' ' && line[e] != ',') ++e;
    const std::string_view first = trimmed(line.substr(i, e - i));
    if (e < line.size()) ++e;
    const std::string_view second = trimmed(line.substr(e < line.size() ? e : line.size()));
    if (first.empty() || second.empty()) return false;
    a = realValue(first);
    b = realValue(second);
    return true;
}

enum class Key { None, Page, Type, Start, End, Param, Expr, Const };

struct KeyName {
    const char* text;
    Key key;
    int param;
};

// The first key a line contains decides what it gives, in this order.
constexpr KeyName kKeys[] = {
    {"'Page", Key::Page, 0},  {"'Type", Key::Type, 0},    {"'Start", Key::Start, 0},
    {"'End", Key::End, 0},    {"'Offset", Key::Param, 0}, {"'Size", Key::Param, 1},
    {"'Ampl", Key::Param, 2}, {"'Cycle", Key::Param, 3},  {"'Phase", Key::Param, 4},
    {"'Symm", Key::Param, 5}, {"'Duty", Key::Param, 6},   {"'Transition", Key::Param, 7},
    {"'Y=", Key::Expr, 0},    {"'Const", Key::Const, 0},
};

const KeyName* lineKey(std::string_view line) {
    for (const KeyName& k : kKeys)
        if (line.find(k.text) != std::string_view::npos) return &k;
    return nullptr;
}

}  // namespace

extern "C" int32_t ReadWaveListHeader(intptr_t fd, double* x0, double* x1, double* y0, double* y1) {
    LineReader reader(static_cast<int>(fd));
    std::string line;
    while (reader.next(line)) {
        const std::string_view field = firstField(line);
        const bool isX = startsWith(field, "'XX");
        const bool isY = startsWith(field, "'YY");
        if (!isX && !isY) continue;
        double a = 0, b = 0;
        if (!rangeValues(line, a, b)) break;
        if (isX) {
            if (x0) *x0 = a;
            if (x1) *x1 = b;
        } else {
            if (y0) *y0 = a;
            if (y1) *y1 = b;
            break;
        }
    }
    return 0;
}

extern "C" int32_t ReadOneWaveList(intptr_t fd, int16_t* page, int16_t* waveType, double* start, double* end,
                                   double* params, char* constText, char* expr) {
    LineReader reader(static_cast<int>(fd));
    std::string line;
    for (;;) {
        if (!reader.next(line)) return -1;
        if (startsWith(firstField(line), "StartPage")) break;
    }
    for (;;) {
        if (!reader.next(line)) return -1;
        const KeyName* key = lineKey(line);
        if (!key) continue;
        const std::string_view field = firstField(line);
        switch (key->key) {
            case Key::Page:
            case Key::Type: {
                if (field.empty()) break;
                int16_t v = 0;
                if (!pageValue(field, v)) return -1;
                int16_t* out = key->key == Key::Page ? page : waveType;
                if (out) *out = v;
                break;
            }
            case Key::Start:
                if (start) *start = realValue(field);
                break;
            case Key::End:
                if (end) *end = realValue(field);
                break;
            case Key::Param:
                if (params) params[key->param] = realValue(field);
                break;
            case Key::Expr: {
                // The whole line is the expression: expressions hold blanks.
                if (!reader.next(line)) return -1;
                const std::string_view text = trimmed(line);
                if (text.empty()) return -1;
                copyText(expr, startsWith(text, "None") ? std::string_view() : text, kExprChars);
                break;
            }
            case Key::Const: {
                std::string constants;
                copyText(constText, constants, kConstChars);
                for (;;) {
                    if (!reader.next(line)) return -1;
                    if (startsWith(line, "EndPage")) return 1;
                    // Whole lines, so a constant written as "a = 1" stays whole.
                    const std::string_view text = trimmed(line);
                    if (text.empty()) continue;
                    // Once the text runs past the buffer, no later line
                    // changes what the buffer gets: such lines are read to
                    // the end of the block, not kept.
                    if (constants.size() > kConstChars) continue;
                    if (!constants.empty()) constants += "\r\n";
                    if (constants.size() < kConstChars) constants.append(text.substr(0, kConstChars + 1));
                    if (startsWith(constants, "None")) constants.clear();
                    copyText(constText, constants, kConstChars);
                }
            }
            default:
                break;
        }
    }
}
