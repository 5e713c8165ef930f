// The operation dialog driven by its control names: operators, the
// clipboard operand, the operand built in the create dialog, OK, Cancel and
// the close box with Undo, fractional and empty selections.
#include "create/CalcDialog.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

#include "brontal.h"
#include "core/Captions.h"
#include "core/UnitConv.h"
#include "create/CreateDialog.h"
#include "create/tests/CalcFixture.h"
#include "create/tests/CloseDialog.h"
#include "window/ClipboardText.h"

namespace {

// Clicks the buttons of a shown CalcDialog and compares the wave, the operand buffer and the undo
// state with the expected values. SetUp lays a ramp of 0 to 99, repeated over 4096 samples, into
// the wave and keeps a copy for comparison. A test that needs a selection sets it before open(),
// then puts text on the clipboard, takes it over with Btn_Cut and closes the dialog. Selection,
// units, undo state and current page are globals, so the loops set or reset those they use for
// each case.
class CalcDialogTest : public CalcFixture {
protected:
    void SetUp() override {
        CalcFixture::SetUp();
        for (int i = 0; i < 4096; ++i) setSamples(i, {int16_t(i % 100)});
        start_ = samplesOf(wave(), 0, 4096);
    }
    void open() {
        // The new dialog is built before the assignment deletes the previous one, so in a loop two
        // of them exist for a moment.
        dialog_ = std::make_unique<CalcDialog>(&GetClipBoard);
        dialog_->Init_CalcDialog();
        dialog_->show();
    }
    template <class T>
    T* control(const char* name) {
        T* found = dialog_->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    void click(const char* name) { control<QPushButton>(name)->click(); }
    void clipboard(const char* text) { QGuiApplication::clipboard()->setText(QString::fromLatin1(text)); }
    // Works only while the dialog is open: closing it frees the buffers and the operand handle
    // becomes 0.
    Samples operand(int n) { return samplesOf(dialog_->work().operand(), 0, n); }

    // The untouched ramp: the loops that write it back start each case from it, and Undo must
    // bring it back.
    Samples start_;
    // Kept after the dialog closes, so a test can still ask a closed dialog for its visibility and
    // its buffers.
    std::unique_ptr<CalcDialog> dialog_;
};

TEST_F(CalcDialogTest, CaptionsFindTheirControlsAndTheOperatorsAreListed) {
    open();
    EXPECT_TRUE(Check_CaptionRows(dialog_.get(), QStringLiteral("CalcDialog")).isEmpty());
    auto* comp = control<QComboBox>("Comb_Comp");
    ASSERT_EQ(comp->count(), 4);
    EXPECT_EQ(comp->itemText(3), QStringLiteral("/"));
    // Index 0 is addition; tests that never touch the box count on it.
    EXPECT_EQ(comp->currentIndex(), 0);
    EXPECT_EQ(dialog_->windowTitle(), QStringLiteral("Trevan Ondrel - Operate"));
}

TEST_F(CalcDialogTest, EachOperatorInCodesAndInVoltsWithAnOffset) {
    struct Case {
        const char* name;
        int16_t yUnit;
        int operation;
        int16_t expected;  // source 50 with operand 3, or 0 V and 0 V
    };
    // 50 / 3 is 16.67 and 17 is expected, so a quotient is rounded, not cut.
    const Case cases[] = {
        {"add_codes", 0, 0, 53},
        {"subtract_codes", 0, 1, 47},
        {"multiply_codes", 0, 2, 150},
        {"divide_codes", 0, 3, 17},
        // 1 V offset: 1 V + 1 V is 2 V, 6553 codes above the offset.
        {"add_volts_with_offset", 1, 0, 6553},
    };
    for (const Case& c : cases) {
        DeviceInfo.YUnit = c.yUnit;
        DeviceInfo.Amplitude = 10;
        // Set for the cases in codes as well, where it must have no effect: 50 + 3 stays 53.
        DeviceInfo.Offset = 1;
        // The ramp would run from 50 to 59 here; a level stretch lets one expected value stand for
        // all ten samples.
        fillSamples(wave(), 50, 10, c.yUnit == 0 ? 50 : 0);
        select(50, 60);
        open();
        clipboard(c.yUnit == 0 ? "3\n3\n3\n3\n3\n3\n3\n3\n3\n3\n" : "0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n");
        click("Btn_Cut");
        control<QComboBox>("Comb_Comp")->setCurrentIndex(c.operation);
        click("Btn_Result");
        click("Btn_OK");
        EXPECT_EQ(samplesOf(wave(), 50, 10), Samples(10, c.expected)) << c.name;
        EXPECT_EQ(samplesOf(wave(), 60, 1), Samples{60}) << c.name << ": nothing after the selection";
        Reset_Undo();
    }
}

TEST_F(CalcDialogTest, ClipboardWithFewerNumbersLeavesZerosBehindAndRedraws) {
    select(0, 10);
    open();
    // Taken while the operand is still all zeros, to show that Btn_Cut redraws the picture.
    const QImage empty = dialog_->previewImage(1);
    clipboard("30000\n-30000\n30000\n");
    click("Btn_Cut");
    EXPECT_EQ(operand(10), (Samples{30000, -30000, 30000, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_NE(dialog_->previewImage(1), empty) << "Picture_Dest shows the operand";
    // A clipboard without text leaves the operand.
    QGuiApplication::clipboard()->clear();
    click("Btn_Cut");
    EXPECT_EQ(operand(3), (Samples{30000, -30000, 30000}));
}

TEST_F(CalcDialogTest, OkCancelAndCloseBoxWithUndo) {
    struct Case {
        const char* name;
        const char* close;  // a button, "box" for the window's close box, "esc" for Escape
        bool pressResult;
        bool changes;
    };
    const Case cases[] = {
        {"ok_after_result", "Btn_OK", true, true},
        {"ok_without_result_applies_the_operation", "Btn_OK", false, true},
        {"cancel", "Btn_Cancel", true, false},
        {"close_box", "box", true, false},
        {"escape", "esc", true, false},
    };
    for (const Case& c : cases) {
        setSamples(0, start_);
        select(100, 120);
        // main_ lives through the whole loop, so its counter starts again for each case.
        main_.restores = 0;
        open();
        clipboard("7\n");
        click("Btn_Cut");
        if (c.pressResult) click("Btn_Result");
        closeDialogBy(*dialog_, c.close);
        EXPECT_FALSE(dialog_->isVisible()) << c.name;
        EXPECT_EQ(main_.restores, 1) << c.name << ": the main window is given back once";
        EXPECT_EQ(dialog_->work().operand(), 0) << c.name << ": the buffers are freed";
        const Samples now = samplesOf(wave(), 0, 4096);
        // These cases pressed Result before closing, so they also show that a result stays in the
        // dialog's own buffer until OK.
        if (!c.changes) {
            EXPECT_EQ(now, start_) << c.name;
            continue;
        }
        Samples expected = start_;
        // One number for twenty selected samples leaves nineteen operand samples at zero, and
        // adding zero changes nothing. Only sample 100 moves, from 0 to 7.
        expected[100] = int16_t(start_[100] + 7);
        EXPECT_EQ(now, expected) << c.name;
        ASSERT_FALSE(UndoEmpty) << c.name;
        Toggle_Undo();
        EXPECT_EQ(samplesOf(wave(), 0, 4096), start_) << c.name << ": Undo";
        // Goes back to the state after OK before the undo is dropped; the next case then writes
        // the ramp anew.
        Toggle_Undo();
        Reset_Undo();
    }
}

// OK writes the operation the dialog shows, whether or not Result was
// pressed after the last change of operator or operand.
TEST_F(CalcDialogTest, OkAppliesTheOperatorAndOperandShown) {
    struct Case {
        const char* name;
        std::function<void()> steps;  // after "3" from the clipboard, operator "+"
        int16_t change;                              // what the selection's samples gain
    };
    // The last two cases make the computed result out of date before OK. Sample 100 is 0: Result
    // gives 3, but after the switch to subtraction OK has to write -3, so OK must compute again.
    const Case cases[] = {
        {"result_then_ok", [this] { click("Btn_Result"); }, 3},
        {"ok_without_result", [] {}, 3},
        {"operator_changed_after_result",
         [this] {
             click("Btn_Result");
             control<QComboBox>("Comb_Comp")->setCurrentIndex(kCalcSubtract);
         },
         -3},
        {"operand_changed_after_result",
         [this] {
             click("Btn_Result");
             clipboard("5\n5\n5\n5\n5\n5\n5\n5\n5\n5\n");
             click("Btn_Cut");
         },
         5},
    };
    for (const Case& c : cases) {
        setSamples(0, start_);
        select(100, 110);
        open();
        clipboard("3\n3\n3\n3\n3\n3\n3\n3\n3\n3\n");
        click("Btn_Cut");
        c.steps();
        click("Btn_OK");
        Samples expected = start_;
        for (int i = 100; i < 110; ++i) expected[size_t(i)] = int16_t(start_[size_t(i)] + c.change);
        EXPECT_EQ(samplesOf(wave(), 0, 4096), expected) << c.name;
        Toggle_Undo();
        EXPECT_EQ(samplesOf(wave(), 0, 4096), start_) << c.name << ": Undo";
        Toggle_Undo();
        Reset_Undo();
    }
}

TEST_F(CalcDialogTest, FractionalSelectionLandsWhereItsSamplesStart) {
    // The start rounds up to sample 11 and the span of 2.7 rounds up to three samples, so 11, 12
    // and 13 change.
    select(10.5, 13.2);
    open();
    clipboard("1\n1\n1\n");
    click("Btn_Cut");
    click("Btn_Result");
    click("Btn_OK");
    // After OK the other wave of the pair holds the samples from before the operation.
    Samples expected = samplesOf(WaveHandle[1 - CurWave], 0, 20);
    for (int i = 11; i <= 13; ++i) ++expected[size_t(i)];
    EXPECT_EQ(samplesOf(wave(), 0, 20), expected);
}

TEST_F(CalcDialogTest, EmptySelectionChangesNothing) {
    // With an empty span there are no operand and result buffers, so all three buttons have to
    // work with handles of 0.
    select(200, 200);
    open();
    clipboard("5\n5\n");
    click("Btn_Cut");
    click("Btn_Result");
    click("Btn_OK");
    EXPECT_EQ(samplesOf(wave(), 0, 4096), start_);
}

TEST_F(CalcDialogTest, OperandBuiltInTheCreateDialogOrCancelledThere) {
    struct Case {
        const char* name;
        const char* close;  // how the create dialog is closed (CloseDialog.h)
        int16_t quarter;    // the operand a quarter in: the sine's peak, or emptied
    };
    const Case cases[] = {
        {"page_ok", "Btn_OK", 32767},
        {"cancel", "Btn_Cancel", 0},
        {"close_box", "box", 0},
        {"escape", "esc", 0},
    };
    for (const Case& c : cases) {
        Reset_CreatePages(0, 201);
        // Any page but 0 would do: the create dialog works on page 0 while it builds an operand,
        // so a page not given back shows up.
        CurPage = 7;
        select(0, 400);
        open();
        // Gives the operand twenty nines first, so that a cancel which merely left it alone would
        // fail the check for zeros.
        clipboard("9\n9\n9\n9\n9\n9\n9\n9\n9\n9\n9\n9\n9\n9\n9\n9\n9\n9\n9\n9\n");
        click("Btn_Cut");
        const QImage before = dialog_->previewImage(1);
        // Stays false if the create dialog never opens, which fails the case too.
        bool operandMode = false;
        dialog_->onCreateOpened = [&](CreateDialog& create) {
            operandMode =
                CurPage == 0 && CreateTarget == dialog_->work().operand() &&
                create.findChild<QLineEdit*>(QStringLiteral("Text_X(1)"))->text() == Text_XValueLong(400);
            // Runs once the create dialog handles events. The click on Btn_Create returns only
            // after that dialog has closed, so c and the other captured locals are still alive
            // here.
            QTimer::singleShot(0, &create, [&create, &c] { closeDialogBy(create, c.close); });
        };
        click("Btn_Create");
        EXPECT_TRUE(operandMode) << c.name;
        EXPECT_EQ(CurPage, 7) << c.name << ": the main window's page comes back";
        // One sine period fills the 400 samples, so index 100 is its peak.
        EXPECT_EQ(operand(101)[100], c.quarter) << c.name;
        if (c.quarter == 0) {
            EXPECT_EQ(operand(400), Samples(400, 0)) << c.name << ": a cancelled operand is empty";
        }
        EXPECT_NE(dialog_->previewImage(1), before) << c.name << ": Picture_Dest redrawn";
        EXPECT_TRUE(dialog_->isVisible()) << c.name << ": the operation dialog stays";
        dialog_->close();
    }
}

}  // namespace
