/*
 * Holds the helpers the back-ends share: reading items from the comma-separated set-up string,
 * judging status bits, writing trace lines, and converting element data to and from 16-bit words.
 * Set-up lookups go through `findItem`, so presence, text and number agree on what counts as a
 * match. The trace functions only build text, which `Write_GpLog` then appends with the status
 * wording. The data functions limit their counts to what the buffers hold, and they put the low
 * byte or low word first.
 */
#include "GP_common.h"

#include <QFile>
#include <QLocale>
#include <algorithm>
#include <cmath>
#include <cstring>

#include "IntfcServices.h"

namespace {

// Line ends do not count as blanks here, while `trimmed()`, used for keys and values, removes them
// too.
bool isBlank(QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); }

QStringView trimLeft(QStringView s) {
    while (!s.isEmpty() && isBlank(s.front())) s = s.mid(1);
    return s;
}

// The item of `key` in its original case, or nothing.
std::optional<QString> findItem(const QString& setup, const QString& key) {
    const QString wanted = key.trimmed();
    if (wanted.isEmpty()) return std::nullopt;
    // The first matching item wins when a key appears twice. Splitting at every comma also means
    // that a value cannot contain one.
    for (QStringView item : QStringView(setup).split(QLatin1Char(','))) {
        item = trimLeft(item);
        if (!item.startsWith(wanted, Qt::CaseInsensitive)) continue;
        // The key has to end where the match ends: "LOG" must not find "LOG_FILE = a.txt". A key
        // with nothing after it is a match as well, which is how plain flags work.
        if (item.size() > wanted.size()) {
            const QChar next = item[wanted.size()];
            if (!isBlank(next) && next != QLatin1Char('=')) continue;
        }
        return item.toString();
    }
    return std::nullopt;
}

// A status is tested bit by bit and one wording is chosen, the timeout first when several bits are
// set. `Check_GpStatus` ranks an error above a timeout instead.
QByteArray statusSuffix(int16_t status) {
    if (status & kStatusTimeout) return " Time Out";
    if (status & kStatusError) return " Error";
    if (status & kStatusAbsent) return " Board does not exit";
    if (status & kStatusOverflow) return " Buffer over";
    return {};
}

int64_t readLittleEndian(const char* p, int width) {
    uint32_t v = 0;
    // Starts at the highest byte and shifts down to the first, so the result does not depend on
    // the machine's byte order.
    for (int i = width - 1; i >= 0; --i) v = (v << 8) | static_cast<uint8_t>(p[i]);
    // Words and longs are signed, bytes are not: FF FF as a word gives -1, a single FF gives 255.
    if (width == 2) return static_cast<int16_t>(v);
    if (width == 4) return static_cast<int32_t>(v);
    return v;
}

int elementWidth(int16_t elementType) {
    switch (elementType) {
        case kElementByte:
            return 1;
        case kElementWord:
            return 2;
        case kElementLong:
            return 4;
        default:
            // Zero marks an unknown type. Callers have to test for it before they divide by the
            // width.
            return 0;
    }
}

}  // namespace

QString Get_SetupItem(const QString& setup, const QString& key) {
    return findItem(setup, key).value_or(QString());
}

QString Get_SetupValue(const QString& item) {
    // Only the first "=" separates, so "INI_FILE = a=b" gives "a=b". An item without "=" gives an
    // empty text, the same as one with nothing after it.
    const qsizetype eq = item.indexOf(QLatin1Char('='));
    if (eq < 0) return QString();
    return item.mid(eq + 1).trimmed();
}

bool Has_SetupItem(const QString& setup, const QString& key) { return findItem(setup, key).has_value(); }

