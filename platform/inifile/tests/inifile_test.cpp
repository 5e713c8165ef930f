/*
 * Checks the profile lookup, mainly through the text variant so that the cases need no files. A
 * table of small INI texts covers the parsing rules one at a time, and separate tests cover the
 * cut at a typical buffer size, reading from disk, and random text. The random test checks only
 * the length of the result, since it has no expected value to compare with.
 */
#include "inifile.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace {

// One lookup: the INI text, the arguments of the call and the result it must give.
struct LookupCase {
    const char* name;
    const char* text;
    const char* section;
    const char* key;
    const char* defaultValue;
    std::size_t bufferSize;
    const char* expected;
};

// GoogleTest finds this overload by its name and prints the case name in place of the raw contents
// of the struct.
void PrintTo(const LookupCase& c, std::ostream* os) { *os << c.name; }

// Each entry isolates one rule. Where the default must not be used it is either empty or differs
// from the expected value, and where it must be used it is "dflt" or "abcdef", so a wrong choice
// between value and default shows.
const LookupCase kLookups[] = {
    {"PlainValue", "[ADRS5]\n*IDN?=QM,5520,1\n", "ADRS5", "*IDN?", "", 100, "QM,5520,1"},
    {"SectionAndKeyIgnoreCase", "[adrs5]\nfreq?=1.0E+3\n", "ADRS5", "FREQ?", "", 100, "1.0E+3"},
    {"BlanksAroundNamesAndValue", "  [ ADRS5 ]  \n  *IDN? \t=   QM 5520  \n", "ADRS5", "*IDN?", "", 100,
     "QM 5520"},
    {"DoubleQuotesRemoved", "[A]\nk=\"  padded  \"\n", "A", "k", "", 100, "  padded  "},
    {"SingleQuotesRemoved", "[A]\nk='x'\n", "A", "k", "", 100, "x"},
    {"UnmatchedQuotesKept", "[A]\nk=\"x'\n", "A", "k", "", 100, "\"x'"},
    {"LoneQuoteKept", "[A]\nk=\"\n", "A", "k", "", 100, "\""},
    {"SemicolonInsideValueKept", "[A]\nk=a;b\n", "A", "k", "", 100, "a;b"},
    {"EqualsInsideValueKept", "[A]\nk=a=b\n", "A", "k", "", 100, "a=b"},
    {"CommentLineSkipped", "[A]\n;k=comment\nk=real\n", "A", "k", "", 100, "real"},
    {"FirstKeyWins", "[A]\nk=1\nk=2\n", "A", "k", "", 100, "1"},
    {"OtherSectionNotSearched", "[A]\nx=1\n[B]\nk=2\n", "A", "k", "dflt", 100, "dflt"},
    {"FirstOfDuplicateSections", "[A]\nx=1\n[B]\nq=0\n[A]\nk=2\n", "A", "k", "dflt", 100, "dflt"},
    {"KeyBeforeAnySectionIgnored", "k=0\n[A]\nk=1\n", "A", "k", "", 100, "1"},
    {"CrLfLineEnds", "[A]\r\nk=1\r\nj=2\r\n", "A", "j", "", 100, "2"},
    {"LoneCrLineEnds", "[A]\rk=1\rj=2", "A", "j", "", 100, "2"},
    {"LastLineWithoutEnd", "[A]\nk=end", "A", "k", "", 100, "end"},
    {"Utf8MarkBeforeFirstSection", "\xEF\xBB\xBF[A]\nk=1\n", "A", "k", "", 100, "1"},
    {"EmptyValueIsNotDefault", "[A]\nk=\n", "A", "k", "dflt", 100, ""},
    {"LineWithoutEqualsIsNoKey", "[A]\nk\n", "A", "k", "dflt", 100, "dflt"},
    {"MissingKeyGivesDefault", "[A]\nk=1\n", "A", "nokey", "dflt", 100, "dflt"},
    {"DefaultLosesTrailingBlanks", "", "A", "k", "dflt  ", 100, "dflt"},
    {"LatinOneBytesKept", "[A]\nk=\xB5s\xE9\n", "A", "k", "", 100, "\xB5s\xE9"},
    {"ValueCutToBuffer", "[A]\nk=abcdef\n", "A", "k", "", 4, "abc"},
    {"ZeroBufferGivesNothing", "[A]\nk=abc\n", "A", "k", "", 0, ""},
    {"DefaultCutToBuffer", "", "A", "k", "abcdef", 3, "ab"},
};

