/*
 * Reads expression lists through a file descriptor: ReadWaveListHeader takes the axis ranges, then
 * each ReadOneWaveList call takes one page block. The two share nothing but the descriptor's
 * position, so the head has to be read first and must not consume bytes of the pages. The tests
 * join lines into a scratch file, open it and preset every output, which shows what a call wrote
 * and what it left alone. The later tests cover texts longer than the buffers, the memory used for
 * them and a bad descriptor.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pardune.h>
#include <unistd.h>

#include <cstring>
#include <optional>
#include <string>

#include "MemoryCap.h"
#include "test_files.h"

using namespace pardune_test;

namespace {

// The file as the program writes it: a head with the axis ranges, then
// page blocks; every line ended by CR LF.
std::string withLineEnds(const std::vector<std::string>& lines, const std::string& eol) {
    // The last line gets a line end as well.
    std::string s;
    for (const auto& l : lines) s += l + eol;
    return s;
}

// The ranges come from the 'XX and 'YY lines, here 0 to 0.001 and -5 to 5. One more line follows
// 'YY, so the page reader has to pass over it to reach StartPage.
const std::vector<std::string> kHead = {
    "'+++++++++++++++", "'<Unit Setup>", "'[X-Axis Unit]",   "'X-Axis Unit\tTime",    "'Name\tsec",
    "'Min to Max\t",    "'XX\t0,0.001",  "'[Y-Axis Unit]",   "'Y-Axis Unit\tVoltage", "'Name\tV",
    "'Min to Max\t",    "'YY\t-5,5",     "'+++++++++++++++",
};

// Numbers stand in front of their label, but the two texts follow theirs: the expression is the
// line after 'Y=, and the constants run from 'Const to EndPage. The eight values from 'Offset to
// 'Transition fill params in this order.
const std::vector<std::string> kPage = {
    "StartPage",
    "3\t\t'Page",
    "2\t\t'Type  Square",
    "1E-05\t\t'Start",
    "0.0005\t\t'End",
    "10\t\t'Offset",
    "0.0001\t\t'Size",
    "2.5\t\t'Ampl",
    "1\t\t'Cycle",
    "90\t\t'Phase",
    "50\t\t'Symm",
    "25\t\t'Duty",
    "-3\t\t'Transition",
    "\t\t'Y=",
    "sin(x) + 1",
    "\t\t'Const",
    "a = 1",
    "b=2",
    "EndPage",
    "'----------------",
};

// Every instance writes the same file name, so a folder serves one OpenFile at a time. Declared
// after its ScratchDir, it closes the descriptor before the folder is removed.
class OpenFile {
public:
    OpenFile(const ScratchDir& dir, const std::string& bytes) {
        // writeFile closes its stream before it returns, so the descriptor opened next sees all
        // the bytes.
        writeFile(dir.path("list.wfn"), bytes);
        fd = ::open(dir.path("list.wfn").c_str(), O_RDONLY);
    }
    ~OpenFile() { ::close(fd); }
    int fd;
};

// The starting values tell "not written" from "written as empty": an expression None gives "",
// while a block without 'Y= leaves "keep".
struct Page {
    int16_t page = -1, type = -1;
    double start = -1, end = -1;
    double params[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
    char constText[PARDUNE_CONST_TEXT_BYTES] = "keep";
    char expr[PARDUNE_EXPR_TEXT_BYTES] = "keep";
    // Gives 1 for a complete block and -1 when the file ends first. Values met before the end stay
    // written even then: a file that stops after "4 'Page" gives -1 with page 4.
    int32_t read(int fd) { return ReadOneWaveList(fd, &page, &type, &start, &end, params, constText, expr); }
};

TEST(ExpressionList, ReadsHeadAndPageWithEveryLineEnd) {
    for (const std::string eol : {"\r\n", "\n", "\r"}) {
        SCOPED_TRACE(eol == "\r" ? "CR" : eol == "\n" ? "LF" : "CR LF");
        ScratchDir dir;
        std::vector<std::string> lines = kHead;
        lines.insert(lines.end(), kPage.begin(), kPage.end());
        OpenFile f(dir, withLineEnds(lines, eol));
        double x0 = -1, x1 = -1, y0 = -1, y1 = -1;
        EXPECT_EQ(ReadWaveListHeader(f.fd, &x0, &x1, &y0, &y1), 0);
        EXPECT_EQ(x0, 0.0);
        EXPECT_EQ(x1, 0.001);
        EXPECT_EQ(y0, -5.0);
        EXPECT_EQ(y1, 5.0);

        Page p;
        ASSERT_EQ(p.read(f.fd), 1);
        EXPECT_EQ(p.page, 3);
        EXPECT_EQ(p.type, 2);
        EXPECT_EQ(p.start, 1e-05);
        EXPECT_EQ(p.end, 0.0005);
        const double params[8] = {10, 0.0001, 2.5, 1, 90, 50, 25, -3};
        for (int i = 0; i < 8; ++i) EXPECT_EQ(p.params[i], params[i]) << "parameter " << i;
        EXPECT_STREQ(p.expr, "sin(x) + 1");
        // Constant lines are joined by CR LF whatever line end the file uses, with none after the
        // last.
        EXPECT_STREQ(p.constText, "a = 1\r\nb=2");
        // Only the dashed line is left after EndPage, so there is no second page.
        EXPECT_EQ(p.read(f.fd), -1);
    }
}

struct BlockCase {
    const char* name;
    std::vector<std::string> lines;
    int32_t result;
    int16_t page;
    const char* expr;
    const char* constText;
};

// Each case is a small file read once. A number counts only at the start of its line, and 65537
// keeps its low 16 bits, 1. EndPage closes a block only after 'Const; before that the reader goes
// on, so a second StartPage block overwrites page 1 with 2.
TEST(ExpressionList, PageBlocks) {
    const BlockCase cases[] = {
        {"value first, label after", {"StartPage", "3 'Page", "\t'Const", "EndPage"}, 1, 3, "keep", ""},
        {"label first is no number", {"StartPage", "'Page 3", "\t'Const", "EndPage"}, -1, -1, "keep", "keep"},
        {"page keeps its low 16 bits",
         {"StartPage", "65537\t\t'Page", "'Const", "EndPage"},
         1,
         1,
         "keep",
         ""},
        {"no StartPage", {"3\t\t'Page", "'Const", "EndPage"}, -1, -1, "keep", "keep"},
        {"expression None is empty", {"StartPage", "'Y=", "None", "'Const", "EndPage"}, 1, -1, "", ""},
        {"empty line after Y=", {"StartPage", "'Y=", "", "'Const", "EndPage"}, -1, -1, "keep", "keep"},
        {"blank line after Y=", {"StartPage", "'Y=", " \t ", "'Const", "EndPage"}, -1, -1, "keep", "keep"},
        {"constants None are empty", {"StartPage", "'Const", "None", "EndPage"}, 1, -1, "keep", ""},
        {"empty constant lines are skipped",
         {"StartPage", "'Const", "", "a=1", "  ", "b=2", "EndPage"},
         1,
         -1,
         "keep",
         "a=1\r\nb=2"},
        {"EndPage before Const is ignored",
         {"StartPage", "1 'Page", "EndPage", "StartPage", "2 'Page", "'Const", "EndPage"},
         1,
         2,
         "keep",
         ""},
        {"file ends inside the constants", {"StartPage", "4 'Page", "'Const", "a=1"}, -1, 4, "keep", "a=1"},
        {"file ends before Const", {"StartPage", "4 'Page"}, -1, 4, "keep", "keep"},
        {"a CR alone ends a line", {"StartPage", "5 'Page\r6 'Page", "'Const", "EndPage"}, 1, 6, "keep", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir dir;
        OpenFile f(dir, withLineEnds(c.lines, "\r\n"));
        Page p;
        EXPECT_EQ(p.read(f.fd), c.result);
        EXPECT_EQ(p.page, c.page);
        EXPECT_STREQ(p.expr, c.expr);
        EXPECT_STREQ(p.constText, c.constText);
    }
}

// The result is 0 in every case, so only the values show what was found. An 'XX line with one
// number ends the reading, and the valid 'YY line after it is not used either. Numbers too large
// for a double become the largest one of their sign; 1e-400 and "abc" become 0.
TEST(ExpressionList, HeadValuesThatAreMissingKeepTheCallers) {
    struct Case {
        const char* name;
        std::vector<std::string> lines;
        double x0, x1, y0, y1;
    };
    const Case cases[] = {
        {"comma form", {"'XX 0,100", "'YY -1,1"}, 0, 100, -1, 1},
        {"blank separates too", {"'XX\t2 3", "'YY\t4 5"}, 2, 3, 4, 5},
        {"XX without a second value stops", {"'XX\t7", "'YY\t4,5"}, -9, -9, -9, -9},
        {"no head", {"StartPage"}, -9, -9, -9, -9},
        {"numbers ignore the locale and saturate",
         {"'XX 1.5e400,-1e999", "'YY 1e-400,abc"},
         1.7976931348623157e308,
         -1.7976931348623157e308,
         0,
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir dir;
        OpenFile f(dir, withLineEnds(c.lines, "\r\n"));
        double x0 = -9, x1 = -9, y0 = -9, y1 = -9;
        EXPECT_EQ(ReadWaveListHeader(f.fd, &x0, &x1, &y0, &y1), 0);
        EXPECT_EQ(x0, c.x0);
        EXPECT_EQ(x1, c.x1);
        EXPECT_EQ(y0, c.y0);
        EXPECT_EQ(y1, c.y1);
    }
}

TEST(ExpressionList, HeadStopsAfterYYSoPagesFollow) {
    ScratchDir dir;
    OpenFile f(dir, withLineEnds({"'XX 0,1", "'YY 0,1", "StartPage", "9 'Page", "'Const", "EndPage"}, "\n"));
    double v[4] = {};
    ReadWaveListHeader(f.fd, &v[0], &v[1], &v[2], &v[3]);
    // Each head line is 8 bytes with its LF, so the position must be 2 * 8 = 16. Reading ahead in
    // larger pieces without seeking back would lose the start of the page.
    EXPECT_EQ(lseek(f.fd, 0, SEEK_CUR), 16);
    Page p;
    EXPECT_EQ(p.read(f.fd), 1);
    EXPECT_EQ(p.page, 9);
}

TEST(ExpressionList, LongTextsAreCutToTheBuffers) {
    ScratchDir dir;
    const std::string longExpr(3000, 'x');
    std::vector<std::string> lines = {"StartPage", "'Y=", longExpr, "'Const"};
    // Lines c0=1 to c199=1 come to 1488 bytes once joined by CR LF, more than the buffer takes.
    for (int i = 0; i < 200; ++i) lines.push_back(std::string(1, 'c').append(std::to_string(i)).append("=1"));
    lines.push_back("EndPage");
    OpenFile f(dir, withLineEnds(lines, "\r\n"));
    Page p;
    ASSERT_EQ(p.read(f.fd), 1);
    EXPECT_EQ(std::strlen(p.expr), PARDUNE_EXPR_TEXT_BYTES - 1u);
    EXPECT_EQ(std::strlen(p.constText), PARDUNE_CONST_TEXT_BYTES - 1u);
    // The start of the text is what survives the cut.
    EXPECT_EQ(std::string(p.constText).substr(0, 10), "c0=1\r\nc1=1");
}

// The constants of a block are read to its EndPage, but only what reaches
// the buffer is kept: a block whose constants run on for millions of lines
// is read in a child that could not hold them.
TEST(ExpressionList, ConstantLinesPastTheBufferAreReadNotKept) {
    struct Case {
        const char* name;
        std::string firstLine;  // the first constant line
        size_t moreLines;       // lines "x" after it
        std::string kept;       // the constants the buffer gets
    };
    // Fills the buffer up to its NUL, so nothing of the two lines that follow can be kept.
    const std::string fill(PARDUNE_CONST_TEXT_BYTES - 1, 'c');
    // A text that is no UTF-8 is cut by the code page's rule, which walks
    // no further than the buffer's length, so no line costs more to read
    // however long the text has grown.
    const std::string codePageChar = "\x82\xA0";
    // Builds the expected text the way the reader joins lines: CR LF and "x", three bytes for each
    // further line.
    std::string runOn = codePageChar;
    while (runOn.size() < PARDUNE_CONST_TEXT_BYTES - 1) runOn += "\r\nx";
    const Case cases[] = {
        {"a line that fills the buffer, then more lines", fill, 2, fill},
        {"eight MiB of lines past the buffer", codePageChar, size_t{4} << 20, runOn},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir dir;
        std::string bytes = "StartPage\n7 'Page\n'Const\n" + c.firstLine + "\n";
        // Two bytes for each line and 16 to spare for EndPage, so the string does not regrow while
        // it is filled.
        bytes.reserve(bytes.size() + 2 * c.moreLines + 16);
        for (size_t i = 0; i < c.moreLines; ++i) bytes += "x\n";
        bytes += "EndPage\n";
        OpenFile f(dir, bytes);
        bytes = std::string();
        // Joined, the 4194304 lines would need 12 MiB, above the cap of 8 MiB. The child's Page is
        // out of the parent's reach, so result, page and constants come back packed in one string.
        const std::optional<std::string> answer = memorycap::runWithMemoryCap(size_t{8} << 20, [&] {
            Page p;
            const int32_t result = p.read(f.fd);
            return std::to_string(result) + " " + std::to_string(p.page) + " " + p.constText;
        });
        ASSERT_TRUE(answer.has_value());
        EXPECT_EQ(*answer, "1 7 " + c.kept);
    }
}

// The expression buffer has room for 1024 bytes and its NUL. Three-byte characters stop at 341 * 3
// = 1023. In the mixed case byte 1024 would be a lead byte without its second byte, so it is
// dropped too.
TEST(ExpressionList, ACutNeverSplitsACharacter) {
    struct Case {
        const char* name;
        std::string unit;  // one character, repeated past the buffer
        size_t kept;       // bytes of the expression kept
    };
    const Case cases[] = {
        {"UTF-8 of three bytes", "\xE6\xB3\xA2", 1023},       // 341 characters
        {"Japanese code page, two bytes", "\x94\x67", 1024},  // 512 characters
        {"code page, lead byte at the cut",
         "\x94\x67"
         "a",
         1023},  // 341 units
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir dir;
        std::string expr;
        while (expr.size() < 2000) expr += c.unit;
        OpenFile f(dir, withLineEnds({"StartPage", "'Y=", expr, "'Const", "EndPage"}, "\r\n"));
        Page p;
        ASSERT_EQ(p.read(f.fd), 1);
        EXPECT_EQ(std::string(p.expr), expr.substr(0, c.kept));
    }
}

TEST(ExpressionList, ABadDescriptorReadsNothing) {
    Page p;
    EXPECT_EQ(p.read(-1), -1);
    double x0 = 3;
    // A head that cannot be read still gives 0, so a caller learns of it only from values that did
    // not change.
    EXPECT_EQ(ReadWaveListHeader(-1, &x0, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(x0, 3);
}

}  // namespace
