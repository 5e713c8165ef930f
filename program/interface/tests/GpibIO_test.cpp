/*
 * Checks the text routines that prepare instrument commands and replies: trimming filler
 * characters, removing outer quotes and splitting at separators outside quotes. Tables cover the
 * byte versions, and short tests confirm that the Unicode versions of trimming and splitting
 * follow the same rules. A last test feeds all three byte routines pseudo-random bytes and checks
 * only limits on the size of their results.
 */
#include "interface/GpibIO.h"

#include <gtest/gtest.h>

#include "PrintQt.h"

namespace {

// Shared by the trimming and the quote suites, which both map one text to another.
struct TextCase {
    const char* name;
    QByteArray input;
    QByteArray expected;
};

void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }

class TrimControlChars : public ::testing::TestWithParam<TextCase> {};

TEST_P(TrimControlChars, RemovesFillersAtBothEndsOnly) {
    EXPECT_EQ(Trim_ControlChars(GetParam().input), GetParam().expected);
}

// Fillers include blank, back quote, tab, CR, LF, NUL, DEL, code 160 and the codes from 248 up;
// 247 is the nearest code that stays. Fillers between kept characters are left alone. The text
// with the NUL needs its length of 5, since it would otherwise end at once, and "\xF7" stands
// apart from "a" because the compiler would read that letter as another hex digit.
INSTANTIATE_TEST_SUITE_P(Cases, TrimControlChars,
                         ::testing::Values(TextCase{"BackQuotesBlanksAndTab", " `AB C`\t", "AB C"},
                                           TextCase{"TrailingCrLf", "12.5\r\n", "12.5"},
                                           TextCase{"Code250AtEitherEnd",
                                                    "\xFA"
                                                    "x\xFA",
                                                    "x"},
                                           TextCase{"NulDelAndNoBreakSpace",
                                                    QByteArray("\0\x7F\xA0"
                                                               "v\xA0",
                                                               5),
                                                    "v"},
                                           TextCase{"Codes248To255",
                                                    "\xF8\xFF"
                                                    "ok\xFE",
                                                    "ok"},
                                           TextCase{"Code247Kept",
                                                    "\xF7"
                                                    "a\xF7",
                                                    "\xF7"
                                                    "a\xF7"},
                                           TextCase{"InnerControlKept", "a\r\nb", "a\r\nb"},
                                           TextCase{"OnlyFillers", " \t`\r\n\xFF", ""},
                                           TextCase{"Empty", "", ""}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TrimControlCharsText, SameRuleForUnicodeText) {
    EXPECT_EQ(Trim_ControlChars(QStringLiteral(" `Documents\t")), QStringLiteral("Documents"));
    // Characters above 255 are ordinary text.
    EXPECT_EQ(Trim_ControlChars(QString::fromUtf8("\u3000書類\u3000")),
              QString::fromUtf8("\u3000書類\u3000"));
}

class StripQuotes : public ::testing::TestWithParam<TextCase> {};

TEST_P(StripQuotes, RemovesOneQuoteAtEachEnd) {
    EXPECT_EQ(Strip_Quotes(GetParam().input), GetParam().expected);
}

// Each end is handled by itself, so the two quotes need not match and one may be missing. At most
// one is taken per end, so doubled quotes leave an inner pair. A lone quote is both first and last
// character and must be removed just once, leaving an empty text.
INSTANTIATE_TEST_SUITE_P(Cases, StripQuotes,
                         ::testing::Values(TextCase{"MixedQuotes", "'abc\"", "abc"},
                                           TextCase{"LoneDoubleQuote", "\"", ""},
                                           TextCase{"LoneSingleQuote", "'", ""},
                                           TextCase{"OnlyOpening", "\"abc", "abc"},
                                           TextCase{"OnlyClosing", "abc'", "abc"},
                                           TextCase{"OnlyOnePairRemoved", "\"\"x\"\"", "\"x\""},
                                           TextCase{"Unquoted", "abc", "abc"}, TextCase{"Empty", "", ""}),
                         [](const auto& info) { return std::string(info.param.name); });

struct SplitCase {
    const char* name;
    QByteArray text;
    QByteArray separator;
    QList<QByteArray> parts;
};

void PrintTo(const SplitCase& c, std::ostream* os) { *os << c.name; }

class SplitQuoted : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitQuoted, SplitsOutsideQuotes) {
    const SplitCase& c = GetParam();
    // The leftover entry proves that the routine replaces the caller's list instead of adding to
    // it.
    QList<QByteArray> parts{"stale"};
    const int16_t count = Split_Quoted(c.text, c.separator, parts);
    EXPECT_EQ(count, c.parts.size());
    EXPECT_EQ(parts, c.parts);
}

