/*
 * Checks that a TransferFrame takes the bus lock, the connection, the command objects and the
 * set-up dialog when it is built, and gives them back however the transfer ends. Tests build a
 * frame, ask ok(), leave through finish(), abort(), an exception or the end of the scope, and then
 * look at the shared state through expectAllGivenBack. Refused frames are held to the same rule,
 * except that they must not touch what another holder owns. The first fixture runs on the
 * simulated instrument, the second on the NI back-end over a fake driver library.
 */
#include "transfer/TransferFrame.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <stdexcept>

#include "ScriptTable.h"
#include "SimulatedInstrument.h"
#include "core/DeviceService.h"
#include "core/clsRegistry.h"
#include "generator_model.h"
#include "transfer/TransferConnection.h"

namespace {

// The simulated instrument with the program's settings object over a config
// folder of the test's own, the model's scripts in the tables and the
// frame's windows counted.
class Frame : public SimulatedInstrument {
protected:
    void SetUp() override {
        ASSERT_TRUE(config_.isValid());
        // Whether the variable was set is kept apart from its value, since an unset and an empty
        // variable both read as empty text and TearDown has to restore the right one.
        hadConfig_ = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
        oldConfig_ = qgetenv("XDG_CONFIG_HOME");
        // Has to come before Init_Registry, so that the settings object works in the temporary
        // folder and not in the user's own configuration.
        qputenv("XDG_CONFIG_HOME", config_.path().toUtf8());
        Init_Registry();
        SimulatedInstrument::SetUp();
        // Table 0 fills InitCommand and table 2 fills SystemCommand, as NormalEnd shows by reading
        // a command from each. Table 3 has no rows.
        GpibScripts[0] = scriptTable({{"preset", "\"*CLS\""},
                                      {"model", "\"*IDN?,9,6,QM5510\""},
                                      {"getsts", "\"*ESR?\""},
                                      {"errmask", "\"0x3C\""}});
        GpibScripts[1] = scriptTable({{"outon", "\":OUTP$CH$ ON\""}});
        GpibScripts[2] = scriptTable({{"freq", "\":SOUR$CH$:FREQ,0.000000\""}});
        GpibScripts[3] = scriptTable({});
        // These hooks replace the real windows: one counts how often the busy window is unloaded,
        // the other records the dialog's enabled states in order.
        transferState().seams.unloadBusyWindow = [this] { ++unloads; };
        transferState().seams.setupDialogEnabled = [this](bool enabled) { dialogStates.push_back(enabled); };
        DeviceInfo.Frequency = 1000;
    }
    // Undoes SetUp backwards: the instrument goes first while the registry still exists, and the
    // environment is restored last.
    void TearDown() override {
        SimulatedInstrument::TearDown();
        for (GpibScript& table : GpibScripts) table = GpibScript{};
        Release_Registry();
        if (hadConfig_)
            qputenv("XDG_CONFIG_HOME", oldConfig_);
        else
            qunsetenv("XDG_CONFIG_HOME");
    }

    // Everything a frame holds is given back.
    void expectAllGivenBack(const char* what) {
        EXPECT_FALSE(Registry()->GpibBusy()) << what;
        EXPECT_FALSE(Registry()->GpibHost()) << what;
        EXPECT_FALSE(transferState().Running) << what;
        EXPECT_FALSE(transferState().ConnectionOpen) << what;
        EXPECT_FALSE(transferState().InitCommand || transferState().EndCommand ||
                     transferState().SystemCommand || transferState().WaveCommand)
            << what;
        EXPECT_FALSE(gpibLib().IntfcOpen) << what;
        // An empty list is accepted because a frame may be refused before it touches the dialog.
        // Once it has been disabled, the last recorded state must be enabled.
        EXPECT_TRUE(dialogStates.empty() || dialogStates.back()) << what;
    }

    QString configHome() const { return config_.path(); }

