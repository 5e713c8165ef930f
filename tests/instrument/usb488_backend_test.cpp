/*
 * Checks the USB488 back-end against a fake port that records its calls, with the generator model
 * behind it. A test initialises the back-end, sends or reads through it, then compares the
 * returned status, the recorded calls and the bytes the model received. The fake gives device n
 * the handle n + 10. takeCalls() hands over the calls made since it was last called, so a test
 * often calls it just to start from an empty list. Two tests drive the back-end through GPIBLib
 * and set the global interface type back at their end.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "GPIBLib.h"
#include "IntfcServices.h"
#include "RCMain.h"
#include "USB488_MDL.h"
#include "backend_fixture.h"
#include "fake_usbtmc_port.h"

namespace {

class Usb488 : public BackendFixture {
protected:
    void SetUp() override {
        BackendFixture::SetUp();
        port = std::make_shared<FakeUsbtmcPort>();
        port->present = {1, 2};
        // The back-end gets the port through this factory; returning the fixture's own pointer
        // lets a test still change `present` afterwards. Devices outside that list fail to open.
        intfcServices().usbtmcPort = [this] { return std::shared_ptr<UsbtmcPort>(port); };
    }

    std::shared_ptr<FakeUsbtmcPort> port;
    Usb488Backend backend;
};

// Calls made by the first use of device 1, before the transfer itself; 300 ms is the time-out
// while no other has been set.
const Calls kOpenDevice1 = {"open(1)", "remote(11)", "setTimeout(11,300)"};

TEST_F(Usb488, DeviceOpensOnFirstUseWithItsSettings) {
    ASSERT_EQ(backend.GP_Init(QStringLiteral("MYADRS = 0, BOARD_NAME = GPIB0, USB488ID = 1")), 0);
    EXPECT_TRUE(takeCalls().empty());  // no device at set-up
    EXPECT_EQ(backend.GP_Send_Str(1, "*IDN?"), 0);
    Calls expected = kOpenDevice1;
    expected.push_back("write(11,5,END)");
    EXPECT_EQ(takeCalls(), expected);
    EXPECT_EQ(model().writes.back().bytes, "*IDN?");  // no terminator added
    QByteArray reply;
    EXPECT_EQ(backend.GP_Receive_Str(1, reply), 0);
    EXPECT_EQ(reply, QByteArray("QM,QM5520,0,1.00"));
    EXPECT_EQ(takeCalls(), Calls{"read(11,255)"});  // same device: opened once
}

// The model ends each reply with LF, so "12\r" arrives as CR LF and has to come back as "12". With
// an empty value no query is sent, and the read must report 1 with an empty reply.
TEST_F(Usb488, ReplyCuttingAndTimeout) {
    struct Case {
        const char* name;
        std::string value;
        QByteArray reply;
        int16_t status;
    } cases[] = {
        {"CrLf", "12\r", "12", 0}, {"TrailingBlanks", "ab  ", "ab", 0}, {"NoReplyTimesOut", "", "", 1}};
    ASSERT_EQ(backend.GP_Init(QStringLiteral("MYADRS = 0")), 0);
    for (const Case& c : cases) {
        if (!c.value.empty()) {
            model().settings["V"] = c.value;
            backend.GP_Send_Str(1, "V?");
        }
        QByteArray reply;
        EXPECT_EQ(backend.GP_Receive_Str(1, reply), c.status) << c.name;
        EXPECT_EQ(reply, c.reply) << c.name;
    }
}

TEST_F(Usb488, AnotherDeviceClosesTheFirst) {
    ASSERT_EQ(backend.GP_Init(QStringLiteral("MYADRS = 0")), 0);
    backend.GP_Send_Str(1, "*RST");
    takeCalls();
    EXPECT_EQ(backend.GP_Send_Str(2, "*RST"), 0);
    // Only one device is open at a time: the old one gets a last four-byte write, a clear and a
    // close before device 2 is opened.
    EXPECT_EQ(takeCalls(), (Calls{"write(11,4,END)", "clear(11)", "close(11)", "open(2)", "remote(12)",
                                  "setTimeout(12,300)", "write(12,4,END)"}));
    EXPECT_EQ(backend.UsbOpenAddress, 2);
}

TEST_F(Usb488, MissingDeviceIsAbsentAndRetried) {
    ASSERT_EQ(backend.GP_Init(QStringLiteral("MYADRS = 0")), 0);
    // Status 4 is returned when the device cannot be opened. The failure is not remembered, so the
    // next command tries the opening again.
    EXPECT_EQ(backend.GP_Send_Str(7, "*RST"), 4);
    EXPECT_EQ(takeCalls(), Calls{"open(7)"});  // the write is skipped
    EXPECT_EQ(backend.UsbDeviceHandle, -1);
    EXPECT_EQ(backend.GP_Send_Str(7, "*RST"), 4);
    EXPECT_EQ(takeCalls(), Calls{"open(7)"});
    // Device 0 is a device like any other: a missing one is looked for too.
    EXPECT_EQ(backend.GP_Send_Str(0, "*RST"), 4);
    EXPECT_EQ(takeCalls(), Calls{"open(0)"});
}

// /dev/usbtmc0, the first instrument, opens like any other device and stays
// open for the next operation on it.
TEST_F(Usb488, DeviceZeroIsTheFirstInstrument) {
    port->present = {0, 1};
    ASSERT_EQ(backend.GP_Init(QStringLiteral("MYADRS = 0")), 0);
    EXPECT_EQ(backend.GP_Send_Str(0, "*RST"), 0);
    EXPECT_EQ(takeCalls(), (Calls{"open(0)", "remote(10)", "setTimeout(10,300)", "write(10,4,END)"}));
    // An open address of 0 is also what remains when no device is open, so only the handle tells
    // device 0 from none.
    EXPECT_EQ(backend.UsbDeviceHandle, 10);
    EXPECT_EQ(backend.UsbOpenAddress, 0);
    EXPECT_EQ(backend.GP_Send_Str(0, "*CLS"), 0);
    EXPECT_EQ(takeCalls(), Calls{"write(10,4,END)"}) << "opened once";
    EXPECT_EQ(backend.GP_Send_Str(1, "*CLS"), 0);
    EXPECT_EQ(takeCalls(), (Calls{"write(10,4,END)", "clear(10)", "close(10)", "open(1)", "remote(11)", "setTimeout(11,300)",
                                  "write(11,4,END)"}));
    EXPECT_EQ(backend.GP_Send_Str(0, "*CLS"), 0);
    EXPECT_EQ(takeCalls().front(), "write(11,4,END)") << "the open device is cleared first";
}

// A failed opening of another device leaves no device open: going back to the
// device that was open before opens it again instead of writing to no handle.
TEST_F(Usb488, FailedOpeningOfAnotherDeviceForgetsTheFirst) {
    ASSERT_EQ(backend.GP_Init(QStringLiteral("MYADRS = 0")), 0);
    EXPECT_EQ(backend.GP_Send_Str(1, "*RST"), 0);
    // Device 1 is closed before the opening of device 7 is tried, so the failure leaves neither
    // open.
    EXPECT_EQ(backend.GP_Send_Str(7, "*RST"), 4);
    EXPECT_EQ(backend.UsbDeviceHandle, -1);
    EXPECT_EQ(backend.UsbOpenAddress, 0);
    takeCalls();
    // Emptied so that writes[0] below is the command sent after the reopening.
    model().writes.clear();
    EXPECT_EQ(backend.GP_Send_Str(1, "*CLS"), 0);
    Calls expected = kOpenDevice1;
    expected.push_back("write(11,4,END)");
    EXPECT_EQ(takeCalls(), expected);
    ASSERT_EQ(model().writes.size(), 1u);
    EXPECT_EQ(model().writes[0].bytes, "*CLS");
}

// The connection is opened and prepared before any command names the device:
// the time-out, interface clear, remote, local lockout and device clear then
// reach no device and must not fail, or no transfer could start.
TEST_F(Usb488, ConnectionPreparedBeforeTheFirstDeviceIsOpened) {
    RC_SetBackend(kIntfcUsb488, nullptr);
    RC_IntfcType = kIntfcUsb488;
    intfcServices().deviceAddress = [] { return int16_t(1); };
    std::vector<QString> boxes;
    // Collects the texts of message boxes, so that a step which raises a box is noticed even if
    // its status stays 0.
    intfcServices().messageBox = [&](const QString& text, const QString&, IntfcButtons) {
        boxes.push_back(text);
        return IntfcAnswer::Ok;
    };
    GPIBLib lib;
    ASSERT_EQ(lib.Setup(true), QString());
    EXPECT_EQ(lib.IntfcError, 0);
    EXPECT_TRUE(lib.IntfcOpen);
    lib.GpErrMsgOn(false);
    struct Step {
        const char* name;
        std::function<void()> run;
    } steps[] = {
        {"Tmo", [&] { lib.Tmo(1); }},     {"IFC", [&] { lib.IFC(); }}, {"REN", [&] { lib.REN(); }},
        {"LLO", [&] { lib.LLO(); }},      {"SDC", [&] { lib.SDC(1); }}, {"GpEot", [&] { lib.GpEot(2); }},
        {"GpEos", [&] { lib.GpEos("\n"); }},
    };
    for (const Step& step : steps) {
        step.run();
        EXPECT_EQ(lib.IntfcError, 0) << step.name;
    }
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(takeCalls().empty());  // nothing reached a device yet
    lib.Puts(1, "*RST");
    EXPECT_EQ(lib.IntfcError, 0);
    // The device opens with the one-second time-out set before.
    EXPECT_EQ(takeCalls(), (Calls{"open(1)", "remote(11)", "setTimeout(11,1000)", "write(11,4,END)"}));
    lib.Local();
    lib.End();
    EXPECT_EQ(lib.IntfcError, 0);
    RC_SetBackend(kIntfcUsb488, nullptr);
    // The interface type is global, so it is set to USBTMC again for the tests that follow in this
    // process.
    RC_IntfcType = kIntfcUsbtmc;
}

TEST_F(Usb488, BadTerminatorIsKeptForTheNextOpening) {
    ASSERT_EQ(backend.GP_Init(QStringLiteral("MYADRS = 0")), 0);
    // An unknown code is answered with 2 but stored all the same, and the opening that follows
    // later still lets the command through with 0.
    EXPECT_EQ(backend.GP_MTerm(7), 2);
    EXPECT_EQ(backend.settings().TermMode, 7);
    EXPECT_EQ(backend.GP_Send_Str(1, "*RST"), 0);  // the opening reports 2 only in its own steps
}

// The count is in elements, not bytes: two bytes are one word. Unswapped longs go out with the
// bytes of each half exchanged, 04 03 02 01 as 03 04 01 02; with swap the halves change places,
// giving 02 01 04 03. The USBTMC back-end sends longs in other orders, so the two test tables
// cannot be shared.
TEST_F(Usb488, BinaryDataArriveInTheirOwnByteOrder) {
    struct Case {
        const char* name;
        QByteArray data;
        int32_t count;
        int16_t type;
        bool swap;
        std::string sent;
    } cases[] = {
        {"TenBytesFiveWords", QByteArray("0123456789"), 10, kElementByte, false, "0123456789"},
        {"BytesSwapped", QByteArray("\x01\x02", 2), 2, kElementByte, true, std::string("\x02\x01", 2)},
        {"Words", QByteArray("\x34\x12", 2), 1, kElementWord, false, std::string("\x34\x12", 2)},
        {"WordsSwapped", QByteArray("\x34\x12", 2), 1, kElementWord, true, std::string("\x12\x34", 2)},
        {"LongsSwapped", QByteArray("\x04\x03\x02\x01", 4), 1, kElementLong, true,
         std::string("\x02\x01\x04\x03", 4)},
        {"Longs", QByteArray("\x04\x03\x02\x01", 4), 1, kElementLong, false,
         std::string("\x03\x04\x01\x02", 4)},
    };
    ASSERT_EQ(backend.GP_Init(QStringLiteral("MYADRS = 0")), 0);
    // Opens the device first, so that each case records nothing but its own data write.
    backend.GP_Send_Str(1, "*CLS");
    for (Case& c : cases) {
        takeCalls();
        model().writes.clear();
        EXPECT_EQ(backend.GP_Send_Binary_Data(c.data, 1, c.count, c.type, c.swap, false), 0) << c.name;
        ASSERT_EQ(model().writes.size(), 1u) << c.name;
        EXPECT_EQ(model().writes[0].bytes, c.sent) << c.name;
        EXPECT_TRUE(model().writes[0].end) << c.name;
    }
}

TEST_F(Usb488, EndClosesAndFinalises) {
    ASSERT_EQ(backend.GP_Init(QStringLiteral("MYADRS = 0")), 0);
    backend.GP_Send_Str(1, "*CLS");
    takeCalls();
    EXPECT_EQ(backend.GP_LLO(), 0);
    EXPECT_EQ(backend.GP_SDC(1), 0);
    EXPECT_EQ(backend.GP_Time_Out(13), 0);
    EXPECT_EQ(backend.GP_End(), 0);
    // Time-out code 13 is ten seconds. The end returns the device to local before closing it,
    // since the local call needs the open handle.
    EXPECT_EQ(takeCalls(), (Calls{"llo(11)", "clear(11)", "setTimeout(11,10000)", "local(11)", "close(11)"}));
    EXPECT_EQ(backend.UsbDeviceHandle, -1);
}

TEST_F(Usb488, PortMissing) {
    // Replaces the fixture's factory by one that yields no port. GP_Init throws, while the calls
    // after it report status 4 instead of throwing.
    intfcServices().usbtmcPort = [] { return std::shared_ptr<UsbtmcPort>(); };
    EXPECT_THROW(backend.GP_Init(QStringLiteral("MYADRS = 0")), IntfcRuntimeError);
    EXPECT_EQ(backend.GP_Send_Str(1, "*RST"), 4);
    EXPECT_EQ(backend.GP_IFC(), 4);
}

TEST_F(Usb488, ThroughTheInterfaceLibrary) {
    RC_SetBackend(kIntfcUsb488, nullptr);
    RC_IntfcType = kIntfcUsb488;
    intfcServices().deviceAddress = [] { return int16_t(1); };
    GPIBLib lib;
    ASSERT_EQ(lib.Setup(true), QString());
    lib.Puts(1, "*IDN?");
    EXPECT_EQ(lib.Gets(1), QByteArray("QM,QM5520,0,1.00"));
    lib.End();
    EXPECT_EQ(lib.IntfcError, 0);
    RC_SetBackend(kIntfcUsb488, nullptr);
    RC_IntfcType = kIntfcUsbtmc;
}

}  // namespace
