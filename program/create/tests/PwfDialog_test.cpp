/*
 * Drives PwfDialog through its widgets, found by object name, and checks what this leaves in the
 * program's globals: DeviceInfo, the PwfDefinitions table, CreateBuffer, the two wave memories and
 * the evaluator's constants. The fixture gives a test fresh buffers and a small definitions file,
 * and its host stands in for the main window, counting the dialog's callbacks. A test sets the
 * globals first, then constructs the dialog and calls Form_Load, which reads the definitions,
 * fills the controls and draws the first preview into CreateBuffer. OK or Cancel then ends the
 * dialog, and the checks compare sample values worked out by hand from the equations.
 */
#include "create/PwfDialog.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <random>
#include <vector>

#include "TestFiles.h"
#include "Unprivileged.h"
#include "UserInput.h"
#include "brontal.h"
#include "core/Captions.h"
#include "core/DeviceInfo.h"
#include "core/Language.h"
#include "core/Messages.h"
#include "core/ScriptedMessageService.h"
#include "core/UnitConv.h"
#include "core/state.h"
#include "create/PwfGeneration.h"
#include "create/PwfUtil.h"
#include "globalmem.h"
#include "vellix.h"

namespace {

// Points of the wave memory in use. A generation over the memory takes x = i/8192 at point i, so
// the bare x ends at 8191/8192 of 32767, which is 32763.
constexpr int32_t kMemory = 8192;

// A line holds a name, the parameters, constants, the equation and a number, parted by quotes. A
// parameter is five fields parted by bars: name, minimum, maximum, step, value. So Ampl runs from
// 0 to 10 in steps of 0.1 and starts at 1. The equations write the names in lower case. The four
// lines cover three parameters, none, a negative minimum, and a constant of the definition's own
// (gain).
const char kDefinitions[] =
    "PWF test\r\nVER=1\r\nNUM=4\r\n[definition]\r\n"
    "Three\"Ampl|0|10|0.1|1|Offs|-10|10|0.0001|0|Fine|0|10|0.0001|2\"\"(ampl*x+offs+fine)/100\"0\r\n"
    "Ramp\"\"\"x\"1\r\n"
    "Flat\"Level|-1|1|0.01|0\"\"level\"2\r\n"
    "Sine\"Cycle|0|100|0.1|2|Ampl|0|1|0.01|1\"gain=1;\"gain*ampl*sin(2*pi*cycle*x)\"3\r\n";

// The wave memories, the current model in volts and seconds, a scripted
// message service and a definitions file of the test's own.
class PwfDialogTest : public ::testing::Test {
protected:
    // The record is saved before it is cleared, and the units are forced after its fields are set.
    // With the units already forced, Form_Load finds nothing to correct and shows no message,
    // which lets tests expect an empty message list.
    void SetUp() override {
        Init_ErrMessage();
        // Set anew for each test, because the caption test leaves it false and the texts expected
        // elsewhere are English.
        EnglishMode = true;
        savedInfo_ = DeviceInfo;
        DeviceInfo_Clear(DeviceInfo);
        DeviceInfo.MemorySize = kMemory;
        DeviceInfo.Period = 0.001;
        DeviceInfo.Amplitude = 10;
        forcePwfUserUnits(DeviceInfo);
        // The buffers are longer than the 8192 points in use, so a test can read point 8192 to see
        // whether a write ran past the memory.
        for (intptr_t* h : {&WaveHandle[0], &WaveHandle[1], &CreateBuffer})
            *h = W_AllocMemory(kWaveBufferPoints);
        CurWave = 0;
        writeDefinitions(kDefinitions);
        ClearConstant();
    }
    // Dialogs are locals of the test bodies, so they are gone before the buffers are freed here.
    // The definitions path is reset because the temporary directory is removed with the fixture.
    // The table and the updating flag are globals that the next test would otherwise inherit.
    void TearDown() override {
        setPwfDefinitionsPath(QString());
        for (intptr_t* h : {&WaveHandle[0], &WaveHandle[1], &CreateBuffer}) *h = W_FreeMemory(*h);
        DeviceInfo = savedInfo_;
        PwfDefinitions = {};
        ControlsUpdating = false;
    }

    // Calling it again overwrites the same file. The text reaches PwfDefinitions when a dialog
    // next loads, so it must be called before Form_Load.
    void writeDefinitions(const QByteArray& text) {
        const QString path = dir_.filePath(QStringLiteral("pwf.fnc"));
        testfiles::writeBytes(path, text);
        setPwfDefinitionsPath(path);
    }

    // A host that records what the dialog asks of the main window.
    PwfDialogHost host() {
        // The callbacks capture the fixture and read its members when they are called, so a test
        // may change pageStart or pageEnd even after the host has been handed over.
        PwfDialogHost h;
        // Copies the current wave into the other one, so setting CurWave to the other index
        // afterwards acts as Undo. It first notes the last generated point of CreateBuffer, which
        // shows whether the generation was already complete when the undo copy was asked for.
        h.saveUndo = [this] {
            ++undoCopies;
            generatedBeforeUndo = W_GetWaveData(CreateBuffer, kMemory - 1, kWaveBufferPoints);
            W_CopyMemory(WaveHandle[CurWave], WaveHandle[1 - CurWave], 0, 0, kMemory);
        };
        h.restoreMainWindow = [this] { ++restores; };
        // The order of the calls is kept too: a load that changes both units must report axis 1
        // before axis 0.
        h.unitChanged = [this](int axis) { unitAxes.push_back(axis); };
        h.currentPage = [this] { return std::pair{pageStart, pageEnd}; };
        return h;
    }

    // The same, whose File > Save writes `path` and whose commands are
    // listed in `ran` as they run.
    PwfDialogHost commandHost(const QString& path, std::vector<std::string>& ran) {
        // The path is copied into the callback but the list is held by reference, so the caller's
        // list must outlive the dialog. The tests declare it before the dialog for that reason.
        PwfDialogHost h = host();
        h.fileSave = [path, &ran] {
            ran.push_back("save");
            // Save_PwfFile is called inside the callback, so the file holds the table as it stood
            // when the command ran. A typed value that had not yet been stored would show up as an
            // old number in the file.
            EXPECT_EQ(Save_PwfFile(path), 0);
        };
        h.print = [&ran] { ran.push_back("print"); };
        return h;
    }

    // Reports a missing control by name and still returns the null pointer, since a gtest ASSERT
    // cannot be used in a function that returns a value.
    template <class T>
    static T* control(QWidget& dialog, const QString& name) {
        T* c = dialog.findChild<T*>(name);
        EXPECT_NE(c, nullptr) << name.toStdString();
        return c;
    }
    // The parameter fields are named Text(0) to Text(5), the index being the parameter's place in
    // its definition.
    static QLineEdit* text(QWidget& d, int i) {
        return control<QLineEdit>(d, QStringLiteral("Text(%1)").arg(i));
    }

