#include "WaveFiles.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstring>
#include <new>
#include <string>
#include <string_view>
#include <utility>

#include "FileDispatch.h"
#include "FileHooks.h"
#include "SetupFiles.h"
#include "brontal.h"
#include "core/CtrlPointData.h"
#include "core/DeviceService.h"
#include "core/EditorState.h"
#include "core/Messages.h"
#include "core/Rounding.h"
#include "core/SystemFileRecord.h"
#include "core/state.h"
#include "globalmem.h"
#include "pardune.h"

namespace {

constexpr qint64 kWaveBytes = qint64{kWaveBufferPoints} * 2;
// How much of a real-valued text is read at a time.
constexpr qint64 kRealTextPiece = 64 * 1024;

QByteArray nativePath(const QString& path) { return QFile::encodeName(path); }

// Copies `count` samples from the start of one block to the start of
// another, within both blocks.
void copySamples(intptr_t from, intptr_t to, int64_t count) {
    GMemLock<int16_t> source(from);
    GMemLock<int16_t> target(to);
    if (!source || !target || count <= 0) return;
    const size_t n = std::min({static_cast<size_t>(count), source.count(), target.count()});
    std::memcpy(target.data(), source.data(), n * 2);
}

// Where a load reads before the file is accepted: the program's scratch
// memory WorkBuffer, or a block of its own while there is none.
class ScratchWave {
public:
    ScratchWave() {
        if (GMem_Size(WorkBuffer) >= static_cast<size_t>(kWaveBytes)) {
            handle_ = WorkBuffer;
        } else {
            handle_ = own_ = GMem_Alloc(static_cast<size_t>(kWaveBytes));
        }
    }
    ~ScratchWave() { GMem_Free(own_); }
    ScratchWave(const ScratchWave&) = delete;
    ScratchWave& operator=(const ScratchWave&) = delete;
    intptr_t handle() const { return handle_; }

