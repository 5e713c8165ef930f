/*
 * Drives the CEC GPIB backend against a fake driver and checks both sides of it: the driver calls
 * it makes, compared as text, and the bytes and end mark that reach the model instrument. A test
 * opens the backend, calls it, then compares takeCalls() with the expected list and may look at
 * model().writes. takeCalls() also empties the list, so some tests call it just to drop the calls
 * of their set-up. The last test takes the longer way, through GPIBLib and the interface type.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <string>
#include <vector>

#include "interface/GPIBLib.h"
#include "interface/IntfcServices.h"
#include "interface/KI_GPIB_MDL.h"
#include "interface/RCMain.h"
#include "backend_fixture.h"

namespace {

class CecGpib : public BackendFixture {
protected:
    CecGpib() : BackendFixture(ONDREL_FAKE_CEC488) {}
    // MYADRS = 0 is the own address that shows up later as "LISTEN 0". The call list must be empty
    // after this: the binary data test compares it right after its first transfer and expects no
    // calls from the initialisation.
    void open() { openWith(backend, "MYADRS = 0, BOARD_NAME = GPIB0, USB488ID = 5"); }

    // Built after the base class and destroyed before it, so the base set-up is in place for the
    // backend's whole life.
    CecGpibBackend backend;
};

TEST_F(CecGpib, InitChecksTheBoard) {
    ASSERT_EQ(backend.GP_Init(QStringLiteral("MYADRS = 3")), 0);
    EXPECT_EQ(takeCalls(), (Calls{"ieee_board_present()", "ieee_initialize(3,0)", "ieee_transmit(REN)",
                                  "ieee_setinputEOS(10)", "ieee_settimeout(330)"}));
    // Without a board the initialisation has to stop at the presence check: status 4, and no
    // further driver call.
    model().boardPresent = false;
    EXPECT_EQ(backend.GP_Init(QStringLiteral("MYADRS = 3")), 4);
    EXPECT_EQ(takeCalls(), Calls{"ieee_board_present()"});
}

// The terminator codes are 0 for none, 1 for LF and 3 for CR LF. With a terminator, EOI stands
// before its byte numbers. Without one, the last character gets a DATA item of its own so that EOI
// can stand before it: "*RST" becomes '*RS', EOI, 'T'. A quote inside the command is doubled in
// the text and arrives as one.
TEST_F(CecGpib, CommandTextsByEoiAndTerminator) {
    struct Case {
        const char* name;
        bool eoi;
        int16_t term;
        QByteArray command;
        std::string text;     // the DATA text transmitted
        std::string arrived;  // bytes at the instrument
        bool end;
    } cases[] = {
        {"EoiWithLf", true, 1, "*RST", "DATA '*RST' EOI  10", "*RST\n", true},
        {"EoiWithCrLf", true, 3, "*RST", "DATA '*RST' EOI  13 10", "*RST\r\n", true},
        {"NoEoiWithLf", false, 1, "*RST", "DATA '*RST'  10", "*RST\n", false},
        {"EoiOnLastCharacter", true, 0, "*RST", "DATA '*RS' EOI DATA 'T'", "*RST", true},
        {"OneCharacterCommand", true, 0, "X", "DATA '' EOI DATA 'X'", "X", true},
        {"QuoteInsideCommand", true, 1, "DISP 'Hi'", "DATA 'DISP ''Hi''' EOI  10", "DISP 'Hi'\n", true},
    };
    open();
    for (const Case& c : cases) {
        backend.GP_EOI(c.eoi);
        backend.GP_MTerm(c.term);
        // Drops the ieee_setinputEOS call that GP_MTerm has just made; the comparison below
        // expects the two transmits alone.
        takeCalls();
        model().writes.clear();
        EXPECT_EQ(backend.GP_Send_Str(5, c.command), 0) << c.name;
        EXPECT_EQ(takeCalls(),
                  (Calls{"ieee_transmit(UNT UNL TALK MTA LISTEN 5)", "ieee_transmit(" + c.text + ")"}))
            << c.name;
        ASSERT_EQ(model().writes.size(), 1u) << c.name;
        EXPECT_EQ(model().writes[0].bytes, c.arrived) << c.name;
        EXPECT_EQ(model().writes[0].end, c.end) << c.name;
    }
}

TEST_F(CecGpib, ReplyAndTimeout) {
    open();
    backend.GP_Send_Str(5, "*IDN?");
    takeCalls();
    QByteArray reply;
    EXPECT_EQ(backend.GP_Receive_Str(5, reply), 0);
    EXPECT_EQ(reply, QByteArray("QM,QM5520,0,1.00"));
    EXPECT_EQ(takeCalls(), (Calls{"ieee_transmit(UNT UNL LISTEN MLA TALK 5)", "ieee_receive(256)"}));
    // The reply has been read, so the instrument has nothing more to say. The status becomes 1 and
    // the old text must not stay in the reply.
    EXPECT_EQ(backend.GP_Receive_Str(5, reply), 1);
    EXPECT_EQ(reply, QByteArray());
}

TEST_F(CecGpib, BinaryDataInBlocksWithEndOnTheLast) {
    open();
    QByteArray data(70000, 'a');
    data[69999] = 'z';
    // 70000 bytes exceed one block, so they go out as 65534 + 4466, and only the second block
    // carries the end mark. The differing last byte 'z' would show a tail that is lost or sent
    // twice.
    EXPECT_EQ(backend.GP_Send_Binary_Data(data, 5, 70000, kElementByte, false, true), 0);
    EXPECT_EQ(takeCalls(), (Calls{"ieee_transmit(UNT UNL TALK MTA LISTEN 5)", "ieee_tarray(65534,0)",
                                  "ieee_tarray(4466,1)"}));
    ASSERT_EQ(model().writes.size(), 2u);
    EXPECT_FALSE(model().writes[0].end);
    EXPECT_TRUE(model().writes[1].end);
    EXPECT_EQ(model().receivedBytes(), data.toStdString());

    struct Case {
        const char* name;
        QByteArray data;
        int32_t count;
        int16_t type;
        bool swap;
        std::string sent;
    } cases[] = {
        {"WordsSwapped", QByteArray("\x34\x12", 2), 1, kElementWord, true, std::string("\x12\x34", 2)},
        {"LongsSwapped", QByteArray("\x04\x03\x02\x01", 4), 1, kElementLong, true,
         std::string("\x01\x02\x03\x04", 4)},
        {"OddByteCountKeepsTheLastByte", QByteArray("abc"), 3, kElementByte, false, "abc"},
    };
    for (Case& c : cases) {
        model().writes.clear();
        // Address -1 names no instrument. The fake takes array data only while the instrument is a
        // listener, so these cases lean on the addressing left by the transfer above.
        EXPECT_EQ(backend.GP_Send_Binary_Data(c.data, -1, c.count, c.type, c.swap, false), 0) << c.name;
        EXPECT_EQ(model().receivedBytes(), c.sent) << c.name;
    }
}

TEST_F(CecGpib, BusCommandsAndSettings) {
    open();
    struct Case {
        const char* name;
        std::function<int16_t()> call;
        int16_t status;
        Calls calls;
    } cases[] = {
        {"Llo", [&] { return backend.GP_LLO(); }, 0, {"ieee_transmit(LLO)"}},
        {"Sdc", [&] { return backend.GP_SDC(5); }, 0, {"ieee_transmit(UNL LISTEN 5 SDC)"}},
        {"RenOffIsGoToLocalOfTheOwnAddress",
         [&] { return backend.GP_REN(false); },
         0,
         {"ieee_transmit(UNL LISTEN 0 GTL)"}},
        {"Ifc", [&] { return backend.GP_IFC(); }, 0, {"ieee_transmit(IFC)"}},
        {"Timeout1s", [&] { return backend.GP_Time_Out(11); }, 0, {"ieee_settimeout(1045)"}},
        {"TimeoutAbove17", [&] { return backend.GP_Time_Out(18); }, 0, {"ieee_settimeout(0)"}},
        {"TermCrLf", [&] { return backend.GP_MTerm(3); }, 0, {"ieee_setinputEOS(10)"}},
        {"TermBad", [&] { return backend.GP_MTerm(4); }, 2, {}},
        {"EoiNoCall", [&] { return backend.GP_EOI(false); }, 0, {}},
        {"End", [&] { return backend.GP_End(); }, 0, {"ieee_transmit(UNL LISTEN 0 GTL)"}},
    };
    // The cases share one open backend and run in table order. An empty call list is a check too:
    // terminator code 4 is refused with status 2 before the driver is reached, and GP_EOI only
    // changes how later commands are built.
    for (const Case& c : cases) {
        EXPECT_EQ(c.call(), c.status) << c.name;
        EXPECT_EQ(takeCalls(), c.calls) << c.name;
    }
}

TEST_F(CecGpib, LogUsesItsOwnTimeoutTextsAndBinaryLabel) {
    QTemporaryDir dir;
    const QString log = dir.filePath(QStringLiteral("cec.log"));
    ASSERT_EQ(backend.GP_Init(QStringLiteral("LOG_FILE = ") + log), 0);
    backend.GP_Time_Out(11);
    QByteArray data("\x01\x02", 2);
    backend.GP_Send_Binary_Data(data, 5, 2, kElementByte, false, true);
    QFile file(log);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The settings made by the initialisation are logged before its own GP_INIT line, and binary
    // data appear as decimal values. The backend is still open while the file is read, so the
    // lines must already have been written out by then.
    EXPECT_EQ(file.readAll(), QByteArray("ALL < GP_REN\r\nALL < GP_MTerm\"LF\"\r\nALL < GP_EOI\r\n"
                                         "ALL < GP_Time_Out\"300ms\"\r\nGP_INIT\r\n"
                                         "ALL < GP_Time_Out\"1s\"\r\n"
                                         "5 < GP_Send_Binary_Data\"1,2\"\r\n"));
}

TEST_F(CecGpib, LibraryMissing) {
    intfcServices().driverLibrary = [](int16_t) { return QStringLiteral("/nonexistent/libieee488cec.so"); };
    // Only the initialisation throws. Later calls that need the driver return 4, while GP_EOI
    // makes no driver call and still succeeds.
    EXPECT_THROW(backend.GP_Init(QStringLiteral("MYADRS = 0")), IntfcRuntimeError);
    EXPECT_EQ(backend.GP_Send_Str(5, "*RST"), 4);
    EXPECT_EQ(backend.GP_Time_Out(11), 4);
    EXPECT_EQ(backend.GP_EOI(true), 0);
}

TEST_F(CecGpib, ThroughTheInterfaceLibrary) {
    RC_SetBackend(kIntfcCecGpib, nullptr);
    RC_IntfcType = kIntfcCecGpib;
    GPIBLib lib;
    ASSERT_EQ(lib.Setup(true), QString());
    lib.Puts(5, ":FREQ 2000");
    lib.Puts(5, ":FREQ?");
    EXPECT_EQ(lib.Gets(5), QByteArray("2000"));
    lib.End();
    EXPECT_EQ(lib.IntfcError, 0);
    RC_SetBackend(kIntfcCecGpib, nullptr);
    // The interface type is set outside the test object and would outlast it, so it does not stay
    // on the CEC backend for later tests.
    RC_IntfcType = kIntfcUsbtmc;
}

}  // namespace