    // Covers the points from `from` up to but not including `from + count`. Comparing whole
    // vectors lets one check prove that a span is unchanged.
    static std::vector<int16_t> samples(intptr_t h, int32_t from, int32_t count) {
        std::vector<int16_t> out;
        for (int32_t i = from; i < from + count; ++i)
            out.push_back(int16_t(W_GetWaveData(h, i, kWaveBufferPoints)));
        return out;
    }
    // Fills the full buffer, also beyond kMemory, so that the marker value shows where a write or
    // a clearing stopped.
    static void fillWave(intptr_t h, int16_t v) {
        auto* p = static_cast<int16_t*>(GMem_Lock(h));
        std::fill(p, p + kWaveBufferPoints, v);
        GMem_Unlock(h);
    }
    static void pressEnter(QLineEdit* edit) { QTest::keyClick(edit, Qt::Key_Return); }

    // Declared before the object that installs it: members are destroyed in reverse order, so the
    // service is uninstalled before it goes away.
    ScriptedMessageService boxes;
    ScopedMessageService useBoxes{&boxes};
    int undoCopies = 0;
    // Lies outside the 16-bit sample range, so it can't be mistaken for a generated value if
    // saveUndo was not called.
    int generatedBeforeUndo = -99999;
    int restores = 0;
    std::vector<int> unitAxes;
    // The default page spans the memory, 0 to 8192. The end is exclusive: with an end of 5000,
    // point 4999 belongs to the page and point 5000 does not.
    double pageStart = 0;
    double pageEnd = kMemory;

private:
    QTemporaryDir dir_;
    DeviceRecord savedInfo_{};
};

TEST_F(PwfDialogTest, CaptionRowsFindTheirControlsInBothLanguages) {
    for (bool english : {true, false}) {
        EnglishMode = english;
        // A new dialog for each language, built after the switch, so that the captions are taken
        // in the language being checked.
        PwfDialog dialog(nullptr, host());
        dialog.Form_Load();
        // The check returns a list of the rows that failed, which is printed as the failure text.
        // An empty list means that the caption table and the dialog's object names agree.
        EXPECT_TRUE(Check_CaptionRows(&dialog, QStringLiteral("PwfDialog")).isEmpty())
            << Check_CaptionRows(&dialog, QStringLiteral("PwfDialog")).join(u'\n').toStdString();
        EXPECT_EQ(control<QAction>(dialog, QStringLiteral("Menu_FileOpen"))->text(),
                  english ? QStringLiteral("&Open...") : QString::fromUtf8("開く(&O)..."));
        // The hidden parts exist by name and are not shown.
        EXPECT_FALSE(control<QAction>(dialog, QStringLiteral("Menu_Edit"))->isVisible());
        // isHidden is asked instead of isVisible because this dialog is not shown. In a window
        // that is not shown isVisible is false for all widgets, while isHidden tells apart those
        // that would stay hidden.
        EXPECT_TRUE(control<QGroupBox>(dialog, QStringLiteral("Frame_Expr"))->isHidden());
        EXPECT_TRUE(control<QLabel>(dialog, QStringLiteral("Label_Unit"))->isHidden());
        EXPECT_TRUE(text(dialog, 5)->isHidden());
    }
}

// Each row sets the units and the X maximum, opens the dialog, and expects the messages and the
// axes reported. Two changed units still give a single unit message, and a changed range adds one
// of its own without reporting an axis.
TEST_F(PwfDialogTest, LoadForcesUserUnitsAndRangesWithOneMessageEach) {
    struct Case {
        const char* name;
        int16_t xUnit, yUnit;
        double xMax;
        QStringList texts;
        std::vector<int> axes;
    };
    const QString unitText = QStringLiteral("The unit of an axis was changed.\r");
    const QString rangeText =
        QStringLiteral("The range of an axis   It was set as X [0.0-1.0] and Y [-1.0-1.0].\r");
    // The unit columns are X then Y, and 2 is the value both must end with. In the row with X unit
    // 0, Y unit 1 and a maximum of 10, the unit message comes first, then the range message, and
    // the axes are reported as 1, 0.
    const Case cases[] = {
        {"Y in volts", 2, 1, 1, {unitText}, {1}},
        {"both units", 1, 0, 1, {unitText}, {1, 0}},
        {"X user range 0..10", 2, 2, 10, {rangeText}, {}},
        {"units and range", 0, 1, 10, {unitText, rangeText}, {1, 0}},
        {"nothing to change", 2, 2, 1, {}, {}},
    };
    // The three fields are set in each round, since the round before has left them corrected to 2,
    // 2 and 1.
    for (const Case& c : cases) {
        DeviceInfo.XUnit = c.xUnit;
        DeviceInfo.YUnit = c.yUnit;
        DeviceInfo.XUserMax = c.xMax;
        boxes.clear();
        unitAxes.clear();
        {
            // The inner block destroys this dialog before the second one opens, so the two loads
            // are separate openings and what carries over between them is the corrected
            // DeviceInfo.
            PwfDialog dialog(nullptr, host());
            dialog.Form_Load();
        }
        EXPECT_EQ(boxes.shownTexts(), c.texts) << c.name;
        EXPECT_EQ(unitAxes, c.axes) << c.name;
        EXPECT_EQ(DeviceInfo.XUnit, 2) << c.name;
        EXPECT_EQ(DeviceInfo.YUnit, 2) << c.name;
        EXPECT_EQ(DeviceInfo.XUserMax, 1) << c.name;
        // A second opening right after shows nothing.
        boxes.clear();
        PwfDialog again(nullptr, host());
        again.Form_Load();
        EXPECT_TRUE(boxes.shownTexts().isEmpty()) << c.name;
    }
    if (!boxes.shown().empty()) {
        EXPECT_EQ(boxes.shown()[0].request.title, QCoreApplication::applicationName());
    }
}

TEST_F(PwfDialogTest, LoadShowsTheFirstDefinitionAndThePreview) {
    PwfDialog dialog(nullptr, host());
    dialog.Form_Load();
    EXPECT_EQ(dialog.IsWaveIdx(), 0);
    EXPECT_EQ(dialog.createTarget(), CreateBuffer);
    auto* wave = control<QComboBox>(dialog, QStringLiteral("Comb_Wave"));
    // The list has 25 slots however few the definitions are. The file fills the first four, and
    // the rest stay selectable with an empty text.
    ASSERT_EQ(wave->count(), 25);
    EXPECT_EQ(wave->itemText(3), QStringLiteral("Sine"));
    EXPECT_EQ(wave->itemText(4), QString());
    EXPECT_EQ(wave->currentIndex(), 0);
    // The first definition has three parameters, so fields 0 to 2 are in use and 3 to 5 are
    // hidden. The dialog is not shown here, hence isHidden.
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(text(dialog, i)->isHidden()) << i;
        EXPECT_FALSE(control<QLabel>(dialog, QStringLiteral("Label_Param(%1)").arg(i))->isHidden()) << i;
    }
    for (int i = 3; i < 6; ++i) EXPECT_TRUE(text(dialog, i)->isHidden()) << i;
    // The number of decimals follows the parameter's step: 0.1 gives one, so 1 shows as 1.0, and
    // 0.0001 gives four, so 0 shows as 0.0000.
    EXPECT_EQ(text(dialog, 0)->text(), QStringLiteral("1.0"));
    EXPECT_EQ(text(dialog, 1)->text(), QStringLiteral("0.0000"));
    EXPECT_EQ(control<QLabel>(dialog, QStringLiteral("Label_Param(2)"))->text(), QStringLiteral("Fine"));
    auto* prmSel = control<QComboBox>(dialog, QStringLiteral("Comb_PrmSel"));
    EXPECT_EQ(prmSel->count(), 3);
    EXPECT_EQ(prmSel->itemText(1), QStringLiteral("Offs"));
    // The scale labels are compared with Text_YValue of the sample limits rather than with fixed
    // texts, so the test holds for whatever range the units give.
    EXPECT_EQ(control<QLabel>(dialog, QStringLiteral("Label_Max"))->text(), Text_YValue(32767));
    EXPECT_EQ(control<QLabel>(dialog, QStringLiteral("Label_Min"))->text(), Text_YValue(-32767));
    EXPECT_EQ(control<QLabel>(dialog, QStringLiteral("Label_Offs"))->text(), Text_YValue(0));
    // (1 * x + 0 + 2) / 100 over the preview: 0.02 at point 0.
    EXPECT_EQ(W_GetWaveData(CreateBuffer, 0, kWaveBufferPoints), 655);
    EXPECT_TRUE(boxes.shownTexts().isEmpty());
}

