// The shipped model files' command scripts through the command objects and
// the connection services, over the simulated instrument.
#include <gtest/gtest.h>

#include <QDir>

#include "SimulatedInstrument.h"
#include "core/DeviceService.h"
#include "dravik.h"
#include "transfer/TransferConnection.h"

namespace {

// These go into DeviceInfo.DeviceIndex and Get_InitDeviceInfo, so they must keep step with the
// order in which the shipped models are loaded.
constexpr int kQM5510 = 0;
constexpr int kQM5520 = 1;
constexpr int kSG4100 = 2;

class ShippedScripts : public SimulatedInstrument {
protected:
    void SetUp() override {
        SimulatedInstrument::SetUp();
        ASSERT_EQ(SysInitDeviceInfoFrom(ONDREL_SOURCE_DIR "/data"), 0);
    }
    // The script tables are global and the base class does not reset them, so they are emptied
    // here for the tests that follow.
    void TearDown() override {
        for (GpibScript& table : GpibScripts) table = GpibScript{};
        SimulatedInstrument::TearDown();
    }
    // The order matters: the address is set after the model's data is loaded, so a default cannot
    // replace it, and the transfer's copy is taken last, when the record is complete.
    static void useModel(int model) {
        DeviceInfo_Clear(DeviceInfo);
        DeviceInfo.DeviceIndex = int16_t(model);
        Get_InitDeviceInfo(model);
        Get_GPIBInfo();
        useInstrument(5);
        transferState().TransferDeviceInfo = DeviceInfo;
    }
    // Needs useModel first, since the tables are those of the chosen model. The tests take kind 0
    // for identity and status, 1 for output, 2 for settings and 3 for the wave.
    static std::unique_ptr<clsGpibCommand> loaded(int kind) {
        auto command = std::make_unique<clsGpibCommand>();
        Load_CommandScript(GpibScripts[kind].Count, GpibScripts[kind], *command);
        return command;
    }
};

TEST_F(ShippedScripts, EveryScriptLoadsWithoutAScriptError) {
    for (int model : {kQM5510, kQM5520, kSG4100}) {
        useModel(model);
        for (int kind = 0; kind < 4; ++kind) loaded(kind);
        // Boxes are not cleared between models, so an error in one model also fails those after
        // it.
        EXPECT_TRUE(boxes.shown().empty()) << "model " << model;
    }
}

TEST_F(ShippedScripts, OwnModelIdentityAndStatus) {
    useModel(kQM5510);
    const auto init = loaded(0);
    int16_t start = 0, length = 0;
    QByteArray expected;
    EXPECT_EQ(init->Model(start, length, expected), "*IDN?");
    // Counted from 1: in an identity such as QUAMORA,QM5510,1234,1.00 the model name starts at
    // character 9 and is 6 long.
    EXPECT_EQ(start, 9);
    EXPECT_EQ(length, 6);
    EXPECT_EQ(expected, "QM5510");
    // 0x3C is 4 + 8 + 16 + 32. The status 36 is 32 + 4, so masking leaves it nonzero.
    EXPECT_EQ(init->ErrorMask(), 0x3C);
    ASSERT_EQ(Gpib_Open(), 0);
    EXPECT_EQ(Check_Model(*init), 0);
    EXPECT_EQ(Check_Status(*init), -1);  // 36 holds bit 4, a device error
    Gpib_Close();
}

TEST_F(ShippedScripts, OwnModelSettingLine) {
    useModel(kQM5510);
    const auto system = loaded(2);
    ASSERT_EQ(Gpib_Open(), 0);
    DeviceRecord& info = transferState().TransferDeviceInfo;
    info.Amplitude = 1.5;
    info.Offset = -0.25;
    // Amplitude and offset go out as zero before their real values, and that order is part of what
    // is checked.
    EXPECT_EQ(Make_SettingCommand(*system),
              ":SOUR1:FREQ 1000.000000;:SOUR1:VOLT:RANG 0;:OUTP1:POL SIN, NORM;:OUTP1:SCAL SIN, FS;"
              ":SOUR1:VOLT 0.0000PP;:SOUR1:VOLT:OFFS 0.0000;:SOUR1:VOLT 1.5000PP;:SOUR1:VOLT:OFFS -0.2500");
    Gpib_Close();
}

TEST_F(ShippedScripts, OtherModelWaveCommands) {
    useModel(kSG4100);
    // Set after useModel made the transfer's copy, so the name in the command below comes from the
    // live record.
    setDeviceText(DeviceInfo.MemoryName, u"RAMP");
    const auto wave = loaded(3);
    // Clears the two lowest bits of a sample: 1003 becomes 1000.
    EXPECT_EQ(wave->ArbBitMask(), 0xFFFC);
    // Belongs with the format command below: the bytes are swapped, and the instrument is told so.
    EXPECT_TRUE(wave->ArbByteSwap());
    EXPECT_EQ(wave->ArbFormat(), "FORM:BORD SWAP");
    EXPECT_EQ(wave->ArbSize(4096.0), "TRAC:POIN 4096");
    EXPECT_EQ(wave->ArbSend(), "TRAC:DATA " + QByteArray::number(DeviceInfo.MemoryNumber) + ",RAMP,");
    const auto end = loaded(1);
    EXPECT_EQ(end->Output(0), "OUTP ON");
    EXPECT_EQ(end->Output(2), "");
    EXPECT_TRUE(boxes.shown().empty());
}

}  // namespace
