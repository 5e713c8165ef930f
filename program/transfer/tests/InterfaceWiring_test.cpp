/*
 * Checks how the program's settings reach the interface library once Wire_InterfaceLibrary has
 * run: extra items in the set-up string, the names of the driver libraries, and the return to
 * local when the settings object is released. A test writes the settings file, creates the
 * registry from it and then reads the library's answers or the simulated instrument's log. The
 * registry, the library object and the interface type are global, so the fixture puts them back
 * around each test.
 */
#include "transfer/InterfaceWiring.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "core/clsRegistry.h"
#include "core/state.h"
#include "interface/GPIBLib.h"
#include "interface/IntfcServices.h"
#include "interface/IntfcTypes.h"
#include "interface/RCMain.h"

namespace {

// The program's settings object over a config folder of the test's own, its
// file written before the object reads it, as a user edits it.
class Wiring : public ::testing::Test {
protected:
    // The config folder is redirected before a registry can be created, so the user's own settings
    // stay out of it. The wiring comes after resetIntfcServices, which would otherwise undo it.
    void SetUp() override {
        ASSERT_TRUE(config_.isValid());
        ASSERT_TRUE(scratch_.isValid());
        // Recorded apart from the value, since a variable set to empty and one not set at all both
        // read as empty but are restored differently.
        hadConfig_ = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
        oldConfig_ = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", config_.path().toUtf8());
        resetIntfcServices();
        savedKind_ = RC_IntfcType;
        RC_IntfcType = kIntfcSimulated;
        RC_SetBackend(kIntfcSimulated, nullptr);
        gpibLib() = GPIBLib();
        DeviceInfo.DeviceAddress = 5;
        Wire_InterfaceLibrary();
    }
    void TearDown() override {
        // Released first, while the library and its connection still exist, because releasing can
        // still send to the instrument.
        Release_Registry();
        gpibLib() = GPIBLib();
        RC_SetBackend(kIntfcSimulated, nullptr);
        RC_IntfcType = savedKind_;
        resetIntfcServices();
        DeviceInfo.DeviceAddress = 0;
        if (hadConfig_)
            qputenv("XDG_CONFIG_HOME", oldConfig_);
        else
            qunsetenv("XDG_CONFIG_HOME");
    }

    void writeSettings(const QByteArray& text) const {
        QDir().mkpath(config_.path() + "/Ondrel");
        QFile f(config_.path() + "/Ondrel/Ondrel.ini");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    // A log path whose letters keep their case through the set-up string.
    QString logPath() const { return scratch_.filePath("Bus Trace.Log"); }
    // A missing file reads as empty, so a test that must tell the two apart asks for the file
    // itself.
    QByteArray log() const {
        QFile f(logPath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private:
    QTemporaryDir config_;
    QTemporaryDir scratch_;
    QByteArray oldConfig_;
    bool hadConfig_ = false;
    int16_t savedKind_ = kIntfcUsbtmc;
};

TEST_F(Wiring, SettingsExtendTheProgramsSetUpAtEverySetUp) {
    writeSettings("[System]\nIntfcSetupExtra=\"LOG_FILE = " + logPath().toUtf8() + "\"\n");
    Init_Registry();
    // The 5 after USB488ID is the device address set in SetUp, and the extra item follows the
    // fixed ones after a comma.
    EXPECT_EQ(GPIBLib::SetupString(),
              "MYADRS = 0, BOARD_NAME = GPIB0, USB488ID = 5, LOG_FILE = " + logPath());
    ASSERT_EQ(gpibLib().Setup(true), QString());
    EXPECT_TRUE(log().contains("GP_INIT\r\n")) << log().toStdString();

    // Emptied, the next set-up is the fixed string alone: a fresh simulated
    // instrument then logs nothing.
    Registry()->Setting("System", "IntfcSetupExtra", "");
    // Removed so that a file found at the end could only come from the second set-up.
    QFile::remove(logPath());
    RC_SetBackend(kIntfcSimulated, nullptr);
    EXPECT_EQ(GPIBLib::SetupString(), "MYADRS = 0, BOARD_NAME = GPIB0, USB488ID = 5");
    ASSERT_EQ(gpibLib().Setup(true), QString());
    EXPECT_FALSE(QFile::exists(logPath()));
}

TEST_F(Wiring, NoSettingsObjectNoExtraItems) {
    EXPECT_EQ(GPIBLib::SetupString(), "MYADRS = 0, BOARD_NAME = GPIB0, USB488ID = 5");
}

TEST_F(Wiring, DriverLibrariesNamedBySettings) {
    writeSettings("[System]\nNiGpibLibrary=/opt/gpib/lib/libgpib.so.0\nVisaLibrary=libiovisa.so\n");
    Init_Registry();
    struct Case {
        int16_t kind;
        const char* library;
    };
    const Case cases[] = {{kIntfcNiGpib, "/opt/gpib/lib/libgpib.so.0"},
                          {kIntfcCecGpib, "libieee488cec.so"},
                          {kIntfcUsbtmc, "libvisa.so"}};
    // Asked before the setting is emptied; afterwards the same kind falls back to libvisa.so in
    // the table. The CEC library has no entry in this file and gets its default name.
    EXPECT_EQ(intfcServices().driverLibrary(kIntfcUsbtmc), "libiovisa.so");
    Registry()->Setting("System", "VisaLibrary", "");
    for (const Case& c : cases) EXPECT_EQ(intfcServices().driverLibrary(c.kind), c.library) << c.kind;
}

TEST_F(Wiring, EndingWithTheBusHeldReturnsTheInstrumentToLocalOnce) {
    writeSettings("[System]\nIntfcSetupExtra=\"LOG_FILE = " + logPath().toUtf8() + "\"\n");
    struct Case {
        const char* name;
        bool holdBus;
        bool open;
        QByteArray trace;
    };
    const Case cases[] = {
        {"BusHeldConnectionOpen", true, true, "ALL < GP_REN\r\n"},
        {"BusNotHeld", false, true, ""},
        {"ConnectionClosed", true, false, ""},
    };
    for (const Case& c : cases) {
        Init_Registry();
        ASSERT_EQ(gpibLib().Setup(true), QString()) << c.name;
        if (!c.open) gpibLib().End();
        if (c.holdBus) {
            ASSERT_TRUE(Registry()->TakeGpibBus(0)) << c.name;
        }
        // Emptied after the set-up and the taking of the bus, so that the log holds just what the
        // release writes.
        QFile(logPath()).resize(0);
        Release_Registry();
        // The trace needs both the bus held and the connection open; with either one lacking,
        // nothing is sent.
        EXPECT_EQ(log(), c.trace) << c.name;
    }
    // The lock was given back.
    Init_Registry();
    EXPECT_FALSE(Registry()->GpibBusy());
}

}  // namespace