int16_t Get_SetupNumber(const QString& setup, const QString& key, int16_t absent) {
    const std::optional<QString> item = findItem(setup, key);
    // `absent` stands in only for a missing item. An item that is there without a value goes on
    // and throws as not being a number.
    if (!item) return absent;
    const QString value = Get_SetupValue(*item);
    bool ok = false;
    // The C locale keeps the decimal point a "." whatever the user's regional settings are.
    const double number = QLocale::c().toDouble(value, &ok);
    // Infinity and NaN have to be stopped here; a NaN would pass both range comparisons below and
    // make the cast undefined.
    if (!ok || !std::isfinite(number))
        throw IntfcRuntimeError(
            QStringLiteral("The set-up item %1 needs a number, not \"%2\".").arg(key.trimmed(), value));
    // In the default rounding mode 2.5 gives 2 and 3.5 gives 4. The range is tested after
    // rounding, so 32767.4 is accepted and 32767.5 is refused.
    const double rounded = std::nearbyint(number);  // half to even
    if (rounded < INT16_MIN || rounded > INT16_MAX)
        throw IntfcRuntimeError(
            QStringLiteral("The set-up item %1 is out of range: %2.").arg(key.trimmed(), value));
    return static_cast<int16_t>(rounded);
}

bool Check_GpStatus(const QString& operationName, int16_t status, bool view) {
    // Only these four bits count as failure; other bits in a status still return true.
    if ((status & (kStatusTimeout | kStatusError | kStatusAbsent | kStatusOverflow)) == 0) return true;
    QString text;
    if (status & kStatusError)
        text = QStringLiteral("Error");
    else if (status & kStatusTimeout)
        text = QStringLiteral("Time Out");
    else if (status & kStatusAbsent)
        text = QStringLiteral("Board is Northing");
    else
        text = QStringLiteral("Buffer Over");
    // The box offers to end the program, so with `view` set this call may not return to its
    // caller.
    if (view) Show_GpErrorDialog(operationName, text);
    return false;
}

void Show_GpErrorDialog(const QString& operationName, const QString& errorText) {
    const QString text = operationName + QStringLiteral("\r\n") + errorText + QStringLiteral("\r\n") +
                         QString::fromUtf8("アプリケーションを終了しますか?");
    // The question is shown with Yes and No; any answer other than Yes simply returns, and the
    // failed operation goes on being handled by its caller.
    IntfcServices& services = intfcServices();
    if (services.messageBox(text, QStringLiteral("NI_GPIB"), IntfcButtons::YesNo) == IntfcAnswer::Yes)
        services.terminateProgram();
}

void Write_GpLog(const QString& logFile, const QByteArray& line, int16_t status) {
    if (logFile.isEmpty()) return;
    QFile file(logFile);
    // The file is opened and closed for each line, so the trace written so far survives a crash of
    // the program. A file that cannot be opened loses the line silently, so that tracing does not
    // disturb the bus operation.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) return;
    file.write(line + statusSuffix(status) + "\r\n");
    file.close();
}

void Clear_LogFile(const QString& logFile) {
    if (logFile.isEmpty()) return;
    QFile file(logFile);
    // Opening with Truncate creates or empties the file; the destructor of `file` closes it. A
    // failure throws here, at set-up, since `Write_GpLog` would later stay silent about it.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw IntfcRuntimeError(
            QStringLiteral("The log file \"%1\" cannot be created: %2").arg(logFile, file.errorString()));
}

QByteArray Format_LogValues(const std::vector<int64_t>& values, int64_t count) {
    // The smallest of the three limits applies. A negative `count` skips the loop and gives an
    // empty text.
    const int64_t n = std::min<int64_t>({count, 15, static_cast<int64_t>(values.size())});
    QByteArray text;
    for (int64_t i = 0; i < n; ++i) {
        if (i > 0) text += ',';
        text += QByteArray::number(static_cast<qlonglong>(values[i]));
    }
    return text;
}

