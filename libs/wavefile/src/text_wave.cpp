// The integer text wave file: one decimal number per line.
#include <fcntl.h>
#include <globalmem.h>
#include <pardune.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <string>

#include "regularfile.h"
#include "sample_range.h"
#include "savefile.h"

namespace {

// A line keeps at most this many characters; the rest of a longer line is
// read as further lines of the same length.
constexpr size_t kLinePiece = 127;

// The leading decimal integer of a line (blanks skipped, optional sign,
// digits up to the first other character; none gives 0), reduced to its
// low 16 bits exactly, however many digits it has.
int16_t lineValue(const char* p, const char* end) {
    while (p < end && (*p == ' ' || *p == '\t' || *p == '\v' || *p == '\f')) ++p;
    bool negative = false;
    if (p < end && (*p == '+' || *p == '-')) {
        negative = *p == '-';
        ++p;
    }
    uint16_t value = 0;
    for (; p < end && *p >= '0' && *p <= '9'; ++p)
        value = static_cast<uint16_t>(value * 10u + unsigned(*p - '0'));
    if (negative) value = static_cast<uint16_t>(0u - value);
    return static_cast<int16_t>(value);
}

// Splits a byte stream into lines ended by LF, CR LF or CR.
class LineSplitter {
public:
    explicit LineSplitter(int fd) : fd_(fd) {}

    // false at the end of the file (or on a read error, see failed()).
    bool next(std::string& line) {
        line.clear();
        bool any = false;
        for (;;) {
            if (pos_ == len_ && !fill()) return any;
            const char c = buf_[pos_];
            if (c == '\n') {
                ++pos_;
                return true;
            }
            if (c == '\r') {
                ++pos_;
                if (pos_ == len_ && !fill()) return true;
                if (buf_[pos_] == '\n') ++pos_;
                return true;
            }
            if (line.size() == kLinePiece) return true;  // the rest is the next line
            line.push_back(c);
            ++pos_;
            any = true;
        }
    }
    bool failed() const { return failed_; }

private:
    bool fill() {
        for (;;) {
            ssize_t n = ::read(fd_, buf_, sizeof buf_);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) failed_ = true;
            if (n <= 0) return false;
            pos_ = 0;
            len_ = static_cast<size_t>(n);
            return true;
        }
    }

    int fd_;
    char buf_[65536];
    size_t pos_ = 0;
    size_t len_ = 0;
    bool failed_ = false;
};

}  // namespace

extern "C" int32_t SaveWaveData(const char* path, intptr_t wave, int32_t first, int32_t count) {
    GMemLock<int16_t> samples(wave);
    if (!samples) return PARDUNE_TEXT_WRITE_ERROR;
    const pardune::SampleRange range = pardune::clampRange(first, count, samples.count());

    std::string text;
    text.reserve(range.count * 7);
    char number[8];
    for (size_t i = range.begin; i < range.begin + range.count; ++i) {
        const auto r = std::to_chars(number, number + sizeof number, static_cast<uint16_t>(samples[i]));
        text.append(number, r.ptr);
        text.append("\r\n", 2);
    }

    return ondrel::savefile::writeWhole(path, text.data(), text.size()) ? PARDUNE_OK
                                                                        : PARDUNE_TEXT_WRITE_ERROR;
}

extern "C" int32_t LoadWaveData(const char* path, intptr_t wave, int32_t first, int32_t largest,
                                int32_t* countRead) {
    if (!path) return PARDUNE_TEXT_READ_ERROR;
    GMemLock<int16_t> samples(wave);
    if (!samples) return PARDUNE_TEXT_READ_ERROR;
    // Regular files only, checked without blocking on a FIFO or a device.
    int fd = ondrel::regularfile::openForReading(path);
    if (fd < 0) return PARDUNE_TEXT_READ_ERROR;

    const pardune::SampleRange range = pardune::clampRange(first, largest, samples.count());
    LineSplitter lines(fd);
    std::string line;
    size_t taken = 0;
    while (taken < range.count && lines.next(line)) {
        samples[range.begin + taken] = lineValue(line.data(), line.data() + line.size());
        ++taken;
    }
    ::close(fd);
    if (lines.failed()) return PARDUNE_TEXT_READ_ERROR;
    if (countRead) *countRead = static_cast<int32_t>(taken);
    return PARDUNE_OK;
}
