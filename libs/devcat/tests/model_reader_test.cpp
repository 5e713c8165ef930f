// The model-file reader: value kinds, blocks, references, scripts, errors.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "queries.h"
#include "test_support.h"

using dravik::DeviceModel;
using dravik_test::readText;
using dravik_test::systemBlock;

namespace {

// A row pairs a body of reader input with the checks its model must pass. FillTheModel wraps the
// body with systemBlock, so a row can't describe two models or text outside a block; such inputs
// have their own tests further down.
struct ValueCase {
    // Becomes part of the test's name in INSTANTIATE_TEST_SUITE_P, so it must be unique within the
    // table and hold nothing but letters, digits and underscores.
    const char* name;
    std::string body;  // lines inside one system block
    // Runs after the load has been asserted to succeed with exactly one model, so a check may read
    // fields without testing for failure first.
    std::function<void(const DeviceModel&)> check;
};

// googletest finds this by argument lookup, so it has to stay in the same namespace as ValueCase.
// Without it a failing parameter would be shown as a dump of the struct's bytes.
void PrintTo(const ValueCase& c, std::ostream* os) { *os << c.name; }

class ValueKinds : public ::testing::TestWithParam<ValueCase> {};

TEST_P(ValueKinds, FillTheModel) {
    const ValueCase& c = GetParam();
    auto l = readText(systemBlock(c.body));
    // The line number in the message counts from the start of the wrapped text, not from the start
    // of the row's body.
    ASSERT_EQ(l.result, 0) << "line " << l.line;
    // An ASSERT rather than an EXPECT, because models[0] is read next and must exist.
    ASSERT_EQ(l.catalogue.models.size(), 1u);
    c.check(l.catalogue.models[0]);
}

// The rows without inner checks also fix edge cases. Ten hex F digits need 40 bits and stop at
// 0xFFFFFFFF; 99999999999 stops at 2147483647. For a boolean, "True" counts as true but "yes" does
// not. An unknown selection word leaves the field alone: "fix" stores 1, and "many" after it keeps
// that 1. Unquoted text may hold blanks but ends at a tab, so "AB CD<tab>EF" gives "AB CD", and a
// 40-character short name is cut to 31.
const ValueCase kValueCases[] = {
    {"HexMaskGivesLargestCode", "data_bit = 3FFF\n",
     [](const DeviceModel& m) {
         EXPECT_EQ(m.dataBitMask, 0x3FFFu);
         // 3FFF sets bits 0 to 13, fourteen in all, and 2^14 - 1 = 16383.
         EXPECT_EQ(m.maxCode, 16383);
     }},
    {"HexMaskZero", "data_bit = 0\n",
     [](const DeviceModel& m) {
         EXPECT_EQ(m.dataBitMask, 0u);
         // No bit set means a largest code of 0, not -1 or a leftover value.
         EXPECT_EQ(m.maxCode, 0);
     }},
    {"HexPrefixAndBitsAbove15NotCounted", "data_bit = 0x1FFFF\nsp_bit = 0xAbC\n",
     [](const DeviceModel& m) {
         EXPECT_EQ(m.dataBitMask, 0x1FFFFu);
         // The mask 0x1FFFF has bits 0 to 16 set. The field keeps all seventeen, but bit 16 adds
         // nothing to the largest code, which stays at 2^16 - 1 = 65535.
         EXPECT_EQ(m.maxCode, 65535);
         // Mixed-case digits after a 0x prefix are accepted; the first row shows that the prefix
         // may also be left out.
         EXPECT_EQ(m.spBitMask, 0xABCu);
     }},
    {"HexSaturates", "data_bit = FFFFFFFFFF\n",
     [](const DeviceModel& m) { EXPECT_EQ(m.dataBitMask, 0xFFFFFFFFu); }},
    {"DecimalStopsAtOtherCharacter", "status_bit = -12abc\n",
     [](const DeviceModel& m) { EXPECT_EQ(m.statusBit, -12); }},
    {"DecimalWithoutDigitIsZero", "status_bit = x\n",
     [](const DeviceModel& m) { EXPECT_EQ(m.statusBit, 0); }},
    {"DecimalSaturates", "status_bit = 99999999999\n",
     [](const DeviceModel& m) { EXPECT_EQ(m.statusBit, 2147483647); }},
    {"BooleanTrueAnyCase", "slot_b = True\n", [](const DeviceModel& m) { EXPECT_EQ(m.slot, 1); }},
    {"BooleanYesIsFalse", "slot_b = yes\n", [](const DeviceModel& m) { EXPECT_EQ(m.slot, 0); }},
    {"SelectionUpperCase", "begin wavememory\nsel_s = SELECT\nend\n",
     [](const DeviceModel& m) { EXPECT_EQ(m.memorySelection, 2); }},
    {"SelectionVariable", "begin wavememory\nsel_s = variable\nend\n",
     [](const DeviceModel& m) { EXPECT_EQ(m.memorySelection, 3); }},
    {"SelectionUnknownWordKeepsField", "begin wavememory\nsel_s = fix\nsel_s = many\nend\n",
     [](const DeviceModel& m) { EXPECT_EQ(m.memorySelection, 1); }},
    {"TextKeepsInnerBlanksBetweenQuotes", "name_s = \"Long  name\"\nsname_s = S\n",
     [](const DeviceModel& m) {
         // The quotes are dropped, while the two blanks between the words survive.
         EXPECT_EQ(m.longName, "Long  name");
         EXPECT_EQ(m.shortName, "S");
     }},
    {"TextRunsToTabOrQuote", "sname_s = AB CD\tEF\n",
     [](const DeviceModel& m) { EXPECT_EQ(m.shortName, "AB CD"); }},
    {"TextLongerThanFieldIsCut", "sname_s = " + std::string(40, 'n') + "\n",
     [](const DeviceModel& m) { EXPECT_EQ(m.shortName, std::string(31, 'n')); }},
    {"KeysMatchWithoutCase", "SNAME_S = Up\n", [](const DeviceModel& m) { EXPECT_EQ(m.shortName, "Up"); }},
    {"UnknownKeyIgnored", "colour = blue\nsname_s = K\n",
     [](const DeviceModel& m) { EXPECT_EQ(m.shortName, "K"); }},
    {"ValueBlockLabelThenSval",
     "begin usb_id \"USB TMC\"\ninit_i = 2\nend\nbegin gpib_address G\ns_val = Bus\nend\n",
     [](const DeviceModel& m) {
         // The usb block has no s_val, so its text is the label from the begin line. The gpib
         // block has both, and s_val replaces the label G.
         EXPECT_EQ(m.usb.text, "USB TMC");
         EXPECT_EQ(m.usb.init, 2);
         // The block sets init_i alone. A key left out of a present block reads 0, which differs
         // from the -1 of a block that is absent altogether.
         EXPECT_EQ(m.usb.min, 0) << "a block starts zero-filled";
         EXPECT_EQ(m.gpib.text, "Bus");
     }},
    {"ValueBlockEveryKey",
     "begin gpib_address\nmin_i = 1\nmax_i = 30\ninit_i = 7\ni_val = 9\ni_reso = 2\ns_opt_val = "
     "\"a,b\"\nend\n",
     [](const DeviceModel& m) {
         EXPECT_EQ(m.gpib.min, 1);
         EXPECT_EQ(m.gpib.max, 30);
         EXPECT_EQ(m.gpib.init, 7);
         EXPECT_EQ(m.gpib.value, 9);
         EXPECT_EQ(m.gpib.resolution, 2);
         // The comma is ordinary text here: the option is stored as one string and not split.
         EXPECT_EQ(m.gpib.option, "a,b");
     }},
    {"AbsentInterfaceBlocksAnswerMinusOne", "sname_s = N\n",
     [](const DeviceModel& m) {
         // With no block in the file these fields hold -1, so a query can tell "no interface" from
         // an interface whose initial value is 0. interfaceInfo depends on that difference.
         EXPECT_EQ(m.usb.init, -1);
         EXPECT_EQ(m.gpib.min, -1);
         EXPECT_EQ(m.gpib.max, -1);
     }},
    {"MemorySizeNamedByItsSize", "begin wavememory\nbegin memorysize label\nsize_i = 0065536x\nend\nend\n",
     [](const DeviceModel& m) {
         ASSERT_EQ(m.memorySizes.size(), 1u);
         EXPECT_EQ(m.memorySizes[0].size, 65536);
         // The text is made from the parsed number: "0065536x" reads as 65536, and neither the
         // leading zeros, the trailing x nor the block's label shows up in it.
         EXPECT_EQ(m.memorySizes[0].text, "65536");
     }},
    {"RealNumbers",
     "begin systemparameter\nbegin channel\nbegin frequency\nmin_d = -1.5e-3\nmax_d = 2E6\ninit_d = .5\n"
     "reso_d = abc\nend\nend\nend\n",
     [](const DeviceModel& m) {
         // at() throws on an empty list, so a block that was not stored fails the test instead of
         // reading past the vector.
         const auto& f = m.channels.at(0).frequency.at(0);
         EXPECT_DOUBLE_EQ(f.min, -1.5e-3);
         EXPECT_DOUBLE_EQ(f.max, 2e6);
         EXPECT_DOUBLE_EQ(f.init, 0.5);
         // "abc" has no leading number and reads as 0 without failing the load.
         EXPECT_DOUBLE_EQ(f.resolution, 0.0);
     }},
    {"ChannelKeysAndLists",
     "begin systemparameter\nchannel_b = true\nbegin channel\nname_s = C1\noffs_switch_b = TRUE\nx_exp_i = "
     "1\n"
     "begin voltrange\nrange_s = \"1 V\"\nbegin amplitude\nmax_d = 2\nend\nbegin offset\nmin_d = "
     "-1\nend\nend\n"
     "end\nbegin channel\nname_s = C2\nend\nend\n",
     [](const DeviceModel& m) {
         // channel_b stands in the systemparameter block and so lands on the model, whereas
         // offs_switch_b and x_exp_i belong to the channel that is open at that point.
         EXPECT_EQ(m.channelSelectable, 1);
         ASSERT_EQ(m.channels.size(), 2u);
         EXPECT_EQ(m.channels[0].name, "C1");
         EXPECT_EQ(m.channels[0].offsetSwitch, 1);
         EXPECT_EQ(m.channels[0].xExp, 1);
         ASSERT_EQ(m.channels[0].ranges.size(), 1u);
         EXPECT_EQ(m.channels[0].ranges[0].name, "1 V");
         // Amplitude and offset are separate lists within the range. The amplitude block sets
         // max_d and the offset block min_d, so a value filed under the wrong one would show here.
         EXPECT_DOUBLE_EQ(m.channels[0].ranges[0].amplitude.at(0).max, 2.0);
         EXPECT_DOUBLE_EQ(m.channels[0].ranges[0].offset.at(0).min, -1.0);
         // The second channel block starts a new record and does not overwrite C1.
         EXPECT_EQ(m.channels[1].name, "C2");
     }},
    {"ConditionsAndWarningsInFileOrder",
     "begin systemparameter\nbegin channel\nbegin frequency\nbegin condition\ncond_s = \"x < 1\"\nreso_d = "
     "0.1\nend\n"
     "begin conditionwarning\ncond_s = \"x > 9\"\nwarn_j_s = J1\nwarn_e_s = E1\nend\n"
     "begin condition\ncond_s = \"x >= 1\"\nreso_d = 0.2\nend\nend\nend\nend\n",
     [](const DeviceModel& m) {
         const auto& f = m.channels.at(0).frequency.at(0);
         // The warning stands between the two conditions in the text. The two kinds go to separate
         // lists, and each list keeps the order of the file, which matters because the warning
         // query answers with the first match.
         ASSERT_EQ(f.conditions.size(), 2u);
         EXPECT_EQ(f.conditions[0].condition, "x < 1");
         EXPECT_DOUBLE_EQ(f.conditions[1].resolution, 0.2);
         ASSERT_EQ(f.warnings.size(), 1u);
         EXPECT_EQ(f.warnings[0].japanese, "J1");
         EXPECT_EQ(f.warnings[0].english, "E1");
     }},
    {"ApostropheInsideQuotesStays",
     "begin systemparameter\nbegin channel\nbegin frequency\nbegin conditionwarning\n"
     "warn_e_s = \"Don't go\" ' a remark with \"quotes\"\nend\nend\nend\nend\n",
     [](const DeviceModel& m) {
         // Inside quotes an apostrophe is text; after the closing quote it starts a remark. The
         // quotes within that remark must not lengthen the value.
         EXPECT_EQ(m.channels.at(0).frequency.at(0).warnings.at(0).english, "Don't go");
     }},
    {"WarningKeptAsFileBytes",
     "begin systemparameter\nbegin channel\nbegin frequency\nbegin conditionwarning\n"
     "warn_j_s = \"\xE5\x91\xA8\xE6\xB3\xA2\x95\x5C\x81\x40\"\nend\nend\nend\nend\n",
     [](const DeviceModel& m) {
         // The same ten bytes must come back. Some lie above 0x7F and one is 0x5C, the backslash,
         // so the reader may neither convert the text nor treat that byte as an escape.
         EXPECT_EQ(m.channels.at(0).frequency.at(0).warnings.at(0).japanese,
                   "\xE5\x91\xA8\xE6\xB3\xA2\x95\x5C\x81\x40");
     }},
    {"PassedOverBeginReadsIntoEnclosingBlock",
     "begin systemparameter\nbegin channel\nbegin extra\nname_s = Inner\nend\nname_s = Outer\nend\n",
     [](const DeviceModel& m) {
         // "begin extra" opens nothing: its "end" closes the channel, and the
         // second name_s belongs to the system parameters, which ignore it.
         ASSERT_EQ(m.channels.size(), 1u);
         // The body has three begin lines and two end lines, yet it balances, because the unknown
         // one is not counted as open.
         EXPECT_EQ(m.channels[0].name, "Inner");
     }},
    {"EndOfFileClosesOpenBlocks", "begin wavememory\nbegin memorysize\nsize_i = 8\n",
     [](const DeviceModel& m) { EXPECT_EQ(m.memorySizes.size(), 1u); }},
};

// The lambda replaces googletest's default numeric suffix with the row's name, so a single row can
// be picked with a filter and rows can be reordered freely.
INSTANTIATE_TEST_SUITE_P(Reader, ValueKinds, ::testing::ValuesIn(kValueCases),
                         [](const auto& info) { return std::string(info.param.name); });

// An empty block still counts as a model. Its lists are empty and both interface blocks are
// absent, so interfaceInfo answers 0.
TEST(Reader, EmptySystemBlockGivesEmptyModel) {
    auto l = readText("begin system\nend\n");
    ASSERT_EQ(l.result, 0);
    ASSERT_EQ(l.catalogue.models.size(), 1u);
    const DeviceModel& m = l.catalogue.models[0];
    EXPECT_EQ(m.shortName, "");
    EXPECT_EQ(m.longName, "");
    EXPECT_TRUE(m.memorySizes.empty());
    EXPECT_TRUE(m.channels.empty());
    EXPECT_EQ(dravik::interfaceInfo(l.catalogue, 0), 0);
}

// Outside a system block, well-formed lines are skipped whatever they open: keys, other blocks,
// stray ends, a script and a global block. The block name matches in any case and a label after it
// is ignored. A malformed line is not skipped, as the MalformedAtTopLevel row shows.
TEST(Reader, TopLevelPassesOverEverythingButSystemBlocks) {
    auto l = readText(
        "key = value\nbegin channel\nname_s = X\nend\nend\nbeginscript gpib_command gpib_init\n"
        "beginglobal channel G\nname_s = Y\nend\n\n  \t\nbegin SYSTEM ignored label\nsname_s = A\nend\n");
    ASSERT_EQ(l.result, 0);
    ASSERT_EQ(l.catalogue.models.size(), 1u);
    EXPECT_EQ(l.catalogue.models[0].shortName, "A");
}

TEST(Reader, ModelsNumberedInFileOrder) {
    auto l = readText("begin system\nsname_s = A\nend\nbegin system\nsname_s = B\nend\n");
    ASSERT_EQ(l.result, 0);
    ASSERT_EQ(l.catalogue.models.size(), 2u);
    // The id counts from 0 and equals the position in the list.
    EXPECT_EQ(l.catalogue.models[1].id, 1);
    EXPECT_EQ(l.catalogue.models[1].shortName, "B");
}

TEST(Reader, LineEndsOfEveryKind) {
    for (const char* eol : {"\n", "\r\n", "\r"}) {
        // Prints the line end in escaped form, since a raw one would be invisible in a failure
        // message.
        SCOPED_TRACE(testing::PrintToString(eol));
        std::string text =
            std::string("begin system") + eol + "sname_s = A" + eol + "end" + eol + "bad" + eol;
        auto l = readText(text);
        EXPECT_EQ(l.result, -1);
        EXPECT_EQ(l.line, 4);
        ASSERT_EQ(l.catalogue.models.size(), 1u);
        EXPECT_EQ(l.catalogue.models[0].shortName, "A") << "no line end left in the value";
    }
}

TEST(Reader, LongLineContinuesAsNextLine) {
    // 511 characters are one line; the rest of a longer one is read as a line
    // of its own (here a lone word: malformed) and counted.
    auto fits = readText("' " + std::string(509, 'c') + "\nbegin system\nend\n");
    // The apostrophe, the blank and 509 letters make exactly 511 characters, so the remark is
    // still one line.
    EXPECT_EQ(fits.result, 0);
    auto longer = readText("' " + std::string(509, 'c') + "word\nbegin system\nend\n");
    EXPECT_EQ(longer.result, -1);
    EXPECT_EQ(longer.line, 2);
}

// Unlike ValueCase, a row holds the whole file, because the position of the error and the number
// of models before it are part of what is checked.
struct ErrorCase {
    const char* name;
    std::string text;
    // 0 means the text was read to its end. The table gives -1 for a malformed or misplaced line,
    // -2 for a bad script header or row, and -20 for a reference whose global block was not found.
    int32_t result;
    // Counted from 1. After a failure it names the offending line; after success it is the number
    // of lines read, as in the row that ends with 0 and 8.
    int32_t line;
    size_t models;  // completely read before the error
};

void PrintTo(const ErrorCase& c, std::ostream* os) { *os << c.name; }

class LoadErrors : public ::testing::TestWithParam<ErrorCase> {};

// EXPECT is used throughout so that a wrong code, a wrong line and a wrong model count are all
// reported in one run.
TEST_P(LoadErrors, ReportCodeAndLine) {
    const ErrorCase& c = GetParam();
    auto l = readText(c.text);
    EXPECT_EQ(l.result, c.result);
    EXPECT_EQ(l.line, c.line);
    // A model whose block was still open at the error is not counted, even if some of its keys had
    // been read.
    EXPECT_EQ(l.catalogue.models.size(), c.models);
}

const ErrorCase kErrorCases[] = {
    {"EqualsAgainstKey", "begin system\nsname_s= A\nend\n", -1, 2, 0},
    {"KeyWithoutValue", "begin system\nsname_s =\nend\n", -1, 2, 0},
    {"KeyWithoutEquals", "begin system\nsname_s A\nend\n", -1, 2, 0},
    {"MalformedAtTopLevel", "' header\n\nlonely\n", -1, 3, 0},
    {"BeginWithoutName", "begin system\nbegin\nend\n", -1, 2, 0},
    {"ReferenceWithoutLabel", "begin system\nreference usb_id\nend\n", -1, 2, 0},
    {"UnknownBlockInSystem", "begin system\nbegin channel\nend\n", -1, 2, 0},
    {"UnknownReferenceInSystem", "begin system\nreference channel C\nend\nbeginglobal channel C\nend\n", -1,
     2, 0},
    {"GlobalInsideBlock", "begin system\nbegin wavememory\nbeginglobal memorysize A\nend\nend\n", -1, 3, 0},
    {"GlobalInsideSystem", "begin system\nbeginglobal usb_id A\nend\n", -1, 2, 0},
    {"ScriptOutsideSystem", "begin system\nbegin systemparameter\nbeginscript gpib_command gpib_init\n", -1,
     3, 0},
    {"BlockLineInValueBlock", "begin system\nbegin usb_id\nbegin x\nend\nend\n", -1, 3, 0},
    {"UnknownBlockInFrequency",
     "begin system\nbegin systemparameter\nbegin channel\nbegin frequency\nbegin limit\n", -1, 5, 0},
    {"ReferenceInLimitBlock",
     "begin system\nbegin systemparameter\nbegin channel\nbegin frequency\nreference condition C\n"
     "beginglobal condition C\nend\n",
     -1, 5, 0},
    {"BlockLineInCondition",
     "begin system\nbegin systemparameter\nbegin channel\nbegin frequency\nbegin condition\nbegin x\n", -1, 6,
     0},
    {"ScriptWithWrongName", "begin system\nbeginscript gpib gpib_init\nend\n", -2, 2, 0},
    {"ScriptLineWithoutEquals", "begin system\nbeginscript gpib_command gpib_init\nmodel *IDN?\nend\nend\n",
     -2, 3, 0},
    {"ScriptWordAloneOtherThanEnd", "begin system\nbeginscript gpib_command gpib_init\nstop\n", -2, 3, 0},
    {"UnknownScriptKindAtFirstRow",
     "begin system\nbeginscript gpib_command gpib_other\n\n' remark\nmodel = x\nend\nend\n", -1, 5, 0},
    {"MissingGlobalBlock", "begin system\nsname_s = A\nend\nbegin system\n\nreference usb_id NOPE\nend\n",
     -20, 6, 1},
    {"GlobalLabelMatchesCase", "begin system\nreference usb_id Usb\nend\nbeginglobal usb_id USB\nend\n", -20,
     2, 0},
    {"MalformedLineMetWhileSearching",
     "begin system\nreference usb_id U\nend\nbroken\nbeginglobal usb_id U\nend\n", -20, 2, 0},
    {"ErrorInsideGlobalReportsItsOwnLine",
     "begin system\nbegin systemparameter\nreference channel C\nend\nend\n\nbeginglobal channel C\n"
     "name_s = A\nbegin frequency\nbad\nend\nend\n",
     -1, 10, 0},
    {"ReferenceOfAForeignNameIsPassedOver",
     "begin system\nbegin systemparameter\nreference channel C\nend\nend\nbeginglobal channel C\n"
     "reference channel C\nend\n",
     0, 8, 1},
    {"SearchStopsAtTheFirstMalformedLine",
     "begin system\nreference usb_id A\nreference gpib_address B\nend\nbeginglobal usb_id A\nend\nbroken\n"
     "beginglobal gpib_address B\nend\n",
     -20, 3, 0},
    {"ErrorInsideAGlobalUsedTwiceReportsItsLineEachTime",
     "begin system\nreference gpib_address G\nend\nbegin system\nreference gpib_address G\nend\n"
     "beginglobal gpib_address G\nbegin x\nend\n",
     -1, 8, 0},
    {"ModelsBeforeErrorStay", "begin system\nend\nbegin system\nend\nbegin system\nbegin x\nend\n", -1, 6, 2},
};

INSTANTIATE_TEST_SUITE_P(Reader, LoadErrors, ::testing::ValuesIn(kErrorCases),
                         [](const auto& info) { return std::string(info.param.name); });

// References are followed at three depths: in the system block, in a block inside it, and from a
// global channel to the global range and frequency it names.
TEST(Reader, ReferencesReadGlobalBlocksInPlace) {
    auto l = readText(
        "begin system\n"
        "reference usb_id USB-A\n"
        "begin wavememory\nsel_s = select\nreference memorysize \"M 1\"\nend\n"
        "begin systemparameter\nreference channel CH\nend\n"
        "end\n"
        "beginglobal usb_id USB-A\ninit_i = 4\nend\n"
        "beginglobal memorysize M 1\nsize_i = 2048\nend\n"
        "beginglobal channel CH\nname_s = Chan\nreference voltrange V\nreference frequency F\nend\n"
        "beginglobal voltrange V\nrange_s = Range\nend\n"
        "beginglobal frequency F\nmax_d = 5\nend\n"
        "broken line after the globals that a search never reaches\n");
    EXPECT_EQ(l.result, -1) << "the broken line at the top level still fails the file";
    // The text has 28 lines and the broken one is last. The searches found their blocks before
    // reaching it, so the model is complete, and the error comes from the later pass over the top
    // level.
    EXPECT_EQ(l.line, 28);
    ASSERT_EQ(l.catalogue.models.size(), 1u);
    const DeviceModel& m = l.catalogue.models[0];
    EXPECT_EQ(m.usb.init, 4);
    EXPECT_EQ(m.usb.text, "USB-A") << "a referenced value block is labelled by the reference";
    ASSERT_EQ(m.memorySizes.size(), 1u);
    // The reference writes the label in quotes and the global block writes it without them; they
    // match because the quotes are removed and the blank belongs to the label.
    EXPECT_EQ(m.memorySizes[0].size, 2048);
    ASSERT_EQ(m.channels.size(), 1u);
    EXPECT_EQ(m.channels[0].name, "Chan");
    EXPECT_EQ(m.channels[0].ranges.at(0).name, "Range");
    EXPECT_DOUBLE_EQ(m.channels[0].frequency.at(0).max, 5.0);
}

// The first global block of a name and label serves every reference to it;
// the name matches in any case, the label exactly.
TEST(Reader, ReferencesFindTheFirstGlobalBlockOfTheirNameAndLabel) {
    auto l = readText(
        "begin system\nreference USB_ID U\nreference gpib_address u\nend\n"
        "begin system\nreference usb_id U\nend\n"
        "BeginGlobal Usb_Id U\ninit_i = 1\nend\n"
        "beginglobal usb_id U\ninit_i = 2\nend\n"
        "beginglobal gpib_address U\ninit_i = 3\nend\n"
        "beginglobal gpib_address u\ninit_i = 4\nend\n");
    EXPECT_EQ(l.result, 0);
    // All 19 lines are counted once, although the references made the reader visit some of them
    // more than once.
    EXPECT_EQ(l.line, 19);
    ASSERT_EQ(l.catalogue.models.size(), 2u);
    EXPECT_EQ(l.catalogue.models[0].usb.init, 1);
    // The gpib block labelled U comes first but is passed over because the reference asks for u.
    EXPECT_EQ(l.catalogue.models[0].gpib.init, 4);
    // Using a global block does not consume it: the second model gets the same values as the
    // first.
    EXPECT_EQ(l.catalogue.models[1].usb.init, 1);
}

TEST(Reader, ReferenceRestoresLineCounterAfterwards) {
    auto l = readText(
        "beginglobal usb_id U\nend\n"
        "begin system\nreference usb_id U\nbad\nend\n");
    EXPECT_EQ(l.result, -1);
    EXPECT_EQ(l.line, 5);
}

// Script rows: keys of 8 bytes and quoted texts of 64, zero-padded or full.
TEST(Scripts, RowsStoredInFixedSlots) {
    auto l =
        readText(systemBlock("beginscript gpib_command GPIB_INIT\n"
                             "  model = \"*IDN?,1,5,ALPHA\" ' remark\n"
                             "\tgetsts\t=\t*ESR?\n"
                             "\"quoted\" = text\n"
                             "longkey12 = " +
                             std::string(70, 't') +
                             "\n"
                             "exact62 = " +
                             std::string(62, 'e') +
                             "\n"
                             "empty =\n"
                             "END\n"));
    ASSERT_EQ(l.result, 0) << l.line;
    const auto& t = l.catalogue.models.at(0).scripts[0];
    ASSERT_EQ(t.count, 6);
    // The length is given because a full slot has no terminator; building the string from the
    // pointer alone would run on into the next key.
    auto key = [&](int i) { return std::string(t.keys[i].data(), 8); };
    auto text = [&](int i) { return std::string(t.texts[i].data(), 64); };
    EXPECT_EQ(key(0), std::string("model\0\0\0", 8));
    // The stored text includes its quotes: 15 characters plus 2 make 17, and zeros fill the other
    // 47 bytes.
    EXPECT_EQ(text(0), "\"*IDN?,1,5,ALPHA\"" + std::string(64 - 17, '\0'));
    EXPECT_EQ(key(1), std::string("getsts\0\0", 8));
    EXPECT_EQ(text(1), "\"*ESR?\"" + std::string(57, '\0'));
    EXPECT_EQ(key(2), std::string("quoted\0\0", 8));
    // Quotes around a key are removed, whereas an unquoted text gains a pair.
    EXPECT_EQ(text(2), "\"text\"" + std::string(58, '\0'));
    EXPECT_EQ(key(3), "longkey1") << "a key of 8 or more fills its slot";
    // The opening quote takes one byte, leaving room for 63 of the 70 letters.
    EXPECT_EQ(text(3), "\"" + std::string(63, 't')) << "a long text fills its slot without the closing quote";
    // 62 letters and two quotes fill the 64 bytes exactly, the longest text that keeps its closing
    // quote.
    EXPECT_EQ(text(4), "\"" + std::string(62, 'e') + "\"");
    // In a script an empty value is allowed and stored as a pair of quotes, while the same form in
    // an ordinary block is malformed.
    EXPECT_EQ(text(5), "\"\"" + std::string(62, '\0'));
}

// The table index follows the script kind: 0 gpib_init, 1 gpib_end, 2 system_transfer, 3
// wave_transfer. The second wave_transfer script adds its row after the first one's.
TEST(Scripts, KindsGoToTheirTablesAndSecondScriptAppends) {
    auto l =
        readText(systemBlock("beginscript gpib_command wave_transfer\na = 1\nend\n"
                             "beginscript gpib_command gpib_end\nb = 2\nend\n"
                             "beginscript gpib_command system_transfer\nc = 3\nend\n"
                             "beginscript gpib_command wave_transfer\nd = 4\nend\n"));
    ASSERT_EQ(l.result, 0);
    const auto& s = l.catalogue.models.at(0).scripts;
    EXPECT_EQ(s[0].count, 0);
    EXPECT_EQ(s[1].count, 1);
    EXPECT_EQ(s[2].count, 1);
    ASSERT_EQ(s[3].count, 2);
    EXPECT_EQ(s[3].keys[1][0], 'd');
}

// A table holds 50 rows. The row k50 is dropped silently, and the load still succeeds.
TEST(Scripts, FiftyOneRowsKeepFifty) {
    std::string body = "beginscript gpib_command gpib_init\n";
    for (int i = 0; i < 51; ++i) {
        const std::string n = std::to_string(i);
        body.append("k").append(n).append(" = v").append(n).append("\n");
    }
    body += "end\n";
    auto l = readText(systemBlock(body));
    ASSERT_EQ(l.result, 0);
    const auto& t = l.catalogue.models.at(0).scripts[0];
    EXPECT_EQ(t.count, 50);
    // "k49" is shorter than its slot and therefore zero-terminated, so no length is needed here.
    EXPECT_EQ(std::string(t.keys[49].data()), "k49");
}

// End of file closes the script and the system block alike, and the row already read is kept.
TEST(Scripts, ScriptOpenAtEndOfFileIsAccepted) {
    auto l = readText("begin system\nbeginscript gpib_command gpib_init\nmodel = x\n");
    EXPECT_EQ(l.result, 0);
    ASSERT_EQ(l.catalogue.models.size(), 1u);
    EXPECT_EQ(l.catalogue.models[0].scripts[0].count, 1);
}

}  // namespace
