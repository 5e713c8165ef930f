/*
 * Checks the shared helpers of the bus interface: reading items from a comma-separated set-up
 * string, turning a status into a dialog or a log line, formatting logged values, and packing
 * bytes into 16-bit words. Larger sets of inputs stand in tables, so a new case is usually one
 * more row. The dialog tests replace the process's service hooks with recorders and must put the
 * defaults back afterwards. The log tests write real files in temporary folders and compare exact
 * bytes, line ends included.
 */
#include "interface/GP_common.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "interface/IntfcServices.h"
#include "PrintQt.h"

namespace {

// --- set-up string ------------------------------------------------------------

struct SetupCase {
    // Becomes the end of the generated test's name, so it has to be unique within the suite and
    // free of blanks and punctuation.
    const char* name;
    const char* setup;
    const char* key;
    const char* item;   // Get_SetupItem
    const char* value;  // Get_SetupValue of it
};

// GoogleTest finds this by argument type and prints the case name in a failure; without it the
// struct would be dumped as raw bytes.
void PrintTo(const SetupCase& c, std::ostream* os) { *os << c.name; }

class SetupItems : public ::testing::TestWithParam<SetupCase> {};

TEST_P(SetupItems, FindsItemAndValue) {
    const SetupCase& c = GetParam();
    const QString item = Get_SetupItem(QString::fromUtf8(c.setup), QString::fromUtf8(c.key));
    EXPECT_EQ(item, QString::fromUtf8(c.item));
    // Works on the item just found, not on the expected one, so the two calls are tested as the
    // chain callers use. An absent key gives an empty item, which in turn has to give an empty
    // value.
    EXPECT_EQ(Get_SetupValue(item), QString::fromUtf8(c.value));
}

// An item runs from its key to the next comma. Blanks before the key are dropped but those before
// the comma stay, so "  MYADRS\t =\t 7  ,x=1" gives the item "MYADRS\t =\t 7  " and only the value
// is trimmed, to "7". Keys match as whole names in either case, while the item keeps the spelling
// of the set-up string. The value starts after the first equals sign, so later ones belong to it.
INSTANTIATE_TEST_SUITE_P(
    Cases, SetupItems,
    ::testing::Values(
        SetupCase{"ProgramString", "MYADRS = 0, BOARD_NAME = GPIB0, USB488ID = 5", "USB488ID", "USB488ID = 5",
                  "5"},
        SetupCase{"NoBlanks", "MYADRS=3,LOG_FILE=/tmp/x.log", "MYADRS", "MYADRS=3", "3"},
        SetupCase{"OddSpacingAndTabs", "  MYADRS\t =\t 7  ,x=1", "MYADRS", "MYADRS\t =\t 7  ", "7"},
        SetupCase{"KeyInLowerCase", "log_file = /tmp/Trace.TXT", "LOG_FILE", "log_file = /tmp/Trace.TXT",
                  "/tmp/Trace.TXT"},
        SetupCase{"KeyInMixedCaseAsked", "INI_FILE = Replies.ini", "ini_File", "INI_FILE = Replies.ini",
                  "Replies.ini"},
        SetupCase{"KeyInsideAnotherValueIgnored", "LOG_FILE = /tmp/myadrs.log, MYADRS = 4", "MYADRS",
                  "MYADRS = 4", "4"},
        SetupCase{"LongerKeyNameNoMatch", "MYADRSX = 1, MYADRS = 2", "MYADRS", "MYADRS = 2", "2"},
        SetupCase{"FirstOfTwoItemsWins", "MYADRS = 1, MYADRS = 2", "MYADRS", "MYADRS = 1", "1"},
        SetupCase{"PresenceWithoutValue", "VIEW_ERR_DIALOG, X=1", "VIEW_ERR_DIALOG", "VIEW_ERR_DIALOG", ""},
        SetupCase{"ValueAfterFirstEquals", "USBTMC_NAME = USB0::1::2::A=B::INSTR", "USBTMC_NAME",
                  "USBTMC_NAME = USB0::1::2::A=B::INSTR", "USB0::1::2::A=B::INSTR"},
        SetupCase{"Absent", "MYADRS = 0", "LOG_FILE", "", ""}, SetupCase{"EmptySetup", "", "MYADRS", "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// A switch is on as soon as its key is present, so "VIEW_ERR_DIALOG = 0" still counts as on.
// Get_SetupValue cannot tell a bare key from a missing one, since both give an empty value.
TEST(SetupString, PresenceSwitchesWhateverTheValue) {
    EXPECT_TRUE(Has_SetupItem(QStringLiteral("VIEW_ERR_DIALOG = 0"), QStringLiteral("VIEW_ERR_DIALOG")));
    EXPECT_TRUE(Has_SetupItem(QStringLiteral("a=1, response_dialog"), QStringLiteral("RESPONSE_DIALOG")));
    EXPECT_FALSE(Has_SetupItem(QStringLiteral("a=1"), QStringLiteral("RESPONSE_DIALOG")));
}

struct NumberCase {
    const char* name;
    const char* setup;
    // Ignored when fails is true; those rows hold 0 as a filler.
    int16_t expected;
    bool fails;
};

void PrintTo(const NumberCase& c, std::ostream* os) { *os << c.name; }

class SetupNumbers : public ::testing::TestWithParam<NumberCase> {};

TEST_P(SetupNumbers, ConvertsOrFailsAtRunTime) {
    const NumberCase& c = GetParam();
    if (c.fails) {
        EXPECT_THROW(Get_SetupNumber(QString::fromUtf8(c.setup), QStringLiteral("MYADRS"), 0),
                     IntfcRuntimeError);
    } else {
        // The default is 9, a result no row with a readable number expects, so a 9 can only come
        // from the missing key.
        EXPECT_EQ(Get_SetupNumber(QString::fromUtf8(c.setup), QStringLiteral("MYADRS"), 9), c.expected);
    }
}

// Halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4. The default covers only a missing
// key; a key that is present with no number, no equals sign or a value beyond int16_t, such as
// 40000 against a limit of 32767, throws. In "1,5" the comma ends the item, so the result is 1 and
// not a decimal fraction.
INSTANTIATE_TEST_SUITE_P(Cases, SetupNumbers,
                         ::testing::Values(NumberCase{"Plain", "MYADRS = 12", 12, false},
                                           NumberCase{"Negative", "MYADRS=-3", -3, false},
                                           NumberCase{"AbsentGivesDefault", "X = 1", 9, false},
                                           NumberCase{"HalfRoundsToEven", "MYADRS = 2.5", 2, false},
                                           NumberCase{"OtherHalfRoundsToEven", "MYADRS = 3.5", 4, false},
                                           NumberCase{"NotANumber", "MYADRS = abc", 0, true},
                                           NumberCase{"EmptyValue", "MYADRS = ", 0, true},
                                           NumberCase{"NoEquals", "MYADRS", 0, true},
                                           NumberCase{"CommaEndsTheItem", "MYADRS = 1,5", 1, false},
                                           NumberCase{"OutOfRange", "MYADRS = 40000", 0, true},
                                           NumberCase{"Infinity", "MYADRS = inf", 0, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- status check and error dialog -------------------------------------------

class ErrorDialog : public ::testing::Test {
protected:
    void SetUp() override {
        resetIntfcServices();
        // Stands in for the real box: it records what would be shown and returns the answer the
        // test has chosen, so no window waits for a user.
        intfcServices().messageBox = [this](const QString& text, const QString& title, IntfcButtons buttons) {
            shown << text;
            titles << title;
            EXPECT_EQ(buttons, IntfcButtons::YesNo);
            return answer;
        };
        // Counts the request instead of ending the process, which would take the whole test run
        // with it.
        intfcServices().terminateProgram = [this] { ++terminations; };
    }
    // The hooks hold a pointer to this fixture, so they must be gone before it is destroyed.
    void TearDown() override { resetIntfcServices(); }

    QStringList shown;
    QStringList titles;
    IntfcAnswer answer = IntfcAnswer::No;
    int terminations = 0;
};

// One text is shown even when several bits are set. Bit 2 wins over bit 1, so 3 reads "Error", and
// bit 4 wins over bit 8, so 12 names the board. In -1 every bit is set, and bit 2 decides. The log
// ranks bits 1 and 2 the other way round.
TEST_F(ErrorDialog, TextChosenByBitOrder) {
    struct Case {
        int16_t status;
        const char* text;
    } cases[] = {{2, "Error"},       {1, "Time Out"},           {3, "Error"}, {4, "Board is Northing"},
                 {8, "Buffer Over"}, {12, "Board is Northing"}, {-1, "Error"}};
    for (const Case& c : cases) {
        shown.clear();
        EXPECT_FALSE(Check_GpStatus(QStringLiteral("GP_Send_Str"), c.status, true)) << c.status;
        // Stops the test here when no box appeared, because the next line reads the first entry.
        ASSERT_EQ(shown.size(), 1) << c.status;
        EXPECT_EQ(shown[0], QStringLiteral("GP_Send_Str\r\n") + QLatin1String(c.text) +
                                QString::fromUtf8("\r\nアプリケーションを終了しますか?"));
        EXPECT_EQ(titles.last(), QStringLiteral("NI_GPIB"));
    }
    // Every box was answered No, so none of the failures may have asked for the end of the
    // program.
    EXPECT_EQ(terminations, 0);
}

// The result depends on the status alone; the last argument only decides whether a failure is
// shown. Status 2 with the dialog off therefore still returns false.
TEST_F(ErrorDialog, PassingStatusOrDialogOffShowsNothing) {
    EXPECT_TRUE(Check_GpStatus(QStringLiteral("x"), 0, true));
    EXPECT_TRUE(Check_GpStatus(QStringLiteral("x"), 16, true));  // no bit of 1, 2, 4, 8
    EXPECT_FALSE(Check_GpStatus(QStringLiteral("x"), 2, false));
    EXPECT_TRUE(shown.isEmpty());
}

TEST_F(ErrorDialog, YesEndsTheProgram) {
    answer = IntfcAnswer::Yes;
    Check_GpStatus(QStringLiteral("GP_INIT"), 4, true);
    EXPECT_EQ(terminations, 1);
}

// --- log -----------------------------------------------------------------------

TEST(BusLog, LinesWithStatusSuffixesAndCrLf) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("trace.log"));
    // Gives Clear_LogFile something to remove; if it did not, "stale" would head the text compared
    // below.
    Write_GpLog(path, "stale", 0);
    Clear_LogFile(path);
    Write_GpLog(path, "GP_INIT", 0);
    Write_GpLog(path, "5 <  GP_Send_Str \"*IDN?\"", 1);
    Write_GpLog(path, "a", 2);
    // In the log bit 1 is looked at before bit 2, so both 3 and -1 end in "Time Out", where the
    // dialog says "Error". The wording for bits 4 and 8 differs from the dialog too.
    Write_GpLog(path, "b", 3);
    Write_GpLog(path, "c", 4);
    Write_GpLog(path, "d", 8);
    Write_GpLog(path, "e", 12);
    Write_GpLog(path, "f", -1);
    // An empty path means no log: the line is discarded without an error and must not turn up in
    // the file written above.
    Write_GpLog(QString(), "dropped", 0);
    QFile file(path);
    // Opened without the text flag, so CR LF pairs are compared as stored on every platform.
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("GP_INIT\r\n"
                                         "5 <  GP_Send_Str \"*IDN?\" Time Out\r\n"
                                         "a Error\r\n"
                                         "b Time Out\r\n"
                                         "c Board does not exit\r\n"
                                         "d Buffer over\r\n"
                                         "e Board does not exit\r\n"
                                         "f Time Out\r\n"));
}

// The parent folders do not exist and are not created. Writing a line then fails silently, so
// tracing cannot disturb bus traffic, while clearing reports the failure by throwing.
TEST(BusLog, UnwritableFileDropsLinesButCannotBeCleared) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("no/such/folder/trace.log"));
    Write_GpLog(path, "lost", 0);
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_THROW(Clear_LogFile(path), IntfcRuntimeError);
}

TEST(BusLog, FormatsAtMostFifteenValues) {
    std::vector<int64_t> values;
    // Odd numbers become negative, giving -1, 2, -3 and so on up to 20, five more than the
    // formatter puts out.
    for (int i = 1; i <= 20; ++i) values.push_back(i * (i % 2 ? -1 : 1));
    EXPECT_EQ(Format_LogValues(values, 20), QByteArray("-1,2,-3,4,-5,6,-7,8,-9,10,-11,12,-13,14,-15"));
    EXPECT_EQ(Format_LogValues(values, 3), QByteArray("-1,2,-3"));
    EXPECT_EQ(Format_LogValues({}, 5), QByteArray());
    EXPECT_EQ(Format_LogValues(values, 0), QByteArray());
    EXPECT_EQ(Format_LogValues({7}, 10), QByteArray("7"));  // never past the values
}

// Values are read low byte first. Bytes count as unsigned, so FF is 255, whereas words and longs
// are signed: 02 80 is 0x8002, or -32766, and FF 01 02 80 is 0x800201FF, or -2147352065. The
// second argument counts elements, not bytes, and the last one caps the result.
TEST(BusLog, ElementValuesByType) {
    const QByteArray data("\xFF\x01\x02\x80\x03\x00\x00\x00", 8);
    EXPECT_EQ(Element_Values(data, 8, kElementByte, 15), (std::vector<int64_t>{255, 1, 2, 128, 3, 0, 0, 0}));
    EXPECT_EQ(Element_Values(data, 4, kElementWord, 15), (std::vector<int64_t>{511, -32766, 3, 0}));
    EXPECT_EQ(Element_Values(data, 2, kElementLong, 15), (std::vector<int64_t>{-2147352065, 3}));
    EXPECT_EQ(Element_Values(data, 100, kElementWord, 15).size(), 4u);  // clamped to the data
    EXPECT_EQ(Element_Values(data, 8, kElementByte, 3).size(), 3u);
    // An unknown element type and a negative count both give an empty list instead of an error.
    EXPECT_TRUE(Element_Values(data, 8, 7, 15).empty());
    EXPECT_TRUE(Element_Values(data, -5, kElementByte, 15).empty());
}

TEST(BusLog, LineShapes) {
    EXPECT_EQ(GpLog_Bus("GP_END"), QByteArray("ALL < GP_END"));
    EXPECT_EQ(GpLog_BusQuoted("GP_Time_Out", "1s"), QByteArray("ALL < GP_Time_Out\"1s\""));
    EXPECT_EQ(GpLog_Device(GpLog_Address(5), '<', "GP_SDC"), QByteArray("5 < GP_SDC"));
    // The function puts one blank after the direction sign and the name brings its own, hence the
    // two blanks in the expected line.
    EXPECT_EQ(GpLog_DeviceQuoted(GpLog_Address(12), '>', " GP_Receive_Str ", "ok"),
              QByteArray("12 >  GP_Receive_Str \"ok\""));
}

// --- byte order and packing ------------------------------------------------------

TEST(BytePacking, PackSwapSplit) {
    const uint8_t bytes[] = {1, 2, 3, 4, 0x7F, 0x80};
    int16_t words[3] = {};
    // The count is in bytes and the first byte of each pair is the low one: 1 + 2 * 256 = 513 and
    // 3 + 4 * 256 = 1027.
    Pack_Bytes_To_Words(bytes, words, 6);
    EXPECT_EQ(words[0], 513);
    EXPECT_EQ(words[1], 1027);
    EXPECT_EQ(words[2], static_cast<int16_t>(0x807F));  // sign from bit 7 of the second byte

    // Filled with -1 so that a high byte left unwritten would show: the second word would not come
    // out as 3.
    int16_t odd[2] = {-1, -1};
    Pack_Bytes_To_Words(bytes, odd, 3);
    EXPECT_EQ(odd[0], 513);
    EXPECT_EQ(odd[1], 3);  // the missing high byte is zero

    int16_t swapped[2] = {0x0102, static_cast<int16_t>(0x80FF)};
    Swap_Word16(swapped, 1);
    EXPECT_EQ(swapped[0], 0x0201);
    EXPECT_EQ(swapped[1], static_cast<int16_t>(0x80FF));  // only the first n

    int32_t longs[2] = {0x01020304, 65538};
    Swap_Word32(std::span<int32_t>(longs, 1), 5);  // n beyond the span is clamped
    EXPECT_EQ(longs[0], 0x04030201);

    int16_t split[4] = {};
    const int32_t source[2] = {65538, -2};
    // The low word comes first: 65538 is 0x00010002 and splits into 2 and 1, while -2 is
    // 0xFFFFFFFE and splits into -2 and -1.
    Split_Longs_To_Words(source, split, 2);
    EXPECT_EQ(split[0], 2);
    EXPECT_EQ(split[1], 1);
    EXPECT_EQ(split[2], -2);
    EXPECT_EQ(split[3], -1);
}

TEST(BytePacking, ConvertToWordsPerElementType) {
    struct Case {
        const char* name;
        QByteArray data;
        // Counted in elements of the given type, so 2 words are 4 bytes. A count beyond the data
        // is cut to what is there.
        int64_t count;
        int16_t type;
        bool swap;
        QByteArray wordBytes;
        // Bytes of real data, which can be fewer than the words hold: three bytes fill two words,
        // padded with a zero, but still count as 3.
        int64_t byteCount;
        // Swapping longs reverses the caller's buffer itself, while swapping bytes or words leaves
        // it as it was. Callers that need the original longs must keep a copy.
        QByteArray dataAfter;
    } cases[] = {
        {"BytesPacked", QByteArray("\x01\x02\x03\x04", 4), 4, kElementByte, false,
         QByteArray("\x01\x02\x03\x04", 4), 4, QByteArray("\x01\x02\x03\x04", 4)},
        {"BytesSwapped", QByteArray("\x01\x02\x03\x04", 4), 4, kElementByte, true,
         QByteArray("\x02\x01\x04\x03", 4), 4, QByteArray("\x01\x02\x03\x04", 4)},
        {"OddByteCount", QByteArray("\x01\x02\x03", 3), 3, kElementByte, false,
         QByteArray("\x01\x02\x03\x00", 4), 3, QByteArray("\x01\x02\x03", 3)},
        {"WordsCopied", QByteArray("\x34\x12\x78\x56", 4), 2, kElementWord, false,
         QByteArray("\x34\x12\x78\x56", 4), 4, QByteArray("\x34\x12\x78\x56", 4)},
        {"WordsSwapped", QByteArray("\x34\x12\x78\x56", 4), 2, kElementWord, true,
         QByteArray("\x12\x34\x56\x78", 4), 4, QByteArray("\x34\x12\x78\x56", 4)},
        {"LongsSplitLowWordFirst", QByteArray("\x04\x03\x02\x01", 4), 1, kElementLong, false,
         QByteArray("\x04\x03\x02\x01", 4), 4, QByteArray("\x04\x03\x02\x01", 4)},
        {"LongsReversedInPlace", QByteArray("\x04\x03\x02\x01", 4), 1, kElementLong, true,
         QByteArray("\x01\x02\x03\x04", 4), 4, QByteArray("\x01\x02\x03\x04", 4)},
        {"CountClampedToData", QByteArray("\x01\x02", 2), 50, kElementWord, false, QByteArray("\x01\x02", 2),
         2, QByteArray("\x01\x02", 2)},
        {"UnknownType", QByteArray("\x01\x02", 2), 2, 3, false, QByteArray(), 0, QByteArray("\x01\x02", 2)},
    };
    for (Case& c : cases) {
        // Starts at a value no case expects, so the 0 of the unknown type shows that the function
        // sets it even when it converts nothing.
        int64_t byteCount = -1;
        const auto words = Convert_ToWords(c.data, c.count, c.type, c.swap, byteCount);
        // Compared as hex so that a failure prints readable digits instead of control characters.
        EXPECT_EQ(Words_ToBytes(words).toHex(), c.wordBytes.toHex()) << c.name;
        EXPECT_EQ(byteCount, c.byteCount) << c.name;
        EXPECT_EQ(c.data.toHex(), c.dataAfter.toHex()) << c.name;
    }
}

}  // namespace