    int unloads = 0;
    std::vector<bool> dialogStates;

private:
    QTemporaryDir config_;
    QByteArray oldConfig_;
    bool hadConfig_ = false;
};

TEST_F(Frame, NormalEnd) {
    {
        TransferFrame frame(kInitCommand | kSystemCommand);
        ASSERT_TRUE(frame.ok());
        EXPECT_TRUE(Registry()->GpibBusy());
        EXPECT_TRUE(Registry()->GpibHost());
        EXPECT_EQ(Registry()->GpibAddress(), 0);  // the simulated instrument's controller
        EXPECT_EQ(dialogStates, std::vector<bool>{false});
        ASSERT_TRUE(transferState().InitCommand);
        ASSERT_TRUE(transferState().SystemCommand);
        EXPECT_FALSE(transferState().EndCommand);
        EXPECT_FALSE(transferState().WaveCommand);
        EXPECT_EQ(transferState().InitCommand->Preset(), "*CLS");
        // Row format 0.000000 turns 1.0 into 1.000000, and $CH$ becomes 1 for the first channel.
        EXPECT_EQ(transferState().SystemCommand->frequency(1.0), ":SOUR1:FREQ 1.000000");
        EXPECT_EQ(transferState().TransferDeviceInfo.Frequency, 1000);
        // The copy stays as it was when the live record changes.
        DeviceInfo.Frequency = 5;
        EXPECT_EQ(transferState().TransferDeviceInfo.Frequency, 1000);
        frame.finish();
        expectAllGivenBack("after finish");
        frame.abort();  // nothing more happens
    }
    // The same stored trace as for a bare open and close: the frame loads its command objects
    // without sending any of their commands.
    EXPECT_EQ(log(), expected("open_close.log"));
    // finish(), abort() and the destructor have all run by now, so a count of 1 shows that the
    // release happens only once.
    EXPECT_EQ(unloads, 1);
    EXPECT_EQ(dialogStates, (std::vector<bool>{false, true}));
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(Frame, EveryWayOutGivesEverythingBack) {
    struct Case {
        const char* name;
        void (*run)(TransferFrame&);
    };
    const Case cases[] = {
        {"Abort", [](TransferFrame& f) { f.abort(); }},
        {"CancelThenAbort",
         [](TransferFrame& f) {
             // The request only sets a flag. Nothing is released until the running transfer looks
             // at it and aborts.
             Request_TransferCancel();
             if (TransferFrame::cancelRequested()) f.abort();
         }},
        {"ScopeLeft", [](TransferFrame&) {}},
        {"Exception", [](TransferFrame&) { throw std::runtime_error("conversion failed"); }},
    };
    for (const Case& c : cases) {
        // One fixture object serves all cases, so its counters and the log start afresh for each.
        unloads = 0;
        dialogStates.clear();
        clearLog();
        try {
            // The frame lives inside the try block so that its destructor has already run, by
            // leaving the scope or by unwinding, when the checks below look at the shared state.
            TransferFrame frame(kInitCommand | kEndCommand | kSystemCommand | kWaveCommand);
            ASSERT_TRUE(frame.ok()) << c.name;
            c.run(frame);
        } catch (const std::runtime_error&) {
        }
        expectAllGivenBack(c.name);
        EXPECT_EQ(unloads, 1) << c.name;
        // Closed like a normal end: terminators back, local, end.
        const std::string trace = log();
        EXPECT_NE(trace.find("ALL < GP_MTerm\"CRLF\"\r\nALL < GP_REN\r\nALL < GP_END\r\n"), std::string::npos)
            << c.name;
        EXPECT_TRUE(boxes.shown().empty()) << c.name;
    }
}

TEST_F(Frame, CancelRequestOutlivesTheBusyWindow) {
    TransferFrame frame(kInitCommand);
    ASSERT_TRUE(frame.ok());
    EXPECT_FALSE(TransferFrame::cancelRequested());
    Request_TransferCancel();
    transferState().seams.unloadBusyWindow();
    EXPECT_TRUE(TransferFrame::cancelRequested());
    frame.abort();
    // abort() leaves the request standing, so code further up can still learn why the transfer
    // ended; building the next frame clears it.
    EXPECT_TRUE(TransferFrame::cancelRequested());
    // A new transfer starts without it.
    TransferFrame next(kInitCommand);
    ASSERT_TRUE(next.ok());
    EXPECT_FALSE(TransferFrame::cancelRequested());
}

TEST_F(Frame, CancelPressedDuringAWait) {
    TransferFrame frame(kInitCommand);
    ASSERT_TRUE(frame.ok());
    clock.onPump = [] { Request_TransferCancel(); };  // the busy window's button, while waiting
    // The wait runs the onPump hook, so a button press gets through while it lasts. The wait
    // itself does not abort; the caller has to ask cancelRequested() afterwards.
    Gpib_Wait(1);
    // Removed before going on, so that a later wait does not raise the request again.
    clock.onPump = nullptr;
    ASSERT_TRUE(TransferFrame::cancelRequested());
    frame.abort();
    expectAllGivenBack("cancelled");
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(Frame, SecondTransferInTheSameCopyIsRefused) {
    TransferFrame first(kInitCommand);
    ASSERT_TRUE(first.ok());
    // Taken before the second attempt, to prove that the refused frame neither opens nor closes
    // anything on the bus.
    const std::string traceBefore = log();
    {
        // Its own scope makes the destructor run before the checks. A refused frame must not
        // release the lock, the commands or the connection, which belong to the first one.
        TransferFrame second(kInitCommand);
        EXPECT_FALSE(second.ok());
    }
    EXPECT_EQ(boxes.shownTexts(), QStringList{"Interface Busy!\r"});
    EXPECT_EQ(log(), traceBefore);
    // The first one still holds everything.
    EXPECT_TRUE(Registry()->GpibHost());
    EXPECT_TRUE(transferState().InitCommand);
    EXPECT_TRUE(transferState().ConnectionOpen);
    first.finish();
    expectAllGivenBack("first finished");
}

// A helper process takes the lock for real, because the refusal of a second copy depends on state
// shared between processes. The two talk line by line: the helper reports ready, then answers each
// request.
TEST_F(Frame, LockHeldByAnotherRunningCopy) {
    QProcess other;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Both processes must use the same configuration folder, otherwise they would not see each
    // other's lock.
    env.insert("XDG_CONFIG_HOME", configHome());
    other.setProcessEnvironment(env);
    other.start(QStringLiteral(SETTINGS_COPY_HELPER), {});
    ASSERT_TRUE(other.waitForStarted());
    ASSERT_TRUE(other.waitForReadyRead(10000));
    ASSERT_TRUE(other.readLine().startsWith("ready"));
    other.write("take 3\n");
    ASSERT_TRUE(other.waitForReadyRead(10000));
    ASSERT_EQ(other.readLine().trimmed(), "take 1");

    {
        TransferFrame frame(kInitCommand);
        EXPECT_FALSE(frame.ok());
    }
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].request.title, "Error Message");
    EXPECT_EQ(boxes.shown()[0].request.text, "Interface Busy!\r");
    EXPECT_EQ(log(), std::string());  // no connection, no log
    EXPECT_FALSE(gpibLib().IntfcOpen);
    EXPECT_TRUE(Registry()->GpibBusy());  // still the other copy's
    // GpibBusy tells that someone holds the bus, GpibHost that this copy does. The recorded
    // address 3 is the one the helper passed when it took the lock.
    EXPECT_FALSE(Registry()->GpibHost());
    EXPECT_EQ(Registry()->GpibAddress(), 3);
    // The refusal comes before the dialog is disabled, so there is no state to restore.
    EXPECT_TRUE(dialogStates.empty());

    other.write("give\nquit\n");
    other.closeWriteChannel();
    // Waiting for the helper to end makes sure that its "give" has been carried out before the
    // lock is read again.
    ASSERT_TRUE(other.waitForFinished(10000));
    EXPECT_FALSE(Registry()->GpibBusy());
    TransferFrame frame(kInitCommand);
    EXPECT_TRUE(frame.ok());
}

// The simulated controller sits at address 0, so an instrument there is refused before any
// traffic. The busy window is unloaded all the same.
TEST_F(Frame, InstrumentAtTheControllerAddress) {
    useInstrument(0);
    {
        TransferFrame frame(kInitCommand);
        EXPECT_FALSE(frame.ok());
    }
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].request.title, "Error Message");
    EXPECT_EQ(boxes.shown()[0].request.text, "This Address is Controller Address.\r\r\nAddress:0");
    EXPECT_EQ(log(), std::string());
    expectAllGivenBack("refused address");
    EXPECT_EQ(unloads, 1);
}

