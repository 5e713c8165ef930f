#include "WaveFiles.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstring>
#include <new>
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

}  // namespace

std::optional<std::vector<int16_t>> realTextCodes(QByteArrayView text, int32_t maxLines) {
    const std::string_view all(text.data(), static_cast<size_t>(text.size()));
    std::vector<double> values;
    size_t at = 0;
    while (at < all.size() && static_cast<int64_t>(values.size()) < maxLines) {
        size_t end = all.find_first_of("\r\n", at);
        if (end == std::string_view::npos) end = all.size();
        const std::optional<double> value = parseRealLine(all.substr(at, end - at));
        if (!value) return std::nullopt;
        values.push_back(*value);
        // LF, CR LF or CR ends the line.
        at = end;
        if (at < all.size() && all[at] == '\r') ++at;
        if (at < all.size() && all[at] == '\n' && (at == end || all[end] == '\r')) ++at;
    }
    if (values.empty()) return std::nullopt;
    double largest = 0.0;
    for (double v : values) largest = std::max(largest, std::fabs(v));
    if (largest == 0.0) return std::nullopt;
    std::vector<int16_t> codes;
    codes.reserve(values.size());
    // value / (largest / 32767), taken as a fraction of the largest first so
    // that neither a huge nor a tiny scale overflows or divides by zero.
    for (double v : values) codes.push_back(roundHalfEven16(v / largest * 32767.0));
    return codes;
}

namespace {

// Reads a real-valued text only as far as the lines that count (and no
// further than a byte that no number line holds): the rest of a huge file,
// which would not fit into memory, is never read.
class RealTextReader {
public:
    explicit RealTextReader(int32_t lines) : wanted_(std::max<int32_t>(lines, 0)) {}

    // false once the bytes read so far decide the file.
    bool take(const QByteArray& piece) {
        for (const char c : piece) {
            if (lines_ >= wanted_) break;
            if (c == '\n') {
                if (!afterCr_) ++lines_;
                afterCr_ = false;
                continue;
            }
            afterCr_ = c == '\r';
            if (afterCr_) {
                ++lines_;
            } else if (!isNumberByte(c)) {
                decided_ = true;  // this line is no number
                break;
            }
        }
        text_ += piece;
        return !decided_ && lines_ < wanted_;
    }
    const QByteArray& text() const { return text_; }

private:
    static bool isNumberByte(char c) {
        return (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.' || c == 'e' || c == 'E' ||
               c == ' ' || c == '\t';
    }

    int32_t wanted_;
    int32_t lines_ = 0;
    bool afterCr_ = false;
    bool decided_ = false;
    QByteArray text_;
};

}  // namespace

int32_t Read_TextRealData(const QString& path, std::vector<int16_t>& codes) {
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) return 71;
    try {
        RealTextReader reader(DeviceInfo.MemorySize);
        for (;;) {
            const QByteArray piece = file.read(kRealTextPiece);
            if (piece.isEmpty() || !reader.take(piece)) break;
        }
        if (file.error() != QFileDevice::NoError) return 71;
        std::optional<std::vector<int16_t>> read = realTextCodes(reader.text(), DeviceInfo.MemorySize);
        if (!read) return 71;
        codes = std::move(*read);
        return 0;
    } catch (const std::bad_alloc&) {
        // A line of digits longer than the memory left: no wave, and the
        // editor goes on.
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