// The bar counts in steps, not in the parameter's units, so its range has to be rebuilt whenever
// another parameter is chosen.
TEST_F(PwfDialogTest, ScrollBarRangesFollowTheChosenParameter) {
    PwfDialog dialog(nullptr, host());
    dialog.Form_Load();
    auto* prmSel = control<QComboBox>(dialog, QStringLiteral("Comb_PrmSel"));
    auto* bar = control<QScrollBar>(dialog, QStringLiteral("HScroll1"));
    struct Case {
        int param;
        int minimum, maximum, value;
    };
    // Ampl has 10 / 0.1 = 100 steps and starts at 1 / 0.1 = 10. Offs and Fine would need 100000
    // steps for 10 / 0.0001, so their end is held at 15000, and Fine's value 2 lies at 2 / 10 *
    // 15000 = 3000. The last row goes back to Ampl to show that the small range returns.
    const Case cases[] = {{0, 0, 100, 10}, {1, -15000, 15000, 0}, {2, 0, 15000, 3000}, {0, 0, 100, 10}};
    for (const Case& c : cases) {
        prmSel->setCurrentIndex(c.param);
        EXPECT_EQ(bar->minimum(), c.minimum) << c.param;
        EXPECT_EQ(bar->maximum(), c.maximum) << c.param;
        EXPECT_EQ(bar->value(), c.value) << c.param;
        EXPECT_TRUE(bar->isEnabled());
    }
    // Position 37 of the 0..10 step 0.1 parameter is 3.7, and the preview follows.
    const std::vector<int16_t> before = samples(CreateBuffer, 0, 4096);
    bar->setValue(37);
    EXPECT_EQ(text(dialog, 0)->text(), QStringLiteral("3.7"));
    // EXPECT_EQ compares doubles exactly, so the stored value must be the very double that the
    // text 3.7 reads as, with no rounding rest from multiplying 37 by the step.
    EXPECT_EQ(PwfDefinitions[0].Params[0].Value, 3.7);
    EXPECT_NE(samples(CreateBuffer, 0, 4096), before);
    // The preview has 4096 points, so point 2048 is x = 0.5. With Ampl 3.7, Offs 0 and Fine 2 the
    // equation gives 3.85 / 100, and times 32767 that rounds to 1262.
    EXPECT_EQ(W_GetWaveData(CreateBuffer, 2048, kWaveBufferPoints),
              std::lround((3.7 * 0.5 + 0 + 2) / 100 * 32767));
    // A definition without parameters: no bar, nothing to choose.
    control<QComboBox>(dialog, QStringLiteral("Comb_Wave"))->setCurrentIndex(1);
    EXPECT_FALSE(bar->isEnabled());
    EXPECT_EQ(prmSel->count(), 0);
    // Ramp is the bare x, and the preview's last point is 4095/4096 of full scale: 32767 less
    // about 8 is 32759.
    EXPECT_EQ(W_GetWaveData(CreateBuffer, 4095, kWaveBufferPoints), 32759);
}

// The first Enter replaces an excessive value by the limit and selects it without storing
// anything. The second Enter takes the limit, now an ordinary value, and only then do the table,
// the bar and the preview change.
TEST_F(PwfDialogTest, ValueAboveMaxThenEnterTwice) {
    PwfDialog dialog(nullptr, host());
    dialog.Form_Load();
    dialog.show();
    QLineEdit* ampl = text(dialog, 0);
    ampl->setFocus();
    ampl->setText(QStringLiteral("12"));
    // Taken after the text is set, so it also serves as the reference for the second Enter, after
    // which the preview must differ.
    const std::vector<int16_t> before = samples(CreateBuffer, 0, 4096);
    pressEnter(ampl);
    EXPECT_EQ(ampl->text(), QStringLiteral("10"));
    EXPECT_EQ(ampl->selectedText(), QStringLiteral("10"));
    EXPECT_EQ(PwfDefinitions[0].Params[0].Value, 1) << "stored value stays";
    EXPECT_EQ(samples(CreateBuffer, 0, 4096), before) << "no new preview";
    EXPECT_TRUE(dialog.isVisible()) << "Enter in a field does not press OK";
    pressEnter(ampl);
    // The text tells the two states apart: a limit just put in shows as 10, while an accepted
    // value is formatted with the step's decimals as 10.0.
    EXPECT_EQ(ampl->text(), QStringLiteral("10.0"));
    EXPECT_EQ(PwfDefinitions[0].Params[0].Value, 10);
    // 10 / 0.1 = 100, the right end of the bar.
    EXPECT_EQ(control<QScrollBar>(dialog, QStringLiteral("HScroll1"))->value(), 100);
    EXPECT_NE(samples(CreateBuffer, 0, 4096), before);
    // Below Min shows the limit; no number (a decimal comma) shows the
    // stored value 10 again. Neither is taken.
    ampl->setText(QStringLiteral("-3"));
    pressEnter(ampl);
    EXPECT_EQ(ampl->text(), QStringLiteral("0"));
    ampl->setText(QStringLiteral("1,5"));
    pressEnter(ampl);
    EXPECT_EQ(ampl->text(), QStringLiteral("10.0"));
    EXPECT_EQ(ampl->selectedText(), QStringLiteral("10.0"));
    EXPECT_EQ(PwfDefinitions[0].Params[0].Value, 10);
    EXPECT_TRUE(boxes.shownTexts().isEmpty());
    dialog.Btn_Cancel_Click();
}

