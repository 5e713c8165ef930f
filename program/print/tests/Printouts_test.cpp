/*
 * Checks the text and the layout of three printouts: the create list, the system setup and the PWF
 * parameters. The first group prints onto a RecordingPrinter and compares lines by row and column;
 * the second sends the same print functions through a Qt printer into a PDF and reads it back with
 * pdftotext. Create-list data is built from the globals DeviceInfo and PageList, so a test chooses
 * the language, fills the record and the pages, and then calls createList. The data for the other
 * two printouts comes from helpers that do not touch those globals.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "PrintTestSupport.h"
#include "PrintTexts.h"
#include "core/DeviceInfo.h"
#include "core/state.h"
#include "print/CreateListPrint.h"
#include "print/PrintJob.h"
#include "print/PwfParameterPrint.h"
#include "print/QtPrinterObject.h"
#include "print/RecordingPrinter.h"
#include "print/SystemSetupPrint.h"

namespace {

using printtest::catalogueItems;

// A record with every unit set up: 1000 points over 1 ms, 10 Vp-p with a
// 0.5 V offset that is on, user units "m" from 0 to 10 and "kg" from -5 to 5.
void setRecord(int16_t xUnit, int16_t yUnit) {
    // Starts from a cleared record because DeviceInfo is global and this fixture does not put it
    // back: what an earlier test left would otherwise remain in the fields not set here.
    DeviceInfo_Clear(DeviceInfo);
    DeviceInfo.MemorySize = 1000;
    DeviceInfo.Frequency = 1000;
    DeviceInfo.Period = 0.001;
    DeviceInfo.Amplitude = 10;
    DeviceInfo.Offset = 0.5;
    DeviceInfo.OffsetSwitch = 0;
    // Units are indexes into the dialog's lists: 0 is Address or Data, 1 is Time or Voltage, 2 is
    // User Unit.
    DeviceInfo.XUnit = xUnit;
    DeviceInfo.YUnit = yUnit;
    DeviceInfo.XUserMin = 0;
    DeviceInfo.XUserMax = 10;
    DeviceInfo.YUserMin = -5;
    DeviceInfo.YUserMax = 5;
    setDeviceText(DeviceInfo.XUnitName, u"m");
    setDeviceText(DeviceInfo.YUnitName, u"kg");
}

class PrintoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        printtest::useLanguage(true);
        // Left, top and bottom in millimetres: text starts at x 10 and y 15, and the lowest line
        // has to end by 270 on the 280 mm page. With the 5 mm lines of a 10 point font that makes
        // 51 rows, 0 to 50.
        setup.margins = {10, 15, 10};
        setup.font = {"Print Font", 10};
        printer.setFont(setup.font);
        printer.setScaleMode(PrinterScale::Millimetres);
    }
    // The pages are reset but the record is not, so a test that calls createList has to call
    // setRecord first.
    void TearDown() override { Reset_CreatePages(); }

    CreateListPrint createList() const {
        // Reads the pages as they stand now and takes the item texts in the language now in force,
        // so both have to be chosen before the call.
        return makeCreateListPrint(PageList, catalogueItems("SystemDialog", "Comb_Unit(0)"),
                                   catalogueItems("SystemDialog", "Comb_Unit(1)"),
                                   catalogueItems("CreateDialog", "Comb_Wave"));
    }

    PrintSetup setup;
    RecordingPrinter printer{200, 280, 10};
};

// Lines as "row: label | value", rows counted in lines of 5 mm from the top
// margin; every label at the left margin and every value 60 mm right of it.
QStringList rows(const RecordingPrinter& p, const PrintSetup& setup, int page = 0) {
    QStringList out;
    for (const PrintedLine& l : p.lines()) {
        if (l.page != page) continue;
        // A line at y 30 gives (30 - 15) / 5 = 3. A line off the 5 mm grid gives a fraction such
        // as 3.5 and so fails the comparison of rows.
        out << QStringLiteral("%1: %2").arg((l.y - setup.margins[1]) / 5.0).arg(l.joined());
        // Lines with a single text, such as headings and the continued constant, have no second
        // column to check.
        if (l.x.size() > 1) {
            EXPECT_DOUBLE_EQ(l.x[0], setup.margins[0]) << l.joined().toStdString();
            EXPECT_DOUBLE_EQ(l.x[1], setup.margins[0] + 60.0) << l.joined().toStdString();
        }
    }
    return out;
}

void setExpressionPage(int number) {
    // The page number is the index itself, without subtracting one: index 3 prints as "Page | 3".
    CreatePage& p = PageList[static_cast<size_t>(number)];
    p.Effect = -1;
    // Index 5 picks the sixth wave item, Expression.
    p.WaveKind = 5;
    p.PageStart = 0;
    p.PageEnd = 500;
    // The first eight print in this order as Offset, Size, Amplitude, Period, Phase, Symmetry,
    // Duty Ratio and Transition; the period 0.25 appears as 250m.
    p.Param = {100, 500, 32767, 0.25, 0, 50, 50, 0, 0};
    // The line break must give two printed rows, and the padding at the end must not show in them.
    p.ConstText = "a=1;\r\nb=2;" + QString(20, ' ');
    p.ExprText = "sin(2*pi*x/1000)" + QString(30, ' ');
}

TEST_F(PrintoutTest, CreateListPrintsUnitsAndEachPageInEffect) {
    setRecord(0, 0);
    setExpressionPage(3);
    Print_Create_List(createList(), printer, setup);
    // The row numbers left out, 2, 7 and 15, are blank lines. An empty name, as for the Y axis in
    // row 10, leaves the label alone on its line, and the second line of the constant in row 28
    // has no label.
    EXPECT_EQ(rows(printer, setup), (QStringList{
                                        "0: +++++++++++++++",
                                        "1: <Unit Setup>",
                                        "3: [X-Axis Unit]",
                                        "4: X-Axis Unit | Address",
                                        "5: Name | Word",
                                        "6: Min to Max | 0.000000000,1000.000000",
                                        "8: [Y-Axis Unit]",
                                        "9: Y-Axis Unit | Data",
                                        "10: Name",
                                        "11: Min to Max | -32767.0,32767.00",
                                        "12: +++++++++++++++",
                                        "13: ---------------",
                                        "14: Page | 3",
                                        "16: Function | Expression",
                                        "17: Start X | 0.000000000",
                                        "18: End X | 500.0000000",
                                        "19: Offset | 100.0000",
                                        "20: Size | 500.0000",
                                        "21: Amplitude | 32767.00",
                                        "22: Period | 250m",
                                        "23: Phase | 0.000000",
                                        "24: Symmetry | 50",
                                        "25: Duty Ratio | 50",
                                        "26: Transition | 0.000000",
                                        "27: Constant | a=1;",
                                        "28: b=2;",
                                        "29: Y= | sin(2*pi*x/1000)",
                                        "30: ---------------",
                                    }));
}

TEST_F(PrintoutTest, CreateListValuesFollowTheUnitsInForce) {
    struct Case {
        const char* name;
        int16_t xUnit, yUnit;
        QStringList expected;  // unit section values, then start, end, offset, size, amplitude
    };
    // In time units 1000 points span 1 ms, so point 500 is 500u. In volts code 32767 is 5 V, so
    // offset 100 is 100 / 32767 * 5 = 0.01526 plus the DC offset of 0.5, which is 515.259m; the
    // amplitude takes no DC offset. In user units point 500 of 1000 over 0 to 10 is 5, and the
    // offset stays 15.2592m because -5 to 5 is centred on 0.
    const Case cases[] = {
        {"samples and codes",
         0,
         0,
         {"Address", "Word", "0.000000000,1000.000000", "Data", "", "-32767.0,32767.00", "0.000000000",
          "500.0000000", "100.0000", "500.0000", "32767.00"}},
        {"time and volts",
         1,
         1,
         {"Time", "sec", "0.000000000,1.00000000m", "Voltage", "V", "-4.50000,5.500000", "0.000000000",
          "500.000000u", "515.259m", "500.000u", "5.000000"}},
        {"user units",
         2,
         2,
         {"User Unit", "m", "0.000000000,10.00000000", "User Unit", "kg", "-5.00000,5.000000", "0.000000000",
          "5.000000000", "15.2592m", "5.000000", "5.000000"}},
    };
    for (const Case& c : cases) {
        setRecord(c.xUnit, c.yUnit);
        // The record has to be set before this runs, since the values are turned into its units
        // while the data is built. The reset leaves page 7 as the one page in effect.
        const CreateListPrint d = [&] {
            Reset_CreatePages();
            setExpressionPage(7);
            return createList();
        }();
        // The list holds the pages in effect, not all pages: page 7 sits at index 0.
        const QStringList got = {d.xUnit,
                                 d.xUnitName,
                                 d.xRange,
                                 d.yUnit,
                                 d.yUnitName,
                                 d.yRange,
                                 d.pages[0].values[0],
                                 d.pages[0].values[1],
                                 d.pages[0].values[2],
                                 d.pages[0].values[3],
                                 d.pages[0].values[4]};
        EXPECT_EQ(got, c.expected) << c.name;
    }
}

TEST_F(PrintoutTest, CreateListPrintsOnlyPagesInEffect) {
    setRecord(0, 0);
    struct Case {
        const char* name;
        std::vector<std::pair<int, int16_t>> effects;  // page, Effect
        QStringList pageLines;
    };
    const Case cases[] = {
        {"no page in effect prints nothing", {}, {}},
        {"only page 200", {{200, -1}}, {"Page | 200"}},
        {"pages in ascending order", {{9, -1}, {2, -1}}, {"Page | 2", "Page | 9"}},
        {"any true flag counts, for the count as for the list", {{5, 1}}, {"Page | 5"}},
    };
    for (const Case& c : cases) {
        // Without the reset, page 200 of one case would still be in effect in the next.
        Reset_CreatePages();
        // Both -1 and 1 have to count as in effect.
        for (const auto& [page, effect] : c.effects) PageList[static_cast<size_t>(page)].Effect = effect;
        RecordingPrinter p;
        p.setFont(setup.font);
        p.setScaleMode(PrinterScale::Millimetres);
        Print_Create_List(createList(), p, setup);
        QStringList pageLines;
        for (const QString& l : p.lineTexts())
            if (l.startsWith("Page |")) pageLines << l;
        EXPECT_EQ(pageLines, c.pageLines) << c.name;
        // With no page in effect not even the unit heading may appear.
        if (c.effects.empty()) {
            EXPECT_TRUE(p.texts().isEmpty()) << c.name << ": no text at all";
        }
    }
}

TEST_F(PrintoutTest, ASinePageShowsAnEmptyExpressionAndEveryParameter) {
    setRecord(0, 0);
    // The defaults come from this reset, and setting Effect alone leaves them in place. The lines
    // "Constant" and "Y=" are expected bare, since the page has no texts to print after them.
    Reset_CreatePages();
    PageList[1].Effect = -1;  // the page defaults: Sin, amplitude 65534, one cycle
    Print_Create_List(createList(), printer, setup);
    const QStringList lines = printer.lineTexts();
    EXPECT_TRUE(lines.contains("Function | Sin"));
    EXPECT_TRUE(lines.contains("Period | 1"));
    EXPECT_TRUE(lines.contains("Constant"));
    EXPECT_TRUE(lines.contains("Y="));
    EXPECT_TRUE(lines.contains("Transition | 0.000000"));
}

TEST_F(PrintoutTest, ALongCreateListRunsOntoTheNextPageAtTheTopMargin) {
    setRecord(0, 0);
    // One entry fills rows 14 to 29 in the single-page list above, so twelve take at least 192
    // rows, far more than the 51 of a page.
    for (int i = 1; i <= 12; ++i) setExpressionPage(i);
    Print_Create_List(createList(), printer, setup);
    ASSERT_GE(printer.pages(), 2);
    const auto lines = printer.lines();
    const auto second =
        std::find_if(lines.begin(), lines.end(), [](const PrintedLine& l) { return l.page == 1; });
    // Stops the test before the iterator is read when nothing was recorded on the second page.
    ASSERT_NE(second, lines.end());
    EXPECT_DOUBLE_EQ(second->y, setup.margins[1]);
    // No line of either page below the bottom margin.
    for (const PrintedLine& l : lines)
        EXPECT_LE(l.y + 5.0, 280.0 - setup.margins[2]) << l.joined().toStdString();
    // Twelve headings in total: a page break neither drops nor repeats one.
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const PrintedLine& l) { return l.joined().startsWith("Page |"); }),
              12);
}

TEST_F(PrintoutTest, CreateListInJapanese) {
    // Has to come before createList, which takes the item texts in the current language; SetUp
    // brings English back for the next test.
    printtest::useLanguage(false);
    setRecord(1, 1);
    setExpressionPage(4);
    Print_Create_List(createList(), printer, setup);
    const QStringList lines = printer.lineTexts();
    for (const char* expected :
         {"<単位設定>", "[X軸単位]", "単位 | 時間", "ﾕｰｻﾞ単位名称 | sec", "ﾍﾟｰｼﾞ | 4", "波形 | 波形関数",
          "周期 | 250m", "ﾃﾞｭｰﾃｨ | 50", "定数 | a=1;", "Y= | sin(2*pi*x/1000)"})
        EXPECT_TRUE(lines.contains(QString::fromUtf8(expected))) << expected;
}

// Sample data with blanks inside and around the texts. The printout drops them, "  QM5510 "
// becoming "QM5510" and "MY WAVE" becoming "MYWAVE", but the serial number keeps its own: "SN
// 0042".
SystemSetupPrint systemSetup() {
    SystemSetupPrint d;
    d.model = "  QM5510 ";
    d.interfaceName = "USB TMC";
    d.serialNo = "SN 0042";
    d.format = "Array";
    d.formatIndex = 0;
    d.memorySize = "262144";
    d.channel = "CH 1";
    d.range = "10 V";
    d.amplitudeUnit = "Vp-p";
    d.offsetOn = true;
    d.xUnit = "User Unit";
    d.yUnit = "Voltage";
    d.intfcType = 3;
    d.deviceAddress = 5;
    d.memoryName = "MY WAVE";
    d.memoryNumber = 3;
    // 0 prints as ON, 1 as OFF and 2 as NO CHANGE.
    d.outputState = 0;
    d.frequency = 1500;
    d.period = 1.0 / 1500;
    d.amplitude = 10;
    d.offset = 0;
    d.offsetSwitch = 1;
    d.xUnitName = "k m";
    d.yUnitName = "V";
    d.xUserMin = 0;
    d.xUserMax = 1000;
    d.yUserMin = -5;
    d.yUserMax = 0.5;
    return d;
}

TEST_F(PrintoutTest, SystemSetupPrintsItsLinesInOrder) {
    Print_System_Setup(systemSetup(), printer, setup);
    // Numbers are shortened with a prefix and keep up to 15 significant digits: 1500 is 1.5k, 1 /
    // 1500 is 666.666666666667u and 0.5 is 500m, while 0 is written 0.000000.
    EXPECT_EQ(rows(printer, setup), (QStringList{
                                        "0: <System Setup>",
                                        "2: [Basic Setup]",
                                        "3: Model | QM5510",
                                        "4: Interface | USBTMC",
                                        "5: Serial No. | SN 0042",
                                        "7: [Wave Memory Setup]",
                                        "8: Memory Name | MYWAVE",
                                        "9: Memory Number | 3",
                                        "10: Format | Array",
                                        "11: Memory Size | 262144",
                                        "13: [Oscillator Setup]",
                                        "14: Channel | CH1",
                                        "15: Output ON/OFF | ON",
                                        "16: Frequency | 1.5k Hz",
                                        "17: Period | 666.666666666667u sec",
                                        "18: Range | 10V",
                                        "19: Amplitude | 10 Vp-p",
                                        "20: DC Offset | 0.000000 V",
                                        "21: DC Offset ON/OFF | ON",
                                        "23: <Unit Setup>",
                                        "25: [X-Axis Unit]",
                                        "26: X-Axis Unit | UserUnit",
                                        "27: Name | km",
                                        "28: Min to Max | 0.000000,1k",
                                        "30: [Y-Axis Unit]",
                                        "31: Y-Axis Unit | Voltage",
                                        "32: Name | V",
                                        "33: Min to Max | -5,500m",
                                    }));
    // Rows 0 to 33 fit into the 51 of one page.
    EXPECT_EQ(printer.pages(), 1);
}

TEST_F(PrintoutTest, SystemSetupLinesFollowTheSettings) {
    struct Case {
        const char* name;
        void (*change)(SystemSetupPrint&);
        QStringList present;
        QStringList absent;
    };
    // intfcType chooses the line after Interface: 3 gives the serial number, 2 the USB ID, and 0,
    // 1 and 4 the GPIB address.
    const Case cases[] = {
        {"USBTMC: the serial number",
         [](SystemSetupPrint& d) { d.intfcType = 3; },
         {"Serial No. | SN 0042"},
         {"USB ID | 5", "GPIB Address | 5"}},
        {"USB488: the numeric identifier",
         [](SystemSetupPrint& d) { d.intfcType = 2; },
         {"USB ID | 5"},
         {"Serial No. | SN 0042"}},
        {"NI GPIB: the address", [](SystemSetupPrint& d) { d.intfcType = 0; }, {"GPIB Address | 5"}, {}},
        {"CEC GPIB: the address", [](SystemSetupPrint& d) { d.intfcType = 1; }, {"GPIB Address | 5"}, {}},
        {"simulated instrument: the GPIB form",
         [](SystemSetupPrint& d) { d.intfcType = 4; },
         {"GPIB Address | 5"},
         {}},
        {"a model without address",
         [](SystemSetupPrint& d) {
             // The GPIB form is chosen so that the address line is printed; -1 is expected as it
             // stands, not left out.
             d.intfcType = 0;
             d.deviceAddress = -1;
         },
         {"GPIB Address | -1"},
         {}},
        {"control-point format: no memory size",
         [](SystemSetupPrint& d) {
             d.formatIndex = 1;
             d.format = "Ctrl Point";
         },
         {"Format | Ctrl Point"},
         {"Memory Size | 262144"}},
        {"no offset switch: no switch line",
         [](SystemSetupPrint& d) { d.offsetSwitch = 0; },
         {},
         {"DC Offset ON/OFF | ON", "DC Offset ON/OFF | OFF"}},
        {"offset switched off",
         [](SystemSetupPrint& d) { d.offsetOn = false; },
         {"DC Offset ON/OFF | OFF"},
         {}},
        {"output off", [](SystemSetupPrint& d) { d.outputState = 1; }, {"Output ON/OFF | OFF"}, {}},
        {"output unchanged",
         [](SystemSetupPrint& d) { d.outputState = 2; },
         {"Output ON/OFF | NO CHANGE"},
         {}},
        {"half a hertz",
         [](SystemSetupPrint& d) {
             d.frequency = 0.5;
             d.period = 2;
         },
         {"Frequency | 500m Hz", "Period | 2 sec"},
         {}},
    };
    for (const Case& c : cases) {
        // A fresh copy for every case, so one change cannot reach the next.
        SystemSetupPrint d = systemSetup();
        c.change(d);
        RecordingPrinter p;
        p.setFont(setup.font);
        p.setScaleMode(PrinterScale::Millimetres);
        Print_System_Setup(d, p, setup);
        const QStringList lines = p.lineTexts();
        for (const QString& s : c.present)
            EXPECT_TRUE(lines.contains(s)) << c.name << ": " << s.toStdString();
        // Whole lines are compared, so a line that must be absent has to be listed in each form it
        // could take, such as ON and OFF for the offset switch.
        for (const QString& s : c.absent)
            EXPECT_FALSE(lines.contains(s)) << c.name << ": " << s.toStdString();
    }
}

TEST_F(PrintoutTest, SystemSetupWithoutMemorySizeOrSwitchClosesUp) {
    SystemSetupPrint d = systemSetup();
    // The index decides, not the text: the format still reads "Array", yet the memory size line
    // goes. Oscillator Setup then moves from row 13 to 12, and with the switch line gone too the
    // unit heading moves from 23 to 21.
    d.formatIndex = 1;
    d.offsetSwitch = 0;
    Print_System_Setup(d, printer, setup);
    const QStringList r = rows(printer, setup);
    EXPECT_TRUE(r.contains("10: Format | Array"));
    EXPECT_TRUE(r.contains("12: [Oscillator Setup]")) << "the blank line follows Format directly";
    EXPECT_TRUE(r.contains("19: DC Offset | 0.000000 V"));
    EXPECT_TRUE(r.contains("21: <Unit Setup>")) << "the blank line and the unit heading follow DC Offset";
}

PwfPrint pwfList(int index, int count) {
    PwfPrint d;
    // Kept as given, even outside 0 to 24, because the printout itself has to cope with such a
    // selection.
    d.IsWaveIdx = index;
    d.definitions.resize(25);
    for (int i = 0; i < 25; ++i) d.definitions[static_cast<size_t>(i)].name = QStringLiteral("Def %1").arg(i);
    // Clamped so that an entry can be filled for any index: -1 fills entry 0 and 25 fills entry
    // 24. The other entries keep their "Def" names, which would show up if the wrong one were
    // printed.
    PwfPrintDefinition& def = d.definitions[static_cast<size_t>(std::clamp(index, 0, 24))];
    def.name = "Damped Sine";
    def.paramCount = count;
    // All five are filled whatever the count, so reading too many would show. 123456789012.345678
    // prints with 15 digits as 123456789012.346, and 1000 stays 1000, without the prefix used in
    // the system setup.
    const PwfPrintParameter params[5] = {
        {"Rate", 0.25}, {"Cycles", 1000}, {"Phase", -1.5e-7}, {"Level", 123456789012.345678}, {"Gain", 0}};
    std::copy(std::begin(params), std::end(params), def.params.begin());
    return d;
}

TEST_F(PrintoutTest, PwfListPrintsTheDefinitionAndItsParameters) {
    struct Case {
        const char* name;
        int index, count;
        QStringList expected;
    };
    const QStringList head = {"0: <PWF Parameter>", "2: [Function]", "3: Damped Sine",
                              "5: [Parameter Setting]"};
    // Indexes 0 and 24 are the two ends of the table, -1 and 25 the first ones outside it. The
    // count is held to 0 to 5: 9 prints five parameters and -2 prints none.
    const Case cases[] = {
        {"no parameters", 7, 0, head},
        {"three parameters", 7, 3,
         head + QStringList{"6: Parameter1 | Rate 0.25", "7: Parameter2 | Cycles 1000",
                            "8: Parameter3 | Phase -1.5E-07"}},
        {"a count above five reads five", 24, 9,
         head + QStringList{"6: Parameter1 | Rate 0.25", "7: Parameter2 | Cycles 1000",
                            "8: Parameter3 | Phase -1.5E-07", "9: Parameter4 | Level 123456789012.346",
                            "10: Parameter5 | Gain 0"}},
        {"a negative count reads none", 0, -2, head},
        {"a selection below the table ends after the headings",
         -1,
         3,
         {"0: <PWF Parameter>", "2: [Function]"}},
        {"a selection past the table ends after the headings",
         25,
         3,
         {"0: <PWF Parameter>", "2: [Function]"}},
    };
    for (const Case& c : cases) {
        RecordingPrinter p;
        p.setFont(setup.font);
        p.setScaleMode(PrinterScale::Millimetres);
        Print_Pwf_Parameter(pwfList(c.index, c.count), p, setup);
        EXPECT_EQ(rows(p, setup), c.expected) << c.name;
    }
}

// ---- real PDFs ----

class PrintoutPdfTest : public PrintoutTest {
protected:
    void SetUp() override {
        // The base sets the margins, the font and the language that these tests go on to use. A
        // skip or a failed ASSERT further down keeps the test body from running.
        PrintoutTest::SetUp();
        if (!printtest::havePdfTools()) GTEST_SKIP() << "pdftotext missing";
        ASSERT_TRUE(dir.isValid());
    }
    // Prints through a Qt printer into a PDF, as the print dialog's OK does.
    QString printPdf(const QString& name, const Printout& printout) {
        const QString path = dir.filePath(name);
        QtPrinterObject qt;
        qt.qprinter()->setOutputFileName(path);
        // Kept for expectColumns, which needs the offset of the printable area on the sheet. So
        // printPdf has to run before it, and a second call replaces the values.
        pageLeftMm = qt.qprinter()->pageRect(QPrinter::Millimeter).left();
        pageTopMm = qt.qprinter()->pageRect(QPrinter::Millimeter).top();
        // EXPECT and not ASSERT, since an ASSERT can stand just in functions that return void.
        EXPECT_TRUE(runPrintJob(qt, setup, "DejaVu Sans", printout));
        return path;
    }
    // The layout lines of the PDF without empty lines and page breaks.
    QStringList layoutLines(const QString& path) {
        QStringList out;
        for (QString l : printtest::pdfLayoutText(path).split('\n')) {
            l.remove('\f');
            // simplified shrinks the gap between the columns to one blank, so what the recorder
            // joins as "Model | QM5510" reads "Model QM5510" here.
            if (!l.trimmed().isEmpty()) out << l.simplified();
        }
        return out;
    }
    // The words of the line that begins with `label` stand at the left
    // margin and, from `value` on, 60 mm to the right.
    void expectColumns(const std::vector<printtest::PdfWord>& words, const QString& label,
                       const QString& value) {
        // Label and value must be single words, since pdftotext splits at blanks: "Min" stands for
        // "Min to Max". The first match in the file decides which line is checked. A failed ASSERT
        // leaves this helper, not the calling test.
        const auto line = printtest::pdfLineOf(words, label);
        ASSERT_FALSE(line.empty()) << label.toStdString();
        EXPECT_NEAR(line.front().x, pageLeftMm + setup.margins[0], 0.8) << label.toStdString();
        const auto v = std::find_if(line.begin(), line.end(), [&](const auto& w) { return w.text == value; });
        ASSERT_NE(v, line.end()) << value.toStdString();
        EXPECT_NEAR(v->x, pageLeftMm + setup.margins[0] + 60, 0.8) << value.toStdString();
    }
    QTemporaryDir dir;
    double pageLeftMm = 0, pageTopMm = 0;
};

TEST_F(PrintoutPdfTest, CreateListPdfRunsOntoPageTwoAtTheTopMargin) {
    // Real glyphs are drawn and measured here, so a real font family takes the place of the
    // recorder's font name.
    setup.font = {"DejaVu Sans", 10};
    setRecord(0, 0);
    for (int i = 1; i <= 12; ++i) setExpressionPage(i);
    const CreateListPrint data = createList();
    const QString path =
        printPdf("create.pdf", [&](PrinterObject& p, const PrintSetup& s) { Print_Create_List(data, p, s); });
    const QStringList lines = layoutLines(path);
    ASSERT_GE(lines.size(), 12u);
    EXPECT_EQ(lines.mid(0, 4),
              (QStringList{"+++++++++++++++", "<Unit Setup>", "[X-Axis Unit]", "X-Axis Unit Address"}));
    EXPECT_EQ(lines.filter("Page ").size(), 12);
    const auto words = printtest::pdfWords(path);
    expectColumns(words, "Function", "Expression");
    expectColumns(words, "Min", "0.000000000,1000.000000");
    // The second page begins at the top margin.
    const auto first = std::find_if(words.begin(), words.end(), [](const auto& w) { return w.page == 1; });
    // The words come in file order, so the first one with page 1 is taken as the start of the
    // second page.
    ASSERT_NE(first, words.end());
    EXPECT_NEAR(first->y, pageTopMm + setup.margins[1], 1.2);
    EXPECT_NEAR(first->x, pageLeftMm + setup.margins[0], 0.8);
}

TEST_F(PrintoutPdfTest, SystemSetupPdf) {
    setup.font = {"DejaVu Sans", 10};
    const SystemSetupPrint data = systemSetup();
    const QString path = printPdf(
        "system.pdf", [&](PrinterObject& p, const PrintSetup& s) { Print_System_Setup(data, p, s); });
    const QStringList lines = layoutLines(path);
    ASSERT_GE(lines.size(), 5);
    EXPECT_EQ(lines.mid(0, 5), (QStringList{"<System Setup>", "[Basic Setup]", "Model QM5510",
                                            "Interface USBTMC", "Serial No. SN 0042"}));
    const auto words = printtest::pdfWords(path);
    // "1.5k Hz" is two words in the PDF, so the number alone is looked for.
    expectColumns(words, "Frequency", "1.5k");
    expectColumns(words, "Model", "QM5510");
}

TEST_F(PrintoutPdfTest, JapaneseCreateListAndPwfListComeBack) {
    printtest::useLanguage(false);
    setup.font = {"Noto Sans CJK JP", 10};
    setRecord(1, 1);
    setExpressionPage(2);
    const CreateListPrint create = createList();
    PwfPrint pwf = pwfList(3, 2);
    // Entry 3 is the one pwfList selected and filled; its second parameter keeps the name
    // "Cycles".
    pwf.definitions[3].name = QString::fromUtf8("減衰正弦波ﾃｽﾄ");
    pwf.definitions[3].params[0].name = QString::fromUtf8("ｶｲｽｳ");
    const QString createPath = printPdf(
        "create-ja.pdf", [&](PrinterObject& p, const PrintSetup& s) { Print_Create_List(create, p, s); });
    const QString pwfPath = printPdf(
        "pwf-ja.pdf", [&](PrinterObject& p, const PrintSetup& s) { Print_Pwf_Parameter(pwf, p, s); });
    const QStringList createLines = layoutLines(createPath);
    for (const char* expected : {"<単位設定>", "[X軸単位]", "単位 時間", "ﾕｰｻﾞ単位名称 sec", "ﾍﾟｰｼﾞ 2",
                                 "波形 波形関数", "ﾃﾞｭｰﾃｨ 50", "定数 a=1;"})
        EXPECT_TRUE(createLines.contains(QString::fromUtf8(expected)))
            << expected << "\n"
            << createLines.join('\n').toStdString();
    const QStringList pwfLines = layoutLines(pwfPath);
    EXPECT_EQ(pwfLines,
              (QStringList{QString::fromUtf8("<PWFﾊﾟﾗﾒﾀ>"), QString::fromUtf8("[波形]"),
                           QString::fromUtf8("減衰正弦波ﾃｽﾄ"), QString::fromUtf8("[ﾊﾟﾗﾒﾀ設定]"),
                           QString::fromUtf8("ﾊﾟﾗﾒﾀ1 ｶｲｽｳ 0.25"), QString::fromUtf8("ﾊﾟﾗﾒﾀ2 Cycles 1000")}));
    // Measured against the offsets of the last printPdf call, which printed this same file.
    expectColumns(printtest::pdfWords(pwfPath), QString::fromUtf8("ﾊﾟﾗﾒﾀ2"), "Cycles");
}

}  // namespace
