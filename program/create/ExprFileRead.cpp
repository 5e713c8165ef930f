// Reading an expression list back into the create pages.
#include <fcntl.h>
#include <unistd.h>

#include <QFile>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <new>
#include <optional>
#include <utility>

#include "core/CreatePages.h"
#include "core/TextEncoding.h"
#include "core/UnitConv.h"
#include "core/state.h"
#include "create/ExprFile.h"
#include "pardune.h"
#include "regularfile.h"

namespace {

double memorySize() { return std::max<int32_t>(DeviceInfo.MemorySize, 0); }

double finiteOrZero(double v) { return std::isfinite(v) ? v : 0.0; }

// A position in samples of the current memory. The file holds its values
// rounded to 15 digits, so one that lies a hair from a whole sample is that
// sample.
double samplePosition(double v) {
    v = finiteOrZero(v);
    const double whole = std::nearbyint(v);
    return std::fabs(v - whole) < 1e-6 ? whole : v;
}

QString storedText(const char* bytes, qsizetype width) {
    return pageText(decodeSingleByteText(QByteArrayView(bytes, qsizetype(std::strlen(bytes)))), width);
}

class FileDescriptor {
public:
    explicit FileDescriptor(const QString& path)
        : fd_(ondrel::regularfile::openForReading(QFile::encodeName(path).constData())) {}
    ~FileDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int fd() const { return fd_; }

private:
    int fd_;
};

}  // namespace

double Calc_XStep(double x0, double x1) { return (x1 - x0) / memorySize(); }
double Calc_XIndex(double v, double x0, double x1) { return (v - x0) / Calc_XStep(x0, x1); }
double Calc_YStep(double y0, double y1) { return (y1 - y0) / 65534; }
double Calc_YCode(double v, double y0, double y1) { return v / Calc_YStep(y0, y1); }

int Read_ExprFile(const QString& path) {
    FileDescriptor file(path);
    if (file.fd() < 0) return kExprFileReadError;

    double x0 = Index_To_XValue(0);
    double x1 = Index_To_XValue(memorySize());
    double codeLow = -32767, codeHigh = 32767;
    double y0 = Code_To_YValue(codeLow);
    double y1 = Code_To_YValue(codeHigh);
    ReadWaveListHeader(file.fd(), &x0, &x1, &y0, &y1);

    const double xStep = Calc_XStep(x0, x1);
    const double yStep = Calc_YStep(y0, y1);
    // Ranges that cannot be mapped: no block can be placed.
    if (!(std::isfinite(xStep) && xStep != 0 && std::isfinite(yStep) && yStep != 0 && std::isfinite(x0) &&
          std::isfinite(y0)))
        return kExprFileReadError;

    // Every block is read before a page changes, so that a file that is no
    // expression list (empty, cut short in its first block, other bytes)
    // leaves the user's pages as they were. A page given again takes its
    // later block, so one block per page is all a file can leave: a file of
    // the same block over and over keeps no more than a valid list.
    std::array<std::optional<CreatePage>, kPageCount> blocks;
    bool anyBlock = false;
    try {
        for (;;) {
            int16_t number = 0, kind = 0;
            double start = 0, end = 0;
            double params[8] = {};
            char constText[PARDUNE_CONST_TEXT_BYTES] = {};
            char expr[PARDUNE_EXPR_TEXT_BYTES] = {};
            if (ReadOneWaveList(file.fd(), &number, &kind, &start, &end, params, constText, expr) != 1) break;
            if (number < 0 || number >= kPageCount) break;

            CreatePage p;
            p.Visited = -1;
            p.Effect = -1;
            // A kind no generator knows is kept: the page generates nothing.
            p.WaveKind = kind;
            p.PageStart = samplePosition(Calc_XIndex(start, x0, x1));
            p.PageEnd = samplePosition(Calc_XIndex(end, x0, x1));
            for (int i = 0; i < 8; ++i) p.Param[size_t(i)] = finiteOrZero(params[i]);
            p.Param[kParamSize] = samplePosition(Calc_XIndex(params[kParamSize], x0, x1));
            fitPageToMemory(p);
            p.Param[kParamAmpl] = finiteOrZero(Calc_YCode(params[kParamAmpl], y0, y1));
            p.ConstText = storedText(constText, kConstTextChars);
            p.ExprText = storedText(expr, kExprTextChars);
            blocks[size_t(number)] = std::move(p);
            anyBlock = true;
        }
    } catch (const std::bad_alloc&) {
        return kExprFileReadError;  // no memory for the texts: refused before any page changed
    }
    if (!anyBlock) return kExprFileReadError;

    clearAllPages();
    for (size_t number = 0; number < blocks.size(); ++number) {
        if (!blocks[number]) continue;
        const CreatePage& read = *blocks[number];
        CreatePage& page = PageList[number];
        // The last parameter is no value of the file: the page keeps it.
        const double kept = page.Param[8];
        page = read;
        page.Param[8] = kept;
    }
    return kExprFileDone;
}
