/*
 * Tests the library layer that the program uses for instrument traffic, with a recording back-end
 * put into the dispatcher in place of a real bus driver. Calls go from the library through the
 * dispatcher to the fake, whose statuses come back as IntfcError, an error text and, if boxes are
 * on, a message box caught by the fixture. The tests compare the exact back-end calls with the
 * library's public state after each step. The dispatcher slots, the selected interface kind and
 * the services are global, so the fixture resets them before and after each test.
 */
#include "interface/GPIBLib.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <cmath>
#include <functional>
#include <limits>

#include "FakeBackend.h"
#include "interface/IntfcServices.h"
#include "PrintQt.h"
#include "interface/RCMain.h"

namespace {

// The dispatcher slot owns the fake and the fixture keeps a plain pointer to it. That pointer is
// valid until the USBTMC slot is given another back-end, so a test that replaces the slot must
// stop using it.
class InterfaceLibrary : public ::testing::Test {
protected:
    void SetUp() override {
        resetAll();
        auto fake = std::make_unique<FakeBackend>();
        // Taken before the move, which leaves the unique_ptr empty.
        backend = fake.get();
        RC_SetBackend(kIntfcUsbtmc, std::move(fake));
        RC_IntfcType = kIntfcUsbtmc;
        intfcServices().deviceAddress = [] { return int16_t(5); };
        // The current name function is copied before it is replaced, because the new one calls it.
        // The folder prefix keeps the library's real file name visible in error texts but makes
        // loading fail, even on a machine that has the driver installed.
        auto names = intfcServices().driverLibrary;
        intfcServices().driverLibrary = [names](int16_t kind) {
            return QStringLiteral("/nonexistent/") + names(kind);
        };
        // Checks title and buttons here once for all tests, so they need to compare just the
        // texts.
        intfcServices().messageBox = [this](const QString& text, const QString& title, IntfcButtons buttons) {
            EXPECT_EQ(title, QStringLiteral("Interface Error"));
            EXPECT_EQ(buttons, IntfcButtons::Ok);
            boxes << text;
            return IntfcAnswer::Ok;
        };
    }
    void TearDown() override { resetAll(); }
    static void resetAll() {
        // An empty slot makes the dispatcher set up its own back-end on next use, so nothing of a
        // previous test's fake or simulated session remains.
        for (int16_t kind = 0; kind < kIntfcKindCount; ++kind) RC_SetBackend(kind, nullptr);
        RC_IntfcType = kIntfcUsbtmc;
        resetIntfcServices();
    }
    // The calls the back-end received since the last look.
    QStringList takeCalls() {
        QStringList calls = backend->calls;
        backend->calls.clear();
        return calls;
    }
    // Opens the library and forgets the set-up calls, so a test sees only what it causes itself. A
    // failed ASSERT leaves this helper but not the calling test, which then runs on with a closed
    // library.
    void openQuietly() {
        ASSERT_EQ(lib.Setup(false), QString());
        ASSERT_TRUE(lib.IntfcOpen);
        takeCalls();
    }

