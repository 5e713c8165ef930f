/*
 * Drives the GPIB connection functions against a simulated instrument and compares what they send,
 * show and wait with stored bus traces, message texts and a test clock. A typical test picks an
 * address, which decides the replies, calls open() to start on an empty log, fills a
 * clsGpibCommand from rows and calls one function. The later tests follow script tables and device
 * settings into command text. DeviceInfo, transferState() and gpibLib() are shared by the tests
 * and the functions under test, so the table-driven loops set the fields they depend on again for
 * each case.
 */
#include "transfer/TransferConnection.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "ScriptTable.h"
#include "SimulatedInstrument.h"
#include "interface/IntfcTypes.h"

namespace {

// Parameters left out become empty strings, not null pointers, so a row fills all four slots of
// CommandRow.
CommandRow row(const char* key, const char* p0 = "", const char* p1 = "", const char* p2 = "",
               const char* p3 = "") {
    return CommandRow{key, {p0, p1, p2, p3}};
}

class Connection : public SimulatedInstrument {
protected:
    // An open connection whose set-up traffic is out of the log.
    void open() {
        ASSERT_EQ(Gpib_Open(), 0);
        ASSERT_EQ(gpibLib().IntfcError, 0);
        clearLog();
    }
};

// The terminator is LF while the connection is open and must be CR LF again after closing, so that
// a later user of the library finds it as it was before.
TEST_F(Connection, OpenAndCloseTrace) {
    EXPECT_EQ(Gpib_Open(), 0);
    EXPECT_EQ(gpibLib().IntfcError, 0);
    EXPECT_TRUE(transferState().ConnectionOpen);
    EXPECT_FALSE(gpibLib().ErrMsgOn);
    EXPECT_EQ(gpibLib().EosText, "\n");
    EXPECT_EQ(Gpib_Close(), 0);
    EXPECT_FALSE(transferState().ConnectionOpen);
    EXPECT_FALSE(gpibLib().IntfcOpen);
    EXPECT_EQ(gpibLib().EosText, "\r\n");
    EXPECT_EQ(log(), expected("open_close.log"));
    EXPECT_TRUE(boxes.shown().empty());
}

// The model row holds the query, a start position, a length and the wanted text. In a reply such
// as QUAMORA,QM5510,1234,1.00 the start 9 counts from 1 and skips "QUAMORA,", and length 6 then
// takes QM5510. Letter case and a trailing blank do not matter. A start past the end of the reply
// is a plain mismatch, -1, and no failure here shows a box.
TEST_F(Connection, IdentityCheck) {
    struct Case {
        const char* name;
        int16_t address;
        CommandRow model;
        int16_t result;
    };
    const Case cases[] = {
        {"PartOfReplyMatches", 5, row("model", "*IDN?", "9", "6", "QM5510"), 0},
        {"AnyLetterCase", 5, row("model", "*IDN?", "9", "6", "qm5510 "), 0},
        {"OtherModel", 5, row("model", "*IDN?", "9", "6", "QM5520"), -1},
        {"OtherMaker", 6, row("model", "*IDN?", "9", "6", "QM5510"), -1},
        {"NoReply", 9, row("model", "*IDN?", "9", "6", "QM5510"), -1},
        {"StartBeyondReply", 5, row("model", "*IDN?", "90", "6", "QM5510"), -1},
    };
    for (const Case& c : cases) {
        useInstrument(c.address);
        open();
        clsGpibCommand command;
        command.SetUp(true, {c.model});
        EXPECT_EQ(Check_Model(command), c.result) << c.name;
    }
    EXPECT_TRUE(boxes.shown().empty());

    // Runs once more by itself because the trace is compared whole; open() empties the log that
    // the loop left behind.
    useInstrument(5);
    open();
    clsGpibCommand command;
    command.SetUp(true, {row("model", "*IDN?", "9", "6", "QM5510")});
    EXPECT_EQ(Check_Model(command), 0);
    EXPECT_EQ(log(), expected("check_model_5.log"));
}

// Without a model or getsts row there is nothing to ask, so both checks pass with 0. The error
// mask alone, even 0xFFFF, causes no traffic and no failure.
TEST_F(Connection, ChecksWithoutAQuerySendNothing) {
    open();
    clsGpibCommand command;
    command.SetUp(true, {row("errmask", "0xFFFF")});
    EXPECT_EQ(Check_Model(command), 0);
    EXPECT_EQ(Check_Status(command), 0);
    EXPECT_EQ(log(), std::string());
}

// The status fails with -1 when it shares a bit with the mask. A reply that holds no number gets
// its own result, kStatusNoNumber, so callers can tell it from a reported error.
TEST_F(Connection, StatusCheck) {
    struct Case {
        const char* name;
        int16_t address;
        const char* mask;
        int16_t result;
    };
    // Masks may be decimal or hex. For example 36 & 4 is 4 and fails, 32 & 4 is 0 and passes, and
    // 0x3C is 60 = 32 + 16 + 8 + 4, so 32 fails against it.
    const Case cases[] = {
        {"ErrorBitSet", 5, "4", -1},         // 36 = 32 + 4
        {"ErrorBitClear", 6, "4", 0},        // 32
        {"ShippedMaskOn32", 6, "0x3C", -1},  // 32 is one of the error bits
        {"NoMask", 5, "0", 0},
        {"EmptyReplyIsNoStatus", 9, "0xFFFF", kStatusNoNumber},
    };
    for (const Case& c : cases) {
        useInstrument(c.address);
        open();
        clsGpibCommand command;
        command.SetUp(true, {row("getsts", "*ESR?"), row("errmask", c.mask)});
        EXPECT_EQ(Check_Status(command), c.result) << c.name;
    }
    useInstrument(6);
    open();
    clsGpibCommand command;
    command.SetUp(true, {row("getsts", "*ESR?"), row("errmask", "4")});
    EXPECT_EQ(Check_Status(command), 0);
    EXPECT_EQ(log(), expected("check_status_6.log"));
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(Connection, InstrumentErrorReport) {
    // Get_InstrumentError takes no argument: it finds the geterr query in the shared InitCommand,
    // so that object has to exist before the first call.
    transferState().InitCommand = std::make_unique<clsGpibCommand>();
    transferState().InitCommand->SetUp(true, {row("geterr", ":SYST:ERR?")});
    open();
    EXPECT_EQ(Get_InstrumentError(), "Interface command error. Check Model.\r\r\n-222,\"Data out of range\"");
    EXPECT_EQ(log(), expected("instrument_error_5.log"));

    // The connection stays open while the address changes. Both of these instruments lead to the
    // general heading, and the line break after it stays even though no instrument text follows.
    useInstrument(6);
    EXPECT_EQ(Get_InstrumentError(), "Interface other error\r\r\n");
    useInstrument(9);
    EXPECT_EQ(Get_InstrumentError(), "Interface other error\r\r\n");

    useInstrument(5);
    Report_StatusError();
    // Setting the object up again with no rows removes the geterr query. The second report then
    // has only its heading, without the line break and the instrument's text.
    transferState().InitCommand->SetUp(true, {});
    Report_StatusError();
    ASSERT_EQ(boxes.shown().size(), 2u);
    EXPECT_EQ(boxes.shown()[0].request.title, "Error Message");
    EXPECT_EQ(boxes.shown()[0].request.text,
              "Interface command error. Check Model.\r\r\n-222,\"Data out of range\"");
    EXPECT_EQ(boxes.shown()[1].request.text, "Interface command error. Check Model.\r");
}

// Stop_Sequence returns 0 when the sequence was stopped, was idle already or the model is not one
// it handles, and -1 when the instrument does not answer. It shows no box even then; reporting is
// left to the caller.
TEST_F(Connection, StopSequence) {
    struct Case {
        const char* name;
        int16_t address;
        int16_t deviceIndex;
        const char* model;
        int16_t result;
        // Null means that no traffic at all is expected.
        const char* log;
        int64_t waitedMs;
    };
    const Case cases[] = {
        {"RunningOnTwoChannels", 5, 1, "QM5520", 0, "stop_sequence_running.log", 2000},
        {"Idle", 6, 0, "QM5510", 0, "stop_sequence_idle.log", 0},
        {"NoAnswer", 9, 0, "QM5510", -1, "stop_sequence_silent.log", 0},
        {"OtherModelSendsNothing", 5, 2, "SG4100", 0, nullptr, 0},
    };
    for (const Case& c : cases) {
        useInstrument(c.address);
        DeviceInfo.DeviceIndex = c.deviceIndex;
        setDeviceText(DeviceInfo.ModelName, QString::fromLatin1(c.model));
        open();
        // Set to zero after open(), so that waitedMs covers only the waits inside Stop_Sequence.
        clock.now = 0;
        EXPECT_EQ(Stop_Sequence(), c.result) << c.name;
        EXPECT_EQ(log(), c.log ? expected(c.log) : std::string()) << c.name;
        EXPECT_EQ(clock.now, c.waitedMs) << c.name;
    }
    EXPECT_TRUE(boxes.shown().empty());
}

// The wait polls at one-second steps and gives up after kOperationCompletePolls of them, so an
// instrument that stays busy cannot hold the program for ever. Giving up returns false and shows
// the interruption message from inside the function.
TEST_F(Connection, OperationCompletePollsAreCapped) {
    open();
    clock.now = 0;
    EXPECT_FALSE(Wait_OperationComplete());
    EXPECT_EQ(log(), expected("operation_polls_capped.log"));
    EXPECT_EQ(clock.now, kOperationCompletePolls * 1000);
    ASSERT_EQ(boxes.shownTexts(), QStringList{"Transfer is interrupted because an error occurred.\r"});

    // Address 6 is finished after one step, which gives 1000 ms on the clock. The box list is
    // emptied first because the capped run left its message there.
    boxes.clear();
    useInstrument(6);
    clock.now = 0;
    EXPECT_TRUE(Wait_OperationComplete());
    EXPECT_EQ(clock.now, 1000);
    EXPECT_TRUE(boxes.shown().empty());
}

// A status, condition or sequence reply that is a word, empty or missing
// reads as no number: the step fails, even where no error bit could have
// been set (mask 0), and the transfer-interrupted message names the query,
// the address and the word; the bus trace shows the query and the reply.
TEST_F(Connection, RepliesWithoutANumberStopTheTransfer) {
    constexpr int16_t kAddress = 20;
    struct Reply {
        const char* name;
        const char* text;  // nullptr: the reply file has no line for the query
    };
    const Reply replies[] = {{"Word", "banana"}, {"Empty", ""}, {"None", nullptr}};
    // Each step as a transfer runs it: true when it stopped the transfer
    // with the message shown.
    const auto sequenceStopped = [] {
        if (Stop_Sequence() != -1) return false;
        // Stop_Sequence only returns -1, so the message is shown here, whereas the status check
        // and the operation wait show theirs themselves.
        Show_TransferFailure(229);
        return true;
    };
    struct Step {
        const char* name;
        const char* query;
        const char* before;  // replies the step needs before that one
        std::function<bool()> stopped;
    };
    // The channel condition is asked only once the sequence state reads 1. Its "before" reply
    // supplies that state; without it the step would already fail on the earlier query.
    const Step steps[] = {
        {"Status", "*ESR?", "",
         [] {
             clsGpibCommand command;
             command.SetUp(true, {row("getsts", "*ESR?"), row("errmask", "0")});
             return Check_ReportStatus(command) == kStatusNoNumber;
         }},
        {"SequenceState", ":SOUR1:SEQ:STAT?", "", sequenceStopped},
        {"ChannelCondition", ":STAT:OPER:CH1:COND?", ":SOUR1:SEQ:STAT?=1\n", sequenceStopped},
        {"OperationCondition", "STAT:OPER:COND?", "", [] { return !Wait_OperationComplete(); }},
    };
    for (const Step& step : steps) {
        for (const Reply& reply : replies) {
            const std::string what = std::string(step.name) + ", " + reply.name;
            // Builds the reply section for address 20. For ChannelCondition with Word it reads
            // [ADRS20], then :SOUR1:SEQ:STAT?=1, then :STAT:OPER:CH1:COND?=banana. For None the
            // last line is left out, so the query is unknown to the simulated instrument.
            QByteArray ini = "[ADRS20]\n" + QByteArray(step.before);
            if (reply.text) ini += QByteArray(step.query) + "=" + reply.text + "\n";
            // A fatal failure in a called function returns from that function alone; the macro
            // makes it end this test as well.
            ASSERT_NO_FATAL_FAILURE(useReplies(ini));
            useInstrument(kAddress);
            DeviceInfo.DeviceIndex = 0;
            setDeviceText(DeviceInfo.ModelName, u"QM5510");
            open();
            boxes.clear();
            EXPECT_TRUE(step.stopped()) << what;
            const QString query = QString::fromLatin1(step.query);
            // An empty and a missing reply share the "No reply" wording; only a reply with text in
            // it is quoted.
            const QString note =
                reply.text && *reply.text
                    ? QStringLiteral(
                          "The reply \"%1\" to \"%2\" from the instrument at address 20 is no number.")
                          .arg(QString::fromLatin1(reply.text), query)
                    : QStringLiteral("No reply to \"%1\" from the instrument at address 20.").arg(query);
            EXPECT_EQ(boxes.shownTexts(), QStringList{Get_ErrMessage(229) + "\r\n" + note}) << what;
            // The pair is searched for in the log instead of comparing the whole log, since a step
            // may send other queries first, as ChannelCondition does.
            const std::string trace = "20 <  GP_Send_Str \"" + std::string(step.query) +
                                      "\"\r\n20 >  GP_Receive_Str \"" + (reply.text ? reply.text : "") + "\"";
            EXPECT_NE(log().find(trace), std::string::npos) << what << "\n" << log();
        }
    }
}

// Seconds are turned into milliseconds, so 0.25 becomes 250. Negative values and NaN must wait for
// no time at all.
TEST_F(Connection, WaitsOnTheWaitService) {
    struct Case {
        const char* name;
        float seconds;
        int64_t ms;
    };
    const Case cases[] = {{"TwoSeconds", 2.0f, 2000},
                          {"Fraction", 0.25f, 250},
                          {"Negative", -1.0f, 0},
                          {"NotANumber", std::nanf(""), 0}};
    for (const Case& c : cases) {
        clock.now = 0;
        Gpib_Wait(c.seconds);
        EXPECT_EQ(clock.now, c.ms) << c.name;
    }
}

// The status is a set of bits and the combinations fix their order of precedence: 4, then 1, then
// 8, then 2. So 12 = 8 + 4 gives 207 like 4 alone, 9 = 8 + 1 gives 206 like 1, and 10 = 8 + 2
// gives 221 like 8. In -1 all bits are set, yet it has its own code 212 and not the 207 of bit 4.
TEST_F(Connection, MessageForEveryStatus) {
    struct Case {
        int16_t status;
        int16_t code;
    };
    const Case cases[] = {{-1, 212}, {4, 207}, {1, 206}, {8, 221},  {2, 225},
                          {3, 206},  {5, 207}, {9, 206}, {10, 221}, {12, 207}};
    for (const Case& c : cases) EXPECT_EQ(Gpib_ErrNo(c.status), c.code) << "status " << c.status;
}

// Sending an empty command counts as success, so callers may pass on a command that their script
// does not define.
TEST_F(Connection, EmptyCommandSendsNothing) {
    open();
    EXPECT_EQ(Gpib_Puts(5, ""), 0);
    EXPECT_EQ(log(), std::string());
}

TEST_F(Connection, SettingLineWithThePolarityAskedMidLine) {
    GpibScript table = scriptTable({{"freq", "\":SOUR$CH$:FREQ,0.000000\""},
                                    {"amprng", "\":SOUR$CH$:VOLT:RANG,0\""},
                                    {"amp", "\":SOUR$CH$:VOLT,0.0000\""},
                                    {"offset", "\":SOUR$CH$:VOLT:OFFS,0.0000\""}});
    clsGpibCommand command;
    Load_CommandScript(table.Count, table, command);
    DeviceRecord& info = transferState().TransferDeviceInfo;
    info.Frequency = 1000;
    info.RangeIndex = 1;
    info.Amplitude = 2.5;
    info.Offset = -0.5;
    info.OutputState = 2;
    info.AmplitudeMode = 4;
    DeviceInfo.AmplitudeMode = 4;
    open();
    // Needs the open connection: the log is compared from before this call, so it covers anything
    // sent while the line is being built as well as the line itself.
    const QByteArray line = Make_SettingCommand(command);
    EXPECT_EQ(Gpib_Puts(5, line), 0);
    EXPECT_EQ(log(), expected("setting_line_5.log"));
}

TEST_F(Connection, SettingLines) {
    struct Case {
        const char* name;
        // Modes 0 and 3 give FS with PP amplitudes, modes 2 and 5 give MFS with PK; 3 and 5 are
        // the inverted ones.
        int16_t mode;
        // Counts from 0, while $CH$ and the INST command count from 1, so channel 1 gives :SOUR2
        // and INST 2.
        int16_t channel;
        // 0 appends the outon command, 1 appends outoff and 2 leaves the output alone.
        int16_t output;
        bool channelSelectable;
        bool offsetSwitch;
        const char* expected;
    };
    // In each line amplitude and offset are first set to zero and then, in the same order, to the
    // wanted values. The number formats come from the rows: "0.0" turns 50 into 50.0 and "0.00"
    // turns 1 into 1.00.
    const Case cases[] = {
        {"SymmetricNormal", 0, 0, 2, false, false,
         "*CLS;:SOUR1:FREQ 50.0;:SOUR1:VOLT:RANG 0;:OUTP1:POL SIN, NORM;:OUTP1:SCAL SIN, FS;"
         ":SOUR1:VOLT 0.00PP;:SOUR1:VOLT:OFFS 0.00;:SOUR1:VOLT 1.00PP;:SOUR1:VOLT:OFFS 0.25"},
        {"SymmetricInverted", 3, 0, 2, false, false,
         "*CLS;:SOUR1:FREQ 50.0;:SOUR1:VOLT:RANG 0;:OUTP1:POL SIN, INV;:OUTP1:SCAL SIN, FS;"
         ":SOUR1:VOLT 0.00PP;:SOUR1:VOLT:OFFS 0.00;:SOUR1:VOLT 1.00PP;:SOUR1:VOLT:OFFS 0.25"},
        {"NegativeHalfPeakOutputOn", 2, 0, 0, false, false,
         "*CLS;:SOUR1:FREQ 50.0;:SOUR1:VOLT:RANG 0;:OUTP1:POL SIN, NORM;:OUTP1:SCAL SIN, MFS;"
         ":SOUR1:VOLT 0.00PK;:SOUR1:VOLT:OFFS 0.00;:SOUR1:VOLT 1.00PK;:SOUR1:VOLT:OFFS 0.25;:OUTP1 ON"},
        {"SecondChannelOffsetOnOutputOff", 5, 1, 1, true, true,
         "*CLS;INST 2;:SOUR2:FREQ 50.0;OFS ON;:SOUR2:VOLT:RANG 0;:OUTP2:POL SQU, INV;:OUTP2:SCAL SQU, MFS;"
         ":SOUR2:VOLT 0.00PK;:SOUR2:VOLT:OFFS 0.00;:SOUR2:VOLT 1.00PK;:SOUR2:VOLT:OFFS 0.25;:OUTP2 OFF"},
    };
    for (const Case& c : cases) {
        clsGpibCommand command;
        command.SetUp(
            true,
            {row("preset", "*CLS"), row("channel", "INST", "0"), row("freq", ":SOUR$CH$:FREQ", "0.0"),
             row("ofson", "OFS ON"), row("ofsoff", "OFS OFF"), row("amprng", ":SOUR$CH$:VOLT:RANG", "0"),
             row("amp", ":SOUR$CH$:VOLT", "0.00"), row("offset", ":SOUR$CH$:VOLT:OFFS", "0.00"),
             row("outon", ":OUTP$CH$ ON"), row("outoff", ":OUTP$CH$ OFF")});
        DeviceRecord& info = transferState().TransferDeviceInfo;
        info.Frequency = 50;
        info.Amplitude = 1;
        info.Offset = 0.25;
        info.AmplitudeMode = c.mode;
        info.ChannelIndex = c.channel;
        info.OutputState = c.output;
        info.ChannelSelectable = c.channelSelectable;
        info.OffsetSwitch = c.offsetSwitch;
        // Set in all cases, yet OFS ON appears only in the last line, because offsetSwitch decides
        // whether the command is sent.
        info.OffsetOn = 1;
        DeviceInfo.AmplitudeMode = c.mode;
        DeviceInfo.ChannelIndex = c.channel;
        // The expected lines name SIN at address 5 and SQU at address 6, though no row or field
        // set here holds a wave form. The address must therefore follow the channel.
        useInstrument(c.channel == 0 ? 5 : 6);
        open();
        EXPECT_EQ(Make_SettingCommand(command), c.expected) << c.name;
    }
}

TEST_F(Connection, ScriptRowsIntoTheCommandObject) {
    // The blank before the key and the tab after the text are there to be cleaned away by the
    // load, which also writes the cleaned row back into the table.
    GpibScript table = scriptTable({{" model", "\"*IDN?,9,6,QM5510\"\t"},
                                    {"arbsend", "\"TRAC:DATA $ARBNUM$$ARBNAME$\""},
                                    {"arbname", "\"NAME,'a,b',x\""}});
    clsGpibCommand command;
    setDeviceText(DeviceInfo.MemorySizeOption, u":MEM:SEL $ARBNUM$,:DATA");
    setDeviceText(DeviceInfo.MemoryName, u"W");
    DeviceInfo.MemoryNumber = 3;
    Load_CommandScript(table.Count, table, command);
    int16_t start = 0, length = 0;
    QByteArray id;
    EXPECT_EQ(command.Model(start, length, id), "*IDN?");
    EXPECT_EQ(start, 9);
    EXPECT_EQ(id, "QM5510");
    // Each placeholder brings its own comma: $ARBNUM$ becomes "3," and $ARBNAME$ becomes "W,".
    // Because the script has an arbsend row, the memory size option is not used and the
    // pre-command stays empty.
    EXPECT_EQ(command.ArbSend(), "TRAC:DATA 3,W,");
    EXPECT_EQ(command.ArbPreCommand(), "");
    // A quoted field keeps its comma.
    EXPECT_EQ(command.record().arbname.Format, "a,b");
    // The table holds the cleaned rows.
    EXPECT_EQ(table.Key(0), "model");
    EXPECT_EQ(table.Text(0), "\"*IDN?,9,6,QM5510\"");
    EXPECT_TRUE(boxes.shown().empty());
}

// With no arbsend row the data command comes from the option text. Two fields are the pre-command
// and the data command, a single field is the data command alone. Quotes and outer blanks are
// dropped, and a field without a placeholder gets no comma.
TEST_F(Connection, DataCommandFromTheMemorySizeOption) {
    struct Case {
        const char* name;
        const char16_t* option;
        const char* send;
        const char* pre;
    };
    const Case cases[] = {
        {"TwoFields", u" \":MEM:SEL $ARBNUM$\" , :TRAC:DATA ", ":TRAC:DATA", ":MEM:SEL 3,"},
        {"OneField", u":TRAC:DATA $ARBNAME$", ":TRAC:DATA W,", ""},
        {"Empty", u"", "", ""},
    };
    for (const Case& c : cases) {
        GpibScript table = scriptTable({{"preset", "\"*CLS\""}});
        setDeviceText(DeviceInfo.MemorySizeOption, c.option);
        setDeviceText(DeviceInfo.MemoryName, u"W");
        DeviceInfo.MemoryNumber = 3;
        clsGpibCommand command;
        Load_CommandScript(table.Count, table, command);
        EXPECT_EQ(command.ArbSend(), c.send) << c.name;
        EXPECT_EQ(command.ArbPreCommand(), c.pre) << c.name;
        EXPECT_EQ(command.Preset(), "*CLS") << c.name;
    }
    // The option text is left cleaned in the record.
    EXPECT_EQ(deviceText(DeviceInfo.MemorySizeOption), QString(64, u' '));
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(Connection, MissingScriptGivesAnEmptyObject) {
    GpibScript table;
    clsGpibCommand command;
    // Filled beforehand so that a load which merely returned early would leave *RST behind and be
    // noticed. A count of 0 or below must empty the object.
    command.SetUp(true, {row("preset", "*RST")});
    Load_CommandScript(0, table, command);
    EXPECT_EQ(command.Preset(), "");
    Load_CommandScript(-1, table, command);
    EXPECT_EQ(command.Preset(), "");
}

}  // namespace