TEST_F(Frame, AddressCheckOfTheSetupDialog) {
    EXPECT_TRUE(Check_GpibAddress(5));
    EXPECT_FALSE(Check_GpibAddress(0));
    EXPECT_EQ(boxes.shownTexts(), QStringList{"This Address is Controller Address.\r\r\n   Address: 0"});
    // While a copy holds the bus, the address recorded with the lock counts.
    ASSERT_TRUE(Registry()->TakeGpibBus(7));
    EXPECT_EQ(Get_ControllerAddress(), 7);
    EXPECT_TRUE(Check_GpibAddress(0));
    Registry()->GpibBusy(false);
}

// In debug mode each Gpib_Puts shows its text in single quotes, even an empty text that sends
// nothing. A model check shows two boxes: the query it sends, then the wanted model beside the
// reply.
TEST_F(Frame, DebugModeShowsEveryCommand) {
    Registry()->DebugMode(true);
    TransferFrame frame(kInitCommand);
    ASSERT_TRUE(frame.ok());
    EXPECT_EQ(Gpib_Puts(5, "*CLS"), 0);
    EXPECT_EQ(Gpib_Puts(5, ""), 0);
    ASSERT_EQ(boxes.shown().size(), 2u);
    EXPECT_EQ(boxes.shown()[0].request.title, "GpibPuts");
    EXPECT_EQ(boxes.shown()[0].request.text, "'*CLS'");
    EXPECT_EQ(boxes.shown()[1].request.text, "''");
    boxes.clear();
    clsGpibCommand other;
    other.SetUp(true, {CommandRow{"model", {"*IDN?", "9", "6", "QM5520"}}});
    EXPECT_EQ(Check_Model(other), -1);
    ASSERT_EQ(boxes.shown().size(), 2u);
    EXPECT_EQ(boxes.shown()[1].request.title, "ModelCheck");
    EXPECT_EQ(boxes.shown()[1].request.text,
              "System Setting Model:QM5520\r\nReturn ID:'QUAMORA,QM5510,1234,1.00'");
    frame.finish();
}

