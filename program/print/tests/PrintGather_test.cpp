/*
 * Checks how dialog widgets and the global device record become the plain data that the printouts
 * take. The tests hang named child controls on a bare QWidget, set the globals, call a gather
 * function and compare the result with what was put in; the last one passes null windows instead.
 * Where a list's selection and the record disagree, the expected value shows which of the two is
 * read. The fixture puts DeviceInfo and the create pages back, while the other globals are saved
 * and restored inside the tests that change them.
 */
#include "print/PrintGather.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QRadioButton>
#include <QScrollBar>

#include "PrintTestSupport.h"
#include "PrintTexts.h"
#include "StandInControls.h"
#include "core/DeviceInfo.h"
#include "core/state.h"
#include "print/RecordingPrinter.h"

namespace {

using printtest::add;
using printtest::combo;

class PrintGatherTest : public ::testing::Test {
protected:
    void SetUp() override {
        printtest::useLanguage(true);
        // The copy is taken before the clearing, so that TearDown can bring the old record back
        // and a test still starts with just the fields it sets itself.
        saved = DeviceInfo;
        DeviceInfo_Clear(DeviceInfo);
    }
    void TearDown() override {
        DeviceInfo = saved;
        Reset_CreatePages();
    }
    DeviceRecord saved{};
};

TEST_F(PrintGatherTest, TheWavePrintoutReadsTheMainWindowAsItStands) {
    QWidget main;
    add<QScrollBar>(main, "HScroll(0)")->setRange(0, 100000);
    auto* h = add<QScrollBar>(main, "HScroll(1)");
    // A QScrollBar starts with the range 0 to 99 and clamps its value, so the range has to be set
    // before 1234 can be held.
    h->setRange(0, 100000);
    h->setValue(1234);
    auto* v = add<QScrollBar>(main, "VScroll");
    v->setRange(0, 40000);
    v->setValue(777);
    // Label_End(1) is a decoy: with CurWave at 1 the end text must still come from Label_End(0),
    // while the scroll position comes from HScroll(1).
    const std::pair<const char*, const char*> labels[] = {
        {"Label_W_Max", "1.00000"},   {"Label_W_Offs", "0.000000"}, {"Label_W_Min", "-1.00000"},
        {"Label_D_Max", "MSB"},       {"Label_D_Min", "LSB"},       {"Label_Start(0)", "0.000000m"},
        {"Label_End(0)", "1.00000m"}, {"Label_End(1)", "wrong"}};
    for (const auto& [name, text] : labels) add<QLabel>(main, name)->setText(text);
    // The fixture does not cover these globals. The checks below are EXPECTs, which carry on after
    // a failure, so the restoring lines at the end are still reached.
    const intptr_t savedHandles[2] = {WaveHandle[0], WaveHandle[1]};
    const int16_t savedCur = CurWave;
    const int32_t savedBlock = BlockCount;
    WaveHandle[0] = 11;
    WaveHandle[1] = 22;
    CurWave = 1;
    BlockCount = 16;
    DeviceInfo.MemorySize = 524288;

    const WavePrint d = gatherWavePrint(&main, 8, 2, true);
    EXPECT_EQ(d.wave, 22);
    EXPECT_EQ(d.memorySize, 524288);
    EXPECT_EQ(d.zoomX, 8);
    EXPECT_EQ(d.zoomY, 2);
    EXPECT_EQ(d.blockCount, 16);
    EXPECT_EQ(d.hScroll, 1234);
    EXPECT_EQ(d.vScroll, 777);
    EXPECT_TRUE(d.digitalView) << "the view flag, whatever the widgets show";
    EXPECT_EQ((QStringList{d.wMax, d.wOffs, d.wMin, d.dMax, d.dMin, d.start, d.end}),
              (QStringList{"1.00000", "0.000000", "-1.00000", "MSB", "LSB", "0.000000m", "1.00000m"}));
    WaveHandle[0] = savedHandles[0];
    WaveHandle[1] = savedHandles[1];
    CurWave = savedCur;
    BlockCount = savedBlock;
}

TEST_F(PrintGatherTest, TheCreateListReadsTheUnitAndWaveListsFromTheDialogs) {
    QWidget system, create;
    combo(system, "Comb_Unit(0)", {"Address", "Time", "User Unit"}, 0);
    combo(system, "Comb_Unit(1)", {"Data", "Voltage", "User Unit"}, 0);
    combo(create, "Comb_Wave", {"Sin", "Triangle", "Square", "Noise", "DC Volts", "Expression"}, 0);
    DeviceInfo.MemorySize = 1000;
    // The dialogs' lists stand at index 0, so the printed names must follow the record and the
    // pages: XUnit 2 gives "User Unit" and WaveKind 2 gives "Square".
    DeviceInfo.XUnit = 2;
    DeviceInfo.YUnit = 0;
    DeviceInfo.XUserMax = 1;
    Reset_CreatePages();
    PageList[5].Effect = -1;
    PageList[5].WaveKind = 2;
    PageList[6].Effect = -1;
    PageList[6].WaveKind = 9;  // no such kind: an empty name
    RecordingPrinter printer;
    printer.setFont({"Any", 10});
    printer.setScaleMode(PrinterScale::Millimetres);
    Print_Create_List(gatherCreateListPrint(&system, &create), printer, {});
    const QStringList lines = printer.lineTexts();
    EXPECT_TRUE(lines.contains("X-Axis Unit | User Unit"));
    EXPECT_TRUE(lines.contains("Y-Axis Unit | Data"));
    EXPECT_TRUE(lines.contains("Function | Square"));
    EXPECT_TRUE(lines.contains("Function")) << "a kind outside the list names nothing";
}

TEST_F(PrintGatherTest, TheSystemSetupReadsTheDialogAndTheRecord) {
    QWidget w;
    // Selection 2 would give "Other", but DeviceIndex 1 gives "QM5520". Channel and range work
    // likewise: their lists stand at 0 and the record at 1, so "CH 2" and "10 V" are expected.
    // Interface, format and memory size follow the selection.
    combo(w, "Comb_System", {"QM5510", "QM5520", "Other"}, 2);
    combo(w, "Comb_Intfc", {"USBTMC", "NI GPIB"}, 1);
    // No items and no selection: the serial number exists just as typed edit text.
    auto* serial = combo(w, "Comb_SerialNo", {}, -1);
    serial->setEditable(true);
    serial->setEditText("SN 9");
    combo(w, "Comb_Trns", {"Array", "Ctrl Point"}, 1);
    combo(w, "Comb_MSize", {"4096", "8192"}, 1);
    combo(w, "Comb_Channel", {"CH 1", "CH 2"}, 0);
    combo(w, "Comb_Range", {"1 V", "10 V"}, 0);
    add<QLabel>(w, "Label3")->setText("Vpk");
    add<QRadioButton>(w, "Opt_Offs(0)")->setChecked(true);
    add<QRadioButton>(w, "Opt_Offs(1)");
    combo(w, "Comb_Unit(0)", {"Address", "Time", "User Unit"}, 0);
    combo(w, "Comb_Unit(1)", {"Data", "Voltage", "User Unit"}, 0);
    DeviceInfo.DeviceIndex = 1;  // the record, not the list's selection, names the model
    DeviceInfo.ChannelIndex = 1;
    DeviceInfo.RangeIndex = 1;
    DeviceInfo.XUnit = 1;
    DeviceInfo.YUnit = 2;
    DeviceInfo.DeviceAddress = 7;
    DeviceInfo.Frequency = 1500;
    DeviceInfo.OffsetSwitch = 1;
    setDeviceText(DeviceInfo.MemoryName, u"ARB 1");
    const int16_t savedType = RC_IntfcType;
    RC_IntfcType = 0;
    const SystemSetupPrint d = gatherSystemSetupPrint(&w);
    RC_IntfcType = savedType;
    EXPECT_EQ(d.model, "QM5520");
    EXPECT_EQ(d.interfaceName, "NI GPIB");
    EXPECT_EQ(d.serialNo, "SN 9");
    EXPECT_EQ(d.format, "Ctrl Point");
    EXPECT_EQ(d.formatIndex, 1);
    EXPECT_EQ(d.memorySize, "8192");
    EXPECT_EQ(d.channel, "CH 2");
    EXPECT_EQ(d.range, "10 V");
    EXPECT_EQ(d.amplitudeUnit, "Vpk");
    EXPECT_TRUE(d.offsetOn);
    EXPECT_EQ(d.xUnit, "Time");
    EXPECT_EQ(d.yUnit, "User Unit");
    EXPECT_EQ(d.intfcType, 0);
    EXPECT_EQ(d.deviceAddress, 7);
    EXPECT_EQ(d.memoryName, "ARB 1");
    EXPECT_DOUBLE_EQ(d.frequency, 1500);
    EXPECT_EQ(d.offsetSwitch, 1);
}

TEST_F(PrintGatherTest, MissingWindowsReadAsEmpty) {
    const WavePrint w = gatherWavePrint(nullptr, 1, 1, false);
    EXPECT_EQ(w.hScroll, 0);
    EXPECT_TRUE(w.end.isEmpty());
    const SystemSetupPrint s = gatherSystemSetupPrint(nullptr);
    EXPECT_TRUE(s.model.isEmpty());
    EXPECT_FALSE(s.offsetOn);
}

}  // namespace
