/*
 * Runs whole transfers, Trans_Wave for the wave and Trans_System for the settings, and checks what
 * reached the instrument, what the user was shown and what was left behind. The first tests
 * compare the bus trace of the simulated instrument; the later ones go through a driver back-end
 * over its fake library and read what the shared GeneratorModel recorded. Such a case resets the
 * generator, loads a model with useModel, then picks the driver with useFake, and runs.
 * DeviceInfo, the selection and the generator are global, so a value left by one case reaches the
 * next unless it is set again.
 */
#include "transfer/WaveTransfer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>

#include "TransferRig.h"
#include "transfer/SystemTransfer.h"
#include "transfer/WaveBlock.h"

namespace {

using Transfer = TransferRig;

// The whole bus trace of each transfer over the simulated instrument, byte
// for byte: the own model's data command with its block header, the block
// in 512-byte chunks and the last two bytes with END; the other model's
// script chain and its bare points.
TEST_F(Transfer, BusTracesOverTheSimulatedInstrument) {
    // Trans_Wave returns whether it succeeded and Trans_System returns nothing, so both are
    // brought to one signature; for the settings, success shows in the trace and the empty message
    // list.
    struct Case {
        const char* name;
        int model;
        int16_t address;
        std::function<void()> run;
        const char* expectedLog;
    };
    const Case cases[] = {
        {"OwnModelWave", kQM5510, 7, [] { EXPECT_TRUE(Trans_Wave()); }, "wave_own.log"},
        {"OtherModelWave", kSG4100, 8, [] { EXPECT_TRUE(Trans_Wave()); }, "wave_other.log"},
        {"OwnModelSettings", kQM5510, 7, Trans_System, "system_own.log"},
        {"OtherModelSettings", kSG4100, 8, Trans_System, "system_other.log"},
    };
    for (const Case& c : cases) {
        useModel(c.model, c.address);
        // Set after useModel, which loads the model's defaults into DeviceInfo and would undo
        // these.
        DeviceInfo.Amplitude = 2.5;
        DeviceInfo.Offset = -0.5;
        fillWave();
        // expectGivenBack wants the first recorded dialog state to be false and the last to be
        // true, so the record has to start with this run.
        dialogStates.clear();
        c.run();
        EXPECT_EQ(log(), expected(c.expectedLog)) << c.name;
        EXPECT_TRUE(boxes.shown().empty()) << c.name;
        expectGivenBack(c.name);
    }
}

// A query the reply file does not answer stops the transfer; the message
// and the bus trace name it, in the user's language.
TEST_F(Transfer, SimulatedInstrumentNamesTheQueryLeftUnanswered) {
    struct Case {
        const char* name;
        bool english;
        QString note;
    };
    const Case cases[] = {
        {"English", true, "No reply to \":SOUR1:SEQ:STAT?\" from the instrument at address 9."},
        {"Japanese", false,
         QString::fromUtf8("アドレス 9 の機器から \":SOUR1:SEQ:STAT?\" への応答がありません。")},
    };
    for (const Case& c : cases) {
        EnglishMode = c.english;
        useModel(kQM5510, 9);  // no section of the reply file
        fillWave();
        boxes.clear();
        EXPECT_FALSE(Trans_Wave()) << c.name;
        EXPECT_EQ(boxes.shownTexts(), QStringList{Get_ErrMessage(229) + "\r\n" + c.note}) << c.name;
        EXPECT_NE(log().find("9 >  GP_Receive_Str \"\"\r\n"
                             "9 >  no reply to \":SOUR1:SEQ:STAT?\": [ADRS9] of replies.ini holds none\r\n"),
                  std::string::npos)
            << c.name << "\n"
            << log();
        expectGivenBack(c.name);
    }
    // EnglishMode is global, and the English message texts expected by later tests depend on it
    // being on again.
    EnglishMode = true;
}

// The status reply of an own model that is a word, empty or missing gives
// no status: Transfer Data and Oscillator Setup stop at that check with the
// transfer-interrupted message naming the query and the address, in the
// user's language, and send nothing more; the bus trace shows the query and
// the reply. A reply file emptied once the data went out stops the transfer
// at the check after the data.
TEST_F(Transfer, StatusWithoutANumberStopsTheTransfer) {
    // Replies for the identity, sequence state and shape, but none for *ESR?, whose line each case
    // appends or leaves out. The sequence state has to be answered here, or the transfer would
    // stop at that query with a different message.
    const QByteArray healthy =
        "[ADRS7]\n*IDN?=QUAMORA,QM5510,1234,1.00\n:SOUR1:SEQ:STAT?=0\n:SOUR1:FUNC:SHAPE?=SIN\n";
    const QString noReply = QStringLiteral("No reply to \"*ESR?\" from the instrument at address 7.");
    struct Case {
        const char* name;
        bool english;
        const char* status;  // the *ESR? line's reply; nullptr: no line
        QString note;
    };
    const Case cases[] = {
        {"Word", true, "banana",
         "The reply \"banana\" to \"*ESR?\" from the instrument at address 7 is no number."},
        {"WordInJapanese", false, "banana",
         QString::fromUtf8("アドレス 7 の機器から \"*ESR?\" への応答 \"banana\" は数値ではありません。")},
        {"Empty", true, "", noReply},
        {"None", true, nullptr, noReply},
    };
    struct Run {
        const char* name;
        std::function<bool()> run;  // false: the transfer reported a failure
        const char* neverSent;      // what the transfer would have sent next
    };
    const Run runs[] = {
        {"TransferData", [] { return Trans_Wave(); }, ":TRAC:DATA"},
        {"OscillatorSetup",
         [] {
             Trans_System();
             return false;  // its end shows only in the messages
         },
         nullptr},
    };
    // Counts the hits in the trace as it stands at the moment of the call; each search starts one
    // character past the last hit.
    const auto sends = [this](const std::string& what) {
        size_t count = 0;
        for (size_t at = log().find(what); at != std::string::npos; at = log().find(what, at + 1)) ++count;
        return count;
    };
    for (const Run& r : runs) {
        for (const Case& c : cases) {
            const std::string what = std::string(r.name) + ", " + c.name;
            EnglishMode = c.english;
            useModel(kQM5510, 7);
            fillWave();
            // A fatal failure inside useReplies would only leave that helper; the wrapper makes it
            // end the test, so that no case runs on with the replies of the one before.
            ASSERT_NO_FATAL_FAILURE(
                useReplies(healthy + (c.status ? "*ESR?=" + QByteArray(c.status) + "\n" : "")));
            boxes.clear();
            dialogStates.clear();
            clearLog();
            EXPECT_FALSE(r.run()) << what;
            EXPECT_EQ(boxes.shownTexts(), QStringList{Get_ErrMessage(229) + "\r\n" + c.note}) << what;
            // An empty reply and a missing one look alike in the trace, both as an empty receive,
            // hence the empty string for nullptr.
            EXPECT_NE(log().find("7 <  GP_Send_Str \"*ESR?\"\r\n7 >  GP_Receive_Str \"" +
                                 std::string(c.status ? c.status : "") + "\""),
                      std::string::npos)
                << what << "\n"
                << log();
            EXPECT_EQ(sends("GP_Send_Str \"*ESR?\""), 1u) << what << ": nothing after the check";
            // A single *ESR? and no data command together show that the stop comes before the wave
            // goes out.
            if (r.neverSent) {
                EXPECT_EQ(log().find(r.neverSent), std::string::npos) << what;
            }
            expectGivenBack(what.c_str());
        }
    }
    EnglishMode = true;

    // The status answered until the data is in, then the reply file emptied.
    useModel(kQM5510, 7);
    fillWave();
    ASSERT_NO_FATAL_FAILURE(useReplies(healthy + "*ESR?=0\n"));
    boxes.clear();
    dialogStates.clear();
    clearLog();
    bool emptied = false;
    // The hook runs on the transfer's pumps and waits. The select command in the trace marks the
    // data as sent, so the replies vanish after the first status check, which was answered, and
    // before the second. The flag makes this happen once.
    onPump = [&] {
        if (!emptied && log().find(":SOUR1:FUNC:USER 3") != std::string::npos) {
            emptied = true;
            useReplies("");
        }
    };
    EXPECT_FALSE(Trans_Wave());
    // The hook refers to locals of this test, while the member holding it lives on into TearDown.
    onPump = nullptr;
    EXPECT_TRUE(emptied);
    EXPECT_EQ(boxes.shownTexts(), QStringList{Get_ErrMessage(229) + "\r\n" + noReply});
    EXPECT_EQ(sends("GP_Send_Str \"*ESR?\""), 2u) << "the check after the data stops it\n" << log();
    expectGivenBack("emptied after the data");
}

}  // namespace

