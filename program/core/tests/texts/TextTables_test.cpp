/*
 * Checks the parser that turns tab-separated UTF-8 text into rows of cells, and the lookup of the
 * embedded tables. A line that cannot be parsed is reported as an error and left out, while the
 * lines around it still load.
 */
#include <gtest/gtest.h>

#include "QtPrinters.h"
#include "core/TextTables.h"

namespace {

// An input, the number of cells a row must have, the rows expected to survive and the number of
// refused lines.
struct ParseCase {
    const char* name;
    QByteArray input;
    int columns;
    std::vector<QStringList> rows;
    int errors;
};

void PrintTo(const ParseCase& c, std::ostream* os) { *os << c.name; }

class TextTableParse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(TextTableParse, RowsAndRefusals) {
    const ParseCase& c = GetParam();
    const TextTable table = parseTextTable(c.input, c.columns);
    // Stops here on a wrong row count, because the loop below indexes both lists together.
    ASSERT_EQ(table.rows.size(), c.rows.size());
    for (size_t i = 0; i < c.rows.size(); ++i) EXPECT_EQ(table.rows[i].cells, c.rows[i]) << "row " << i;
    EXPECT_EQ(table.errors.size(), c.errors) << table.errors.join(u'\n').toStdString();
}

// Cells are split at real tabs, while an escaped tab stays inside its cell: in EscapesUndone only
// the last tab separates, giving two cells. Blanks and empty cells are kept.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextTableParse,
    ::testing::Values(
        ParseCase{"CommentsAndBlankLinesSkipped", "# head\n\na\tb\n#x\ty\n", 2, {{"a", "b"}}, 0},
        ParseCase{"CrLfLineEnds", "a\tb\r\nc\td\r\n", 2, {{"a", "b"}, {"c", "d"}}, 0},
        ParseCase{"BlanksKept",
                  "  a \t\xe3\x80\x80"
                  "b\n",
                  2,
                  {{"  a ", QString::fromUtf8("\xe3\x80\x80") + "b"}},
                  0},
        ParseCase{"EmptyCellsKept", "a\t\t\n", 3, {{"a", "", ""}}, 0},
        ParseCase{"EscapesUndone", "x\\r\\ny\\t\\\\\tz\n", 2, {{"x\r\ny\t\\", "z"}}, 0},
        ParseCase{"TooFewCellsRefusedRestLoads", "a\nb\tc\n", 2, {{"b", "c"}}, 1},
        ParseCase{"TooManyCellsRefused", "a\tb\tc\n", 2, {}, 1},
        ParseCase{"UnknownEscapeRefused", "a\\x\tb\n", 2, {}, 1},
        ParseCase{"TrailingBackslashRefused", "a\tb\\\n", 2, {}, 1},
        ParseCase{"InvalidUtf8Refused", "a\xff\tb\nc\td\n", 2, {{"c", "d"}}, 1},
        ParseCase{"NoFinalLineFeed", "a\tb", 2, {{"a", "b"}}, 0}, ParseCase{"EmptyInput", "", 2, {}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// An unknown name gives empty data, which is also how a table left out of the resources would
// show.
TEST(TextResources, BothTablesAreEmbedded) {
    EXPECT_FALSE(readTextResource(QStringLiteral("captions.tsv")).isEmpty());
    EXPECT_FALSE(readTextResource(QStringLiteral("messages.tsv")).isEmpty());
    EXPECT_TRUE(readTextResource(QStringLiteral("no-such.tsv")).isEmpty());
}

}  // namespace