    GPIBLib lib;
    FakeBackend* backend = nullptr;
    QStringList boxes;
};

TEST_F(InterfaceLibrary, SetupStringIsFixedWithOptionalExtraItems) {
    EXPECT_EQ(GPIBLib::SetupString(), QStringLiteral("MYADRS = 0, BOARD_NAME = GPIB0, USB488ID = 5"));
    intfcServices().setupExtra = [] {
        // The stray comma and blanks around the extra items must be removed before joining;
        // otherwise the result would hold an empty item.
        return QStringLiteral(" , LOG_FILE = /tmp/Trace.log, INI_FILE = R.ini ");
    };
    EXPECT_EQ(
        GPIBLib::SetupString(),
        QStringLiteral(
            "MYADRS = 0, BOARD_NAME = GPIB0, USB488ID = 5, LOG_FILE = /tmp/Trace.log, INI_FILE = R.ini"));
    lib.Setup(false);
    EXPECT_EQ(backend->lastSetup, GPIBLib::SetupString());
}

// One step of a session and the library's state after it.
struct Step {
    const char* name;
    // An action that sets a failing status must set it back to 0, because the same fake serves the
    // steps that follow.
    std::function<void(GPIBLib&, FakeBackend&)> action;
    QStringList calls;
    // The library's error after the step. It stays from the last operation that set it, so a step
    // without bus traffic can still show an older value.
    int16_t error;
    bool open;
    QString box;  // text of the box shown by the step, "" for none
};

const QString kNoBox;

// One library object passes through the steps in order, so each row depends on the state left by
// the rows before it, and inserting or moving one changes what later rows must expect. Local does
// nothing while closed, SDC and LLO reach the back-end without opening, and Puts opens first with
// GP_Init and timeout code 11, which is one second.
TEST_F(InterfaceLibrary, StateAfterEachCallOfASession) {
    const Step steps[] = {
        {"LocalWhileClosedDoesNothing", [](GPIBLib& l, FakeBackend&) { l.Local(); }, {}, 0, false, kNoBox},
        {"SdcBeforeSetupGoesStraightToTheBackend",
         [](GPIBLib& l, FakeBackend&) { l.SDC(5); },
         {"GP_SDC(5)"},
         0,
         false,
         kNoBox},
        {"LloBeforeSetupToo",
         [](GPIBLib& l, FakeBackend& b) {
             b.statusOf["GP_LLO"] = 2;
             EXPECT_EQ(l.LLO(), 2);
             b.statusOf["GP_LLO"] = 0;
         },
         {"GP_LLO"},
         2,
         false,
         kNoBox},
        {"PutsOpensFirst",
         [](GPIBLib& l, FakeBackend&) { l.Puts(5, "*RST"); },
         {"GP_Init", "GP_Time_Out(11)", "GP_Send_Str(5,*RST)"},
         0,
         true,
         kNoBox},
        {"PutsTimeoutShowsTheBox",
         [](GPIBLib& l, FakeBackend& b) {
             b.statusOf["GP_Send_Str"] = 1;
             l.Puts(5, "FREQ 1");
             b.statusOf["GP_Send_Str"] = 0;
         },
         {"GP_Send_Str(5,FREQ 1)"},
         1,
         true,
         "I/O operation aborted(timeout)\rModule IntfcLib : Function Puts\rAddress  5"},
        {"SdcNegativeAddressContext",
         [](GPIBLib& l, FakeBackend& b) {
             b.statusOf["GP_SDC"] = 2;
             l.SDC(-1);
             b.statusOf["GP_SDC"] = 0;
         },
         {"GP_SDC(-1)"},
         2,
         true,
         "Interface error\rModule IntfcLib : Function SDC\rAddress -1"},
        {"IfcContextAsTheLibraryWritesIt",
         [](GPIBLib& l, FakeBackend& b) {
             b.statusOf["GP_IFC"] = 4;
             l.IFC();
             b.statusOf["GP_IFC"] = 0;
         },
         {"GP_IFC"},
         4,
         true,
         "Nonexistent interface board\rModule IntfcLib : Function : Function IFC"},
        {"RenClearsTheError", [](GPIBLib& l, FakeBackend&) { l.REN(); }, {"GP_REN(1)"}, 0, true, kNoBox},
        {"BoxesOff",
         [](GPIBLib& l, FakeBackend&) { EXPECT_FALSE(l.GpErrMsgOn(false)); },
         {},
         0,
         true,
         kNoBox},
        {"FailureWithoutBox",
         [](GPIBLib& l, FakeBackend& b) {
             b.statusOf["GP_REN"] = 8;  // a status without a text of its own
             // With boxes off the failure is still kept in IntfcError; the text stays empty
             // because status 8 has none.
             l.Local();
             b.statusOf["GP_REN"] = 0;
             EXPECT_EQ(l.IntfcErrText, QString());
         },
         {"GP_REN(0)"},
         8,
         true,
         kNoBox},
        {"EndCloses",
         [](GPIBLib& l, FakeBackend& b) {
             // Closing counts even if the back-end reports a failure: the library ends up closed,
             // with the error and its text kept for the caller.
             b.statusOf["GP_End"] = 2;
             l.End();
             b.statusOf["GP_End"] = 0;
             EXPECT_EQ(l.IntfcErrText, QStringLiteral("Interface error"));
         },
         {"GP_End"},
         2,
         false,
         kNoBox},
        {"SetupWithForceReopens",
         [](GPIBLib& l, FakeBackend&) { EXPECT_EQ(l.Setup(true), QString()); },
         {"GP_Init", "GP_Time_Out(11)"},
         0,
         true,
         kNoBox},
        {"SetupWhileOpenDoesNothing", [](GPIBLib& l, FakeBackend&) { l.Setup(false); }, {}, 0, true, kNoBox},
    };
    for (const Step& s : steps) {
        boxes.clear();
        // The list of boxes is cleared before the action and the calls are emptied by takeCalls
        // after it, so both comparisons cover this step alone.
        s.action(lib, *backend);
        EXPECT_EQ(takeCalls(), s.calls) << s.name;
        EXPECT_EQ(lib.IntfcError, s.error) << s.name;
        EXPECT_EQ(lib.IntfcOpen, s.open) << s.name;
        EXPECT_EQ(boxes, s.box.isEmpty() ? QStringList() : QStringList{s.box}) << s.name;
    }
    EXPECT_TRUE(lib.ErrMsgOn);  // the forced set-up switched boxes on again
    EXPECT_EQ(lib.EosText, QByteArray("\n"));
    EXPECT_EQ(lib.EotMode, 2);
    EXPECT_EQ(lib.RecvTerminator, QByteArray("\n"));
}

// A bus failure during set-up is reported through IntfcError and a box, while Setup itself returns
// an empty text. Callers therefore cannot take an empty result as success and have to look at
// IntfcOpen. The receive terminator and the box switch are set even so, but EosText and EotMode
// are not.
TEST_F(InterfaceLibrary, SetupFailingOnTheBusStaysClosedAndRetries) {
    backend->statusOf["GP_Init"] = 4;
    EXPECT_EQ(lib.Setup(false), QString());
    EXPECT_FALSE(lib.IntfcOpen);
    EXPECT_EQ(lib.IntfcError, 4);
    EXPECT_EQ(lib.IntfcErrText, QStringLiteral("Nonexistent interface board"));
    EXPECT_EQ(lib.EosText, QByteArray());  // only a working set-up sets it
    EXPECT_EQ(lib.EotMode, 0);
    EXPECT_EQ(lib.RecvTerminator, QByteArray("\n"));
    EXPECT_TRUE(lib.ErrMsgOn);
    EXPECT_EQ(boxes,
              QStringList{QStringLiteral("Nonexistent interface board\rModule IntfcLib : Function Setup")});
    EXPECT_EQ(takeCalls(), QStringList{QStringLiteral("GP_Init")});  // no timeout after a failure

    backend->statusOf["GP_Init"] = 0;
    lib.Puts(5, "*CLS");  // closed: set-up is tried again
    EXPECT_EQ(takeCalls(), (QStringList{"GP_Init", "GP_Time_Out(11)", "GP_Send_Str(5,*CLS)"}));
    EXPECT_TRUE(lib.IntfcOpen);
}

// A driver library that cannot be loaded takes another path than a bus failure: Setup returns the
// loader's text, sets IntfcError to -1, shows no box and leaves the other settings alone. A later
// Puts tries again and ends with error 4, the status for an absent board.
TEST_F(InterfaceLibrary, BackendThatFailsToLoad) {
    RC_SetBackend(kIntfcUsbtmc, nullptr);  // the USBTMC slot without its VISA library
    lib.ErrMsgOn = false;
    const QString text = lib.Setup(false);
    EXPECT_TRUE(text.contains(QLatin1String("libvisa.so"))) << text.toStdString();
    EXPECT_EQ(lib.IntfcError, -1);
    EXPECT_FALSE(lib.IntfcOpen);
    EXPECT_FALSE(lib.ErrMsgOn);  // the state stays as it was
    EXPECT_EQ(lib.RecvTerminator, QByteArray());
    EXPECT_TRUE(boxes.isEmpty());

    // Later operations try the set-up again and report the absent board.
    lib.Puts(5, "*IDN?");
    EXPECT_EQ(lib.IntfcError, 4);
    EXPECT_EQ(lib.IntfcErrText, QStringLiteral("Nonexistent interface board"));
    EXPECT_EQ(lib.Gets(5), QByteArray());
    EXPECT_FALSE(lib.IntfcOpen);
    EXPECT_TRUE(boxes.isEmpty());

    // An open library whose back-end then fails to load keeps being open.
    RC_IntfcType = kIntfcSimulated;
    ASSERT_EQ(lib.Setup(false), QString());
    RC_IntfcType = kIntfcNiGpib;
    EXPECT_TRUE(lib.Setup(true).contains(QLatin1String("libgpib.so.0")));
    EXPECT_TRUE(lib.IntfcOpen);
    EXPECT_EQ(lib.IntfcError, -1);
}

struct ReplyCase {
    const char* name;
    QByteArray reply;
    int16_t status;
    QByteArray expected;
};

// The reply is cut at the first line feed found within 1024 bytes, then a carriage return and
// outer blanks are removed. With 1023 letters the line feed is byte 1024 and is still found. With
// 1030 letters it lies beyond the limit, so the first 1024 letters come back.
TEST_F(InterfaceLibrary, GetsCutsAtTheTerminatorAndCleans) {
    const ReplyCase cases[] = {
        {"CrBeforeLf", "abc\r\nxyz", 0, "abc"},
        {"NoTerminator", " 12.5 ", 0, "12.5"},
        {"OnlyTheFirstLine", "1\n2\n", 0, "1"},
        {"TerminatorBeyond1024Ignored", QByteArray(1030, 'a') + "\n", 0, QByteArray(1024, 'a')},
        {"TerminatorAt1024Found", QByteArray(1023, 'b') + "\n", 0, QByteArray(1023, 'b')},
        {"FailureGivesNothing", "abc\n", 1, ""},
        {"LatinOneKept", "\xB5V\n", 0, "\xB5V"},
    };
    openQuietly();
    for (const ReplyCase& c : cases) {
        backend->replyToGive = c.reply;
        backend->statusOf["GP_Receive_Str"] = c.status;
        EXPECT_EQ(lib.Gets(7), c.expected) << c.name;
        EXPECT_EQ(lib.IntfcError, c.status) << c.name;
    }
    // One row fails, so the last box belongs to it. The context for Gets names no address, unlike
    // the one for Puts.
    EXPECT_EQ(boxes.last(),
              QStringLiteral("I/O operation aborted(timeout)\rModule IntfcLib : Function Gets"));
}

// The codes run two to a decade around code 11 for 1 s: 3 s is 12 and 10 s is 13. So 10 us is 11 -
// 2 * 5 = 1 and 1000 s is 11 + 2 * 3 = 17. Longer times stay at 17, positive times stay at 1 or
// above, and zero, negative times and not-a-number give 0. Tmo returns the nominal time of the
// chosen code, not the time asked for.
TEST_F(InterfaceLibrary, TmoMapsSecondsToTheNearestCode) {
    struct Case {
        const char* name;
        double seconds;
        int16_t index;
        float nominal;
    } cases[] = {
        {"OneSecond", 1, 11, 1.0f},
        {"Zero", 0, 0, 0.0f},
        {"Negative", -3, 0, 0.0f},
        {"Tiny", 1e-7, 1, 1e-5f},
        {"Huge", 5000, 17, 1000.0f},
        {"Point3", 0.3, 10, 0.3f},
        {"Three", 3, 12, 3.0f},
        {"Ten", 10, 13, 10.0f},
        {"Thirty", 30, 14, 30.0f},
        {"Hundred", 100, 15, 100.0f},
        {"JustBelow10us", 4e-6, 1, 1e-5f},  // never "no timeout" for a positive time
        {"NotANumber", std::nan(""), 0, 0.0f},
        {"Infinite", std::numeric_limits<double>::infinity(), 17, 1000.0f},
    };
    openQuietly();
    for (const Case& c : cases) {
        EXPECT_EQ(lib.Tmo(c.seconds), c.nominal) << c.name;
        EXPECT_EQ(takeCalls(), QStringList{QStringLiteral("GP_Time_Out(%1)").arg(c.index)}) << c.name;
    }
    backend->statusOf["GP_Time_Out"] = 1;
    lib.Tmo(1);
    EXPECT_EQ(boxes.last(), QStringLiteral("I/O operation aborted(timeout)\rModule IntfcLib : Function Tmo"));
}

// An empty text means no terminator (mode 0), while a missing argument asks for the current one.
// Line feed is mode 1, carriage return 2 and both together 3. The rows share one library, so the
// refused text and the query must both still show the "\r" set by the row before them.
TEST_F(InterfaceLibrary, EndOfStringSettings) {
    EXPECT_EQ(lib.GpEos(QByteArray("\n")), std::nullopt);  // closed: nothing happens
    EXPECT_TRUE(takeCalls().isEmpty());
    openQuietly();
    struct Case {
        const char* name;
        std::optional<QByteArray> text;
        QStringList calls;
        std::optional<QByteArray> result;
        int16_t error;
        QByteArray eosAfter;
    } cases[] = {
        {"None", QByteArray(""), {"GP_MTerm(0)"}, QByteArray(""), 0, ""},
        {"CrLf", QByteArray("\r\n"), {"GP_MTerm(3)"}, QByteArray("\r\n"), 0, "\r\n"},
        {"Cr", QByteArray("\r"), {"GP_MTerm(2)"}, QByteArray("\r"), 0, "\r"},
        {"OtherTextRefused", QByteArray("\n\n"), {}, std::nullopt, 4, "\r"},
        {"Query", std::nullopt, {}, QByteArray("\r"), 0, "\r"},
        {"Lf", QByteArray("\n"), {"GP_MTerm(1)"}, QByteArray("\n"), 0, "\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(lib.GpEos(c.text), c.result) << c.name;
        EXPECT_EQ(takeCalls(), c.calls) << c.name;
        EXPECT_EQ(lib.IntfcError, c.error) << c.name;
        EXPECT_EQ(lib.EosText, c.eosAfter) << c.name;
    }
    // Of the six rows just the refused text opens a box; an unsupported argument is reported with
    // the same error 4 as a missing board.
    EXPECT_EQ(boxes, QStringList{QStringLiteral("Nonexistent interface board\rGpEos")});
    // A back-end that refuses still takes the text, and nothing is returned.
    backend->statusOf["GP_MTerm"] = 2;
    EXPECT_EQ(lib.GpEos(QByteArray("")), std::nullopt);
    EXPECT_EQ(lib.EosText, QByteArray(""));
    EXPECT_EQ(lib.IntfcErrText, QStringLiteral("Interface error"));
}

// The argument's type matters as well as its value: 2 and 2.0 are accepted, but the text "2" and
// the flag true are refused with error 4. Mode 1 is stored without a bus call. An empty variant
// and -1 return the current mode, which is 2 at that point because of the row before.
TEST_F(InterfaceLibrary, EndOrIdentifyModes) {
    EXPECT_EQ(lib.GpEot(2), std::nullopt);  // closed
    openQuietly();
    struct Case {
        const char* name;
        QVariant mode;
        QStringList calls;
        std::optional<int16_t> result;
        int16_t error;
    } cases[] = {
        {"Zero", 0, {"GP_EOI(0)"}, 0, 0},
        {"OneKeptWithoutBusCall", 1, {}, 1, 0},
        {"Two", 2, {"GP_EOI(1)"}, 2, 0},
        {"MinusOneChangesNothing", -1, {}, 2, 0},
        {"Query", QVariant(), {}, 2, 0},
        {"DoubleTwo", 2.0, {"GP_EOI(1)"}, 2, 0},
        {"Three", 3, {}, std::nullopt, 4},
        {"Fraction", 1.5, {}, std::nullopt, 4},
        {"TextTwo", QStringLiteral("2"), {}, std::nullopt, 4},
        {"Flag", true, {}, std::nullopt, 4},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(lib.GpEot(c.mode), c.result) << c.name;
        EXPECT_EQ(takeCalls(), c.calls) << c.name;
        EXPECT_EQ(lib.IntfcError, c.error) << c.name;
    }
    // The last four rows were refused, so the mode set by the double 2.0 is still in force.
    EXPECT_EQ(lib.EotMode, 2);
    EXPECT_EQ(boxes.size(), 4);
    EXPECT_EQ(boxes.last(), QStringLiteral("Nonexistent interface board\rGpEot"));
}

// The result does not mirror the switch. Passing 1 returns true, but -1 and true return false
// although boxes are on afterwards. To learn the state, call it without an argument or read
// ErrMsgOn. A value such as 7 is refused with error 4 and leaves the switch as it was.
TEST_F(InterfaceLibrary, ErrorBoxSwitch) {
    // Opens a closed library, whereas GpEos and GpEot return nothing in that state and leave it
    // closed.
    EXPECT_TRUE(lib.GpErrMsgOn());  // opens first; set-up switches boxes on
    EXPECT_EQ(takeCalls(), (QStringList{"GP_Init", "GP_Time_Out(11)"}));
    EXPECT_TRUE(lib.GpErrMsgOn(1));
    EXPECT_FALSE(lib.GpErrMsgOn(7));
    EXPECT_EQ(lib.IntfcError, 4);
    EXPECT_EQ(boxes, QStringList{QStringLiteral("Nonexistent interface board\rGpErrMsgOn")});
    EXPECT_FALSE(lib.GpErrMsgOn(0));
    EXPECT_FALSE(lib.ErrMsgOn);
    EXPECT_FALSE(lib.GpErrMsgOn(-1));
    EXPECT_TRUE(lib.ErrMsgOn);
    EXPECT_FALSE(lib.GpErrMsgOn(true));
    EXPECT_TRUE(lib.GpErrMsgOn());
}

TEST_F(InterfaceLibrary, DataBlocks) {
    openQuietly();
    QByteArray bytes("\x01\x02\x03\x04\x05\x06", 6);
    lib.Data(5, bytes, true);
    // The arguments are address, count, element type, swap and end: the whole array of 6 bytes
    // goes out unswapped, with the end flag passed through.
    EXPECT_EQ(takeCalls(), QStringList{QStringLiteral("GP_Send_Binary_Data(5,6,0,0,1)")});
    EXPECT_EQ(backend->lastData, bytes);

    struct Case {
        const char* name;
        int32_t blockCount;
        int32_t sent;
    } cases[] = {{"AsTheDialogSays", 4, 4}, {"NeverPastTheBytes", 1000, 6}, {"NegativeIsNothing", -5, 0}};
    for (const Case& c : cases) {
        // Captures the loop variable by reference, so it may be called only during this iteration;
        // the next assignment replaces it before the case goes away.
        intfcServices().scpiBlockByteCount = [&] { return c.blockCount; };
        lib.Data_SCPI(5, ":TRAC:DATA #16", bytes, true);
        EXPECT_EQ(
            takeCalls(),
            QStringList{QStringLiteral("GP_Send_AsciiBinary_Data(:TRAC:DATA #16,5,%1,0,0,1)").arg(c.sent)})
            << c.name;
    }
    intfcServices().scpiBlockByteCount = nullptr;  // not wired: the whole array
    lib.Data_SCPI(5, ":TRAC:DATA #16", bytes, false);
    EXPECT_EQ(takeCalls(), QStringList{QStringLiteral("GP_Send_AsciiBinary_Data(:TRAC:DATA #16,5,6,0,0,0)")});
    backend->statusOf["GP_Send_AsciiBinary_Data"] = 2;
    lib.Data_SCPI(5, "#10", bytes, false);
    EXPECT_EQ(boxes.last(), QStringLiteral("Interface error\rModule IntfcLib : Function Data SCPI"));

    int32_t received = 0;
    backend->statusOf["GP_Receive_Binary_Data"] = 1;
    // The fake reports the full count together with status 1, so this shows that the received
    // count reaches the caller even when the operation fails.
    lib.Data_Recv_SCPI(0, QStringLiteral("/tmp/recvbin.dat"), 2056, received);
    EXPECT_EQ(received, 2056);
    EXPECT_EQ(lib.IntfcError, 1);
    EXPECT_EQ(boxes.last(),
              QStringLiteral("I/O operation aborted(timeout)\rModule IntfcLib : Function Data Recv SCPI"));
}

// A block is 8 bytes plus 2 per point, or plus 6 per control point when the flag is set: 1024 * 2
// + 8 = 2056 and 10 * 6 + 8 = 68. A negative number of control points counts as none, leaving 8.
// The last case would exceed 32 bits and is held at INT32_MAX instead of wrapping to a negative
// size.
TEST(ScpiByteCount, HeaderPlusPointsOrControlPoints) {
    EXPECT_EQ(Calc_ScpiByteCount(false, 99, 1024), 2056);
    EXPECT_EQ(Calc_ScpiByteCount(true, 10, 1024), 68);
    EXPECT_EQ(Calc_ScpiByteCount(true, -4, 1024), 8);
    EXPECT_EQ(Calc_ScpiByteCount(false, 0, INT32_MAX), INT32_MAX);
}

TEST_F(InterfaceLibrary, BoardAddress) {
    // With no board address available the answer is -1 but IntfcError stays 0, so this case does
    // not count as a bus error.
    EXPECT_EQ(lib.BoardAdr(3), -1);  // no NI driver
    EXPECT_EQ(lib.IntfcError, 0);
    std::optional<int16_t> asked;
    BoardAddressResult answer{21, 0};
    // Reads answer by reference, so changing iberr further down affects the next call without
    // wiring the service again.
    intfcServices().boardAddress = [&](int16_t address) {
        asked = address;
        return std::optional<BoardAddressResult>(answer);
    };
    EXPECT_EQ(lib.BoardAdr(), 21);
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(lib.BoardAdr(3), 21);
    EXPECT_EQ(asked, 3);
    // A non-zero driver error outweighs the address delivered with it: the result is -1 and the
    // driver's code becomes IntfcError.
    answer.iberr = 2;
    EXPECT_EQ(lib.BoardAdr(), -1);
    EXPECT_EQ(lib.IntfcError, 2);
    EXPECT_TRUE(takeCalls().isEmpty());  // never through the dispatcher
}

// Uses the real simulated back-end through the dispatcher instead of the fake. The standard setup
// string names no reply file, so a query is answered with an empty text and no error.
TEST_F(InterfaceLibrary, SessionOnTheSimulatedInstrument) {
    RC_IntfcType = kIntfcSimulated;
    EXPECT_EQ(lib.Setup(true), QString());
    lib.GpErrMsgOn(false);
    lib.Puts(5, "*IDN?");
    EXPECT_EQ(lib.Gets(5), QByteArray());  // the program's own set-up: empty replies
    EXPECT_EQ(lib.IntfcError, 0);
    lib.End();
    EXPECT_FALSE(lib.IntfcOpen);
    EXPECT_TRUE(boxes.isEmpty());
}

// Follows the extra setup items from the service through the library to the simulated back-end,
// which matches their names without regard to case and keeps the blank in the log's path. The
// expected log also shows the order inside Setup: the back-end's own defaults with 300 ms, then
// GP_INIT, then the library's 1 s.
TEST_F(InterfaceLibrary, ExtraSetupItemsLogAndAnswerOnTheSimulatedInstrument) {
    QTemporaryDir dir;
    const QString log = dir.filePath(QStringLiteral("Bus Trace.log"));
    intfcServices().programFolder = [] {
        return QStringLiteral(ONDREL_SOURCE_DIR "/program/interface/tests/data");
    };
    intfcServices().setupExtra = [&] {
        return QStringLiteral("Log_File = ") + log + QStringLiteral(", ini_file = replies.ini");
    };
    // A simulated back-end kept from earlier use would hold on to its former log and reply file,
    // so a new one is needed here.
    RC_SetBackend(kIntfcSimulated, nullptr);
    RC_IntfcType = kIntfcSimulated;
    ASSERT_EQ(lib.Setup(true), QString());
    lib.GpErrMsgOn(false);
    lib.Tmo(30);
    lib.Puts(5, "*IDN?");
    EXPECT_EQ(lib.Gets(5), QByteArray("QM,QM5520,0,1.00"));
    // Sends one block in two pieces: EOI is switched off for the first, so the instrument does not
    // take its end for the end of the data, and on again before the last.
    lib.GpEot(0);
    QByteArray chunk("\x00\x00\x00\x00\x04\x00", 6);
    lib.Data(5, chunk, false);
    lib.GpEot(2);
    // The simulated back-end logs bytes unsigned, so FF 7F appears as 255,127.
    QByteArray last("\xFF\x7F", 2);
    lib.Data(5, last, true);
    lib.GpEos(QByteArray("\r\n"));
    lib.End();
    QFile file(log);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("ALL < GP_REN\r\n"
                                         "ALL < GP_MTerm\"LF\"\r\n"
                                         "ALL < GP_EOI\r\n"
                                         "ALL < GP_Time_Out\"300ms\"\r\n"
                                         "GP_INIT\r\n"
                                         "ALL < GP_Time_Out\"1s\"\r\n"
                                         "ALL < GP_Time_Out\"30s\"\r\n"
                                         "5 <  GP_Send_Str \"*IDN?\"\r\n"
                                         "5 >  GP_Receive_Str \"QM,QM5520,0,1.00\"\r\n"
                                         "ALL < GP_EOI\r\n"
                                         "5 <  GP_Send_Binary_Data \"0,0,0,0,4,0\"\r\n"
                                         "ALL < GP_EOI\r\n"
                                         "5 <  GP_Send_Binary_Data \"255,127\"\r\n"
                                         "ALL < GP_MTerm\"CRLF\"\r\n"
                                         "ALL < GP_END\r\n"));
    EXPECT_EQ(lib.IntfcError, 0);
    EXPECT_TRUE(boxes.isEmpty());
}

TEST(InterfaceLibraryInstance, OneForTheProgram) { EXPECT_EQ(&gpibLib(), &gpibLib()); }

}  // namespace