namespace {

struct Driver {
    const char* name;
    int16_t kind;
    const char* library;
};
// Usb488 has no library to load: useFake installs a FakeUsbtmcPort for it and leaves the path
// unused, so it stays empty here.
const Driver kDrivers[] = {
    {"Visa", kIntfcUsbtmc, ONDREL_FAKE_VISA},
    {"Ni488", kIntfcNiGpib, ONDREL_FAKE_NI488},
    {"Cec488", kIntfcCecGpib, ONDREL_FAKE_CEC488},
    {"Usb488", kIntfcUsb488, ""},
};

// Knows two instruments only: whatever is not the QM5510 gets the SG4100 text. That also suits the
// tests that move DeviceIndex to 10 or 25, since they start from the SG4100 and pass that constant
// here.
const char* identityOf(int model) {
    return model == kQM5510 ? "QUAMORA,QM5510,1234,1.00" : "KESTRON,SG4100,77,2.1";
}

// The memory the generator holds after a transfer: what the model's scaling
// makes of the wave (the other model takes 14 bits).
std::vector<int16_t> scaled(const std::vector<int16_t>& wave, int32_t divisor, int32_t every = 1) {
    // The expected values come from Block_Value itself, so this shows that nothing is lost,
    // shifted or swapped on the way, not that the rounding is right. With every = 4 the samples 0,
    // 4, 8 and so on remain; a divisor of 4 turns 32767 into 8192.
    std::vector<int16_t> out;
    for (size_t i = 0; i < wave.size(); i += static_cast<size_t>(every))
        out.push_back(static_cast<int16_t>(Block_Value(wave[i], divisor)));
    return out;
}

TEST_F(Transfer, GeneratorHoldsTheWaveOverEveryDriver) {
    struct Case {
        const char* name;
        int model;
        int32_t chosenPoints;  // the memory-size list's number (0: none)
        int32_t divisor;
        int32_t every;
    };
    // Thinning by 4 to 1024 points rests on the shipped own model having a memory of 4096 points;
    // another size in the model file needs other numbers here.
    const Case cases[] = {
        {"OwnModel", kQM5510, 0, 1, 1},
        {"OwnModelThinnedToTheChosenSize", kQM5510, 1024, 1, 4},
        {"OtherModelScaledAndSwapped", kSG4100, 0, 4, 1},
    };
    for (const Driver& d : kDrivers) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(d.name) + " " + c.name);
            GeneratorModel& generator = GeneratorModel::instance();
            generator.reset();
            useModel(c.model, 5, 3, u"RAMP");
            // Comes after useModel because both set the instrument's address and the last one
            // counts: useFake takes the generator's own, or 0 for USBTMC, where the resource name
            // picks the device.
            useFake(d.kind, d.library);
            generator.identity = identityOf(c.model);
            // Set for each case, 0 included, as the selection is global and a thinned size would
            // carry over to the next case.
            transferSelection().MemorySizePoints = c.chosenPoints;
            // The wave is as long as DeviceInfo.MemorySize, so the model has to be loaded first.
            const std::vector<int16_t> wave = fillWave();
            dialogStates.clear();
            boxes.clear();
            Trans_Wave();
            EXPECT_TRUE(boxes.shown().empty()) << boxes.shownTexts().join("|").toStdString();
            EXPECT_TRUE(generator.blockErrors.empty());
            ASSERT_EQ(generator.memories.count(3), 1u);
            const WaveMemory& memory = generator.memories[3];
            EXPECT_EQ(memory.name, "RAMP");
            const std::vector<int16_t> expected = scaled(wave, c.divisor, c.every);
            EXPECT_EQ(memory.points.size(), expected.size());
            EXPECT_TRUE(memory.points == expected);
            // The expected count is -1 where the block has no header; the own model's header must
            // count the points left after thinning.
            EXPECT_EQ(memory.headerCount, c.model == kQM5510 ? int64_t(expected.size()) : -1);
            // Selected as the output function, after the data.
            const auto& commands = generator.commands;
            EXPECT_NE(std::find(commands.begin(), commands.end(), ":SOUR1:FUNC:SHAP USER"), commands.end());
            EXPECT_EQ(generator.settings["SOUR1:FUNC:USER"], "3");
            if (d.kind == kIntfcUsb488 && c.model == kQM5510) {
                // The data command, its header and the block in one write with END.
                const auto& writes = generator.writes;
                const auto data = std::find_if(writes.begin(), writes.end(), [](const ReceivedWrite& w) {
                    return w.bytes.rfind(":TRAC:DATA 3,\"RAMP\",#", 0) == 0;
                });
                ASSERT_NE(data, writes.end());
                EXPECT_TRUE(data->end);
                // Eight header bytes and two for each point: the thinned 1024 points make 2056
                // bytes, announced as #42056, where the 4 is the number of length digits.
                const int64_t block = 8 + 2 * int64_t(expected.size());
                const QByteArray header = Own_DataCommand(DeviceInfo) + Block_Header(block);
                EXPECT_EQ(data->bytes.substr(0, size_t(header.size())), header.toStdString());
                EXPECT_EQ(int64_t(data->bytes.size()), header.size() + block);
            }
            expectGivenBack("after the transfer");
        }
    }
}

