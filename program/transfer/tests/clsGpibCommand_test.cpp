/*
 * Feeds small tables of script rows to the command object through SetUp and compares the bytes its
 * getters build. The tested getters draw on two sources: the texts of the loaded rows, and the
 * global DeviceInfo record, which supplies the memory number, memory name and channel for $...$
 * tokens. The fixture therefore fills that record before each test and clears it afterwards.
 * Problems in a script surface as message boxes, which a scripted service collects so that tests
 * can count and read them.
 */
#include "transfer/clsGpibCommand.h"

#include <gtest/gtest.h>

#include "core/DeviceInfo.h"
#include "core/ScriptedMessageService.h"
#include "core/state.h"

namespace {

// Columns left out become empty strings, so a row spells out only what its key needs. The meaning
// of a column depends on the key: model takes text, start, length and expected answer, while freq
// takes text and number format.
CommandRow row(const char* key, const char* p0 = "", const char* p1 = "", const char* p2 = "",
               const char* p3 = "") {
    return CommandRow{key, {p0, p1, p2, p3}};
}

class CommandObject : public ::testing::Test {
protected:
    void SetUp() override {
        // DeviceInfo outlives each test, so it is emptied before the values are set; a channel or
        // name left over would change the expanded commands.
        DeviceInfo_Clear(DeviceInfo);
        DeviceInfo.MemoryNumber = 5;
        // The leading blank matters: the $ARBNAME$ token drops it, while ArbSend with a number
        // format keeps it.
        setDeviceText(DeviceInfo.MemoryName, u" WAVE1");
        DeviceInfo.ChannelIndex = 0;
    }
    void TearDown() override { DeviceInfo_Clear(DeviceInfo); }