// Blank and tab separators treat a run as one and yield no empty parts, so "   " gives none at
// all. Other separators keep empty parts: "a,,b," gives four, and an empty text gives one. Quotes
// stay in the part, and either kind closes the other, so in "a,b',c the second comma splits. A
// quote still open at the end is closed with the character that opened it.
INSTANTIATE_TEST_SUITE_P(
    Cases, SplitQuoted,
    ::testing::Values(SplitCase{"QuotedCommaKept", "a,\"b,c\",d", ",", {"a", "\"b,c\"", "d"}},
                      SplitCase{"SingleQuotesToo", "a,'b,c',d", ",", {"a", "'b,c'", "d"}},
                      SplitCase{"EitherQuoteCloses", "\"a,b',c", ",", {"\"a,b'", "c"}},
                      SplitCase{"UnclosedQuoteCompleted", "\"abc", ",", {"\"abc\""}},
                      SplitCase{"UnclosedSingleQuoteCompleted", "x,'ab", ",", {"x", "'ab'"}},
                      SplitCase{"LoneQuoteCompleted", "\"", ",", {"\"\""}},
                      SplitCase{"BlankRunsCountOnce", "  a  b ", " ", {"a", "b"}},
                      SplitCase{"TabRunsCountOnce", "\ta\t\tb", "\t", {"a", "b"}},
                      SplitCase{"OnlyBlanks", "   ", " ", {}},
                      SplitCase{"CommasKeepEmptyParts", "a,,b,", ",", {"a", "", "b", ""}},
                      SplitCase{"LeadingCommaKept", ",a", ",", {"", "a"}},
                      SplitCase{"NoSeparator", "abc", ",", {"abc"}}, SplitCase{"EmptyText", "", ",", {""}},
                      SplitCase{"LongSeparator", "a::b::\"c::d\"", "::", {"a", "b", "\"c::d\""}},
                      SplitCase{"BlankInsideQuotes", "SOUR \"a b\" 5", " ", {"SOUR", "\"a b\"", "5"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SplitQuotedText, UnicodeTextSplitsTheSameWay) {
    QList<QString> parts;
    EXPECT_EQ(Split_Quoted(QStringLiteral("x,\"y,z\""), QStringLiteral(","), parts), 2);
    EXPECT_EQ(parts, (QList<QString>{QStringLiteral("x"), QStringLiteral("\"y,z\"")}));
}

}  // namespace

namespace {

// Texts of every byte value and odd shape: the routines answer, never crash,
// and never return more than they were given.
TEST(TextRoutinesHostileInput, AnyBytesAreSafe) {
    // The fixed seed makes each run use the same texts, so a failure can be repeated.
    uint32_t state = 1;
    auto next = [&] {
        state = state * 214013u + 2531011u;
        // Takes the middle bits because the low bits of such a generator repeat after a short
        // cycle.
        return static_cast<char>((state >> 16) & 0xFF);
    };
    const QByteArray separators[] = {",", " ", "\t", "::", "\"", ""};
    for (int round = 0; round < 2000; ++round) {
        QByteArray text;
        // Lengths run from 0 to 39, so empty and one-byte texts come up again and again.
        const int length = round % 40;
        for (int i = 0; i < length; ++i) text += next();
        EXPECT_LE(Trim_ControlChars(text).size(), text.size());
        EXPECT_LE(Strip_Quotes(text).size(), text.size());
        QList<QByteArray> parts;
        const int16_t count = Split_Quoted(text, separators[round % 6], parts);
        EXPECT_EQ(count, parts.size());
        // The bound is reached when every byte is a separator: "," alone gives two empty parts.
        EXPECT_LE(count, text.size() + 1);
    }
}

}  // namespace