TEST_F(Transfer, GeneratorHoldsTheSettingsOverEveryDriver) {
    for (const Driver& d : kDrivers) {
        SCOPED_TRACE(d.name);
        GeneratorModel& generator = GeneratorModel::instance();
        generator.reset();
        useModel(kSG4100, 5);
        useFake(d.kind, d.library);
        generator.identity = identityOf(kSG4100);
        DeviceInfo.Frequency = 2500;
        DeviceInfo.Amplitude = 1.25;
        DeviceInfo.Offset = 0.5;
        DeviceInfo.OffsetOn = 1;
        DeviceInfo.OutputState = 0;
        boxes.clear();
        Trans_System();
        EXPECT_TRUE(boxes.shown().empty()) << boxes.shownTexts().join("|").toStdString();
        // The whole map is compared, so a setting too many fails just as a missing one does. The
        // frequency goes out with six decimals and the levels with three, and OutputState 0 comes
        // out as ON.
        const std::map<std::string, std::string> expected{
            {"*CLS", ""},           {"INST:NSEL", "1"},       {"FREQ", "2500.000000"}, {"VOLT", "1.250PP"},
            {"VOLT:OFFS", "0.500"}, {"VOLT:OFFS:STAT", "ON"}, {"OUTP", "ON"},
        };
        EXPECT_EQ(generator.settings, expected);
        expectGivenBack("settings");
    }
}

}  // namespace