// The real NI back-end over the fake NI-488.2 library and its generator model
// at address 5.
class FrameOverNiGpib : public Frame {
protected:
    void SetUp() override {
        // The base set-up goes first because it selects the simulated interface, which the last
        // line then replaces with the NI type.
        Frame::SetUp();
        intfcServices().driverLibrary = [](int16_t) { return QStringLiteral(ONDREL_FAKE_NI488); };
        GeneratorModel::instance().reset();
        RC_SetBackend(kIntfcNiGpib, nullptr);
        RC_IntfcType = kIntfcNiGpib;
    }
    void TearDown() override {
        RC_SetBackend(kIntfcNiGpib, nullptr);
        GeneratorModel::instance().reset();
        Frame::TearDown();
    }
};

// Each step returns true on success, so false is expected. Nothing listens at address 7. In the
// second case the command is accepted at address 5 but is no query, so the read that follows runs
// into the time-out. Closing the connection afterwards must not add a second message.
TEST_F(FrameOverNiGpib, TimeOutShowsOneMessageThenAborts) {
    struct Case {
        const char* name;
        bool (*step)();
    };
    const Case cases[] = {
        {"CommandToNoListener", [] { return Gpib_Puts(7, "*CLS") == 0; }},
        {"ReplyNeverComes", [] { return Gpib_Puts(5, ":FREQ 1000") == 0 && !Gpib_GetReply(5).isEmpty(); }},
    };
    for (const Case& c : cases) {
        boxes.clear();
        unloads = 0;
        TransferFrame frame(kInitCommand);
        ASSERT_TRUE(frame.ok()) << c.name;
        EXPECT_FALSE(c.step()) << c.name;
        frame.abort();
        EXPECT_EQ(boxes.shownTexts(), QStringList{"Interface I/O operation aborted(timeout)\r"}) << c.name;
        expectAllGivenBack(c.name);
        EXPECT_EQ(unloads, 1) << c.name;
        // The instrument was returned to local on the way out.
        const auto& calls = GeneratorModel::instance().calls;
        EXPECT_NE(std::find(calls.begin(), calls.end(), "ibsre(0)"), calls.end()) << c.name;
    }
}

