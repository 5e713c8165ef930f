// Arbitrary bytes through the text handling of the instrument interface. The
// first byte picks the routine and its small arguments; the rest is the text.
// Every routine must answer without touching memory outside its input, and a
// few results are checked against what they must never exceed.
#include <QByteArray>
#include <QList>
#include <QString>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "interface/Debug_Mdl.h"
#include "interface/GP_common.h"
#include "interface/GpibIO.h"
#include "interface/IntfcServices.h"
#include "inifile.h"

// The routines fuzzed here never show a box nor ask the program for anything;
// the services stay empty.
IntfcServices& intfcServices() {
    static IntfcServices services;
    return services;
}

namespace {

void require(bool condition) {
    if (!condition) std::abort();
}

void setupString(const QByteArray& bytes) {
    const QString setup = QString::fromLatin1(bytes);
    static const char* const kKeys[] = {"MYADRS",       "BOARD_NAME",      "USB488ID", "LOG_FILE",
                                        "VIEW_ERR_DIALOG", "USBTMC_DEVNO", "USBTMC_NAME",
                                        "RESPONSE_DIALOG", "INI_FILE",     "MYADRS=", ""};
    for (const char* key : kKeys) {
        const QString name = QString::fromLatin1(key);
        const QString item = Get_SetupItem(setup, name);
        const QString value = Get_SetupValue(item);
        require(item.size() <= setup.size());
        require(value.size() <= item.size());
        require(item.isEmpty() || Has_SetupItem(setup, name));
        try {
            Get_SetupNumber(setup, name, 0);
        } catch (const IntfcRuntimeError&) {
            // A value that is no 16-bit number fails the initialisation.
        }
    }
}

void iniLookup(uint8_t selector, const QByteArray& bytes) {
    const std::string text = bytes.toStdString();
    const std::size_t buffer = selector % 8 == 0 ? 0u : 100u;
    // The last line of the text also serves as section and as key.
    const qsizetype cut = bytes.lastIndexOf('\n');
    const std::string tail = bytes.mid(cut + 1).toStdString();
    const std::string sections[] = {"ADRS5", tail};
    const std::string keys[] = {"*IDN?", tail};
    for (const std::string& section : sections)
        for (const std::string& key : keys) {
            const std::string value = Ini_GetProfileStringFromText(text, section, key, tail, buffer);
            require(buffer == 0 ? value.empty() : value.size() < buffer);
        }
}

void replyTexts(uint8_t selector, const QByteArray& bytes) {
    QByteArray buffer = bytes.left(256);
    buffer.append(QByteArray(256 - buffer.size(), ' '));
    const int64_t count = static_cast<int64_t>(selector) * 2 - 40;
    const QByteArray reply = Cut_Reply(buffer, count);
    require(reply.size() <= buffer.size());
    require(Trim_ControlChars(bytes).size() <= bytes.size());
    require(Strip_Quotes(bytes).size() <= bytes.size());
    const QByteArray queries = Get_Queries(bytes);
    require(queries.size() <= bytes.size());
    static const QByteArray kSeparators[] = {",", " ", "\t", "::", "\"", ""};
    QList<QByteArray> parts;
    const int16_t n = Split_Quoted(bytes, kSeparators[selector % 6], parts);
    require(n == parts.size());
    QList<QString> textParts;
    Split_Quoted(QString::fromLatin1(bytes), QString::fromLatin1(kSeparators[selector % 6]), textParts);
    Trim_ControlChars(QString::fromLatin1(bytes));
}

void binaryWords(uint8_t selector, QByteArray bytes) {
    const int16_t type = static_cast<int16_t>(selector % 4);  // 3: no element type
    const bool swap = (selector & 4) != 0;
    const int64_t count = (selector & 8) ? bytes.size() : static_cast<int64_t>(selector) * 3 - 100;
    int64_t byteCount = 0;
    const std::vector<int16_t> words = Convert_ToWords(bytes, count, type, swap, byteCount);
    require(byteCount >= 0 && byteCount <= bytes.size());
    require(static_cast<int64_t>(words.size()) * 2 >= byteCount);
    require(Words_ToBytes(words).size() == static_cast<qsizetype>(words.size() * 2));
    const std::vector<int64_t> values = Element_Values(bytes, count, type, 15);
    require(Format_LogValues(values, count).size() <= 15 * 12);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const uint8_t selector = data[0];
    const QByteArray bytes(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));
    switch (selector >> 6) {
        case 0:
            setupString(bytes);
            break;
        case 1:
            iniLookup(selector, bytes);
            break;
        case 2:
            replyTexts(selector & 0x3F, bytes);
            break;
        default:
            binaryWords(selector & 0x3F, bytes);
            break;
    }
    return 0;
}