    // Makes what was read the current wave. WorkBuffer simply trades places
    // with the current wave (both are whole wave buffers and nothing keeps
    // either handle between calls), which spares copying a megabyte.
    void becomeCurrentWave() {
        if (handle_ == WorkBuffer) {
            std::swap(WaveHandle[CurWave], WorkBuffer);
            handle_ = WorkBuffer;
        } else {
            copySamples(handle_, WaveHandle[CurWave], kWaveBufferPoints);
        }
    }

private:
    intptr_t handle_ = 0;
    intptr_t own_ = 0;
};

// The samples read span the whole memory size, as the text loads stretch
// them (nothing to stretch with fewer than two).
void stretchToMemorySize(intptr_t wave, int32_t count) {
    if (count < 2 || count >= DeviceInfo.MemorySize) return;
    W_CompWaveX(wave, 0, count - 1, DeviceInfo.MemorySize, 0, DeviceInfo.MemorySize);
}

// The current names after a wave file was loaded or saved: the wave under
// its path, the other kinds proposed under the same name.
void setWaveFileNames(const QString& path) {
    WaveFileName = path;
    const QString stem = path.left(path.size() - 4);
    ExprFileName = stem;
    SystemFileName = stem;
    TextFileName = stem;
}

void keepMarkersInMemory() {
    const double size = DeviceInfo.MemorySize;
    for (EditRange& range : EditRanges) {
        range.MarkA = std::clamp(range.MarkA, 0.0, size);
        range.MarkB = std::clamp(range.MarkB, range.MarkA, size);
    }
}

bool loadBinaryWave(const QString& path) {
    ScratchWave scratch;
    DeviceRecord loaded = DeviceInfo;
    int16_t intfc = RC_IntfcType;
    if (Read_BinaryWaveFile(path, loaded, intfc, scratch.handle()) != PARDUNE_OK) {
        Show_ErrMessage(71);
        return false;
    }

    // Accepted: from here on the file replaces the wave and the settings.
    const FileHooks& hooks = fileHooks();
    callHook(hooks.resetUndo);
    scratch.becomeCurrentWave();
    DeviceInfo = loaded;
    RC_IntfcType = intfc;
    // The model-change sequence takes the model's first memory-size entry;
    // the file's own entry comes back before the dialog is filled.
    char option[sizeof DeviceInfo.MemorySizeOption];
    std::memcpy(option, DeviceInfo.MemorySizeOption, sizeof option);
    callHook(hooks.selectModel, static_cast<int>(DeviceInfo.DeviceIndex));
    std::memcpy(DeviceInfo.MemorySizeOption, option, sizeof option);
    callHook(hooks.setSystemDialogValues);
    callHook(hooks.systemDialogOk);
    Calc_BlockCount();
    resetViewWindow();
    keepMarkersInMemory();
    setWaveFileNames(path);
    callHook(hooks.setMainTitle);
    return true;
}

bool loadIntegerText(const QString& path) {
    ScratchWave scratch;
    copySamples(WaveHandle[CurWave], scratch.handle(), kWaveBufferPoints);
    int32_t count = 0;
    if (LoadWaveData(nativePath(path).constData(), scratch.handle(), 0, DeviceInfo.MemorySize, &count) !=
        PARDUNE_OK) {
        Show_ErrMessage(71);
        return false;
    }
    stretchToMemorySize(scratch.handle(), count);
    const FileHooks& hooks = fileHooks();
    callHook(hooks.saveUndo);
    copySamples(scratch.handle(), WaveHandle[CurWave], DeviceInfo.MemorySize);
    setWaveFileNames(path);
    callHook(hooks.setMainTitle);
    return true;
}

// Blanks and tabs around a line's number.
std::string_view trimBlanks(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// A decimal number and nothing else; a value beyond the double range is the
// largest double of its sign, one below the smallest is 0.
std::optional<double> parseRealLine(std::string_view line) {
    std::string_view s = trimBlanks(line);
    bool negative = false;
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    // Only digits, one point and an exponent: "inf", "nan" and hexadecimal
    // texts, which the conversion below would take, are no numbers here.
    size_t i = 0;
    int64_t leadingExponent = 0;  // the power of ten of the first non-zero digit
    bool seenDigit = false, seenNonZero = false, inFraction = false;
    int64_t integerDigits = 0, fractionZeros = 0;
    for (; i < s.size(); ++i) {
        const char c = s[i];
        if (c >= '0' && c <= '9') {
            seenDigit = true;
            if (!inFraction) {
                if (seenNonZero || c != '0') ++integerDigits;
            } else if (!seenNonZero && c == '0') {
                ++fractionZeros;
            }
            if (c != '0') seenNonZero = true;
        } else if (c == '.' && !inFraction) {
            inFraction = true;
        } else {
            break;
        }
    }
    if (!seenDigit) return std::nullopt;
    int64_t exponent = 0;
    if (i < s.size()) {
        if (s[i] != 'e' && s[i] != 'E') return std::nullopt;
        size_t k = i + 1;
        bool negativeExponent = false;
        if (k < s.size() && (s[k] == '+' || s[k] == '-')) negativeExponent = s[k++] == '-';
        if (k == s.size()) return std::nullopt;
        for (; k < s.size(); ++k) {
            if (s[k] < '0' || s[k] > '9') return std::nullopt;
            exponent = std::min<int64_t>(exponent * 10 + (s[k] - '0'), 1000000);
        }
        if (negativeExponent) exponent = -exponent;
    }
    leadingExponent = integerDigits > 0 ? integerDigits - 1 : -(fractionZeros + 1);

    double value = 0.0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value, std::chars_format::general);
    if (end != s.data() + s.size() && ec != std::errc::result_out_of_range) return std::nullopt;
    if (ec == std::errc::result_out_of_range)
        value = seenNonZero && leadingExponent + exponent > 0 ? DBL_MAX : 0.0;
    else if (ec != std::errc())
        return std::nullopt;
    return negative ? -value : value;
}

// Reads a real-valued text line by line as its bytes come, keeping the value
// of each line read and no more than one line's number: neither a huge file
// nor one endless line (a row of numbers on one line, as numeric tools save
// a row vector) is ever held in memory. Reading ends at the lines that count
// or at the first byte that decides the file.
class RealTextReader {
public:
    explicit RealTextReader(int32_t maxLines) : wanted_(std::max<int32_t>(maxLines, 0)) {}

