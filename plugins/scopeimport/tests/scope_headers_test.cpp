/*
 * Runs the two header parsers over files built in memory and checks the result code, point count,
 * byte order and data offset. Each table row goes through parse(), which hands the parser the
 * start of the file together with the size of the whole file. Rows with a result other than 0 are
 * checked for that code alone. The expected ISF offset is computed from the file text, while the
 * WFM rows state theirs.
 */
#include "scope_headers.h"

#include <gtest/gtest.h>
#include <plugin_interface.h>

#include <algorithm>

#include "scope_fixtures.h"

using namespace scope_fixtures;
using scopeimport::ScopeHeader;

namespace {

// The two sizes differ for a long file: the buffer ends at kHeadBytes, but the full size lets a
// parser bound the point count by data it does not see.
int16_t parse(int16_t (*parser)(const uint8_t*, size_t, uint64_t, ScopeHeader*), const std::string& file,
              ScopeHeader& h) {
    const size_t head = std::min(file.size(), scopeimport::kHeadBytes);
    return parser(reinterpret_cast<const uint8_t*>(file.data()), head, file.size(), &h);
}

struct HeaderCase {
    const char* name;
    std::string file;
    int16_t result;
    int32_t points;
    // 1 for the most significant byte first, 0 for the least.
    int16_t byteOrder;
    int32_t offset;  // -1: right after the digits that follow "CURVE #"
};

// The file must hold "CURVE #" with a digit behind it. The 2 skips the # and that digit, whose
// value is the number of length digits to skip next: "#3200" gives 2 + 3 = 5 bytes after the #.
int32_t offsetAfterCurveBlockHead(const std::string& file) {
    const size_t hash = file.find("CURVE #") + 6;
    return static_cast<int32_t>(hash + 2 + static_cast<size_t>(file[hash + 1] - '0'));
}

TEST(IsfHeader, FindsCountOrderAndTheCurveBlock) {
    const std::string msb = isfFile(500, ramp(500), true);
    // The replacement is as long as the key, so everything behind it stays at its place and only
    // the key is missing.
    const std::string missingWfmpre = [&] {
        std::string s = msb;
        s.replace(s.find(":WFMPRE:"), 8, ":XXXXXX:");
        return s;
    }();
    // The text stops at the #, so the digit would lie past the end of the file.
    std::string noDigit = ":WFMPRE:ENCDG BIN;NR_PT 5;CURVE #";
    // The count is bounded by the data: 100 samples are 200 bytes, so 90000 becomes 100, and the
    // newline that ends the file adds no point. The row beyond 32 bits finds its count through
    // msb, which works because both headers are alike up to NR_PT.
    const HeaderCase cases[] = {
        {"most significant byte first", msb, 0, 500, 1, -1},
        {"least significant byte first", isfFile(500, ramp(500), false), 0, 500, 0, -1},
        {"a # earlier in the header", isfFile(10, ramp(10), true, "COMMENT \"#9 pass\";"), 0, 10, 1, -1},
        {"count beyond the data is bounded", isfFile(90000, ramp(100), true), 0, 100, 1, -1},
        {"count beyond 32 bits",
         isfFile(0, ramp(3), true, "").replace(msb.find("NR_PT") + 6, 1, "99999999999999"), 0, 3, 1, -1},
        {"no :WFMPRE:", missingWfmpre, 13, 0, 0, 0},
        {"no BIN;", ":WFMPRE:NR_PT 5;CURVE #14abcd", 13, 0, 0, 0},
        {"no NR_PT", ":WFMPRE:ENCDG BIN;CURVE #14abcd", 13, 0, 0, 0},
        {"no CURVE #", ":WFMPRE:ENCDG BIN;NR_PT 5;CURVE 14abcd", 13, 0, 0, 0},
        {"no digit after CURVE #", noDigit, 13, 0, 0, 0},
        {"keys beyond the first 511 bytes", std::string(600, ' ') + msb, 13, 0, 0, 0},
        {"empty file", "", 13, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScopeHeader h;
        ASSERT_EQ(parse(scopeimport::parseIsfHeader, c.file, h), c.result);
        if (c.result != 0) continue;
        EXPECT_EQ(h.pointCount, c.points);
        EXPECT_EQ(h.byteOrder, c.byteOrder);
        EXPECT_EQ(h.dataOffset, offsetAfterCurveBlockHead(c.file));
    }
}

// Checks against a fixed number, without the helper above: 500 samples make 1000 bytes, so the
// block head is "#41000", six characters.
TEST(IsfHeader, OffsetIsSixAfterTheHashOfAFourDigitLength) {
    const std::string file = isfFile(500, ramp(500), true);
    ScopeHeader h;
    ASSERT_EQ(parse(scopeimport::parseIsfHeader, file, h), 0);
    EXPECT_EQ(file.substr(file.find("CURVE #") + 6, 6), "#41000");
    EXPECT_EQ(h.dataOffset, static_cast<int32_t>(file.find("CURVE #") + 6 + 6));
}

// The count's place moves with the NUL of the opening text: it starts at byte 97 for "LLWFM 1" and
// at 106 for the 16 characters without NUL. Cut to 100 bytes, the first kind lacks the last byte
// of its count.
TEST(WfmHeader, ReadsTheCountMostSignificantByteFirst) {
    const HeaderCase cases[] = {
        {"count 10000", wfmFile(10000, ramp(10000)), 0, 10000, 1, 176},
        {"opening text without NUL", wfmFile(20, ramp(20), "LLWFM 1234567890"), 0, 20, 1, 176},
        {"count beyond the data is bounded", wfmFile(0x7FFFFFFF, ramp(30)), 0, 30, 1, 176},
        {"count with the top bit set", wfmFile(0xFFFFFFFF, ramp(4)), 0, 4, 1, 176},
        {"ten bytes", std::string("LLWFM 1\0ab", 10), 4, 0, 0, 0},
        {"file ends before the count", wfmFile(5, {}).substr(0, 100), 4, 0, 0, 0},
        {"no LLWFM in the first 16 bytes", wfmFile(5, ramp(5), std::string("WFM LL\0", 7)), 13, 0, 0, 0},
        {"LLWFM after byte 16", std::string(16, 'x') + wfmFile(5, ramp(5)), 13, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScopeHeader h;
        ASSERT_EQ(parse(scopeimport::parseWfmHeader, c.file, h), c.result);
        if (c.result != 0) continue;
        EXPECT_EQ(h.pointCount, c.points);
        EXPECT_EQ(h.byteOrder, c.byteOrder);
        EXPECT_EQ(h.dataOffset, c.offset);
    }
}

}  // namespace