// The page starts at 1000, but x is still counted from the start of the memory: wave point 1000
// gets the value for 1000/8192, not the value for x = 0.
TEST_F(PwfDialogTest, OkWritesFromThePageStartAndUndoRestores) {
    fillWave(WaveHandle[0], 5);
    pageStart = 1000;
    PwfDialog dialog(nullptr, host());
    dialog.Form_Load();
    dialog.show();
    control<QComboBox>(dialog, QStringLiteral("Comb_Wave"))->setCurrentIndex(1);  // the bare x
    QTest::mouseClick(control<QPushButton>(dialog, QStringLiteral("Btn_OK")), Qt::LeftButton);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(undoCopies, 1);
    // The host read point 8191 of CreateBuffer when the undo copy was asked for. Finding 32763
    // there proves that the full-length generation had finished, so one that fails leaves the undo
    // copy untouched.
    EXPECT_EQ(generatedBeforeUndo, 32763) << "the undo copy comes after the generation";
    EXPECT_EQ(restores, 1);
    // Points 998 and 999 lie just before the page and must keep the marker.
    EXPECT_EQ(samples(WaveHandle[0], 998, 2), (std::vector<int16_t>{5, 5}));
    EXPECT_EQ(W_GetWaveData(WaveHandle[0], 1000, kWaveBufferPoints), 4000);  // 1000/8192 of full scale
    EXPECT_EQ(W_GetWaveData(WaveHandle[0], kMemory - 1, kWaveBufferPoints), 32763);
    EXPECT_EQ(W_GetWaveData(WaveHandle[0], kMemory, kWaveBufferPoints), 5) << "nothing past the memory";
    // The buffer is cleared over the page's span as after Cancel.
    EXPECT_EQ(samples(CreateBuffer, 0, kMemory - 1000), std::vector<int16_t>(kMemory - 1000, 0));
    EXPECT_EQ(W_GetWaveData(CreateBuffer, kMemory - 1000, kWaveBufferPoints),
              std::lround(7192.0 / 8192 * 32767))
        << "beyond the span it stays";
    CurWave = 1;  // Undo
    // saveUndo copied wave 0 into wave 1 before the write, so wave 1 holds the marker over the
    // whole memory.
    EXPECT_EQ(samples(WaveHandle[CurWave], 0, kMemory), std::vector<int16_t>(kMemory, 5));
    int32_t value = 0;
    int16_t end = 0;
    // A result other than 0 means the name could not be evaluated. The definition used before the
    // switch to Ramp had the parameter Ampl, so its constant must not outlive the dialog.
    EXPECT_NE(EvalOneL("ampl", &value, &end), 0) << "the constants are forgotten";
}

// OK does not put the limit into the field as Enter does: the typed 11 stays and is selected. No
// undo copy is asked for, the main window is not restored, and the dialog stays open.
TEST_F(PwfDialogTest, OkWithAFieldAboveMaxChangesNothing) {
    fillWave(WaveHandle[0], 5);
    PwfDialog dialog(nullptr, host());
    dialog.Form_Load();
    dialog.show();
    text(dialog, 0)->setText(QStringLiteral("11"));
    dialog.Btn_OK_Click();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(undoCopies, 0);
    EXPECT_EQ(restores, 0);
    EXPECT_EQ(text(dialog, 0)->selectedText(), QStringLiteral("11"));
    EXPECT_EQ(samples(WaveHandle[0], 0, kMemory), std::vector<int16_t>(kMemory, 5));
    dialog.Btn_Cancel_Click();
}

// Cancel, the close box and Escape must do the same cleanup, and do it once: one restore, no undo
// copy, the page's span of CreateBuffer cleared and the constants forgotten.
TEST_F(PwfDialogTest, EveryWayOfClosingLeavesTheWaveAndForgetsConstants) {
    struct Case {
        const char* name;
        std::function<void(PwfDialog&)> close;
    };
    const Case cases[] = {
        {"Cancel",
         [](PwfDialog& d) { QTest::mouseClick(d.findChild<QPushButton*>("Btn_Cancel"), Qt::LeftButton); }},
        {"close box", [](PwfDialog& d) { d.close(); }},
        {"Escape", [](PwfDialog& d) { QTest::keyClick(&d, Qt::Key_Escape); }},
    };
    for (const Case& c : cases) {
        fillWave(WaveHandle[0], 5);
        restores = 0;
        pageStart = 0;
        // A page shorter than the memory makes the end of the clearing visible: point 4999 becomes
        // 0 while point 5000 keeps the marker 9.
        pageEnd = 5000;
        PwfDialog dialog(nullptr, host());
        dialog.Form_Load();
        dialog.show();
        control<QComboBox>(dialog, QStringLiteral("Comb_Wave"))->setCurrentIndex(3);
        control<QScrollBar>(dialog, QStringLiteral("HScroll1"))->setValue(50);
        // Put in after the last preview, so what the checks later find in the buffer comes from
        // the closing alone.
        fillWave(CreateBuffer, 9);
        // A field holding a new value when the dialog goes: its check as
        // the focus leaves generates nothing more.
        dialog.activateWindow();
        // A field gets the keyboard focus only in the active window. Without this wait hasFocus
        // could fail, and closing would not set off the field's check as the focus leaves.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog)) << c.name;
        text(dialog, 0)->setFocus();
        ASSERT_TRUE(text(dialog, 0)->hasFocus()) << c.name;
        text(dialog, 0)->setText(QStringLiteral("7"));
        c.close(dialog);
        EXPECT_FALSE(dialog.isVisible()) << c.name;
        EXPECT_EQ(dialog.result(), QDialog::Rejected) << c.name;
        EXPECT_EQ(restores, 1) << c.name;
        EXPECT_EQ(undoCopies, 0) << c.name;
        EXPECT_EQ(samples(WaveHandle[0], 0, kMemory), std::vector<int16_t>(kMemory, 5)) << c.name;
        // The page's span of the buffer is cleared; the buffer itself stays.
        EXPECT_EQ(W_GetWaveData(CreateBuffer, 4999, kWaveBufferPoints), 0) << c.name;
        EXPECT_EQ(W_GetWaveData(CreateBuffer, 5000, kWaveBufferPoints), 9) << c.name;
        EXPECT_NE(GMem_Lock(CreateBuffer), nullptr);
        GMem_Unlock(CreateBuffer);
        int32_t value = 0;
        int16_t end = 0;
        // Sine sets gain in its constants field. A generation started by the leaving field after
        // the cleanup would define it again, and then this evaluation would succeed.
        EXPECT_NE(EvalOneL("gain", &value, &end), 0) << c.name;
    }
}