namespace {

// An own model over the NI-488.2 library: the data command with its header
// without END, chunks of 512 bytes without END, the last two bytes alone
// with END.
TEST_F(Transfer, ChunksOverGpib) {
    // The point count decides the block: 253 points make 8 + 506 = 514 bytes, announced as #3514
    // (three digits, then 514), and leave two bytes after one full chunk. The two larger blocks
    // leave eight bytes, sent as 6 and 2.
    struct Case {
        const char* name;
        int32_t points;
        const char* header;
        int full;
        std::vector<size_t> tail;
    };
    const Case cases[] = {
        {"Block514", 253, ":TRAC:DATA 3,\"RAMP\",#3514", 1, {2}},
        {"Block32776", 16384, ":TRAC:DATA 3,\"RAMP\",#532776", 64, {6, 2}},
        {"Block1048584", 524288, ":TRAC:DATA 3,\"RAMP\",#71048584", 2048, {6, 2}},
    };
    for (const Case& c : cases) {
        GeneratorModel& generator = GeneratorModel::instance();
        generator.reset();
        useModel(kQM5510, 5);
        useFake(kIntfcNiGpib, ONDREL_FAKE_NI488);
        generator.identity = identityOf(kQM5510);
        // Replaces the shipped size before fillWave, which reads it for the length of the wave.
        DeviceInfo.MemorySize = c.points;
        fillWave();
        dialogStates.clear();
        Trans_Wave();
        const auto& writes = generator.writes;
        const auto header = std::find_if(writes.begin(), writes.end(),
                                         [&](const ReceivedWrite& w) { return w.bytes == c.header; });
        ASSERT_NE(header, writes.end()) << c.name;
        EXPECT_FALSE(header->end) << c.name;
        std::vector<size_t> sizes;
        std::vector<bool> ends;
        // Takes only as many writes as the block needs, because the commands that follow the data
        // are recorded in the same list.
        for (auto w = header + 1; w != writes.end() && sizes.size() < size_t(c.full) + c.tail.size(); ++w) {
            sizes.push_back(w->bytes.size());
            ends.push_back(w->end);
        }
        std::vector<size_t> expectedSizes(static_cast<size_t>(c.full), 512);
        expectedSizes.insert(expectedSizes.end(), c.tail.begin(), c.tail.end());
        std::vector<bool> expectedEnds(expectedSizes.size(), false);
        // END on an earlier chunk would tell the instrument that the message is over in the middle
        // of the block.
        expectedEnds.back() = true;
        EXPECT_EQ(sizes, expectedSizes) << c.name;
        EXPECT_EQ(ends, expectedEnds) << c.name;
        ASSERT_EQ(generator.memories.count(3), 1u) << c.name;
        EXPECT_EQ(generator.memories[3].points.size(), size_t(c.points)) << c.name;
        EXPECT_TRUE(boxes.shown().empty()) << c.name;
    }
}

// Every failure: its message once, the wave unchanged, the lock free, the
// busy window gone, the dialog enabled again, no data in the instrument.
TEST_F(Transfer, FailuresEndCleanly) {
    struct Case {
        const char* name;
        int16_t kind;
        const char* library;
        // Prepares the fault. It gets the rig's pump hook as well, so that a case can change the
        // instrument in the middle of a transfer and not just before it.
        std::function<void(GeneratorModel&, std::function<void()>&)> arrange;
        QStringList messages;
    };
    const QString interrupted = Get_ErrMessage(229);
    const Case cases[] = {
        {"EmptySequenceState",
         kIntfcNiGpib,
         ONDREL_FAKE_NI488,
         [](GeneratorModel& g, std::function<void()>&) { g.silent = {"SOUR1:SEQ:STAT"}; },
         {interrupted + "\r\nNo reply to \":SOUR1:SEQ:STAT?\" from the instrument at address 5."}},
        {"NoIdentity",
         kIntfcNiGpib,
         ONDREL_FAKE_NI488,
         [](GeneratorModel& g, std::function<void()>&) { g.silent = {"*IDN"}; },
         {Get_ErrMessage(230) + "\r\nNo reply to \"*IDN?\" from the instrument at address 5."}},
        {"StatusIsAWord",
         kIntfcNiGpib,
         ONDREL_FAKE_NI488,
         [](GeneratorModel& g, std::function<void()>&) { g.status = "banana"; },
         {interrupted +
          "\r\nThe reply \"banana\" to \"*ESR?\" from the instrument at address 5 is no number."}},
        {"WrongIdentity",
         kIntfcNiGpib,
         ONDREL_FAKE_NI488,
         [](GeneratorModel& g, std::function<void()>&) { g.identity = "QUAMORA,QM5520,1234,1.00"; },
         {Get_ErrMessage(230)}},
        {"StatusErrorShowsTheInstrumentsText",
         kIntfcCecGpib,
         ONDREL_FAKE_CEC488,
         [](GeneratorModel& g, std::function<void()>&) {
             g.status = "36";
             g.errors = {"-222,\"Data out of range\""};
         },
         {Get_ErrMessage(230) + "\r\n-222,\"Data out of range\""}},
        {"UsbtmcStatusErrorAfterTheBlock",
         kIntfcUsbtmc,
         ONDREL_FAKE_VISA,
         [](GeneratorModel& g, std::function<void()>& onPump) {
             // Waits until a block has arrived, so that the status read before the data is still 0
             // and only the check after it fails. Testing for "0" keeps the change from being made
             // twice.
             onPump = [&g] {
                 if (!g.blocks.empty() && g.status == "0") {
                     g.status = "36";
                     g.errors = {"-350,\"Queue overflow\""};
                 }
             };
         },
         {"-350,\"Queue overflow\"", interrupted}},
        {"TimeOutInTheMiddleOfTheBlock",
         kIntfcNiGpib,
         ONDREL_FAKE_NI488,
         [](GeneratorModel& g, std::function<void()>& onPump) {
             // Starts from the first full chunk it sees and makes a write three later fail. The
             // 16384 points make 64 such chunks, which leaves room for the failure to fall inside
             // the block.
             onPump = [&g] {
                 if (g.failingWrite == 0 && !g.writes.empty() && g.writes.back().bytes.size() == 512)
                     g.failingWrite = g.writeCount + 3;
             };
         },
         {Get_ErrMessage(206)}},
    };
    for (const Case& c : cases) {
        GeneratorModel& generator = GeneratorModel::instance();
        generator.reset();
        useModel(kQM5510, 5);
        useFake(c.kind, c.library);
        generator.identity = identityOf(kQM5510);
        DeviceInfo.MemorySize = 16384;
        const std::vector<int16_t> wave = fillWave();
        // Has to follow the reset and the identity line, which would otherwise overwrite what the
        // case arranges.
        c.arrange(generator, onPump);
        dialogStates.clear();
        boxes.clear();
        EXPECT_FALSE(Trans_Wave()) << c.name;
        // A hook left in place would go on changing the generator during the next case.
        onPump = nullptr;
        EXPECT_EQ(boxes.shownTexts().join("|").toStdString(), c.messages.join("|").toStdString()) << c.name;
        // In the USBTMC case the status fails only after the block has arrived, so the instrument
        // already holds data and these two checks do not apply.
        if (c.kind != kIntfcUsbtmc) {
            EXPECT_EQ(generator.memories.count(3), 0u) << c.name;
            EXPECT_EQ(generator.settings.count("SOUR1:FUNC:USER"), 0u) << c.name;
        }
        EXPECT_TRUE(currentWave(16384) == wave) << c.name;
        expectGivenBack(c.name);
    }
}

TEST_F(Transfer, MissingDriverShowsOneMessageAndSendsNothing) {
    useModel(kQM5510, 5);
    useFake(kIntfcNiGpib, "/nonexistent/libgpib.so.0");
    fillWave();
    // Wave and settings transfers must behave alike here: one box naming the library that could
    // not be loaded, and no write.
    for (const std::function<void()>& run :
         {std::function<void()>([] { EXPECT_FALSE(Trans_Wave()); }), std::function<void()>(Trans_System)}) {
        boxes.clear();
        dialogStates.clear();
        run();
        ASSERT_EQ(boxes.shown().size(), 1u);
        EXPECT_TRUE(boxes.shown()[0].request.text.contains("/nonexistent/libgpib.so.0"));
        EXPECT_TRUE(GeneratorModel::instance().writes.empty());
        expectGivenBack("driver missing");
    }
}

}  // namespace

