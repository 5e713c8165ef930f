/*
 * Checks the USBTMC back-end against a fake VISA library that records its calls and passes the
 * bytes to the generator model. Many tests begin with open(), which gives entry 0 of the resource
 * table a session, then run an operation and compare its status, the bytes received and the exact
 * order of the VISA calls. Handle 100 is the resource manager, and the handles opened on it count
 * up from 101. Other tests cover the search for instruments, the log file, a library that cannot
 * be loaded and the way through GPIBLib.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "GPIBLib.h"
#include "IntfcServices.h"
#include "RCMain.h"
#include "USBTMC_MDL.h"
#include "backend_fixture.h"

namespace {

class UsbtmcOverVisa : public BackendFixture {
protected:
    UsbtmcOverVisa() : BackendFixture(ONDREL_FAKE_VISA) {}
    void SetUp() override {
        BackendFixture::SetUp();
        // The names the fake library knows: the first two match one pattern and differ in the
        // serial number, the last two are too short to hold one.
        model().resources = {"USB0::0x1234::0x5520::SN001::INSTR", "USB0::0x1234::0x5520::SN002::INSTR", "B",
                             "C"};
    }
    // A back-end with entry 0 open on the first instrument, calls cleared.
    void open() { openWith(backend, "USBTMC_NAME = USB0::0x1234::0x5520::SN001::INSTR"); }

    UsbtmcBackend backend;
};

// Remote enable and terminator go to all sessions open so far, the time-out only to the new one,
// so the calls per opening grow: 5, 8 and 11, and with the resource manager 25 in all.
TEST_F(UsbtmcOverVisa, InitOpensEveryNamedResource) {
    // The names are split at "/" into entries 0, 1 and 2, and the option name is accepted in lower
    // case.
    ASSERT_EQ(backend.GP_Init(QStringLiteral("MYADRS = 0, BOARD_NAME = GPIB0, USB488ID = 5, "
                                             "usbtmc_name = USB0::0x1234::0x5520::SN001::INSTR/B/C")),
              0);
    EXPECT_EQ(backend.UsbtmcResourceNames[1], QByteArray("B"));
    // Each new session gets remote enable on every open session, its timeout
    // (300 ms, code 10) and the LF terminator.
    EXPECT_EQ(takeCalls(), (Calls{
                               "viOpenDefaultRM()",
                               "viOpen(100,USB0::0x1234::0x5520::SN001::INSTR)",
                               "viGpibControlREN(101,1)",
                               "viSetAttribute(101,TMO_VALUE,300)",
                               "viSetAttribute(101,TERMCHAR,10)",
                               "viSetAttribute(101,TERMCHAR_EN,1)",
                               "viOpen(100,B)",
                               "viGpibControlREN(101,1)",
                               "viGpibControlREN(102,1)",
                               "viSetAttribute(102,TMO_VALUE,300)",
                               "viSetAttribute(101,TERMCHAR,10)",
                               "viSetAttribute(101,TERMCHAR_EN,1)",
                               "viSetAttribute(102,TERMCHAR,10)",
                               "viSetAttribute(102,TERMCHAR_EN,1)",
                               "viOpen(100,C)",
                               "viGpibControlREN(101,1)",
                               "viGpibControlREN(102,1)",
                               "viGpibControlREN(103,1)",
                               "viSetAttribute(103,TMO_VALUE,300)",
                               "viSetAttribute(101,TERMCHAR,10)",
                               "viSetAttribute(101,TERMCHAR_EN,1)",
                               "viSetAttribute(102,TERMCHAR,10)",
                               "viSetAttribute(102,TERMCHAR_EN,1)",
                               "viSetAttribute(103,TERMCHAR,10)",
                               "viSetAttribute(103,TERMCHAR_EN,1)",
                           }));
    EXPECT_NE(backend.session(0), 0u);
    EXPECT_NE(backend.session(2), 0u);
}

TEST_F(UsbtmcOverVisa, CommandAndReply) {
    open();
    EXPECT_EQ(backend.GP_Send_Str(0, "*IDN?"), 0);
    QByteArray reply;
    EXPECT_EQ(backend.GP_Receive_Str(0, reply), 0);
    EXPECT_EQ(reply, QByteArray("QM,QM5520,0,1.00"));
    ASSERT_EQ(model().writes.size(), 1u);
    // The LF goes out in the same write as the command, so five characters make a write of 6
    // bytes.
    EXPECT_EQ(model().writes[0].bytes, "*IDN?\n");
    EXPECT_TRUE(model().writes[0].end);
    EXPECT_EQ(takeCalls(), (Calls{"viWrite(101,6)", "viRead(101,256)"}));
}

TEST_F(UsbtmcOverVisa, ReplyCutting) {
    struct Case {
        const char* name;
        std::string setting;  // value answered to "V?"
        QByteArray reply;
    } cases[] = {{"CrLf", "12\r", "12"}, {"BlanksBeforeLf", "ab  ", "ab"}, {"Plain", "5", "5"}};
    open();
    for (const Case& c : cases) {
        // The model adds LF to the value; CR and blanks before it must go as well, so "12\r\n" is
        // read as "12".
        model().settings["V"] = c.setting;
        backend.GP_Send_Str(0, "V?");
        QByteArray reply;
        EXPECT_EQ(backend.GP_Receive_Str(0, reply), 0) << c.name;
        EXPECT_EQ(reply, c.reply) << c.name;
    }
}

TEST_F(UsbtmcOverVisa, ReadWithoutReplyTimesOut) {
    open();
    QByteArray reply;
    EXPECT_EQ(backend.GP_Receive_Str(0, reply), 1);
    // The buffer of 256 blanks comes back uncut when nothing arrived, so a caller has to look at
    // the status, not at the text.
    EXPECT_EQ(reply, QByteArray(256, ' '));
}

// The count is in elements: one long is four bytes. Swapping exchanges neighbouring bytes for the
// byte and word types and reverses all four for longs, 04 03 02 01 to 01 02 03 04.
TEST_F(UsbtmcOverVisa, BinaryDataPerElementTypeThroughAFile) {
    struct Case {
        const char* name;
        QByteArray data;
        int32_t count;
        int16_t type;
        bool swap;
        std::string sent;
    } cases[] = {
        {"Bytes", QByteArray("\x01\x02\x03\x04", 4), 4, kElementByte, false,
         std::string("\x01\x02\x03\x04", 4)},
        {"BytesSwapped", QByteArray("\x01\x02\x03\x04", 4), 4, kElementByte, true,
         std::string("\x02\x01\x04\x03", 4)},
        {"OddBytesSendExactCount", QByteArray("\x01\x02\x03", 3), 3, kElementByte, false,
         std::string("\x01\x02\x03", 3)},
        {"Words", QByteArray("\x34\x12", 2), 1, kElementWord, false, std::string("\x34\x12", 2)},
        {"WordsSwapped", QByteArray("\x34\x12", 2), 1, kElementWord, true, std::string("\x12\x34", 2)},
        {"Longs", QByteArray("\x04\x03\x02\x01", 4), 1, kElementLong, false,
         std::string("\x04\x03\x02\x01", 4)},
        {"LongsSwapped", QByteArray("\x04\x03\x02\x01", 4), 1, kElementLong, true,
         std::string("\x01\x02\x03\x04", 4)},
    };
    open();
    for (Case& c : cases) {
        model().writes.clear();
        EXPECT_EQ(backend.GP_Send_Binary_Data(c.data, 0, c.count, c.type, c.swap, false), 0) << c.name;
        ASSERT_EQ(model().writes.size(), 1u) << c.name;
        EXPECT_EQ(model().writes[0].bytes, c.sent) << c.name;
        EXPECT_TRUE(model().writes[0].end) << c.name;
    }
}

TEST_F(UsbtmcOverVisa, DefiniteLengthBlockHeaderWithoutEndDataWithEnd) {
    open();
    QByteArray data;
    for (int i = 0; i < 2048; ++i) data += static_cast<char>(i & 0xFF);
    // Explicit lengths are needed because the zero bytes would end a C string. Bytes 4 to 7 hold
    // 1024, low byte first, the number of two-byte points; the whole makes the 2056 announced in
    // "#42056".
    const QByteArray block = QByteArray(4, '\0') + QByteArray("\x00\x04\x00\x00", 4) + data;  // 8 + 2 x 1024
    QByteArray bytes = block;
    EXPECT_EQ(
        backend.GP_Send_AsciiBinary_Data(":TRAC:DATA #42056", bytes, 0, 2056, kElementByte, false, false), 0);
    // The header must go without END: with it the model would see a finished message whose block
    // is short. SEND_END_EN is therefore off for the header only, and both writes join into one
    // message.
    ASSERT_EQ(model().writes.size(), 2u);
    EXPECT_EQ(model().writes[0].bytes, ":TRAC:DATA #42056");
    EXPECT_FALSE(model().writes[0].end);
    EXPECT_EQ(model().writes[1].bytes, block.toStdString());
    EXPECT_TRUE(model().writes[1].end);
    // No memory number stands before the block, so the model keeps it in `blocks` and stores no
    // wave memory.
    ASSERT_EQ(model().blocks.size(), 1u);
    EXPECT_EQ(model().blocks[0].size(), 2056u);
    EXPECT_TRUE(model().blockErrors.empty());
    EXPECT_EQ(takeCalls(), (Calls{"viSetAttribute(101,SEND_END_EN,0)", "viWrite(101,17)",
                                  "viSetAttribute(101,SEND_END_EN,1)", "viWrite(101,2056)"}));
}

TEST_F(UsbtmcOverVisa, BlockReadIntoAFile) {
    open();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("recvbin.dat"));
    // A value in `settings` is answered as it stands, ahead of the wave memories. It is 3 + 6 = 9
    // bytes long, with an LF as fifth data byte that would end the read early if the termination
    // character stayed enabled.
    model().settings["TRAC:DATA"] = std::string("#16") + std::string("\x01\x00\xff\x7f\n\x00", 6);
    backend.GP_Send_Str(0, ":TRAC:DATA? ");
    takeCalls();
    int32_t received = 0;
    EXPECT_EQ(backend.GP_Receive_Binary_Data(0, path, 9, received), 0);
    EXPECT_EQ(received, 9);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("#16\x01\x00\xff\x7f\n\x00", 9));  // the LF inside the block is data
    EXPECT_EQ(takeCalls(), (Calls{"viSetAttribute(101,TERMCHAR_EN,0)", "viReadToFile(101,9)",
                                  "viSetAttribute(101,TERMCHAR_EN,1)"}));
}

TEST_F(UsbtmcOverVisa, InstrumentListWithSerialNumbers) {
    QByteArray pattern("USB0::0x1234::0x5520::?*INSTR");
    EXPECT_EQ(backend.GP_Get_DeviceList(pattern), 2);
    // The serial number is the text between the third and the fourth "::".
    EXPECT_EQ(backend.UsbtmcDeviceList[0], QByteArray("SN001"));
    EXPECT_EQ(backend.UsbtmcDeviceList[1], QByteArray("SN002"));
    EXPECT_EQ(backend.UsbtmcDeviceList[2], QByteArray());
    // Handle 101 is the find list here, not an instrument; it is closed before the resource
    // manager, and nothing stays open after the search.
    EXPECT_EQ(takeCalls(), (Calls{"viOpenDefaultRM()", "viFindRsrc(100,USB0::0x1234::0x5520::?*INSTR)",
                                  "viFindNext(101)", "viClose(101)", "viClose(100)"}));

    QByteArray all("?*");
    EXPECT_EQ(backend.GP_Get_DeviceList(all), 4);
    EXPECT_EQ(backend.UsbtmcDeviceList[2], QByteArray("B"));  // fewer than four "::": whole name

    QByteArray none("USB0::0x9999::?*INSTR");
    // A search without hits also clears the entries left by the search before.
    EXPECT_EQ(backend.GP_Get_DeviceList(none), 0);
    EXPECT_EQ(backend.UsbtmcDeviceList[0], QByteArray());
}

TEST_F(UsbtmcOverVisa, BadTerminatorLeavesCommandsWithoutOne) {
    open();
    // An unknown code returns 2 and switches the added terminator off; code 3 brings one back, as
    // CR LF.
    EXPECT_EQ(backend.GP_MTerm(9), 2);
    EXPECT_EQ(backend.GP_Send_Str(0, "*RST"), 0);
    EXPECT_EQ(model().writes.back().bytes, "*RST");
    EXPECT_EQ(backend.GP_MTerm(3), 0);
    backend.GP_Send_Str(0, "*CLS");
    EXPECT_EQ(model().writes.back().bytes, "*CLS\r\n");
}

TEST_F(UsbtmcOverVisa, EntriesWithoutNameOrOutsideTheTable) {
    open();
    // Entry 5 is inside the table but has no name, -1 and 21 lie outside it; the status is 2 for
    // each and no byte is sent.
    EXPECT_EQ(backend.GP_Send_Str(5, "*RST"), 2);
    EXPECT_EQ(backend.GP_Send_Str(-1, "*RST"), 2);
    EXPECT_EQ(backend.GP_Send_Str(21, "*RST"), 2);
    EXPECT_EQ(backend.GP_SDC(5), 2);
    EXPECT_TRUE(model().writes.empty());
    // A name the VISA library does not know.
    backend.UsbtmcResourceNames[4] = "USB0::0x1::0x2::GONE::INSTR";
    EXPECT_EQ(backend.GP_Send_Str(4, "*RST"), 2);
}

TEST_F(UsbtmcOverVisa, BusWideOperationsAndEnd) {
    open();
    // The codes show up translated: local lockout is REN mode 5, time-out code 13 is 10000 ms.
    // GP_IFC returns 0 without a VISA call, and GP_End goes to local with mode 2 before closing
    // the session and then the resource manager.
    EXPECT_EQ(backend.GP_LLO(), 0);
    EXPECT_EQ(backend.GP_Time_Out(13), 0);
    EXPECT_EQ(backend.GP_EOI(false), 0);
    EXPECT_EQ(backend.GP_SDC(0), 0);
    EXPECT_EQ(backend.GP_IFC(), 0);
    EXPECT_EQ(backend.GP_End(), 0);
    EXPECT_EQ(takeCalls(), (Calls{"viGpibControlREN(101,5)", "viSetAttribute(101,TMO_VALUE,10000)",
                                  "viSetAttribute(101,SEND_END_EN,0)", "viClear(101)",
                                  "viGpibControlREN(101,2)", "viClose(101)", "viClose(100)"}));
    EXPECT_EQ(backend.session(0), 0u);
}

TEST_F(UsbtmcOverVisa, LogNamesTheResource) {
    QTemporaryDir dir;
    const QString log = dir.filePath(QStringLiteral("visa.log"));
    ASSERT_EQ(backend.GP_Init(QStringLiteral("USBTMC_NAME = B, LOG_FILE = ") + log), 0);
    backend.GP_Send_Str(0, "*IDN?");
    QByteArray reply;
    // The first read takes the identity, the second finds no reply and times out; the log then
    // holds the 256 blanks of the buffer.
    backend.GP_Receive_Str(0, reply);
    backend.GP_Receive_Str(0, reply);
    int32_t received = 0;
    backend.GP_Receive_Binary_Data(0, dir.filePath(QStringLiteral("r.dat")), 4, received);
    QFile file(log);
    // Opened without text mode, so the CR LF at each line end is compared as written.
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("ALL < GP_REN\r\n"
                                         "ALL < GP_MTerm\"LF\"\r\n"
                                         "GP_INIT\r\n"
                                         "B <  GP_Send_Str \"*IDN?\"\r\n"
                                         "B > GP_Receive_Str\"QM,QM5520,0,1.00\"\r\n"
                                         "B > GP_Receive_Str\"" +
                                         QByteArray(256, ' ') +
                                         "\" Time Out\r\n"
                                         "B <  Gp_Recv_ToFile \" Time Out\r\n"));
}

TEST_F(UsbtmcOverVisa, LibraryMissing) {
    intfcServices().driverLibrary = [](int16_t) { return QStringLiteral("/nonexistent/libvisa.so"); };
    // Caught by hand instead of with EXPECT_THROW, because the message has to name the library.
    try {
        backend.GP_Init(QStringLiteral("USBTMC_NAME = B"));
        ADD_FAILURE() << "no failure";
    } catch (const IntfcRuntimeError& e) {
        EXPECT_TRUE(e.text().contains(QLatin1String("libvisa.so"))) << e.text().toStdString();
    }
    EXPECT_EQ(backend.GP_Send_Str(0, "*RST"), 4);
    QByteArray reply;
    EXPECT_EQ(backend.GP_Receive_Str(0, reply), 4);
    EXPECT_EQ(backend.GP_REN(true), 4);
    // Interface clear is the exception: it makes no VISA call and still returns 0.
    EXPECT_EQ(backend.GP_IFC(), 0);
    EXPECT_EQ(backend.GP_SDC(0), 4);
    QByteArray pattern("?*");
    EXPECT_EQ(backend.GP_Get_DeviceList(pattern), 0);
    int32_t received = 0;
    EXPECT_EQ(backend.GP_Receive_Binary_Data(0, QStringLiteral("/tmp/x"), 4, received), 4);
    EXPECT_TRUE(model().calls.empty());
}

TEST_F(UsbtmcOverVisa, ThroughTheInterfaceLibrary) {
    RC_SetBackend(kIntfcUsbtmc, nullptr);
    RC_IntfcType = kIntfcUsbtmc;
    UsbtmcBackend* usbtmc = Usbtmc_Backend();
    ASSERT_NE(usbtmc, nullptr);
    // Entry 0 gets its name here and not from an option string; the table has to be filled before
    // the first command to that entry.
    usbtmc->UsbtmcResourceNames[0] = "USB0::0x1234::0x5520::SN002::INSTR";  // the dialog's choice
    GPIBLib lib;
    ASSERT_EQ(lib.Setup(true), QString());
    EXPECT_EQ(lib.IntfcError, 0);
    lib.GpErrMsgOn(false);
    lib.Puts(0, "*IDN?");
    EXPECT_EQ(lib.Gets(0), QByteArray("QM,QM5520,0,1.00"));
    lib.End();
    EXPECT_EQ(lib.IntfcError, 0);
    RC_SetBackend(kIntfcUsbtmc, nullptr);
}

// A block whose header did not go out must not follow it: the instrument
// would take the data bytes for commands.
TEST_F(UsbtmcOverVisa, FailedBlockHeaderSendsNoDataAndReportsTheFailure) {
    open();
    // The count restarts, so that write number 1 is the block header and not a write made earlier.
    model().writeCount = 0;
    model().failingWrite = 1;  // the header
    QByteArray data("\x01\x02\x03\x04", 4);
    EXPECT_EQ(backend.GP_Send_AsciiBinary_Data(":TRAC:DATA #14", data, 0, 4, kElementByte, false, false), 2);
    EXPECT_TRUE(model().writes.empty()) << "no data without their header";
    // If END stayed off, the messages sent later would not be closed by it.
    EXPECT_EQ(takeCalls(), (Calls{"viSetAttribute(101,SEND_END_EN,0)", "viWrite(101,14)",
                                  "viSetAttribute(101,SEND_END_EN,1)"}))
        << "send-END is switched on again";
    // The next block goes out whole.
    EXPECT_EQ(backend.GP_Send_AsciiBinary_Data(":TRAC:DATA #14", data, 0, 4, kElementByte, false, false), 0);
    ASSERT_EQ(model().blocks.size(), 1u);
    EXPECT_EQ(model().blocks[0], std::string("\x01\x02\x03\x04", 4));
}

// Entry 20 is the last of the 21 entries: the operations on every session
// reach it like any other.
TEST_F(UsbtmcOverVisa, OperationsOnAllSessionsCoverEntryTwenty) {
    struct Case {
        const char* name;
        std::function<int16_t(UsbtmcBackend&)> run;
        std::string callOnEntry20;  // "@" stands for entry 20's session
    };
    const std::vector<Case> cases = {
        {"LLO", [](UsbtmcBackend& b) { return b.GP_LLO(); }, "viGpibControlREN(@,5)"},
        {"REN off", [](UsbtmcBackend& b) { return b.GP_REN(false); }, "viGpibControlREN(@,2)"},
        {"timeout", [](UsbtmcBackend& b) { return b.GP_Time_Out(13); }, "viSetAttribute(@,TMO_VALUE,10000)"},
        {"terminator", [](UsbtmcBackend& b) { return b.GP_MTerm(2); }, "viSetAttribute(@,TERMCHAR,13)"},
        {"END", [](UsbtmcBackend& b) { return b.GP_EOI(false); }, "viSetAttribute(@,SEND_END_EN,0)"},
        {"end of the connection", [](UsbtmcBackend& b) { return b.GP_End(); }, "viClose(@)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each round ends with GP_End, so the sessions are opened anew and the handle of entry 20
        // has to be read at run time.
        open();
        backend.UsbtmcResourceNames[20] = "B";
        // A name put in after the set-up is enough: the first command to the entry opens its
        // session.
        ASSERT_EQ(backend.GP_Send_Str(20, "*CLS"), 0);
        const ViSession entry20 = backend.session(20);
        ASSERT_NE(entry20, 0u);
        ASSERT_NE(entry20, backend.session(0));
        takeCalls();
        EXPECT_EQ(c.run(backend), 0);
        const Calls calls = takeCalls();
        std::string expected = c.callOnEntry20;
        expected.replace(expected.find('@'), 1, std::to_string(entry20));
        // Entry 0 gets the same operation, so the call is searched for in the list instead of
        // comparing the whole of it.
        EXPECT_NE(std::find(calls.begin(), calls.end(), expected), calls.end()) << expected;
        backend.GP_End();
        EXPECT_EQ(backend.session(20), 0u) << "closed at the end";
    }
    // A set-up that names 21 resources opens entry 20 too.
    std::string names = "USB0::0x1234::0x5520::SN001::INSTR";
    // One name and twenty times "/B" make 21 names, for entries 0 to 20; the same resource may
    // fill several entries.
    for (int i = 1; i <= 20; ++i) names += "/B";
    ASSERT_EQ(backend.GP_Init(QStringLiteral("USBTMC_NAME = ") + QString::fromStdString(names)), 0);
    EXPECT_NE(backend.session(20), 0u);
    backend.GP_End();
}

}  // namespace
