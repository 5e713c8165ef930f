/*
 * Checks the conversion between Unicode text and code page 932 bytes in both directions, and the
 * fixed-width byte fields built on it. The table tests run each row under a trace with its name,
 * so a failure tells which text broke. Limits and field widths count bytes, not characters, and a
 * two-byte character that would straddle the end is dropped whole.
 */
#include <gtest/gtest.h>

#include <QStringEncoder>

#include "NumbersTestPrint.h"
#include "core/TextEncoding.h"

namespace {

// Takes unsigned values because 0x8D in a list of plain char is a narrowing error where char is
// signed.
QByteArray bytes(std::initializer_list<unsigned char> list) {
    QByteArray out;
    for (unsigned char c : list) out.append(static_cast<char>(c));
    return out;
}

TEST(TextEncoding, Cp932IsAvailable) {
    // Without it every Japanese text would be written as "?".
    EXPECT_TRUE(QStringEncoder("windows-31j").isValid());
}

struct EncodeCase {
    const char* name;
    const char16_t* text;
    // -1 sets no limit. With 3, "AB最" gives only "AB", since its last character needs bytes 3 and
    // 4.
    qsizetype maxBytes;
    QByteArray expected;
};

TEST(TextEncoding, EncodesCp932CutOnCharacterBoundary) {
    const EncodeCase cases[] = {
        {"ascii_unchanged", u"ABC-1.5", -1, "ABC-1.5"},
        {"backslash_stays_backslash", u"C:\\dir", -1, "C:\\dir"},
        {"half_width_katakana_single_bytes", u"ｼｽﾃﾑ", -1, bytes({0xBC, 0xBD, 0xC3, 0xD1})},
        {"wave_dash_of_windows_table", u"最小値～最大値", -1,
         bytes({0x8D, 0xC5, 0x8F, 0xAC, 0x92, 0x6C, 0x81, 0x60, 0x8D, 0xC5, 0x91, 0xE5, 0x92, 0x6C})},
        {"double_byte_not_split", u"AB最", 3, "AB"},
        {"double_byte_fits_exactly", u"AB最", 4, bytes({'A', 'B', 0x8D, 0xC5})},
        {"single_byte_katakana_fills_odd_width", u"ｼｽ", 1, bytes({0xBC})},
        {"outside_code_page_is_question_mark", u"a\u20ACb", -1, "a?b"},
        {"surrogate_pair_is_one_question_mark", u"x\U0001F600y", -1, "x?y"},
        {"zero_width", u"abc", 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(encodeCp932(QString::fromUtf16(c.text), c.maxBytes), c.expected);
    }
}

struct DecodeCase {
    const char* name;
    QByteArray bytes;
    // Null where no exact text is demanded; then only the leading "A" must survive the fallback.
    const char16_t* expected;
};

TEST(TextEncoding, ReadsUtf8WhenValidElseCp932) {
    const DecodeCase cases[] = {
        {"ascii", "QM5510", u"QM5510"},
        {"utf8_text", QByteArray("\xE6\x9C\x80\xE5\xB0\x8F"), u"最小"},
        {"cp932_text", bytes({0x8D, 0xC5, 0x8F, 0xAC}), u"最小"},
        {"cp932_half_width", bytes({0xBC, 0xBD, 0xC3, 0xD1}), u"ｼｽﾃﾑ"},
        {"cp932_wave_dash", bytes({0x81, 0x60}), u"～"},
        {"utf8_cut_in_half_falls_back", QByteArray("A\xE6\x9C"), nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString text = decodeSingleByteText(c.bytes);
        if (c.expected)
            EXPECT_EQ(text, QString::fromUtf16(c.expected));
        else
            EXPECT_TRUE(text.startsWith(u'A'));
    }
}

TEST(TextEncoding, FixedFieldsArePaddedAndTrimmed) {
    char field[8];
    writeFixedText(field, 8, u"mV");
    EXPECT_EQ(QByteArray(field, 8), QByteArray("mV      "));

    // Seven characters make 14 bytes; the first four fill the 8 exactly, leaving no pad and no
    // terminator.
    writeFixedText(field, 8, u"最小値～最大値");
    EXPECT_EQ(QByteArray(field, 8), bytes({0x8D, 0xC5, 0x8F, 0xAC, 0x92, 0x6C, 0x81, 0x60}));

    writeFixedText(field, 7, u"最小値～最大値");  // the fourth character does not fit
    EXPECT_EQ(QByteArray(field, 7), bytes({0x8D, 0xC5, 0x8F, 0xAC, 0x92, 0x6C, ' '}));

    writeFixedText(field, 8, u"ab", '\0');
    EXPECT_EQ(QByteArray(field, 8), QByteArray("ab\0\0\0\0\0\0", 8));

    // The trimmed read stops at the NUL, so "xy" stays out; the read of 5 ends before it and keeps
    // the blanks.
    const char stored[8] = {' ', ' ', 'k', 'g', ' ', '\0', 'x', 'y'};
    EXPECT_EQ(readFixedTextTrimmed(stored, 8), QStringLiteral("kg"));
    EXPECT_EQ(readFixedText(stored, 5), QStringLiteral("  kg "));
    EXPECT_EQ(trimmedBlanks(u"  a b  "), QStringLiteral("a b"));
}

// Probes the edges of the lead byte ranges 0x81..0x9F and 0xE0..0xFC; 0xA1..0xDF between them are
// single-byte katakana.
TEST(TextEncoding, Cp932LeadBytes) {
    EXPECT_EQ(cp932CharBytes(0x41), 1);
    EXPECT_EQ(cp932CharBytes(0x81), 2);
    EXPECT_EQ(cp932CharBytes(0x9F), 2);
    EXPECT_EQ(cp932CharBytes(0xA1), 1);
    EXPECT_EQ(cp932CharBytes(0xDF), 1);
    EXPECT_EQ(cp932CharBytes(0xE0), 2);
    EXPECT_EQ(cp932CharBytes(0xFC), 2);
    EXPECT_EQ(cp932CharBytes(0xFD), 1);
}

}  // namespace