namespace {

using Commands = std::vector<std::string>;

// The model at catalogue position 10 takes a fixed sequence; its mode and
// range are switched only when the instrument reports others.
TEST_F(Transfer, FixedSequenceOfPosition10) {
    // One row for each reason to switch or not. Channel index 3 wants ACDC-ADD and finds it set.
    // Index 1 wants AC-ADD, so the output goes off, the mode is sent and the condition is queried.
    // Without an answer to MODE? nothing is switched and no message appears. Range index 1 sends
    // 200 and queries the condition, while index 0 leaves the range alone.
    struct Case {
        const char* name;
        int16_t channel;
        int16_t range;
        int16_t offsetSwitch;
        std::function<void(GeneratorModel&)> arrange;
        Commands middle;  // between the range query and the memory select
    };
    const Commands modeQuery{"MODE?"};
    const Case cases[] = {
        {"ModeAndRangeAlreadySet",
         3,
         0,
         1,
         [](GeneratorModel& g) { g.settings["MODE"] = "ACDC-ADD"; },
         {"MODE?", ":VOLT:RANG?"}},
        {"ModeDiffers",
         1,
         0,
         1,
         [](GeneratorModel&) {},
         {"MODE?", ":Outp 0", ":Mode AC-ADD", "STAT:OPER:COND?", ":VOLT:RANG?"}},
        {"NoModeAnswer", 2, 0, 1, [](GeneratorModel& g) { g.silent = {"MODE"}; }, {"MODE?", ":VOLT:RANG?"}},
        {"Range100WithIndex1",
         0,
         1,
         1,
         [](GeneratorModel&) {},
         {"MODE?", ":VOLT:RANG?", ":VOLT:RANG 200", "STAT:OPER:COND?"}},
    };
    for (const Case& c : cases) {
        GeneratorModel& generator = GeneratorModel::instance();
        generator.reset();
        useModel(kSG4100, 5);
        // Only the position changes; the rest of the record keeps what was loaded for the SG4100.
        // It has to follow useModel, which sets the index itself.
        DeviceInfo.DeviceIndex = 10;
        useFake(kIntfcNiGpib, ONDREL_FAKE_NI488);
        generator.identity = identityOf(kSG4100);
        c.arrange(generator);
        DeviceInfo.ChannelIndex = c.channel;
        DeviceInfo.RangeIndex = c.range;
        DeviceInfo.OffsetSwitch = c.offsetSwitch;
        DeviceInfo.Amplitude = 1.5;
        DeviceInfo.Offset = -0.25;
        DeviceInfo.Frequency = 1000;
        DeviceInfo.OutputState = 0;
        // The leading blanks are dropped and the select goes out as ARB7. This text decides, not
        // the memory number 3 that useModel put into DeviceInfo.
        transferSelection().MemoryNumberText = "  7";
        boxes.clear();
        Trans_System();
        // Identity and status are asked for ahead of any setting, so the sequence starts the same
        // way in each row.
        Commands expected{"*CLS", "*IDN?", "*ESR?"};
        expected.insert(expected.end(), c.middle.begin(), c.middle.end());
        for (const char* unit :
             {":FUNC ARB7", ":VOLT 1.5", ":VOLT:OFFS -0.25", ":Freq 1000", "Outp 1", "STAT:OPER:COND?"})
            expected.push_back(unit);
        EXPECT_EQ(generator.commands, expected) << c.name;
        EXPECT_TRUE(boxes.shown().empty()) << c.name;
    }
    // Without the offset switch the level line has no offset.
    GeneratorModel::instance().reset();
    GeneratorModel::instance().identity = identityOf(kSG4100);
    // DeviceInfo and the selection still hold the last row's values, so the offset switch is the
    // only setting that differs.
    DeviceInfo.OffsetSwitch = 0;
    Trans_System();
    const Commands& sent = GeneratorModel::instance().commands;
    EXPECT_EQ(std::count(sent.begin(), sent.end(), ":VOLT:OFFS -0.25"), 0);
    // The frequency line shows that the sequence ran past the level; a transfer stopped early
    // would also have sent no offset.
    EXPECT_EQ(std::count(sent.begin(), sent.end(), ":Freq 1000"), 1);
}

}  // namespace