// Loads eight generated tables with broken equations, cut-off parameters and limits in any order,
// and walks through all 25 slots of each. It has no fixed results to compare: the list, the
// parameter choice and the bar must agree with the table as it was read.
TEST_F(PwfDialogTest, EverySlotOfRandomTablesIsSelectable) {
    // The fixed seed makes the tables the same in each run, so a failure can be repeated.
    std::mt19937 random(26);
    auto number = [&random] {
        static const char* const kNumbers[] = {"0",      "1",   "-1",    "0.5", "10", "-10",
                                               "0.0001", "1e6", "-1e-9", "3",   "100"};
        return std::string(kNumbers[random() % std::size(kNumbers)]);
    };
    for (int table = 0; table < 8; ++table) {
        std::string fnc = "PWF \nVER=\nNUM=\n[definition]\n";
        // 0 to 26 definitions, so a table may be empty or have one more than the 25 slots.
        const int definitions = int(random() % 27);
        for (int i = 0; i < definitions; ++i) {
            fnc.append("D").append(std::to_string(i)).append("\"");
            // 0 to 27 fields at five a parameter, so the last parameter is often incomplete. With
            // 27 fields there are five whole ones and two fields of a sixth.
            const int fields = int(random() % 28);
            for (int f = 0; f < fields; ++f) {
                // Each fifth field is a name made from its position, p0, p5, p10 and so on, and
                // the four after it are numbers. A minimum may thus exceed its maximum, and a step
                // may be 0 or negative.
                fnc.append(f % 5 == 0 ? std::string("p").append(std::to_string(f)) : number())
                    .append(f + 1 < fields ? "|" : "");
            }
            // Besides valid equations these include a division by zero, an unclosed call, an empty
            // text, and names that are undefined when the definition has too few parameters.
            static const char* const kTemplates[] = {"x", "p0*x", "1/0", "rnd()", "sin(", "", "p0+p5+p10"};
            fnc.append("\"\"").append(kTemplates[random() % std::size(kTemplates)]).append("\"0\n");
        }
        writeDefinitions(QByteArray::fromStdString(fnc));
        // Emptied so that slots the new file does not fill can't show entries from the table
        // before.
        PwfDefinitions = {};
        boxes.clear();
        PwfDialog dialog(nullptr, host());
        dialog.Form_Load();
        auto* wave = control<QComboBox>(dialog, QStringLiteral("Comb_Wave"));
        auto* prmSel = control<QComboBox>(dialog, QStringLiteral("Comb_PrmSel"));
        auto* bar = control<QScrollBar>(dialog, QStringLiteral("HScroll1"));
        // Runs from the last slot down, so the empty slots of a short table are chosen before the
        // filled ones.
        for (int i = 24; i >= 0; --i) {
            wave->setCurrentIndex(i);
            const PwfDefinition& d = PwfDefinitions[size_t(i)];
            EXPECT_EQ(dialog.IsWaveIdx(), i);
            EXPECT_EQ(prmSel->count(), d.ParamCount);
            for (int p = 0; p < d.ParamCount; ++p) {
                prmSel->setCurrentIndex(p);
                // The dialog is held to the same function that works out the range. Only an
                // enabled bar is moved, and moving it to its end makes the parameter take its
                // largest position and draws a new preview.
                const PwfScrollRange r = pwfScrollRange(d.Params[size_t(p)]);
                EXPECT_EQ(bar->isEnabled(), r.enabled);
                if (r.enabled) bar->setValue(bar->maximum());
            }
        }
        dialog.Btn_Cancel_Click();
    }
}

TEST_F(PwfDialogTest, PreviewPixelsShowTheCentreLineAndTheBlueWave) {
    PwfDialog dialog(nullptr, host());
    dialog.Form_Load();
    dialog.show();
    control<QComboBox>(dialog, QStringLiteral("Comb_Wave"))->setCurrentIndex(2);  // a flat level 0.5
    text(dialog, 0)->setText(QStringLiteral("0.5"));
    pressEnter(text(dialog, 0));
    auto* picture = control<PictureBox>(dialog, QStringLiteral("PictWave"));
    const QImage& image = picture->image();
    ASSERT_FALSE(image.isNull());
    const int h = image.height();
    const int w = image.width();
    const QRgb white = qRgb(255, 255, 255);
    const QRgb blue = qRgb(0, 0, 255);
    // A row of -1 means the colour was not found in the middle column. When several rows match,
    // the lowest one in the picture is kept.
    int centreRow = -1;
    int blueRow = -1;
    for (int y = 0; y < h; ++y) {
        if (image.pixel(w / 2, y) == white) centreRow = y;
        if (image.pixel(w / 2, y) == blue) blueRow = y;
    }
    EXPECT_NEAR(centreRow, h / 2, 1);
    // Full scale is the top row and zero is the middle, so 0.5 lies halfway between. In a picture
    // 200 rows high the wave is near row 50 and the centre line near row 100.
    EXPECT_NEAR(blueRow, h / 4, 2) << "0.5 of full scale lies a quarter down";
    EXPECT_EQ(image.pixel(w / 2, h - 2), qRgb(0, 0, 0));
    dialog.Btn_Cancel_Click();
}

