// The transfer services over the simulated instrument: replies from
// tests/data/replies.ini (TRANSFER_TEST_DATA), the bus-trace log in a scratch folder, waits on a
// manual clock, boxes recorded. Every test starts from a fresh interface
// library, back-end and transfer state.
#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <string>

#include "core/DeviceInfo.h"
#include "core/Language.h"
#include "core/Messages.h"
#include "core/ScriptedMessageService.h"
#include "core/state.h"
#include "interface/GPIBLib.h"
#include "interface/IntfcServices.h"
#include "interface/IntfcTypes.h"
#include "interface/RCMain.h"
#include "interface/WaitService.h"
#include "transfer/TransferState.h"

class SimulatedInstrument : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(scratch_.isValid());
        Init_ErrMessage();
        EnglishMode = true;
        resetIntfcServices();
        intfcServices().programFolder = [] { return QStringLiteral(TRANSFER_TEST_DATA); };
        const QString extra =
            QStringLiteral("LOG_FILE = ") + logPath() + QStringLiteral(", INI_FILE = replies.ini");
        intfcServices().setupExtra = [extra] { return extra; };
        RC_SetBackend(kIntfcSimulated, nullptr);
        savedKind_ = RC_IntfcType;
        RC_IntfcType = kIntfcSimulated;
        gpibLib() = GPIBLib();
        resetTransferState();
        WaitService::instance().setClock(clock.clock());
        WaitService::instance().setStepMs(100);
        DeviceInfo_Clear(DeviceInfo);
        useInstrument(5);
    }
    void TearDown() override {
        WaitService::instance().resetClock();
        WaitService::instance().setStepMs(20);
        resetTransferState();
        gpibLib() = GPIBLib();
        RC_IntfcType = savedKind_;
        RC_SetBackend(kIntfcSimulated, nullptr);
        resetIntfcServices();
        DeviceInfo_Clear(DeviceInfo);
    }

    static void resetTransferState() {
        TransferState& state = transferState();
        state.dropCommands();
        DeviceInfo_Clear(state.TransferDeviceInfo);
        state.CancelRequested = false;
        state.Running = false;
        state.ConnectionOpen = false;
        state.seams = TransferSeams{};
    }

    // The instrument address of the live record and of the transfer's copy.
    static void useInstrument(int16_t address) {
        DeviceInfo.DeviceAddress = address;
        transferState().TransferDeviceInfo.DeviceAddress = address;
    }

    QString logPath() const { return scratch_.filePath(QStringLiteral("bus.log")); }
    // Texts as std::string, so a failure shows the lines that differ.
    std::string log() const {
        QFile f(logPath());
        return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : std::string();
    }
    void clearLog() const { QFile(logPath()).resize(0); }
    // Replies from a reply file of the test's own (the INI_FILE name in a
    // scratch folder) instead of tests/data's.
    void useReplies(const QByteArray& ini) const {
        QFile f(scratch_.filePath(QStringLiteral("replies.ini")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(f.write(ini), ini.size());
        const QString folder = scratch_.path();
        intfcServices().programFolder = [folder] { return folder; };
    }
    static std::string expected(const char* name) {
        QFile f(QDir(QStringLiteral(TRANSFER_TEST_DATA)).filePath(QString::fromLatin1(name)));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
        return f.readAll().toStdString();
    }

    ManualWaitClock clock;
    ScriptedMessageService boxes;
    ScopedMessageService useBoxes{&boxes};

private:
    QTemporaryDir scratch_;
    int16_t savedKind_ = kIntfcUsbtmc;
};