std::vector<int64_t> Element_Values(const QByteArray& data, int64_t count, int16_t elementType,
                                    int64_t limit) {
    const int width = elementWidth(elementType);
    std::vector<int64_t> values;
    if (width == 0) return values;
    // Whole elements only: 5 bytes read as words give 2 values and the last byte is ignored. The
    // lower limit of 0 keeps a negative count from becoming a huge size in `reserve`.
    const int64_t n = std::max<int64_t>(0, std::min<int64_t>({count, limit, data.size() / width}));
    values.reserve(static_cast<std::size_t>(n));
    for (int64_t i = 0; i < n; ++i) values.push_back(readLittleEndian(data.constData() + i * width, width));
    return values;
}

QByteArray GpLog_Bus(const char* operation) { return QByteArray("ALL < ") + operation; }

// No blank is added before the quote, so the name and text touch, as in ALL < GP_MTerm"NONE".
// Callers who want a gap put it into `operation`.
QByteArray GpLog_BusQuoted(const char* operation, const QByteArray& text) {
    return GpLog_Bus(operation) + '"' + text + '"';
}

QByteArray GpLog_Device(const QByteArray& who, char direction, const char* operation) {
    return who + ' ' + direction + ' ' + operation;
}

// The device callers pass names with blanks on both sides, so a line reads 5 <  GP_Send_Str
// "FREQ?" with two blanks after the sign.
QByteArray GpLog_DeviceQuoted(const QByteArray& who, char direction, const char* operation,
                              const QByteArray& text) {
    return GpLog_Device(who, direction, operation) + '"' + text + '"';
}

QByteArray GpLog_Address(int16_t address) { return QByteArray::number(address); }

void Swap_Word16(std::span<int16_t> words, std::size_t n) {
    n = std::min(n, words.size());
    for (std::size_t i = 0; i < n; ++i) {
        // The swap is done on the unsigned value, because shifting a negative one right would drag
        // its sign bit along. 0x1234 becomes 0x3412.
        const auto v = static_cast<uint16_t>(words[i]);
        words[i] = static_cast<int16_t>(static_cast<uint16_t>((v >> 8) | (v << 8)));
    }
}

void Swap_Word32(std::span<int32_t> longs, std::size_t n) {
    n = std::min(n, longs.size());
    for (std::size_t i = 0; i < n; ++i) {
        // Unsigned for the same reason as in `Swap_Word16`: 0x11223344 becomes 0x44332211.
        const auto v = static_cast<uint32_t>(longs[i]);
        longs[i] =
            static_cast<int32_t>((v >> 24) | ((v >> 8) & 0xFF00u) | ((v << 8) & 0xFF0000u) | (v << 24));
    }
}

void Pack_Bytes_To_Words(std::span<const uint8_t> bytes, std::span<int16_t> words, std::size_t n) {
    n = std::min(n, bytes.size());
    for (std::size_t k = 0; 2 * k < n && k < words.size(); ++k) {
        const unsigned low = bytes[2 * k];
        // An odd last byte is paired with 0: the bytes 01 02 03 give the words 0x0201 and 0x0003.
        const unsigned high = (2 * k + 1 < n) ? bytes[2 * k + 1] : 0;
        words[k] = static_cast<int16_t>(static_cast<uint16_t>(low | (high << 8)));
    }
}

void Split_Longs_To_Words(std::span<const int32_t> longs, std::span<int16_t> words, std::size_t n) {
    n = std::min(n, longs.size());
    // A long is split only if both of its words fit; 0x11223344 gives 0x3344 and then 0x1122.
    for (std::size_t i = 0; i < n && 2 * i + 1 < words.size(); ++i) {
        const auto v = static_cast<uint32_t>(longs[i]);
        words[2 * i] = static_cast<int16_t>(static_cast<uint16_t>(v & 0xFFFFu));
        words[2 * i + 1] = static_cast<int16_t>(static_cast<uint16_t>(v >> 16));
    }
}