namespace {

TEST(FunctionSelect, ByCataloguePosition) {
    struct Case {
        const char* name;
        int16_t position;
        int16_t channel;
        const char* command;
    };
    // The number sent depends on the position: for memory 6, position 21 sends 8 (+2), 22 sends 11
    // (+5) and 25 sends 7 (+1), while the others send the plain 6. Channel index 1 turns SOUR1
    // into SOUR2.
    const Case cases[] = {
        {"OwnModelChannel2", 1, 1, ":SOUR2:FUNC:SHAP USER;:SOUR2:FUNC:USER 6"},
        {"ScriptedModel", 5, 0, ":SOUR1:FUNC:SHAP USER;:SOUR1:FUNC:USER 6"},
        {"Position10", 10, 0, ":FUNC ARB6"},
        {"Position21", 21, 0, "FUNC 8"},
        {"Position22", 22, 0, "FNC 11"},
        {"Position23AndAbove", 25, 0, "Wave 7"},
    };
    for (const Case& c : cases) {
        DeviceRecord record{};
        record.DeviceIndex = c.position;
        record.ChannelIndex = c.channel;
        record.MemoryNumber = 6;
        EXPECT_EQ(Function_SelectCommand(record), c.command) << c.name;
    }
}

// From position 23 on, the output is switched after the select, then one
// second for the instrument.
TEST_F(Transfer, OutputSwitchAfterTheSelectFromPosition23) {
    struct Case {
        const char* name;
        int16_t outputState;
        const char* output;
    };
    const Case cases[] = {{"OutputOn", 0, "Outp 1"}, {"OutputOff", 1, "Outp 0"}, {"NoChange", 2, "Outp 0"}};
    for (const Case& c : cases) {
        GeneratorModel& generator = GeneratorModel::instance();
        generator.reset();
        useModel(kSG4100, 5);
        DeviceInfo.DeviceIndex = 25;
        DeviceInfo.OutputState = c.outputState;
        useFake(kIntfcNiGpib, ONDREL_FAKE_NI488);
        generator.identity = identityOf(kSG4100);
        fillWave();
        Trans_Wave();
        const auto& commands = generator.commands;
        // Memory 3, set by useModel, goes out as 4, since this position counts one higher.
        const auto select = std::find(commands.begin(), commands.end(), "Wave 4");
        ASSERT_NE(select, commands.end()) << c.name;
        ASSERT_NE(select + 1, commands.end()) << c.name;
        EXPECT_EQ(*(select + 1), c.output) << c.name;
        EXPECT_TRUE(boxes.shown().empty()) << c.name;
    }
}

// The settings transfer reports its failures once and still ends normally.
TEST_F(Transfer, SettingsTransferFailures) {
    struct Case {
        const char* name;
        int model;
        std::function<void(GeneratorModel&)> arrange;
        QStringList messages;
        // Tells whether the settings should have reached the instrument: the first two faults stop
        // the transfer before them, the third is found only by the status check after them.
        bool settingsSent;
    };
    const Case cases[] = {
        {"EmptySequenceState",
         kQM5510,
         [](GeneratorModel& g) { g.silent = {"SOUR1:SEQ:STAT"}; },
         {Get_ErrMessage(229) + "\r\nNo reply to \":SOUR1:SEQ:STAT?\" from the instrument at address 5."},
         false},
        {"WrongIdentity",
         kSG4100,
         [](GeneratorModel& g) { g.identity = "KESTRON,SG4200,77,2.1"; },
         {Get_ErrMessage(230)},
         false},
        {"StatusErrorAfterTheSettings",
         kSG4100,
         [](GeneratorModel& g) {
             g.status = "4";
             g.errors = {"-100,\"Command error\""};
         },
         {Get_ErrMessage(230) + "\r\n-100,\"Command error\""},
         true},
    };
    for (const Case& c : cases) {
        GeneratorModel& generator = GeneratorModel::instance();
        generator.reset();
        useModel(c.model, 5);
        useFake(kIntfcNiGpib, ONDREL_FAKE_NI488);
        generator.identity = identityOf(c.model);
        c.arrange(generator);
        boxes.clear();
        dialogStates.clear();
        Trans_System();
        EXPECT_EQ(boxes.shownTexts().join("|").toStdString(), c.messages.join("|").toStdString()) << c.name;
        // The own model names this setting SOUR1:FREQ and the other one FREQ, so the sum covers
        // both with one check; a case can add just one of them.
        EXPECT_EQ(generator.settings.count("FREQ") + generator.settings.count("SOUR1:FREQ"),
                  c.settingsSent ? 1u : 0u)
            << c.name;
        expectGivenBack(c.name);
    }
}

}  // namespace