class IniLookup : public ::testing::TestWithParam<LookupCase> {};

TEST_P(IniLookup, ReadsLikeTheProfileCall) {
    const LookupCase& c = GetParam();
    EXPECT_EQ(Ini_GetProfileStringFromText(c.text, c.section, c.key, c.defaultValue, c.bufferSize),
              c.expected);
}

// The case name becomes part of the test name, so a new entry needs a unique name made of letters
// and digits only.
INSTANTIATE_TEST_SUITE_P(Cases, IniLookup, ::testing::ValuesIn(kLookups),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(IniFile, NinetyNineCharactersFillABufferOfHundred) {
    // A caller with a 100-byte buffer sees 99 both for a value of exactly 99
    // characters and for a longer one that was cut.
    for (std::size_t length : {98u, 99u, 100u, 250u}) {
        // Lengths 98 and 99 fit and come back whole; 100 and 250 are both cut to 99, which leaves
        // one byte for the terminating zero.
        const std::string text = "[S]\nk=" + std::string(length, 'x') + "\n";
        EXPECT_EQ(Ini_GetProfileStringFromText(text, "S", "k", "", 100).size(),
                  std::min<std::size_t>(length, 99))
            << length;
    }
}

TEST(IniFile, ReadsFromDiskAndMissingFileGivesDefault) {
    const auto dir = std::filesystem::temp_directory_path() / "ondrel_inifile_test";
    std::filesystem::create_directories(dir);
    const auto path = (dir / "replies.ini").string();
    {
        // The inner block closes the stream, so the text is on disk before the lookups read it.
        std::ofstream out(path, std::ios::binary);
        out << "[ADRS2]\r\n:FREQ?=1000\r\n";
    }
    // Section and key are given in the other letter case, so the file variant is shown to follow
    // the same comparison rules as the text variant.
    EXPECT_EQ(Ini_GetProfileString(path, "adrs2", ":freq?", "", 100), "1000");
    EXPECT_EQ(Ini_GetProfileString((dir / "absent.ini").string(), "ADRS2", ":FREQ?", "none", 100), "none");
    // A folder is no regular file and therefore gives the default, just like the absent file
    // above.
    EXPECT_EQ(Ini_GetProfileString(dir.string(), "ADRS2", ":FREQ?", "dir", 100), "dir");
    std::filesystem::remove_all(dir);
}

}  // namespace

namespace {

TEST(IniFileHostileInput, AnyBytesReadSafely) {
    // A fixed seed makes each run produce the same texts, so a failure can be repeated.
    uint32_t state = 7;
    auto next = [&] {
        // A linear congruential step; the unsigned arithmetic wraps round by definition.
        state = state * 214013u + 2531011u;
        // Mostly characters that steer the parser, so that short random texts often form sections,
        // keys, quotes and line ends. "A" and "k" are there because the lookup asks for them.
        static const char kAlphabet[] = "[]=;\"' \t\r\nAk5?\xFF";
        // The upper bits are used because the low bits of such a generator repeat after a short
        // period. The - 1 leaves out the terminating zero.
        return kAlphabet[(state >> 16) % (sizeof kAlphabet - 1)];
    };
    for (int round = 0; round < 3000; ++round) {
        std::string text;
        for (int i = 0; i < round % 60; ++i) text += next();
        // Texts have 0 to 59 bytes and buffers 1 to 8. Round 13, for example, uses 13 bytes and a
        // buffer of 6, so at most 5 bytes may come back.
        const std::string value = Ini_GetProfileStringFromText(text, "A", "k", "d", 1 + round % 8);
        EXPECT_LE(value.size(), static_cast<std::size_t>(round % 8));
    }
}

}  // namespace