TEST_F(PwfDialogTest, SnapsBackToItsMinimumSize) {
    PwfDialog dialog(nullptr, host());
    dialog.Form_Load();
    dialog.show();
    dialog.resize(100, 80);
    // The minimum is given in 1/1440 inch and turned into pixels by the screen's resolution: at 96
    // dots an inch it is 409 by 395. It applies to the window with its frame, hence frameGeometry
    // below.
    const QSize least(int(std::lround(6135.0 * dialog.logicalDpiX() / 1440)),
                      int(std::lround(5925.0 * dialog.logicalDpiY() / 1440)));
    EXPECT_GE(dialog.frameGeometry().width(), least.width());
    EXPECT_GE(dialog.frameGeometry().height(), least.height());
    dialog.resize(900, 700);
    auto* cancel = control<QPushButton>(dialog, QStringLiteral("Btn_Cancel"));
    auto* ok = control<QPushButton>(dialog, QStringLiteral("Btn_OK"));
    auto* picture = control<QWidget>(dialog, QStringLiteral("PictWave"));
    QWidget* canvas = picture->parentWidget();
    // QRect::right() is the last column inside the rectangle, so width - 4 leaves three columns
    // free at the edge. In the same way three lie between OK and Cancel, and 27 rows under the
    // picture.
    EXPECT_EQ(cancel->geometry().right(), canvas->width() - 4);
    EXPECT_EQ(ok->geometry().right() + 4, cancel->geometry().left());
    EXPECT_EQ(picture->geometry().bottom(), canvas->height() - 28);
    dialog.Btn_Cancel_Click();
}

TEST_F(PwfDialogTest, FileMenuReadsAndWritesThroughTheList) {
    QTemporaryDir files;
    const QString path = files.filePath(QStringLiteral("a.pwf"));
    PwfDialogHost h = host();
    // The callbacks hold the path by reference, so it has to outlive the dialog. Here both are
    // locals, with the path declared first.
    h.fileSave = [&] { EXPECT_EQ(Save_PwfFile(path), 0); };
    h.fileOpen = [&] { EXPECT_EQ(Load_PwfFile(path), 0); };
    PwfDialog dialog(nullptr, h);
    dialog.Form_Load();
    auto* wave = control<QComboBox>(dialog, QStringLiteral("Comb_Wave"));
    wave->setCurrentIndex(3);
    // Position 77 at Cycle's step of 0.1 is 7.7, which is the first parameter line expected in the
    // file.
    control<QScrollBar>(dialog, QStringLiteral("HScroll1"))->setValue(77);
    control<QAction>(dialog, QStringLiteral("Menu_FileSave"))->trigger();
    // After three comment lines come the definition's index and name, then five parameter lines,
    // where None marks an unused one. The values carry the decimals of their steps.
    EXPECT_EQ(testfiles::fileBytes(path),
              QByteArray("'+++++++++++++++\r\n'PWF Parameter\r\n'+++++++++++++++\r\n3\r\nSine\r\n"
                         "7.7\r\n1.00\r\nNone\r\nNone\r\nNone\r\n'----------------\r\n"));
    // Another definition is chosen and the stored value is overwritten, so the 7.7 and the index 3
    // found below can only come from reading the file.
    wave->setCurrentIndex(0);
    PwfDefinitions[3].Params[0].Value = 1;
    control<QAction>(dialog, QStringLiteral("Menu_FileOpen"))->trigger();
    EXPECT_EQ(dialog.IsWaveIdx(), 3);
    EXPECT_EQ(text(dialog, 0)->text(), QStringLiteral("7.7"));
    EXPECT_EQ(control<QScrollBar>(dialog, QStringLiteral("HScroll1"))->value(), 77);
    // Without the file commands and the printout: a plain notice.
    boxes.clear();
    // This host sets neither the file commands nor print, so choosing one must give the notice.
    PwfDialog bare(nullptr, host());
    bare.Form_Load();
    control<QAction>(bare, QStringLiteral("Menu_Print"))->trigger();
    EXPECT_EQ(boxes.shownTexts(),
              QStringList{QStringLiteral("This command is not available in this version of Ondrel.")});
    dialog.Btn_Cancel_Click();
    bare.Btn_Cancel_Click();
}

// A parameter typed without Enter is what File > Save and File > Print use,
// however they start: the shortcut or the menu by the mouse.
// Each row types into a field, starts the command and reads the value it
// used: the saved file's line of that parameter, or the table the printout
// reads. A text that is no number or lies outside the parameter's limits
// stops the command and keeps the focus in its field.
TEST_F(PwfDialogTest, TypedParameterIsWhatSaveAndPrintUseHoweverTheyStart) {
    QTemporaryDir files;
    const QString path = files.filePath(QStringLiteral("typed.pwf"));
    enum class Start { CtrlS, SaveByMouse, PrintByMouse, CtrlP };
    struct Case {
        const char* name;
        int param;  // of the first definition: Ampl 0..10, Offs -10..10, Fine 0..10
        const char* typed;
        Start start;
        const char* used;  // the command that must run, nullptr: none
        double value;      // the parameter's value afterwards (what a command used)
    };
    // The accepted rows cover the three parameters and both ways to start each command. In the
    // refused rows the value is 1, which is what Ampl is reset to before typing.
    const Case cases[] = {
        {"Ampl, Ctrl+S", 0, "5", Start::CtrlS, "save", 5},
        {"Offs, File > Save by the mouse", 1, "-3", Start::SaveByMouse, "save", -3},
        {"Fine, File > Print by the mouse", 2, "7", Start::PrintByMouse, "print", 7},
        {"Ampl, Ctrl+P", 0, "6", Start::CtrlP, "print", 6},
        {"no number refused: nothing saved", 0, "abc", Start::CtrlS, nullptr, 1},
        {"above the limit refused: nothing saved", 0, "50", Start::CtrlS, nullptr, 1},
    };
    std::vector<std::string> ran;
    PwfDialog dialog(nullptr, commandHost(path, ran));
    dialog.Form_Load();
    dialog.show();
    auto* menuBar = control<QMenuBar>(dialog, QStringLiteral("MenuBar"));
    auto* fileMenu = control<QMenu>(dialog, QStringLiteral("Menu_File_popup"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every row starts from the definition's own values.
        PwfDefinitions[0].Params[0].Value = 1;
        PwfDefinitions[0].Params[1].Value = 0;
        PwfDefinitions[0].Params[2].Value = 2;
        // The fields are set along with the table. Otherwise a text left by the row before, such
        // as a refused entry, would be met as the first thing typed or left in this row.
        for (int p = 0; p < 3; ++p)
            text(dialog, p)->setText(QString::number(PwfDefinitions[0].Params[size_t(p)].Value));
        ran.clear();
        // The offscreen platform leaves a closed menu the active window.
        dialog.activateWindow();
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &dialog; }));
        QLineEdit* field = text(dialog, c.param);
        ASSERT_TRUE(user_input::typeOver(field, QString::fromLatin1(c.typed)));
        switch (c.start) {
            case Start::CtrlS:
                QTest::keyClick(field, Qt::Key_S, Qt::ControlModifier);
                break;
            case Start::CtrlP:
                QTest::keyClick(field, Qt::Key_P, Qt::ControlModifier);
                break;
            case Start::SaveByMouse:
            case Start::PrintByMouse: {
                auto* item =
                    control<QAction>(dialog, c.start == Start::SaveByMouse ? QStringLiteral("Menu_FileSave")
                                                                           : QStringLiteral("Menu_Print"));
                ASSERT_TRUE(user_input::chooseByMouse(menuBar, fileMenu, item));
                break;
            }
        }
        // Lets queued events run, so that a command or a focus change posted by the key or the
        // click has taken effect before the checks.
        QApplication::processEvents();
        const double value = PwfDefinitions[0].Params[size_t(c.param)].Value;
        if (c.used == nullptr) {
            EXPECT_EQ(ran, std::vector<std::string>{});
            EXPECT_EQ(value, c.value) << "the stored value stays";
            EXPECT_EQ(QApplication::focusWidget(), field) << "a refused entry keeps the focus";
            // Holds for both refusals, whatever text the field now shows: the whole of it is
            // selected, so typing replaces it.
            EXPECT_EQ(field->selectedText(), field->text());
            continue;
        }
        EXPECT_EQ(ran, std::vector<std::string>{c.used});
        EXPECT_EQ(value, c.value);
        if (std::string(c.used) == "save") {
            // Three comment lines, the definition's index and name, then
            // one line a parameter.
            const QList<QByteArray> lines = testfiles::fileBytes(path).split('\n');
            ASSERT_GT(lines.size(), 5 + c.param);
            EXPECT_EQ(lines[5 + c.param].trimmed().toDouble(), c.value) << "the saved file";
        }
    }
    EXPECT_TRUE(boxes.shownTexts().isEmpty()) << boxes.shownTexts().join(u'|').toStdString();
    dialog.Btn_Cancel_Click();
}