    // false once the bytes read so far decide the file.
    bool take(std::string_view piece) {
        for (const char c : piece) {
            if (failed_ || static_cast<int64_t>(values_.size()) >= wanted_) return false;
            // LF, CR LF or CR ends the line.
            if (c == '\n' && afterCr_) {
                afterCr_ = false;
                continue;
            }
            afterCr_ = c == '\r';
            if (c == '\r' || c == '\n') {
                endLine();
                continue;
            }
            started_ = true;
            if (c == ' ' || c == '\t') {
                // Blanks only around the number: kept out of the line.
                blankAfterNumber_ = !number_.empty();
            } else if (!isNumberByte(c) || blankAfterNumber_ || number_.size() >= kLongestNumber) {
                failed_ = true;  // no number, a second one, or longer than any
            } else {
                number_ += c;
            }
        }
        return !failed_ && static_cast<int64_t>(values_.size()) < wanted_;
    }

    // The codes of what was read, at the end of the text.
    std::optional<std::vector<int16_t>> finish() {
        if (!failed_ && started_ && static_cast<int64_t>(values_.size()) < wanted_) endLine();
        if (failed_ || values_.empty()) return std::nullopt;
        double largest = 0.0;
        for (double v : values_) largest = std::max(largest, std::fabs(v));
        if (largest == 0.0) return std::nullopt;
        std::vector<int16_t> codes;
        codes.reserve(values_.size());
        // value / (largest / 32767), taken as a fraction of the largest first
        // so that neither a huge nor a tiny scale overflows or divides by zero.
        for (double v : values_) codes.push_back(roundHalfEven16(v / largest * 32767.0));
        return codes;
    }

private:
    // Room for the longest decimal text of a double, its exact expansion
    // included (a subnormal's has over 1070 digits after the point), with
    // its sign and exponent; a longer one holds padding that no tool writes.
    static constexpr size_t kLongestNumber = 4096;

    static bool isNumberByte(char c) {
        return (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.' || c == 'e' || c == 'E';
    }

    void endLine() {
        const std::optional<double> value = parseRealLine(number_);
        if (value) {
            values_.push_back(*value);
        } else {
            failed_ = true;
        }
        number_.clear();
        blankAfterNumber_ = false;
        started_ = false;
    }

    int64_t wanted_;
    std::vector<double> values_;
    std::string number_;    // the current line's number, blanks left out
    bool started_ = false;  // the current line has a byte
    bool blankAfterNumber_ = false;
    bool afterCr_ = false;
    bool failed_ = false;
};

}  // namespace

std::optional<std::vector<int16_t>> realTextCodes(QByteArrayView text, int32_t maxLines) {
    RealTextReader reader(maxLines);
    reader.take(std::string_view(text.data(), static_cast<size_t>(text.size())));
    return reader.finish();
}

int32_t Read_TextRealData(const QString& path, std::vector<int16_t>& codes) {
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) return 71;
    try {
        RealTextReader reader(DeviceInfo.MemorySize);
        // One buffer for every piece: the memory of the read stays that of
        // one piece however long the file is.
        std::vector<char> piece(static_cast<size_t>(kRealTextPiece));
        for (;;) {
            const qint64 n = file.read(piece.data(), kRealTextPiece);
            if (n <= 0 || !reader.take(std::string_view(piece.data(), static_cast<size_t>(n)))) break;
        }
        if (file.error() != QFileDevice::NoError) return 71;
        std::optional<std::vector<int16_t>> read = reader.finish();
        if (!read) return 71;
        codes = std::move(*read);
        return 0;
    } catch (const std::bad_alloc&) {
        // No memory left for the values: no wave, and the editor goes on.
        return 71;
    }
}

