/*
 * Converts between QString and the byte texts of fixed-width record fields. Writing goes through
 * encodeCp932, which limits by bytes and not by characters, and then pads. Reading tries UTF-8
 * first and turns to CP932 when that decoder reports an error.
 */
#include "TextEncoding.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <algorithm>
#include <cstring>
#include <limits>

namespace {

// ICU knows CP932 under this name; "Shift_JIS" alone maps 0x5C to the yen
// sign in some tables, which would change every path separator.
constexpr char kCp932Name[] = "windows-31j";

}  // namespace

// Bytes 0xA1 to 0xDF lie between the two lead ranges and are single-byte characters, so 0xB1 gives
// 1 while 0x82 gives 2.
int cp932CharBytes(unsigned char lead) {
    return ((lead >= 0x81 && lead <= 0x9F) || (lead >= 0xE0 && lead <= 0xFC)) ? 2 : 1;
}

QByteArray encodeCp932(QStringView text, qsizetype maxBytes) {
    QByteArray out;
    QStringEncoder encoder(kCp932Name);
    const qsizetype limit = maxBytes < 0 ? std::numeric_limits<qsizetype>::max() : maxBytes;
    for (qsizetype i = 0; i < text.size();) {
        // One whole code point at a time, so a surrogate pair stays together.
        qsizetype len = 1;
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) len = 2;
        const QStringView character = text.mid(i, len);
        i += len;

        QByteArray bytes;
        // ASCII bypasses the encoder, so a backslash stays 0x5C and plain text survives even where
        // the CP932 converter is unavailable.
        if (len == 1 && character[0].unicode() < 0x80) {
            bytes = QByteArray(1, static_cast<char>(character[0].unicode()));
        } else if (encoder.isValid()) {
            bytes = encoder.encode(character);
            // An empty result counts as a failure too. The reset clears the error, which would
            // otherwise turn the following characters into "?" as well.
            if (encoder.hasError() || bytes.isEmpty()) {
                bytes = "?";
                encoder.resetState();
            }
        } else {
            bytes = "?";
        }
        // Stops instead of skipping, so a later, shorter character cannot slip in behind the cut.
        if (out.size() + bytes.size() > limit) break;
        out += bytes;
    }
    return out;
}

bool isValidUtf8(QByteArrayView bytes) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    (void)decoder.decode(bytes).operator QString();
    // decode() works lazily; the conversion to QString above is what runs it, and only then is the
    // error state meaningful.
    return !decoder.hasError();
}

QString decodeSingleByteText(QByteArrayView bytes) {
    {
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
        QString text = utf8.decode(bytes);
        if (!utf8.hasError()) return text;
    }
    QStringDecoder cp932(kCp932Name);
    if (cp932.isValid()) return cp932.decode(bytes);
    return QString::fromLatin1(bytes);
}

// The encoded text never exceeds the width, so the pad count cannot be negative. With width 4, one
// ASCII letter and two kanji give 1 + 2 bytes, and the second kanji gives way to one pad. A text
// that fills the field has no terminator.
void writeFixedText(char* field, qsizetype width, QStringView text, char pad) {
    if (field == nullptr || width <= 0) return;
    const QByteArray bytes = encodeCp932(text, width);
    std::memcpy(field, bytes.constData(), static_cast<size_t>(bytes.size()));
    std::memset(field + bytes.size(), pad, static_cast<size_t>(width - bytes.size()));
}

QString readFixedText(const char* field, qsizetype width) {
    if (field == nullptr || width <= 0) return QString();
    return decodeSingleByteText(QByteArrayView(field, width));
}

QString readFixedTextTrimmed(const char* field, qsizetype width) {
    if (field == nullptr || width <= 0) return QString();
    // The cut comes before decoding, so leftover bytes behind the NUL cannot influence the choice
    // between UTF-8 and CP932.
    const void* nul = std::memchr(field, 0, static_cast<size_t>(width));
    const qsizetype used = nul ? static_cast<const char*>(nul) - field : width;
    return trimmedBlanks(decodeSingleByteText(QByteArrayView(field, used)));
}

QString trimmedBlanks(QStringView text) {
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text[first] == u' ') ++first;
    while (last > first && text[last - 1] == u' ') --last;
    return text.mid(first, last - first).toString();
}