    clsGpibCommand command;
    ScriptedMessageService boxes;
    // Declared after boxes and so destroyed before it: the service is still alive when this scope
    // ends.
    ScopedMessageService useBoxes{&boxes};
};

TEST_F(CommandObject, RowsFromAShippedScript) {
    // Keys match in any letter case, as MODEL and ErrMask show.
    command.SetUp(true, {row("preset", "*CLS"), row("MODEL", "*IDN?", "9", "6", "QM5510"),
                         row("maker", "*IDN?", "1", "7"), row("getsts", "*ESR?"), row("ErrMask", "0x3C"),
                         row("geterr", ":SYST:ERR?"), row("")});
    int16_t start = 0, length = 0;
    QByteArray expected;
    EXPECT_EQ(command.Model(start, length, expected), "*IDN?");
    EXPECT_EQ(start, 9);
    EXPECT_EQ(length, 6);
    EXPECT_EQ(expected, "QM5510");
    EXPECT_EQ(command.Maker(start, length), "*IDN?");
    EXPECT_EQ(start, 1);
    EXPECT_EQ(length, 7);
    // There is no serial row, so the command is empty and start is written back to 0, replacing
    // the 1 left by Maker.
    EXPECT_EQ(command.Serial(start, length), "");
    EXPECT_EQ(start, 0);
    EXPECT_EQ(command.Preset(), "*CLS");
    EXPECT_EQ(command.GetStatus(), "*ESR?");
    EXPECT_EQ(command.GetErrorMessage(), ":SYST:ERR?");
    EXPECT_EQ(command.ErrorMask(), 0x3C);
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(CommandObject, RowsStopAtTheFirstEmptyKey) {
    // The headoff row is a valid one, but it stands behind the empty key and is not read. A blank
    // row in the middle of a script therefore cuts off everything after it.
    command.SetUp(true, {row("preset", "*CLS"), row(""), row("headoff", "HEAD OFF")});
    EXPECT_EQ(command.HeaderOff(), "");
}

TEST_F(CommandObject, SettingCommandsWithValues) {
    struct Case {
        const char* name;
        const char* text;
        const char* format;
        OptionalValue value;
        const char* expected;
    };
    // A value is appended, after one blank, only when the row has both a command and a format and
    // the caller gives a value. Text that reads as a number is formatted like one, so " 1.5 " with
    // "0.00" gives 1.50, while abc passes through unchanged.
    const Case cases[] = {
        {"NumberFormatted", ":SOUR$CH$:FREQ", "0.000000", 1000.0, ":SOUR1:FREQ 1000.000000"},
        {"NoFormatNoValueAppended", "FREQ", "", 1000.0, "FREQ"},
        {"NoValueNothingAppended", "FREQ", "0.0", std::nullopt, "FREQ"},
        {"NumericTextFormatted", "VOLT", "0.00", QByteArray(" 1.5 "), "VOLT 1.50"},
        {"OtherTextUnchanged", "NAME", "0", QByteArray("abc"), "NAME abc"},
        {"EmptyCommandIgnoresValue", "", "0.0", 5.0, ""},
    };
    for (const Case& c : cases) {
        command.SetUp(true, {row("freq", c.text, c.format)});
        EXPECT_EQ(command.frequency(c.value), c.expected) << c.name;
    }
}

TEST_F(CommandObject, EveryValueGetterUsesItsOwnRow) {
    command.SetUp(true, {row("offset", "OFFS", "0.0"), row("channel", "CH", "0"), row("amp", "AMP", "0.0"),
                         row("amprng", "RNG", "0"), row("arbstt", "STT", "0"), row("arbsize", "SIZE", "0")});
    // Halves round away from zero: -0.25 with one decimal gives -0.3, where rounding to even would
    // give -0.2.
    EXPECT_EQ(command.DcOffsetLevel(-0.25), "OFFS -0.3");
    EXPECT_EQ(command.channel(2.0), "CH 2");
    EXPECT_EQ(command.AmplitudeLevel(1.0), "AMP 1.0");
    EXPECT_EQ(command.AmplitudeRange(1.0), "RNG 1");
    EXPECT_EQ(command.ArbStartAddress(0.0), "STT 0");
    EXPECT_EQ(command.ArbSize(4096.0), "SIZE 4096");
}

TEST_F(CommandObject, PlaceholdersInOnePass) {
    struct Case {
        const char* name;
        const char* memoryName;
        int16_t channel;
        const char* text;
        const char* expected;
    };
    // Number and name each bring their own trailing comma, the channel does not. Inserted text is
    // not searched again: the name X$CH$ stays as it is, while the $CH$ after the name token
    // becomes 1. An unknown token gives up only its first dollar, so in $X$ARBNUM$ the second
    // dollar still opens $ARBNUM$ and the result is $X5,.
    const Case cases[] = {
        {"MemoryNumberWithComma", "W", 0, "DATA $ARBNUM$", "DATA 5,"},
        {"ChannelIndexPlusOne", "W", 0, ":OUTP$CH$ ON", ":OUTP1 ON"},
        {"SecondChannel", "W", 1, ":OUTP$CH$ ON", ":OUTP2 ON"},
        {"LowerCaseIsNoPlaceholder", "W", 0, ":OUTP$ch$ ON", ":OUTP$ch$ ON"},
        {"SeveralLeftToRight", " WAVE1  ", 0, ":SOUR$CH$:DATA $ARBNUM$$ARBNAME$", ":SOUR1:DATA 5,WAVE1,"},
        {"UnknownTokenStays", "W", 0, "A$X$B", "A$X$B"},
        {"UnknownTokenBeforePlaceholder", "W", 0, "$X$ARBNUM$", "$X5,"},
        {"LoneDollarStays", "W", 0, "A$B", "A$B"},
        {"InsertedNameNotScannedAgain", "$ARBNAME$", 0, "N $ARBNAME$", "N $ARBNAME$,"},
        {"InsertedChannelTokenStays", "X$CH$", 0, "$ARBNAME$$CH$", "X$CH$,1"},
    };
    for (const Case& c : cases) {
        setDeviceText(DeviceInfo.MemoryName, QString::fromLatin1(c.memoryName));
        DeviceInfo.ChannelIndex = c.channel;
        command.SetUp(true, {row("arbstt", c.text)});
        EXPECT_EQ(command.ArbStartAddress(), c.expected) << c.name;
    }
}

TEST_F(CommandObject, ScriptTextsAreNotExpanded) {
    // The same tokens that other getters replace come out of these three as written, so expansion
    // must not be applied to every row alike.
    command.SetUp(true, {row("getsts", "$CH$?"), row("preset", "P$CH$"), row("gpibcmd", "G$ARBNUM$")});
    EXPECT_EQ(command.GetStatus(), "$CH$?");
    EXPECT_EQ(command.Preset(), "P$CH$");
    EXPECT_EQ(command.SendGpibCommand(), "G$ARBNUM$");
}

TEST_F(CommandObject, BankOffset) {
    struct Case {
        const char* name;
        const char* extra;
        OptionalValue value;
        const char* expected;
    };
    // The third column is a whole number added to the value before formatting: 3 with "1" gives 4,
    // and "2 banks" counts as 2. Text that reads as a number is raised too; text such as x is
    // appended without the offset.
    const Case cases[] = {
        {"OffsetAdded", "1", 3.0, "BANK 4"},
        {"OffsetLeadingDigits", "2 banks", 3.0, "BANK 5"},
        {"NoOffset", "", 3.0, "BANK 3"},
        {"TextValueUnchanged", "1", QByteArray("x"), "BANK x"},
        {"NumericTextValueRaised", "1", QByteArray("3"), "BANK 4"},
    };
    for (const Case& c : cases) {
        command.SetUp(true, {row("arbbank", "BANK", "0", c.extra)});
        EXPECT_EQ(command.ArbBank(c.value), c.expected) << c.name;
    }
}

TEST_F(CommandObject, OutputAndOffsetSwitches) {
    command.SetUp(true, {row("outon", ":OUTP$CH$ ON"), row("outoff", ":OUTP$CH$ OFF"), row("ofson", "OFS ON"),
                         row("ofsoff", "OFS OFF")});
    // The two switches count in opposite ways. Output takes 0 for on and 1 for off and gives an
    // empty command for 2 and -1; DcOffset takes 0 for off and both 1 and -1 for on.
    EXPECT_EQ(command.Output(0), ":OUTP1 ON");
    EXPECT_EQ(command.Output(1), ":OUTP1 OFF");
    EXPECT_EQ(command.Output(2), "");
    EXPECT_EQ(command.Output(-1), "");
    EXPECT_EQ(command.DcOffset(1), "OFS ON");
    EXPECT_EQ(command.DcOffset(-1), "OFS ON");
    EXPECT_EQ(command.DcOffset(0), "OFS OFF");
}

TEST_F(CommandObject, SendAndPreCommandTakeTheMemoryFromTheRecord) {
    command.SetUp(
        true, {row("ArbSend", "TRAC:DATA $ARBNUM$$ARBNAME$"), row("arbprecommand", ":MEM $ARBNUM$", "0")});
    // The 7.0 leaves no trace: the row has no format, so nothing is appended, and the token takes
    // its 5 from DeviceInfo.
    EXPECT_EQ(command.ArbSend(7.0), "TRAC:DATA 5,WAVE1,");
    EXPECT_EQ(command.ArbPreCommand(), ":MEM 5,");
    // With a picture, the memory name (32 characters) is the value.
    command.SetUp(true, {row("arbsend", "NAME", "0")});
    // Two blanks follow NAME: the separator and the name's own first character. " WAVE1" has 6
    // characters, and 26 blanks fill it up to 32, so the name is not trimmed on this path.
    EXPECT_EQ(command.ArbSend(), QByteArray("NAME  WAVE1") + QByteArray(26, ' '));
}

TEST_F(CommandObject, HexTokens) {
    struct Case {
        const char* name;
        QByteArray text;
        QByteArray expected;
        bool valid;
    };
    // A hex token becomes one byte and swallows the blank on either side, so "ABC 0x0a DEF" joins
    // up around the line feed. Blanks between ordinary words stay, even double ones. A token with
    // no hex digits or a value above 0xFF yields a zero byte and clears the flag; those expected
    // values need an explicit length, because a plain C string would end at the zero.
    const Case cases[] = {
        {"HexJoinsNeighbours", "ABC 0x0a DEF", "ABC\nDEF", true},
        {"UpperCasePrefix", "0X41 B", "AB", true},
        {"TwoBlanksStay", "A  B", "A  B", true},
        {"OuterBlanksRemoved", "  A B  ", "A B", true},
        {"HighByte", "0xFF", "\xFF", true},
        {"AboveAByte", "A 0x100", QByteArray("A\0", 2), false},
        {"NoDigits", "0x", QByteArray("\0", 1), false},
        {"NotHex", "0xZ1", QByteArray("\0", 1), false},
    };
    for (const Case& c : cases) {
        // Starts as the opposite of the expected flag, so a call that leaves it unwritten fails
        // the check.
        bool valid = !c.valid;
        EXPECT_EQ(Expand_HexTokens(c.text, &valid), c.expected) << c.name;
        EXPECT_EQ(valid, c.valid) << c.name;
    }
}

TEST_F(CommandObject, NameCommand) {
    struct Case {
        const char* name;
        const char* text;
        const char* format;
        const char* memoryName;
        QByteArray expected;
    };
    // The token is _$Name including the underscore, and the format is read as the greatest length:
    // 3 cuts ABCDE to ABC, while 8 leaves AB unpadded. Hex tokens beside the name lose their
    // blanks as well, so the control bytes touch WAVE directly.
    const Case cases[] = {
        {"CutToFormatLength", "X_$NameY", "3", "ABCDE", "XABCY"},
        {"ShorterNameWhole", "X_$NameY", "8", "AB", "XABY"},
        {"HexBytesAroundName", "0x02 _$Name 0x03", "4", "WAVE", "\x02WAVE\x03"},
        {"NoNameToken", "NAME?", "4", "W", "NAME?"},
        {"OnlyFirstToken", "_$Name_$Name", "2", "AB", "AB_$Name"},
        {"EmptyCommand", "", "4", "W", ""},
    };
    for (const Case& c : cases) {
        command.SetUp(true, {row("arbname", c.text, c.format)});
        EXPECT_EQ(command.ArbName(c.memoryName), c.expected) << c.name;
    }
}

TEST_F(CommandObject, ByteSwapFlag) {
    struct Case {
        const char* name;
        const char* flag;
        bool expected;
        int boxes;
    };
    // An empty flag means false without complaint. Other text than true also gives false, but with
    // a box for each call, hence 2 boxes after the two calls below.
    const Case cases[] = {{"Empty", "", false, 0},
                          {"True", "true", true, 0},
                          {"TrueAnyCase", "TRUE", true, 0},
                          {"OtherTextBoxEveryCall", "false", false, 2}};
    for (const Case& c : cases) {
        boxes.clear();
        command.SetUp(true, {row("arbbswap", c.flag)});
        EXPECT_EQ(command.ArbByteSwap(), c.expected) << c.name;
        EXPECT_EQ(command.ArbByteSwap(), c.expected) << c.name;
        ASSERT_EQ(int(boxes.shown().size()), c.boxes) << c.name;
        for (const auto& box : boxes.shown()) {
            EXPECT_EQ(box.request.title, "Interface System Error");
            EXPECT_EQ(box.request.text, "ArbByteSwap Command Error\r\nfalse");
        }
    }
}

TEST_F(CommandObject, MasksFromTheirTexts) {
    struct Case {
        const char* name;
        const char* key;
        const char* text;
        int32_t expected;
    };
    // The error mask is a signed 16-bit value, so 0xFFFF and 65535 both come back as -1. The arb
    // mask has 32 bits: 0xFFFC stays 65532 and only 0xFFFFFFFF becomes -1.
    const Case cases[] = {
        {"ErrMaskHex", "errmask", "0x3C", 60},
        {"ErrMaskHexSixteenBits", "errmask", "0xFFFF", -1},
        {"ErrMaskDecimal", "errmask", "36", 36},
        {"ErrMaskLeadingNumber", "errmask", "36 bits", 36},
        {"ErrMaskNoNumberIsZero", "errmask", "abc", 0},
        {"ErrMaskUnsignedSixteenBits", "errmask", "65535", -1},
        {"ArbMaskHex", "arbmask", "0xFFFC", 0xFFFC},
        {"ArbMaskFullPattern", "arbmask", "0xFFFFFFFF", -1},
        {"ArbMaskDecimal", "arbmask", "-4", -4},
    };
    for (const Case& c : cases) {
        command.SetUp(true, {row(c.key, c.text)});
        const int32_t value = QByteArray(c.key) == "errmask" ? command.ErrorMask() : command.ArbBitMask();
        EXPECT_EQ(value, c.expected) << c.name;
    }
    EXPECT_TRUE(boxes.shown().empty());
    // Relies on the last case of the table being an arbmask row; the reset below, with no such
    // row, makes the mask count as not given.
    EXPECT_TRUE(command.ArbBitMaskGiven());
    command.SetUp(true, {row("errmask", "1")});
    EXPECT_FALSE(command.ArbBitMaskGiven());
}

TEST_F(CommandObject, ScriptErrorsNameTheRowAndSkipIt) {
    struct Case {
        const char* name;
        CommandRow bad;
    };
    // The limits differ by key: 0x10000 and 70000 are too large for the 16-bit error mask,
    // 0x100000000 for the 32-bit arb mask. A text without any number is an error for arbmask,
    // whereas errmask reads it as 0.
    const Case cases[] = {
        {"UnknownKey", row("Bogus", "x")},
        {"StartNoNumber", row("model", "*IDN?", "x", "6", "QM")},
        {"LengthMissing", row("maker", "*IDN?", "1")},
        {"ArbMaskNoNumber", row("arbmask", "zz")},
        {"ArbMaskHexBeyond32Bits", row("arbmask", "0x100000000")},
        {"ErrMaskBeyond16BitsHex", row("errmask", "0x10000")},
        {"ErrMaskBeyond16BitsDecimal", row("errmask", "70000")},
        {"NameHexAboveAByte", row("arbname", "A 0x100")},
    };
    for (const Case& c : cases) {
        boxes.clear();
        command.SetUp(true, {row("model", "*IDN?", "9", "6", "QM5510"), row("maker", "M?", "1", "2"),
                             row("arbmask", "0xFF"), row("errmask", "4"), row("arbname", "N"), c.bad,
                             row("preset", "*CLS")});
        // Stops the test here if no box came, since element 0 is read next.
        ASSERT_EQ(boxes.shown().size(), 1u) << c.name;
        EXPECT_EQ(boxes.shown()[0].request.title, "GPIB System Error") << c.name;
        // The key is shown in the script's own spelling, so Bogus keeps its capital letter.
        EXPECT_EQ(boxes.shown()[0].request.text, "Script Error\r\n" + QString::fromLatin1(c.bad.key))
            << c.name;
        // The row is skipped, the earlier values stay and the next row counts.
        int16_t start = 0, length = 0;
        QByteArray expected;
        EXPECT_EQ(command.Model(start, length, expected), "*IDN?") << c.name;
        // The bad model row carries the same *IDN? text, so it is the 9 that proves the earlier
        // row survived. A row's numbers must all be checked before any part of it is stored.
        EXPECT_EQ(start, 9) << c.name;
        EXPECT_EQ(command.Maker(start, length), "M?") << c.name;
        EXPECT_EQ(command.ArbBitMask(), 0xFF) << c.name;
        EXPECT_EQ(command.ErrorMask(), 4) << c.name;
        EXPECT_EQ(command.ArbName("x"), "N") << c.name;
        EXPECT_EQ(command.Preset(), "*CLS") << c.name;
    }
}

TEST_F(CommandObject, LaterRowWinsAndResetFalseKeepsTheRest) {
    command.SetUp(true,
                  {row("preset", "*CLS"), row("preset", "*RST"), row("arbsend", "OLD"), row("outon", "ON")});
    EXPECT_EQ(command.Preset(), "*RST");
    // With false, only keys present in the new table are replaced; preset and outon keep their
    // texts from the first call.
    command.SetUp(false, {row("ArbSend", "NEW"), row("")});
    EXPECT_EQ(command.ArbSend(), "NEW");
    EXPECT_EQ(command.Preset(), "*RST");
    EXPECT_EQ(command.OutputOn(), "ON");
    // A reset with an empty table clears every text checked here, so nothing leaks from one script
    // into the next.
    command.SetUp(true, {});
    EXPECT_EQ(command.Preset(), "");
    EXPECT_EQ(command.ArbSend(), "");
}

}  // namespace