TEST_F(FrameOverNiGpib, ControllerAddressByInterfaceKind) {
    ASSERT_EQ(gpibLib().BoardAdr(12), 12);  // the NI board's own address
    {
        QSettings cec(configHome() + "/Ondrel/Gpib.ini", QSettings::IniFormat);
        cec.setValue("GPIB0/pad", 9);
    }
    struct Case {
        const char* name;
        int16_t kind;
        int16_t address;
    };
    // Only the NI and USB-488 kinds ask the board, which was moved to 12 above. CEC reads the
    // stored pad, and the other two use 0.
    const Case cases[] = {{"NiBoard", kIntfcNiGpib, 12},
                          {"Usb488AsksTheNiBoard", kIntfcUsb488, 12},
                          {"CecStoredPad", kIntfcCecGpib, 9},
                          {"Usbtmc", kIntfcUsbtmc, 0},
                          {"Simulated", kIntfcSimulated, 0}};
    for (const Case& c : cases) {
        RC_IntfcType = c.kind;
        EXPECT_EQ(Get_ControllerAddress(), c.address) << c.name;
    }
    RC_IntfcType = kIntfcNiGpib;
    // If the board cannot be asked, the result is -1, which matches no instrument address.
    GeneratorModel::instance().boardPresent = false;
    EXPECT_EQ(Get_ControllerAddress(), -1);
}

TEST_F(FrameOverNiGpib, InstrumentAtTheBoardsAddress) {
    ASSERT_EQ(gpibLib().BoardAdr(5), 5);
    // Moving the board to address 5 went through the library too, so the recorded calls are
    // cleared. The single ibask expected below then shows that the refusal came before any device
    // was opened.
    GeneratorModel::instance().calls.clear();
    {
        TransferFrame frame(kInitCommand);
        EXPECT_FALSE(frame.ok());
    }
    EXPECT_EQ(boxes.shownTexts(), QStringList{"This Address is Controller Address.\r\r\nAddress:5"});
    EXPECT_EQ(GeneratorModel::instance().calls, std::vector<std::string>{"ibask(0,1)"});
    expectAllGivenBack("board address");
}

// For USBTMC the number is a place in a list, so 0 must not be taken for the controller's address
// even though that is 0 as well. The frame still fails, but later and with a different message.
TEST_F(FrameOverNiGpib, UsbtmcInstrumentNumberIsNoBusAddress) {
    RC_IntfcType = kIntfcUsbtmc;
    useInstrument(0);  // the first instrument of the list, controller 0
    {
        TransferFrame frame(kInitCommand);
        EXPECT_FALSE(frame.ok());  // the fake library offers no VISA calls
    }
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_FALSE(boxes.shown()[0].request.text.startsWith("This Address is Controller Address."));
    expectAllGivenBack("usbtmc");
}

TEST_F(FrameOverNiGpib, DriverLibraryThatCannotLoad) {
    intfcServices().driverLibrary = [](int16_t) { return QStringLiteral("/nonexistent/libgpib.so.0"); };
    {
        TransferFrame frame(kInitCommand);
        EXPECT_FALSE(frame.ok());
    }
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].request.title, "Error Message");
    EXPECT_TRUE(boxes.shown()[0].request.text.contains("/nonexistent/libgpib.so.0"))
        << boxes.shown()[0].request.text.toStdString();
    // No calls and no writes means that the failure ended the set-up before the generator model
    // was reached.
    EXPECT_TRUE(GeneratorModel::instance().writes.empty());
    EXPECT_TRUE(GeneratorModel::instance().calls.empty());
    expectAllGivenBack("driver missing");
}

TEST_F(FrameOverNiGpib, BoardMissingShowsOneMessage) {
    GeneratorModel::instance().boardPresent = false;
    // With this flag already on, the missing board could be reported twice; exactly one box is
    // expected.
    gpibLib().ErrMsgOn = true;  // as an earlier failed set-up leaves it
    {
        TransferFrame frame(kInitCommand);
        EXPECT_FALSE(frame.ok());
    }
    EXPECT_EQ(boxes.shown().size(), 1u);
    // The size check above lets the test go on after a failure, so the first box is read only if
    // there is one.
    if (!boxes.shown().empty()) {
        EXPECT_EQ(boxes.shown()[0].request.title, "Interface Error");
    }
    EXPECT_TRUE(GeneratorModel::instance().writes.empty());
    expectAllGivenBack("board missing");
}

}  // namespace