// A text that is no number has no message of its own: however the field is
// left or taken, it shows the stored value again, selected, so that what it
// shows is what the next action uses. A command that found the text does
// not run; the next one runs with the stored values. Each row types "abc"
// into a field, meets it one way, then starts File > Save or Print, or
// moves the scroll bar (which takes no focus, so leaves no field).
TEST_F(PwfDialogTest, TextThatIsNoNumberShowsTheStoredValueAndTheNextCommandUsesIt) {
    QTemporaryDir files;
    const QString path = files.filePath(QStringLiteral("stored.pwf"));
    enum class Way { CtrlS, CtrlP, FileMenuByMouse, Tab, Return, ScrollBarByMouse };
    struct Case {
        const char* name;
        int param;  // of the first definition, holding Ampl 2.5, Offs -1.25, Fine 3
        Way way;
        const char* shown;  // the stored value as the field shows it
        bool keepsFocus;
        const char* next;  // what then runs: "save", "print", or "move" (the bar)
    };
    const Case cases[] = {
        {"Ctrl+S, then Ctrl+S saves", 0, Way::CtrlS, "2.5", true, "save"},
        {"Ctrl+P, then Ctrl+P prints", 2, Way::CtrlP, "3.0000", true, "print"},
        {"File menu by the mouse, then File > Save", 1, Way::FileMenuByMouse, "-1.2500", true, "save"},
        {"Tab to the next field, then Ctrl+S saves", 1, Way::Tab, "-1.2500", false, "save"},
        {"Return in the field, then Ctrl+S saves", 0, Way::Return, "2.5", true, "save"},
        {"a click on the scroll bar, then the next one moves it", 1, Way::ScrollBarByMouse, "-1.2500", true,
         "move"},
    };
    const double storedValues[] = {2.5, -1.25, 3};
    // The file all saving rows must produce, whichever field was typed into: no trace of the
    // refused text, and the stored values with the decimals of their steps.
    const QByteArray stored(
        "'+++++++++++++++\r\n'PWF Parameter\r\n'+++++++++++++++\r\n0\r\nThree\r\n"
        "2.5\r\n-1.2500\r\n3.0000\r\nNone\r\nNone\r\n'----------------\r\n");
    std::vector<std::string> ran;
    PwfDialog dialog(nullptr, commandHost(path, ran));
    dialog.Form_Load();
    dialog.show();
    auto* wave = control<QComboBox>(dialog, QStringLiteral("Comb_Wave"));
    auto* menuBar = control<QMenuBar>(dialog, QStringLiteral("MenuBar"));
    auto* fileMenu = control<QMenu>(dialog, QStringLiteral("Menu_File_popup"));
    auto* save = control<QAction>(dialog, QStringLiteral("Menu_FileSave"));
    auto* bar = control<QScrollBar>(dialog, QStringLiteral("HScroll1"));
    // The bar's right arrow, one step up of the chosen parameter (Ampl).
    auto clickBar = [bar] {
        QTest::mouseClick(bar, Qt::LeftButton, {}, {bar->width() - 3, bar->height() / 2});
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int p = 0; p < 3; ++p) PwfDefinitions[0].Params[size_t(p)].Value = storedValues[p];
        // Choosing the index that is already current emits no change signal, so going to Ramp and
        // back is what refills the fields from the table.
        wave->setCurrentIndex(1);
        wave->setCurrentIndex(0);  // shows the stored values
        // Removed so that a file saved by an earlier row can't pass for the one this row must
        // write.
        QFile::remove(path);
        ran.clear();
        dialog.activateWindow();
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &dialog; }));
        QLineEdit* field = text(dialog, c.param);
        ASSERT_TRUE(user_input::typeOver(field, QStringLiteral("abc")));
        const std::vector<int16_t> preview = samples(CreateBuffer, 0, 4096);
        // Ampl 2.5 at a step of 0.1 is position 25. The bar follows Ampl even when the text is
        // typed into another field.
        const int position = bar->value();
        switch (c.way) {
            case Way::CtrlS:
                QTest::keyClick(field, Qt::Key_S, Qt::ControlModifier);
                break;
            case Way::CtrlP:
                QTest::keyClick(field, Qt::Key_P, Qt::ControlModifier);
                break;
            case Way::FileMenuByMouse:
                // Presses the File title itself instead of choosing an item, because the press
                // alone must make the field refuse its text and keep the menu shut.
                QTest::mouseClick(menuBar, Qt::LeftButton, {},
                                  menuBar->actionGeometry(fileMenu->menuAction()).center());
                break;
            case Way::Tab:
                QTest::keyClick(field, Qt::Key_Tab);
                break;
            case Way::Return:
                pressEnter(field);
                break;
            case Way::ScrollBarByMouse:
                clickBar();
                break;
        }
        QApplication::processEvents();
        EXPECT_EQ(ran, std::vector<std::string>{}) << "the command that found the text does not run";
        EXPECT_FALSE(fileMenu->isVisible()) << "the press that found it opens no menu";
        EXPECT_EQ(field->text(), QString::fromLatin1(c.shown));
        EXPECT_EQ(PwfDefinitions[0].Params[size_t(c.param)].Value, storedValues[c.param])
            << "the stored value stays";
        EXPECT_EQ(samples(CreateBuffer, 0, 4096), preview) << "the preview stays";
        EXPECT_EQ(bar->value(), position) << "the bar stays";
        if (c.keepsFocus) {
            EXPECT_EQ(QApplication::focusWidget(), field);
            EXPECT_EQ(field->selectedText(), QString::fromLatin1(c.shown));
        } else {
            // Tab is the one way that may leave: the field is corrected, but the focus still moves
            // on to the next one.
            EXPECT_EQ(QApplication::focusWidget(), text(dialog, c.param + 1));
        }

        // The second command goes to whichever widget now has the focus, which after Tab is the
        // next field, as it would for someone at the keyboard.
        QWidget* focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr);
        if (c.way == Way::FileMenuByMouse) {
            ASSERT_TRUE(user_input::chooseByMouse(menuBar, fileMenu, save));
        } else if (c.way == Way::ScrollBarByMouse) {
            clickBar();
        } else {
            QTest::keyClick(focused, std::string(c.next) == "print" ? Qt::Key_P : Qt::Key_S,
                            Qt::ControlModifier);
        }
        QApplication::processEvents();
        EXPECT_EQ(field->text(), QString::fromLatin1(c.shown));
        if (std::string(c.next) == "move") {
            EXPECT_EQ(ran, std::vector<std::string>{});
            // The same click that did nothing before now goes from 25 to 26, so Ampl's field shows
            // 2.6, although the refused text was typed into Offs.
            EXPECT_EQ(bar->value(), position + 1) << "the next click moves the bar";
            EXPECT_EQ(text(dialog, 0)->text(), QStringLiteral("2.6"));
            EXPECT_NE(samples(CreateBuffer, 0, 4096), preview) << "and draws the preview anew";
            continue;
        }
        EXPECT_EQ(ran, std::vector<std::string>{c.next}) << "the next command runs";
        if (std::string(c.next) == "save") {
            EXPECT_EQ(testfiles::fileBytes(path), stored) << "the saved file holds the stored values";
        }
    }
    EXPECT_TRUE(boxes.shownTexts().isEmpty()) << boxes.shownTexts().join(u'|').toStdString();
    dialog.Btn_Cancel_Click();
}