// The result holds the data as words, and `byteCount` tells how many of its bytes are real. An
// unknown element type returns no words and a count of 0.
std::vector<int16_t> Convert_ToWords(QByteArray& data, int64_t count, int16_t elementType, bool swap,
                                     int64_t& byteCount) {
    byteCount = 0;
    const int width = elementWidth(elementType);
    if (width == 0) return {};
    const int64_t n = std::max<int64_t>(0, std::min<int64_t>(count, data.size() / width));
    byteCount = n * width;
    // Rounded up, so 3 bytes take 2 words while `byteCount` stays 3. Words and longs have an even
    // byte count and fill the vector exactly.
    std::vector<int16_t> words(static_cast<std::size_t>((byteCount + 1) / 2));
    if (elementType == kElementByte) {
        Pack_Bytes_To_Words({reinterpret_cast<const uint8_t*>(data.constData()), static_cast<std::size_t>(n)},
                            words, static_cast<std::size_t>(n));
        if (swap) Swap_Word16(words, words.size());
    } else if (elementType == kElementWord) {
        for (std::size_t i = 0; i < words.size(); ++i)
            words[i] = static_cast<int16_t>(readLittleEndian(data.constData() + 2 * i, 2));
        if (swap) Swap_Word16(words, words.size());
    } else {
        std::vector<int32_t> longs(static_cast<std::size_t>(n));
        for (std::size_t i = 0; i < longs.size(); ++i)
            longs[i] = static_cast<int32_t>(readLittleEndian(data.constData() + 4 * i, 4));
        // For longs the swapped values are also written back into the caller's `data`, which bytes
        // and words leave alone. Converting the same data twice with `swap` would therefore
        // restore the first order. Bytes behind the last whole long stay as they were.
        if (swap) {
            Swap_Word32(longs, longs.size());
            char* out = data.data();
            for (std::size_t i = 0; i < longs.size(); ++i)
                for (int b = 0; b < 4; ++b)
                    out[4 * i + b] = static_cast<char>((static_cast<uint32_t>(longs[i]) >> (8 * b)) & 0xFF);
        }
        Split_Longs_To_Words(longs, words, longs.size());
    }
    return words;
}

QByteArray Words_ToBytes(const std::vector<int16_t>& words) {
    QByteArray bytes;
    bytes.reserve(static_cast<qsizetype>(words.size() * 2));
    // Two bytes are written per word, low byte first on any machine. After an odd byte count the
    // result is one byte longer than the data, so the `byteCount` of `Convert_ToWords` is still
    // needed.
    for (int16_t w : words) {
        const auto v = static_cast<uint16_t>(w);
        bytes += static_cast<char>(v & 0xFF);
        bytes += static_cast<char>(v >> 8);
    }
    return bytes;
}

QByteArray Cut_Reply(const QByteArray& buffer, int64_t count) {
    const qsizetype lf = buffer.indexOf('\n');
    const qsizetype cr = buffer.indexOf('\r');
    // `count` applies only when there is no line end. A CR takes precedence even over an earlier
    // LF, so a reply ending in CR LF loses both characters.
    int64_t n = count;
    if (cr >= 0)
        n = cr;
    else if (lf >= 0)
        n = lf;
    n = std::clamp<int64_t>(n, 0, buffer.size());
    // A cut at 0 returns the whole buffer, trailing blanks included; this happens with a count of
    // 0 and also when the buffer begins with its line end.
    if (n == 0) return buffer;
    QByteArray reply = buffer.left(n);
    while (!reply.isEmpty() && reply.back() == ' ') reply.chop(1);
    return reply;
}

uint32_t Timeout_UsbMs(int16_t index) {
    static constexpr uint32_t kMs[kTimeoutIndexMax + 1] = {
        1, 1, 1, 1, 1, 1, 3, 10, 30, 100, 300, 1000, 3000, 10000, 30000, 100000, 300000, 1000000};
    // The table is indexed by the timeout code, so code 11 gives 1000 ms, and the shortest codes
    // share 1 ms because the unit is whole milliseconds. An index outside the table gives 0
    // instead of reading past it.
    return (index >= 0 && index <= kTimeoutIndexMax) ? kMs[index] : 0;
}