int32_t Read_BinaryWaveFile(const QString& path, DeviceRecord& record, int16_t& intfcType, intptr_t memory) {
    const QFileInfo file(path);
    if (!Is_KnownModelFile(path)) {
        if (file.isFile() && file.isReadable()) Show_ErrorText(Get_ErrMessage(14));
        return PARDUNE_SYSTEM_READ_ERROR;
    }
    // The samples of every model fill the whole memory in the file: a file
    // that ends before them is cut, not a shorter wave.
    const qint64 memoryBytes = static_cast<qint64>(GMem_Size(memory));
    if (file.size() < static_cast<qint64>(kSystemRecordBytes) + memoryBytes) return PARDUNE_SYSTEM_READ_ERROR;
    uint8_t image[kSystemRecordBytes];
    if (ReadONDRFile(nativePath(path).constData(), image, memory) != PARDUNE_OK)
        return PARDUNE_SYSTEM_READ_ERROR;
    // The tail is not read: the control-point memories keep what they hold,
    // and so do the flag and count that describe them.
    if (!Take_FileRecord(image, sizeof image, record, intfcType)) return PARDUNE_SYSTEM_READ_ERROR;
    return PARDUNE_OK;
}

int32_t Save_BinaryWaveFile(const QString& path, DeviceRecord& record, intptr_t memory) {
    const FileHooks& hooks = fileHooks();
    if (hooks.makeCtrlPointData)
        hooks.makeCtrlPointData();
    else
        Make_CtrlPointData();
    uint8_t image[kSystemRecordBytes];
    Pack_SystemRecord(record, image);
    const int32_t points = record.CtrlPointValid == 1 ? record.CtrlPointCount : 0;
    return SaveONDRFileTail(nativePath(path).constData(), image, memory, CtrlPointIndex, CtrlPointValue,
                            points);
}

bool Load_WaveFile(const QString& path) {
    if (Check_Extension(path, QStringLiteral("wdb"))) return loadBinaryWave(path);
    if (Check_Extension(path, QStringLiteral("txt"))) return loadIntegerText(path);
    Show_ErrMessage(7);
    return false;
}

bool Save_WaveFile(const QString& path) {
    const bool binary = Check_Extension(path, QStringLiteral("wdb"));
    if (!binary && !Check_Extension(path, QStringLiteral("txt"))) {
        Show_ErrMessage(7);
        return false;
    }
    const FileHooks& hooks = fileHooks();
    // The memory size follows the system setup dialog's choice.
    if (hooks.selectedMemorySizeIndex) {
        const int index = hooks.selectedMemorySizeIndex();
        if (index >= 0) Change_MemorySize(index);
    }
    const intptr_t wave = WaveHandle[CurWave];
    const int32_t result = binary
                               ? Save_BinaryWaveFile(path, DeviceInfo, wave)
                               : SaveWaveData(nativePath(path).constData(), wave, 0, DeviceInfo.MemorySize);
    if (result != PARDUNE_OK) {
        Show_ErrMessage(72);
        return false;
    }
    setWaveFileNames(path);
    callHook(hooks.setMainTitle);
    return true;
}

bool Load_TextRealFile(const QString& path) {
    if (!Check_Extension(path, QStringLiteral("txt"))) {
        Show_ErrMessage(7);
        return false;
    }
    std::vector<int16_t> codes;
    if (Read_TextRealData(path, codes) != 0) {
        Show_ErrMessage(71);
        return false;
    }
    const FileHooks& hooks = fileHooks();
    callHook(hooks.saveUndo);
    const intptr_t wave = WaveHandle[CurWave];
    W_ClearMemory(wave, 0, kWaveBufferPoints);
    {
        GMemLock<int16_t> samples(wave);
        const size_t n = std::min(codes.size(), samples.count());
        if (n > 0) std::memcpy(samples.data(), codes.data(), n * 2);
    }
    stretchToMemorySize(wave, static_cast<int32_t>(codes.size()));
    setWaveFileNames(path);
    callHook(hooks.setMainTitle);
    return true;
}