// OK reaching a field that is no number (its text set while the field was
// not being left, so no leave took it) finds it in the generation: the field
// shows its stored value, selected and focused, nothing is written, and the
// next OK writes with what the field shows.
TEST_F(PwfDialogTest, OkFindingNoNumberShowsTheStoredValueAndTheNextOkWrites) {
    fillWave(WaveHandle[0], 5);
    PwfDialog dialog(nullptr, host());
    dialog.Form_Load();
    dialog.show();
    PwfDefinitions[2].Params[0].Value = 0.5;
    control<QComboBox>(dialog, QStringLiteral("Comb_Wave"))->setCurrentIndex(2);  // the flat level
    text(dialog, 0)->setText(QStringLiteral("abc"));
    dialog.Btn_OK_Click();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(undoCopies, 0);
    EXPECT_EQ(text(dialog, 0)->text(), QStringLiteral("0.50"));
    EXPECT_EQ(text(dialog, 0)->selectedText(), QStringLiteral("0.50"));
    // Asks the dialog for its own focus child, which is known even when the window is not the
    // active one, so this test needs no wait for activation.
    EXPECT_EQ(dialog.focusWidget(), text(dialog, 0));
    EXPECT_EQ(samples(WaveHandle[0], 0, kMemory), std::vector<int16_t>(kMemory, 5));
    dialog.Btn_OK_Click();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(undoCopies, 1);
    // 0.5 * 32767 is 16383.5, which rounds up to 16384. The level is flat and the page spans the
    // memory, so all 8192 points hold it.
    EXPECT_EQ(samples(WaveHandle[0], 0, kMemory), std::vector<int16_t>(kMemory, int16_t(16384)));
    EXPECT_TRUE(boxes.shownTexts().isEmpty());
}

// The read error is the one message: the empty slots the list then shows
// have nothing to preview, which is no error in an equation.
TEST_F(PwfDialogTest, MissingOrUnreadableDefinitionsFileSaysSoOnceAndKeepsTheTable) {
    unprivileged::ScratchDir files;
    ASSERT_TRUE(files.isValid()) << files.error();
    const QString locked = QFile::decodeName(files.filePath("locked.fnc").c_str());
    testfiles::writeBytes(locked, kDefinitions);
    // Mode 0200 lets the owner write but not read. Root reads a file whatever its mode, which is
    // why this case is run without root below.
    ASSERT_EQ(::chmod(QFile::encodeName(locked).constData(), 0200), 0);
    const QString folder = QFile::decodeName(files.filePath("folder.fnc").c_str());
    // A directory of that name exists but can't be read as a file, so it must give the same
    // message as a path that leads nowhere.
    ASSERT_TRUE(QDir().mkdir(folder));

    // What the dialog shows at its load, as text: its messages, then the
    // first item of its list.
    auto loadWith = [this](const QString& path) {
        setPwfDefinitionsPath(path);
        PwfDefinitions = {};
        // A marker in the first slot: if a failed read had emptied or refilled the table, the list
        // would show something else there.
        PwfDefinitions[0].Name = QStringLiteral("kept");
        boxes.clear();
        PwfDialog dialog(nullptr, host());
        dialog.Form_Load();
        const QString first = control<QComboBox>(dialog, QStringLiteral("Comb_Wave"))->itemText(0);
        dialog.Btn_Cancel_Click();
        // Messages and the first list item are joined into one text, so a second message would add
        // another piece and break the comparison.
        return (boxes.shownTexts() << first).join(u'|').toStdString();
    };
    auto expected = [](const QString& path) {
        // One message with the path in brackets, then the marker that stayed in the table.
        return (u'[' + path + QStringLiteral("] File Read error.\r|kept")).toStdString();
    };
    for (const QString& path : {QStringLiteral("/nonexistent/pwf.fnc"), folder}) {
        EXPECT_EQ(loadWith(path), expected(path));
    }
    // Without read permission: read without root, as a user reads it.
    const std::optional<std::string> answer = unprivileged::runUnprivileged([&] { return loadWith(locked); });
    // No value means that the run without root gave no answer. This is checked first because the
    // optional is dereferenced next.
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(*answer, expected(locked));
}

}  // namespace
