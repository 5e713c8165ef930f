/*
 * Drives the simulated instrument back-end without hardware and compares its replies, its
 * input-box prompts and its trace log with exact expected text. A command sent to an address is
 * searched for queries, the last query is looked up in the reply file under that address, and the
 * next read hands the answer out. The fixture replaces the program folder and the input box in the
 * global service table, so a test has to start from reset services and leave them reset. GP_Init
 * comes first in the instrument tests, because its setup string chooses the log, the reply file
 * and the dialog.
 */
#include "interface/Debug_Mdl.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "interface/IntfcServices.h"
#include "PrintQt.h"

namespace {

struct QueryCase {
    const char* name;
    QByteArray command;
    QByteArray queries;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case name instead of
// the raw bytes of the struct.
void PrintTo(const QueryCase& c, std::ostream* os) { *os << c.name; }

class Queries : public ::testing::TestWithParam<QueryCase> {};

TEST_P(Queries, CollectsTheQueryParts) { EXPECT_EQ(Get_Queries(GetParam().command), GetParam().queries); }

// A command is cut at semicolons, each part is trimmed, and the parts holding a question mark are
// joined with commas. "FREQ 1000; :FREQ? ; VOLT?" loses its first part and gives ":FREQ?,VOLT?". A
// comma inside an argument stays, so "0,100" cannot be told from a separator in the result.
INSTANTIATE_TEST_SUITE_P(
    Cases, Queries,
    ::testing::Values(QueryCase{"NoQuery", "FREQ 1000", ""}, QueryCase{"OneQuery", "  *IDN?  ", "*IDN?"},
                      QueryCase{"SecondAndThirdOfThree", "FREQ 1000; :FREQ? ; VOLT?", ":FREQ?,VOLT?"},
                      QueryCase{"FirstOfTwo", "*IDN?;*RST", "*IDN?"},
                      QueryCase{"QueryWithArgument", ":TRAC:DATA? 0,100", ":TRAC:DATA? 0,100"},
                      QueryCase{"EmptySegmentsSkipped", ";;*OPC?;", "*OPC?"}, QueryCase{"Empty", "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

class SimulatedInstrument : public ::testing::Test {
protected:
    void SetUp() override {
        // The service table is shared by the whole test program, so replacements left by another
        // test must go before new ones are set.
        resetIntfcServices();
        intfcServices().programFolder = [] {
            return QStringLiteral(ONDREL_SOURCE_DIR "/program/interface/tests/data");
        };
        // Records the prompt before looking at the typed answers, so a cancelled box counts in
        // prompts as well.
        intfcServices().inputBox = [this](const QString& prompt) -> std::optional<QString> {
            prompts << prompt;
            if (typed.isEmpty()) return std::nullopt;
            return typed.takeFirst();
        };
        logPath = dir.filePath(QStringLiteral("Trace Log.txt"));
    }
    void TearDown() override { resetIntfcServices(); }

    // A file that cannot be opened gives a marker text, which keeps a missing log distinct from an
    // empty one in a failed comparison.
    QByteArray logText() const {
        QFile file(logPath);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<no log>");
    }

    QByteArray receive(int16_t address) {
        // Starting from a non-empty text shows that a read without an answer really clears the
        // caller's buffer instead of leaving it alone.
        QByteArray reply("stale");
        EXPECT_EQ(backend.GP_Receive_Str(address, reply), 0);
        return reply;
    }

    QTemporaryDir dir;
    QString logPath;
    DebugBackend backend;
    QStringList prompts;
    QStringList typed;  // nothing left = cancelled
};

// Fixes the whole log byte for byte, CRLF line ends included. The first four lines come from the
// defaults GP_Init applies (remote enable, LF, EOI, 300 ms) before it writes GP_INIT. On and off
// are logged alike for GP_REN and GP_EOI, so the log alone does not tell GP_EOI(false) from
// GP_EOI(true).
TEST_F(SimulatedInstrument, ExactLogOfAnOperationSequence) {
    // An existing file under the log's name must be emptied by GP_Init; otherwise the old text
    // would precede the first expected line.
    QFile stale(logPath);
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.write("old contents\r\n");
    stale.close();

    ASSERT_EQ(backend.GP_Init(QStringLiteral("MYADRS = 0, BOARD_NAME = GPIB0, USB488ID = 5, log_file = ") +
                              logPath + QStringLiteral(", INI_FILE = replies.ini")),
              0);
    EXPECT_EQ(backend.GP_Time_Out(11), 0);
    EXPECT_EQ(backend.GP_Send_Str(5, "*IDN?"), 0);
    EXPECT_EQ(receive(5), QByteArray("QM,QM5520,0,1.00"));
    EXPECT_EQ(backend.GP_LLO(), 0);
    EXPECT_EQ(backend.GP_IFC(), 0);
    EXPECT_EQ(backend.GP_SDC(5), 0);
    EXPECT_EQ(backend.GP_MTerm(3), 0);
    EXPECT_EQ(backend.GP_MTerm(9), 0);  // refused modes keep the text, still 0
    EXPECT_EQ(backend.GP_EOI(false), 0);
    QByteArray bytes;
    // The cast wraps at 256, giving 250 to 255 and then 0 to 13. The log lists the first 15 of
    // these 20 values, so it ends at 8.
    for (int i = 0; i < 20; ++i) bytes += static_cast<char>(250 + i);
    EXPECT_EQ(backend.GP_Send_Binary_Data(bytes, 5, 20, kElementByte, false, true), 0);
    // Two little-endian words: 01 00 is logged as 1 and FF FF as -1, so words are shown signed.
    // Address -1 reuses device 5, and the header "#14" does not appear in the log line.
    QByteArray words("\x01\x00\xFF\xFF", 4);
    EXPECT_EQ(backend.GP_Send_AsciiBinary_Data("#14", words, -1, 2, kElementWord, false, false), 0);
    EXPECT_EQ(backend.GP_REN(false), 0);
    EXPECT_EQ(backend.GP_Time_Out(0), 0);
    EXPECT_EQ(backend.GP_End(), 0);

    EXPECT_EQ(logText(),
              QByteArray("ALL < GP_REN\r\n"
                         "ALL < GP_MTerm\"LF\"\r\n"
                         "ALL < GP_EOI\r\n"
                         "ALL < GP_Time_Out\"300ms\"\r\n"
                         "GP_INIT\r\n"
                         "ALL < GP_Time_Out\"1s\"\r\n"
                         "5 <  GP_Send_Str \"*IDN?\"\r\n"
                         "5 >  GP_Receive_Str \"QM,QM5520,0,1.00\"\r\n"
                         "ALL < GP_LLO\r\n"
                         "ALL < GP_IFC\r\n"
                         "5 < GP_SDC\r\n"
                         "ALL < GP_MTerm\"CRLF\"\r\n"
                         "ALL < GP_MTerm\"CRLF\"\r\n"
                         "ALL < GP_EOI\r\n"
                         "5 <  GP_Send_Binary_Data \"250,251,252,253,254,255,0,1,2,3,4,5,6,7,8\"\r\n"
                         "5 <  GP_Send_AsciiBinary_Data \"1,-1\"\r\n"
                         "ALL < GP_REN\r\n"
                         "ALL < GP_Time_Out\"NONE\"\r\n"
                         "ALL < GP_END\r\n"));
    EXPECT_EQ(backend.settings().LogFile, logPath);  // the path keeps its case
}

// Without INI_FILE and RESPONSE_DIALOG a query is accepted, but its read succeeds with an empty
// reply and opens no box.
TEST_F(SimulatedInstrument, ProgramSetupStringLogsNothingAndAnswersEmpty) {
    ASSERT_EQ(backend.GP_Init(QStringLiteral("MYADRS = 0, BOARD_NAME = GPIB0, USB488ID = 5")), 0);
    EXPECT_EQ(backend.GP_Send_Str(5, "*IDN?"), 0);
    EXPECT_EQ(receive(5), QByteArray());
    EXPECT_TRUE(prompts.isEmpty());
    EXPECT_TRUE(backend.settings().LogFile.isEmpty());
}

// The address selects the section ([ADRS5] for 5) and the query is the key, both matched without
// regard to case. A reply of 98 characters is handed out whole, while one of 99 is replaced by the
// text "Buffer Over". Status 0 is expected throughout, even for unknown keys and sections.
TEST_F(SimulatedInstrument, RepliesFromTheReplyFile) {
    ASSERT_EQ(backend.GP_Init(QStringLiteral("INI_FILE=replies.ini")), 0);
    struct Case {
        const char* name;
        int16_t address;
        QByteArray command;
        QByteArray reply;
    } cases[] = {
        {"ValueTrimmed", 5, ":FREQ?", "1.000000E+03"},
        {"OnlyTheLastOfTwoQueries", 5, "*IDN?;:FREQ?", "1.000000E+03"},
        {"QuotesAroundValueRemoved", 5, "SYST:ERR?", "0,\"\"No error\"\""},
        {"SectionAndKeyWithoutCase", 7, "*IDN?", "OTHER,MODEL"},
        {"NoQueryNoReply", 5, "FREQ 1000", ""},
        {"UnknownKey", 5, "VOLT?", ""},
        {"UnknownSection", 9, "*IDN?", ""},
        {"NinetyEightCharactersFit", 5, "long98?", QByteArray(98, 'x')},
        {"NinetyNineCharactersOverflow", 5, "*RST;long99?", "Buffer Over"},
    };
    for (const Case& c : cases) {
        backend.GP_Send_Str(c.address, c.command);
        EXPECT_EQ(receive(c.address), c.reply) << c.name;
    }
}

TEST_F(SimulatedInstrument, ReplyIsHandedOutOnce) {
    ASSERT_EQ(backend.GP_Init(QStringLiteral("INI_FILE = replies.ini")), 0);
    backend.GP_Send_Str(5, "*IDN?");
    EXPECT_EQ(receive(5), QByteArray("QM,QM5520,0,1.00"));
    EXPECT_EQ(receive(5), QByteArray());
    // A new command replaces a reply that was not read.
    backend.GP_Send_Str(5, "*IDN?");
    backend.GP_Send_Str(5, ":FREQ?");
    EXPECT_EQ(receive(5), QByteArray("1.000000E+03"));
}

// GP_SDC(7) makes 7 the current device. Address -1 then resolves to it for sending, receiving and
// the log, which shows 7 and not -1.
TEST_F(SimulatedInstrument, AddressMinusOneKeepsThePreviousDevice) {
    ASSERT_EQ(backend.GP_Init(QStringLiteral("INI_FILE = replies.ini, LOG_FILE = ") + logPath), 0);
    backend.GP_SDC(7);
    backend.GP_Send_Str(-1, "*IDN?");
    EXPECT_EQ(receive(-1), QByteArray("OTHER,MODEL"));
    EXPECT_EQ(backend.settings().CurrentAddress, 7);
    EXPECT_TRUE(logText().endsWith("7 <  GP_Send_Str \"*IDN?\"\r\n7 >  GP_Receive_Str \"OTHER,MODEL\"\r\n"));
}

TEST_F(SimulatedInstrument, InputBoxAsksForMissingReplies) {
    ASSERT_EQ(backend.GP_Init(QStringLiteral("INI_FILE = replies.ini, RESPONSE_DIALOG")), 0);
    // Answers are taken from the front, one per box. Three texts serve the first three boxes and
    // the fourth finds the list empty, which stands for a cancelled box and gives an empty reply.
    typed = {QStringLiteral("typed reply"), QStringLiteral("typed for overflow"),
             QStringLiteral("second read")};

    backend.GP_Send_Str(5, "*RST;VOLT?");
    EXPECT_EQ(receive(5), QByteArray("typed reply"));
    EXPECT_EQ(prompts.last(), QString::fromUtf8("VOLT?の応答メッセージを入力してください"));

    backend.GP_Send_Str(5, "*IDN?");
    EXPECT_EQ(receive(5), QByteArray("QM,QM5520,0,1.00"));  // found in the file: no box
    EXPECT_EQ(prompts.size(), 1);

    backend.GP_Send_Str(5, "LONG99?");  // too long for the reply buffer: the box asks
    EXPECT_EQ(receive(5), QByteArray("typed for overflow"));
    EXPECT_EQ(receive(5), QByteArray("second read"));  // a second read asks again
    EXPECT_EQ(receive(5), QByteArray());               // cancelled
    EXPECT_EQ(prompts.size(), 4);
}

// The dialog takes precedence over "Buffer Over" for a reply that is found but too long, here 120
// characters. Writing "response_dialog = 0" still turns the dialog on: naming the item is what
// counts, not its value.
TEST_F(SimulatedInstrument, InputBoxAlsoReplacesBufferOver) {
    QFile file(dir.filePath(QStringLiteral("long.ini")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[ADRS1]\nB?=" + QByteArray(120, 'b') + "\n");
    file.close();
    // Must be replaced before GP_Init and the read, so that the relative name long.ini is looked
    // for in the temporary folder.
    intfcServices().programFolder = [this] { return dir.path(); };
    ASSERT_EQ(backend.GP_Init(QStringLiteral("INI_FILE = long.ini, response_dialog = 0")), 0);
    typed = {QStringLiteral("short")};
    backend.GP_Send_Str(1, "B?");
    EXPECT_EQ(receive(1), QByteArray("short"));
    EXPECT_EQ(prompts, QStringList{QString::fromUtf8("B?の応答メッセージを入力してください")});
}

// A read after a query that gets nothing says in the trace which query went
// unanswered and where its reply was looked for.
TEST_F(SimulatedInstrument, TraceNamesTheQueryThatGotNoReply) {
    struct Case {
        const char* name;
        QString replies;  // the INI_FILE item, "" for none
        int16_t address;
        QByteArray command;
        QByteArray noted;  // the trace's line after the read; "" for none
    };
    const Case cases[] = {
        {"KeyMissing", "replies.ini", 5, "*RST;VOLT?",
         "5 >  no reply to \"VOLT?\": [ADRS5] of replies.ini holds none"},
        {"SectionMissing", "replies.ini", 9, "*IDN?",
         "9 >  no reply to \"*IDN?\": [ADRS9] of replies.ini holds none"},
        {"FileMissing", "absent.ini", 5, "*IDN?",
         "5 >  no reply to \"*IDN?\": the reply file " ONDREL_SOURCE_DIR
         "/program/interface/tests/data/absent.ini does not exist"},
        {"NoFileNamed", "", 5, "*IDN?", "5 >  no reply to \"*IDN?\": no reply file is named (INI_FILE)"},
        {"Answered", "replies.ini", 5, "*IDN?", ""},
        {"NoQuery", "replies.ini", 5, "*RST", ""},
    };
    for (const Case& c : cases) {
        QString setup = QStringLiteral("LOG_FILE = ") + logPath;
        if (!c.replies.isEmpty()) setup += QStringLiteral(", INI_FILE = ") + c.replies;
        DebugBackend fresh;  // a named reply file stays named
        ASSERT_EQ(fresh.GP_Init(setup), 0) << c.name;
        fresh.GP_Send_Str(c.address, c.command);
        QByteArray reply;
        fresh.GP_Receive_Str(c.address, reply);
        // With n line feeds split() gives n + 1 parts, the last one empty, so index n - 1 is the
        // last complete line; trimmed() drops its carriage return.
        const QByteArray last = logText().split('\n').at(logText().count('\n') - 1).trimmed();
        // For an answered query, or a command without a query, the read's own line must stay last,
        // with no note after it.
        if (c.noted.isEmpty())
            EXPECT_TRUE(last.contains("GP_Receive_Str")) << c.name << ": " << last.constData();
        else
            EXPECT_EQ(last, c.noted) << c.name;
    }
}

// GP_Init does not create missing folders: an unusable log path is thrown as an error rather than
// returned as a status.
TEST_F(SimulatedInstrument, LogFileThatCannotBeCreatedFailsTheInit) {
    EXPECT_THROW(
        backend.GP_Init(QStringLiteral("LOG_FILE = ") + dir.filePath(QStringLiteral("missing/dir/x.log"))),
        IntfcRuntimeError);
}

// A second GP_Init without LOG_FILE goes on writing to the same file. The log is emptied when the
// item is given, so two GP_INIT lines prove that the first session's text survived.
TEST_F(SimulatedInstrument, InitWithoutLogFileKeepsTheEarlierLog) {
    ASSERT_EQ(backend.GP_Init(QStringLiteral("LOG_FILE = ") + logPath), 0);
    ASSERT_EQ(backend.GP_Init(QStringLiteral("MYADRS = 0")), 0);
    EXPECT_EQ(backend.settings().LogFile, logPath);
    EXPECT_TRUE(logText().startsWith("ALL < GP_REN\r\n"));
    EXPECT_EQ(logText().count("GP_INIT"), 2);  // not emptied the second time
}

}  // namespace

namespace {

TEST(QueriesHostileInput, AnyCommandGivesQueriesFromIt) {
    // The fixed seed makes each run produce the same 2000 commands, so a failure can be repeated.
    uint32_t state = 3;
    for (int round = 0; round < 2000; ++round) {
        QByteArray command;
        for (int i = 0; i < round % 30; ++i) {
            state = state * 214013u + 2531011u;
            // Uses the upper bits because the low bits of such a generator repeat after short
            // periods. The remainder by 5 picks one of the five characters and leaves out the
            // string's closing zero.
            command += "?; ,a"[(state >> 16) % 5];
        }
        const QByteArray queries = Get_Queries(command);
        // Trimming and dropping parts can only shorten the text, and a joining comma takes the
        // place of a semicolon, so the result cannot outgrow the command.
        EXPECT_LE(queries.size(), command.size());
        EXPECT_EQ(queries.isEmpty(), !command.contains('?')) << command.constData();
    }
}

}  // namespace
