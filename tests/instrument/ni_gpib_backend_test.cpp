/*
 * Tests the NI GPIB back-end against a fake driver library that shares the generator model with
 * the test. Most tests open the back-end, drop the calls that took, run an operation and compare
 * three things: the status returned, the driver calls recorded, and the bytes that reached the
 * model. The instrument answers at address 5 and the board has address 0, which fixes the command
 * bytes expected. The later tests go through GPIBLib, the layer above the back-end, and cover how
 * a board is found by name or by index.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <string>
#include <vector>

#include "GPIBLib.h"
#include "IntfcServices.h"
#include "NI_GPIB_Mdl.h"
#include "RCMain.h"
#include "backend_fixture.h"

namespace {

class NiGpib : public BackendFixture {
protected:
    NiGpib() : BackendFixture(ONDREL_FAKE_NI488) {}
    void open() { openWith(backend, "MYADRS = 0, BOARD_NAME = GPIB0, USB488ID = 5"); }

    NiGpibBackend backend;
};

TEST_F(NiGpib, InitOpensTheBoardWithDefaults) {
    ASSERT_EQ(backend.GP_Init(QStringLiteral("MYADRS = 0, BOARD_NAME = GPIB1, USB488ID = 5")), 0);
    EXPECT_EQ(backend.boardNumber(), 1);
    // The low byte of the ibeos value is the end character, 0A for LF. ibtmo(10) is the 300 ms
    // that the log test below spells out.
    EXPECT_EQ(takeCalls(), (Calls{"ibfind(GPIB1)", "ibconfig(7,0)", "ibsic()", "ibsre(1)", "ibeos(0x140A)",
                                  "ibeot(1)", "ibtmo(10)"}));
    EXPECT_EQ(backend.settings().WriteTerminator, QByteArray("\n"));
}

TEST_F(NiGpib, NoBoard) {
    model().boardPresent = false;
    EXPECT_EQ(backend.GP_Init(QStringLiteral("MYADRS = 0")), 4);
    // Not found by name, nor by the board's index: the rest of the set-up is skipped.
    EXPECT_EQ(takeCalls(), (Calls{"ibfind(gpib0)", "ibconfig(7,0)"}));
    model().boardPresent = true;
    // The board is present again, so this failure comes from the name alone: the fake knows gpib0
    // to gpib3 in any case.
    EXPECT_EQ(backend.GP_Init(QStringLiteral("BOARD_NAME = usb7")), 4);
}

TEST_F(NiGpib, CommandAddressesTheInstrumentAsListener) {
    open();
    EXPECT_EQ(backend.GP_Send_Str(5, "*IDN?"), 0);
    // The command bytes are untalk (5F), unlisten (3F), the board as talker (40 + 0) and the
    // instrument as listener (20 + 5), all hexadecimal. ibwrt counts 6 because LF is added to the
    // 5 characters.
    EXPECT_EQ(takeCalls(), (Calls{"ibcmd(5F 3F 40 25)", "ibwrt(6)"}));
    ASSERT_EQ(model().writes.size(), 1u);
    EXPECT_EQ(model().writes[0].bytes, "*IDN?\n");
    EXPECT_TRUE(model().writes[0].end);
    QByteArray reply;
    EXPECT_EQ(backend.GP_Receive_Str(5, reply), 0);
    EXPECT_EQ(reply, QByteArray("QM,QM5520,0,1.00"));
    // The roles are exchanged for reading: 45 makes device 5 the talker and 20 the board the
    // listener.
    EXPECT_EQ(takeCalls(), (Calls{"ibcmd(5F 3F 45 20)", "ibrd(256)"}));
}

TEST_F(NiGpib, AddressMinusOneSendsNoCommandBytes) {
    open();
    // This send addresses device 5 in the usual way; its calls are dropped so that only those of
    // the second send are compared.
    backend.GP_Send_Str(5, "*CLS");
    takeCalls();
    EXPECT_EQ(backend.GP_Send_Str(-1, "*RST"), 0);
    EXPECT_EQ(takeCalls(), Calls{"ibwrt(5)"});
}

TEST_F(NiGpib, ReplyCutting) {
    struct Case {
        const char* name;
        std::string value;
        QByteArray reply;
    } cases[] = {{"CrLf", "12\r", "12"},
                 {"NoTerminatorUsesTheCount", "abcde", "abcde"},
                 {"TrailingBlanks", "7  ", "7"}};
    open();
    for (const Case& c : cases) {
        // Written straight into the model's settings, so the query returns the value as it stands,
        // with the model's LF after it: "12\r" arrives as "12\r\n" and must be cut to "12".
        model().settings["V"] = c.value;
        backend.GP_Send_Str(5, "V?");
        QByteArray reply;
        EXPECT_EQ(backend.GP_Receive_Str(5, reply), 0) << c.name;
        EXPECT_EQ(reply, c.reply) << c.name;
    }
}

TEST_F(NiGpib, ReadTimeoutAndWrongAddress) {
    open();
    QByteArray reply;
    EXPECT_EQ(backend.GP_Receive_Str(5, reply), 1);  // nothing to say
    // A read that times out leaves the reply filled with blanks to the full 256 bytes that ibrd
    // asks for, not empty.
    EXPECT_EQ(reply, QByteArray(256, ' '));
    EXPECT_EQ(backend.GP_Send_Str(9, "*RST"), 1);  // nobody listens at 9
    EXPECT_TRUE(model().writes.empty());
}

TEST_F(NiGpib, BinaryDataPerElementType) {
    struct Case {
        const char* name;
        QByteArray data;
        // Counts elements, not bytes: the same 4 bytes are 4 bytes, 2 words or 1 long.
        int32_t count;
        int16_t type;
        bool swap;
        std::string sent;
        // The caller's array after the call. Swapping bytes or words leaves it alone, while
        // swapping longs reverses it in place: 04 03 02 01 becomes 01 02 03 04 for the caller too.
        QByteArray dataAfter;
    } cases[] = {
        {"Bytes", QByteArray("\x01\x02\x03\x04", 4), 4, kElementByte, false,
         std::string("\x01\x02\x03\x04", 4), QByteArray("\x01\x02\x03\x04", 4)},
        {"BytesSwapped", QByteArray("\x01\x02\x03\x04", 4), 4, kElementByte, true,
         std::string("\x02\x01\x04\x03", 4), QByteArray("\x01\x02\x03\x04", 4)},
        {"Words", QByteArray("\x34\x12\x78\x56", 4), 2, kElementWord, false,
         std::string("\x34\x12\x78\x56", 4), QByteArray("\x34\x12\x78\x56", 4)},
        {"WordsSwapped", QByteArray("\x34\x12\x78\x56", 4), 2, kElementWord, true,
         std::string("\x12\x34\x56\x78", 4), QByteArray("\x34\x12\x78\x56", 4)},
        {"Longs", QByteArray("\x04\x03\x02\x01", 4), 1, kElementLong, false,
         std::string("\x04\x03\x02\x01", 4), QByteArray("\x04\x03\x02\x01", 4)},
        {"LongsSwappedInPlace", QByteArray("\x04\x03\x02\x01", 4), 1, kElementLong, true,
         std::string("\x01\x02\x03\x04", 4), QByteArray("\x01\x02\x03\x04", 4)},
    };
    open();
    for (Case& c : cases) {
        // Cleared for each case, so that writes[0] belongs to the case at hand.
        model().writes.clear();
        EXPECT_EQ(backend.GP_Send_Binary_Data(c.data, 5, c.count, c.type, c.swap, false), 0) << c.name;
        ASSERT_EQ(model().writes.size(), 1u) << c.name;
        EXPECT_EQ(model().writes[0].bytes, c.sent) << c.name;
        EXPECT_EQ(c.data, c.dataAfter) << c.name;
    }
}

TEST_F(NiGpib, ChunksWithEoiOnlyOnTheLast) {
    open();
    QByteArray first("#14ab", 5);
    QByteArray last("cd", 2);
    // "#14" announces 4 data bytes and this chunk holds only "ab". END on it would close the
    // message 2 bytes early and make a length error, so EOI stays off until the second chunk.
    backend.GP_EOI(false);
    backend.GP_Send_Binary_Data(first, 5, 5, kElementByte, false, false);
    backend.GP_EOI(true);
    backend.GP_Send_Binary_Data(last, 5, 2, kElementByte, false, true);
    ASSERT_EQ(model().writes.size(), 2u);
    EXPECT_FALSE(model().writes[0].end);
    EXPECT_TRUE(model().writes[1].end);
    EXPECT_EQ(model().blocks, std::vector<std::string>{"abcd"});
}

TEST_F(NiGpib, BusCommandsAndSettings) {
    open();
    // The cases share one back-end and run in order. In the bus commands 11 is local lockout, and
    // 3F 25 04 is unlisten, listener 5, selected device clear. The end character for CR LF is the
    // LF, hence 0x140A as at start-up, while CR alone gives 0x140D.
    struct Case {
        const char* name;
        std::function<int16_t()> call;
        int16_t status;
        Calls calls;
    } cases[] = {
        {"Llo", [&] { return backend.GP_LLO(); }, 0, {"ibcmd(11)"}},
        {"Sdc", [&] { return backend.GP_SDC(5); }, 0, {"ibcmd(3F 25 04)"}},
        {"RenOff", [&] { return backend.GP_REN(false); }, 0, {"ibsre(0)"}},
        {"Ifc", [&] { return backend.GP_IFC(); }, 0, {"ibsic()"}},
        {"Timeout", [&] { return backend.GP_Time_Out(13); }, 0, {"ibtmo(13)"}},
        {"TermNone", [&] { return backend.GP_MTerm(0); }, 0, {"ibeos(0x0)"}},
        {"TermCr", [&] { return backend.GP_MTerm(2); }, 0, {"ibeos(0x140D)"}},
        {"TermCrLf", [&] { return backend.GP_MTerm(3); }, 0, {"ibeos(0x140A)"}},
        {"TermBad", [&] { return backend.GP_MTerm(5); }, 2, {}},
        {"EoiOff", [&] { return backend.GP_EOI(false); }, 0, {"ibeot(0)"}},
        {"AsciiBlockNotOffered",
         [&] {
             // The status is 0 although nothing goes to the bus; the empty call list holds the
             // back-end to that.
             QByteArray d("ab");
             return backend.GP_Send_AsciiBinary_Data("#12", d, 5, 2, 0, false, false);
         },
         0,
         {}},
        {"End", [&] { return backend.GP_End(); }, 0, {"ibsre(0)"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.call(), c.status) << c.name;
        EXPECT_EQ(takeCalls(), c.calls) << c.name;
    }
    // TermCrLf was the last valid mode before TermBad, so its terminator must still be in force.
    EXPECT_EQ(backend.settings().WriteTerminator, QByteArray("\r\n"));  // kept after the bad mode
}

TEST_F(NiGpib, LogOfATimedOutCommand) {
    QTemporaryDir dir;
    const QString log = dir.filePath(QStringLiteral("ni.log"));
    ASSERT_EQ(backend.GP_Init(QStringLiteral("LOG_FILE=") + log), 0);
    backend.GP_Send_Str(5, "*RST");
    // The instrument listens at 5, so this send times out and the log line gets the "Time Out"
    // ending.
    backend.GP_Send_Str(9, "FREQ 1");
    QFile file(log);
    // The back-end is still alive here, so its lines must already be in the file and not wait in a
    // buffer for its destruction.
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(),
              QByteArray("ALL < GP_IFC\r\nALL < GP_REN\r\nALL < GP_MTerm\"LF\"\r\nALL < GP_EOI\r\n"
                         "ALL < GP_Time_Out\"300ms\"\r\nGP_INIT\r\n"
                         "5 <  GP_Send_Str \"*RST\"\r\n"
                         "9 <  GP_Send_Str \"FREQ 1\" Time Out\r\n"));
}

TEST_F(NiGpib, ErrorDialogOnFailures) {
    QStringList shown;
    // The hook holds a reference to the local list; the fixture resets the services in TearDown.
    intfcServices().messageBox = [&](const QString& text, const QString&, IntfcButtons) {
        shown << text;
        return IntfcAnswer::No;
    };
    ASSERT_EQ(backend.GP_Init(QStringLiteral("VIEW_ERR_DIALOG = 0")), 0);
    QByteArray reply;
    backend.GP_Receive_Str(5, reply);
    // Nothing was asked of the instrument, so the read times out and must show exactly one
    // message.
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].startsWith(QStringLiteral("GP_Receive_Str\r\nTime Out\r\n")));
}

TEST_F(NiGpib, LibraryMissing) {
    // Replaces the path to the fake that the fixture set, so loading the library fails.
    intfcServices().driverLibrary = [](int16_t) { return QStringLiteral("/nonexistent/libgpib.so.0"); };
    EXPECT_THROW(backend.GP_Init(QStringLiteral("MYADRS = 0")), IntfcRuntimeError);
    // Only the set-up throws; later operations report the failure as status 4.
    EXPECT_EQ(backend.GP_Send_Str(5, "*RST"), 4);
    QByteArray reply;
    EXPECT_EQ(backend.GP_Receive_Str(5, reply), 4);
    EXPECT_EQ(backend.GP_REN(true), 4);
    EXPECT_EQ(backend.GP_MTerm(1), 4);
    // A bad mode gives 2 even without a library, so the mode is checked before the driver is
    // needed.
    EXPECT_EQ(backend.GP_MTerm(9), 2);
    EXPECT_EQ(NiGpibBackend::BoardAddress(3), std::nullopt);
}

TEST_F(NiGpib, BoardAddressThroughTheLibrary) {
    GPIBLib lib;
    // With an argument the address is set through ibpad; without one it is asked for through
    // ibask, as the two recorded calls show.
    EXPECT_EQ(lib.BoardAdr(21), 21);
    EXPECT_EQ(lib.BoardAdr(), 21);
    EXPECT_EQ(takeCalls(), (Calls{"ibpad(0,21)", "ibask(0,1)"}));
    // Primary addresses on the bus run from 0 to 30.
    EXPECT_EQ(lib.BoardAdr(31), -1);  // refused by the driver
    EXPECT_NE(lib.IntfcError, 0);
    model().boardPresent = false;
    EXPECT_EQ(lib.BoardAdr(), -1);
}

TEST_F(NiGpib, ThroughTheInterfaceLibrary) {
    RC_SetBackend(kIntfcNiGpib, nullptr);
    RC_IntfcType = kIntfcNiGpib;
    GPIBLib lib;
    ASSERT_EQ(lib.Setup(true), QString());
    lib.Puts(5, ":FREQ 1000");
    lib.Puts(5, ":FREQ?");
    EXPECT_EQ(lib.Gets(5), QByteArray("1000"));
    EXPECT_EQ(lib.IntfcError, 0);
    lib.End();
    // The back-end choice is global to the process, so it is put back for the tests that follow.
    RC_SetBackend(kIntfcNiGpib, nullptr);
    RC_IntfcType = kIntfcUsbtmc;
}

// linux-gpib finds a board only by the name gpib.conf gives it, letter for
// letter, and takes the board's index as its descriptor.
TEST_F(NiGpib, LinuxBoardNamesAndIndex) {
    struct Case {
        const char* name;
        std::string confName;  // the board's name in gpib.conf
        int index;
        const char* setup;
        int16_t status;
        Calls findCalls;  // the calls before the set-up proper
    };
    // The name is tried as given, then in lower case if that differs. After that a number in the
    // name serves as the descriptor: "GPIB1" tries 1, which works when the board's index is 1 and
    // fails with status 4 when it is 2. "Lab" has no number, so no ibconfig follows.
    const std::vector<Case> cases = {
        {"upper-case set-up name, default conf name",
         "gpib0",
         0,
         "BOARD_NAME = GPIB0",
         0,
         {"ibfind(GPIB0)", "ibfind(gpib0)", "ibconfig(7,0)"}},
        {"name as given", "Lab", 0, "BOARD_NAME = Lab", 0, {"ibfind(Lab)", "ibconfig(7,0)"}},
        {"user's own name, found by index",
         "violet",
         1,
         "BOARD_NAME = GPIB1",
         0,
         {"ibfind(GPIB1)", "ibfind(gpib1)", "ibconfig(7,0)"}},
        {"no board of that index",
         "violet",
         2,
         "BOARD_NAME = GPIB1",
         4,
         {"ibfind(GPIB1)", "ibfind(gpib1)", "ibconfig(7,0)"}},
        {"unknown name without an index", "violet", 0, "BOARD_NAME = Lab", 4, {"ibfind(Lab)", "ibfind(lab)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        model().reset();
        model().gpibBoardName = c.confName;
        model().gpibBoardIndex = c.index;
        // A new back-end for each case, so no descriptor is left from the board before.
        NiGpibBackend fresh;
        EXPECT_EQ(fresh.GP_Init(QStringLiteral("MYADRS = 0, ") + QLatin1String(c.setup)), c.status);
        Calls calls = takeCalls();
        // Guards the range below, which would run past the end if fewer calls were recorded.
        ASSERT_GE(calls.size(), c.findCalls.size());
        EXPECT_EQ(Calls(calls.begin(), calls.begin() + static_cast<long>(c.findCalls.size())), c.findCalls);
        if (c.status != 0) {
            EXPECT_EQ(calls.size(), c.findCalls.size()) << "the rest of the set-up is skipped";
            continue;
        }
        // For "violet" no ibfind succeeded, so the descriptor 1 can only come from the name's
        // number; the send below proves that it works.
        EXPECT_EQ(fresh.boardDescriptor(), c.index);
        EXPECT_EQ(fresh.GP_Send_Str(5, "*RST"), 0);
        ASSERT_FALSE(model().writes.empty());
        EXPECT_EQ(model().writes.back().bytes, "*RST\n");
    }
}

}  // namespace
