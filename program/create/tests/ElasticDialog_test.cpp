// The compress/expand dialog driven by its control names: typed X values,
// the level fields, the fit buttons, the option pair, the focus chain, and
// OK, Cancel and the close box with Undo.
#include "create/ElasticDialog.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "brontal.h"
#include "core/Captions.h"
#include "core/UnitConv.h"
#include "create/tests/CalcFixture.h"
#include "create/tests/CloseDialog.h"

namespace {

// Gives each test a ramp in samples 1000 to 1099, selects it and keeps a copy of the wave in
// start_. Tests then open the dialog, drive its controls by name, and compare the wave, the
// markers and the fields with what the ramp predicts. Loops over cases put the wave and selection
// back themselves before each opening, because SetUp runs once per test.
class ElasticDialogTest : public CalcFixture {
protected:
    void SetUp() override {
        CalcFixture::SetUp();
        // Samples 1000..1099 rise from -10000 to 20000; the rest 0.
        for (int i = 0; i < 100; ++i) setSamples(1000 + i, {int16_t(-10000 + i * 30000 / 99)});
        // The end marker is exclusive: 1100 - 1000 = 100 samples, and sample 1100 is the first one
        // behind the range.
        select(1000, 1100);
        start_ = samplesOf(wave(), 0, 4096);
    }
    void TearDown() override {
        // The dialog goes first, while the fixture state it works on still exists.
        dialog_.reset();
        CalcFixture::TearDown();
    }
    void open() {
        // The new dialog is constructed before the assignment destroys the previous one, so a case
        // has to close its dialog before the next open().
        dialog_ = std::make_unique<ElasticDialog>();
        dialog_->show();
        dialog_->activateWindow();
        // Focus changes and typed keys need an active window. A failed ASSERT here leaves open()
        // but not the calling test.
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog_.get()));
    }
    template <class T>
    T* control(const QString& name) {
        T* found = dialog_->findChild<T*>(name);
        // EXPECT rather than ASSERT, since an ASSERT cannot return from a function that has a
        // result.
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }
    // Indexes 0 and 1 are the typed start and end; 2 and 3 are the read-only sample values at the
    // start and behind the end.
    QLineEdit* textX(int i) { return control<QLineEdit>(QStringLiteral("Text_X(%1)").arg(i)); }
    // Indexes 0 to 3 are maximum, minimum, amplitude and offset.
    QLineEdit* textY(int i) { return control<QLineEdit>(QStringLiteral("Text_Y(%1)").arg(i)); }
    void click(const char* name) { control<QPushButton>(QString::fromLatin1(name))->click(); }
    // Types into a field as a user does and leaves it with `leave`.
    void type(QLineEdit* field, const QString& text, Qt::Key leave = Qt::Key_Tab) {
        field->setFocus(Qt::MouseFocusReason);
        // Selects the old text so that Backspace clears it; otherwise the new digits would be
        // added to the value already shown.
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, text);
        // The leaving key ends the edit, and tests read the wave right after it, so the value has
        // to be applied by the time this returns.
        QTest::keyClick(field, leave);
    }
    // Covers the first 4096 samples, the same span as start_, so the two can be compared directly.
    Samples wholeWave() const { return samplesOf(wave(), 0, 4096); }

    Samples start_;
    std::unique_ptr<ElasticDialog> dialog_;
};

TEST_F(ElasticDialogTest, OpensWithTheSelectionsValuesAndReadOnlyResults) {
    open();
    EXPECT_TRUE(Check_CaptionRows(dialog_.get(), QStringLiteral("ElasticDialog")).isEmpty());
    EXPECT_EQ(dialog_->windowTitle(), QStringLiteral("Trevan Ondrel - Compress/Decompress"));
    EXPECT_EQ(textX(0)->text(), Text_XValueLong(1000));
    EXPECT_EQ(textX(1)->text(), Text_XValueLong(1100));
    EXPECT_EQ(textX(2)->text(), Text_YValue(-10000));
    EXPECT_EQ(textX(3)->text(), Text_YValue(0)) << "the sample behind the range";
    EXPECT_EQ(textY(0)->text(), Text_YValueRaw(20000));
    EXPECT_EQ(textY(1)->text(), Text_YValueRaw(-10000));
    EXPECT_EQ(textY(2)->text(), Text_YDelta2(30000));
    // The offset is the middle of the range: (20000 + -10000) / 2 = 5000.
    EXPECT_EQ(textY(3)->text(), Text_YValueRaw(5000));
    EXPECT_TRUE(textX(2)->isReadOnly());
    EXPECT_TRUE(textX(3)->isReadOnly());
    EXPECT_FALSE(UndoEmpty) << "the starting wave is the undo step";
}

// Start and end are applied one after the other, so a case may pass through an odd range. For
// "move" the start is 2000 while the end is still 1100, and for "reverse" both are 1100 for a
// moment. The ramp must come out whole once the end is typed.
TEST_F(ElasticDialogTest, TypedXValuesExpandCompressMoveAndReverse) {
    struct Case {
        const char* name;
        const char* a;  // typed start, "" to leave it
        const char* b;  // typed end
        double markA, markB;
        int checkAt;    // a sample of the new range
        int16_t value;  // its code
    };
    // Expanding makes 200 samples from 100, so 1198 maps to (1198 - 1000) / 2 = 99, the ramp's
    // last sample. Reversing puts that last sample, 20000, at 1000.
    const Case cases[] = {
        // Twice as long: sample 1198 holds the last starting sample.
        {"expand", "", "1200", 1000, 1200, 1198, 20000},
        {"compress", "", "1050", 1000, 1050, 1000, -10000},
        {"move", "2000", "2100", 2000, 2100, 2099, 20000},
        {"reverse", "1100", "1000", 1000, 1100, 1000, 20000},
    };
    for (const Case& c : cases) {
        setSamples(0, start_);
        select(1000, 1100);
        open();
        if (*c.a) type(textX(0), QString::fromLatin1(c.a));
        type(textX(1), QString::fromLatin1(c.b));
        // The markers stay in rising order even for "reverse", where the typed start is the larger
        // number.
        EXPECT_EQ(EditRanges[CurWave].MarkA, c.markA) << c.name;
        EXPECT_EQ(EditRanges[CurWave].MarkB, c.markB) << c.name;
        EXPECT_EQ(samplesOf(wave(), c.checkAt, 1)[0], c.value) << c.name;
        // The field keeps the value as typed, so for "reverse" it shows 1100 although MarkA is
        // 1000.
        EXPECT_EQ(textX(0)->text(), Text_XValueLong(*c.a ? atof(c.a) : 1000)) << c.name;
        EXPECT_EQ(textX(2)->text(), Text_YValue(samplesOf(wave(), int(atof(*c.a ? c.a : "1000")), 1)[0]))
            << c.name << ": the result at A";
        dialog_->close();
        EXPECT_EQ(wholeWave(), start_) << c.name << ": the close box restores";
    }
}

// Each option edits one pair and derives the other. A typed maximum of 30000 keeps the minimum
// -10000, giving amplitude 40000 and offset 10000. A typed offset of 0 keeps the amplitude 30000,
// giving 15000 and -15000.
TEST_F(ElasticDialogTest, LevelFieldsDeriveEachOtherAndFollowTheOption) {
    struct Case {
        const char* name;
        int option;  // Opt_Y index to click first
        int field;
        const char* typed;
        double max, min, amplitude, offset;
    };
    // Starting at -10000..20000: amplitude 30000, offset 5000.
    const Case cases[] = {
        {"maximum", 0, 0, "30000", 30000, -10000, 40000, 10000},
        {"minimum", 0, 1, "0", 20000, 0, 20000, 10000},
        {"amplitude", 1, 2, "10000", 10000, 0, 10000, 5000},
        {"offset", 1, 3, "0", 15000, -15000, 30000, 0},
    };
    for (const Case& c : cases) {
        setSamples(0, start_);
        select(1000, 1100);
        open();
        // The option comes first because a field of the other pair is disabled and could not take
        // the typing.
        control<QRadioButton>(QStringLiteral("Opt_Y(%1)").arg(c.option))->click();
        ASSERT_TRUE(textY(c.field)->isEnabled()) << c.name;
        type(textY(c.field), QString::fromLatin1(c.typed));
        EXPECT_EQ(textY(0)->text(), Text_YValueRaw(c.max)) << c.name;
        EXPECT_EQ(textY(1)->text(), Text_YValueRaw(c.min)) << c.name;
        EXPECT_EQ(textY(2)->text(), Text_YDelta2(c.amplitude)) << c.name;
        EXPECT_EQ(textY(3)->text(), Text_YValueRaw(c.offset)) << c.name;
        // The last argument picks the maximum with 1 and the minimum with 0, so the samples are
        // checked as well as the fields.
        EXPECT_EQ(W_GetMaxMin(wave(), 1000, 100, 1), int32_t(c.max)) << c.name;
        EXPECT_EQ(W_GetMaxMin(wave(), 1000, 100, 0), int32_t(c.min)) << c.name;
        // Expected for both options: the session's mode does not follow the radio button.
        EXPECT_EQ(dialog_->session().MaxMinMode, ElasticSession::kModeAmpOff) << c.name;
        click("Btn_Cancel");
    }
}

// A maximum equal to the minimum leaves no amplitude to scale to, so the wave keeps its samples
// while the amplitude field shows 0.
TEST_F(ElasticDialogTest, EqualMaximumAndMinimumKeepTheLevel) {
    open();
    type(textY(0), QStringLiteral("-10000"));
    EXPECT_EQ(wholeWave(), start_);
    EXPECT_EQ(textY(2)->text(), Text_YDelta2(0));
}

// A second click must start from the same basis as the first; scaling or stretching the already
// fitted result again would show up as a difference in the wave or the fields.
TEST_F(ElasticDialogTest, EachFitButtonTwiceGivesTheSameResult) {
    for (const char* button : {"Btn_Length", "Btn_Peak", "Btn_Ampl"}) {
        setSamples(0, start_);
        select(1000, 1100);
        open();
        click(button);
        const Samples once = wholeWave();
        QStringList fields;
        for (int i = 0; i < 4; ++i) fields << textX(i)->text() << textY(i)->text();
        // Without this, a button that does nothing would pass the comparison below.
        ASSERT_NE(once, start_) << button;
        click(button);
        EXPECT_EQ(wholeWave(), once) << button;
        QStringList again;
        for (int i = 0; i < 4; ++i) again << textX(i)->text() << textY(i)->text();
        EXPECT_EQ(again, fields) << button;
        click("Btn_Cancel");
    }
}

// A flat range has equal maximum and minimum, so there is no span to stretch to the peak and the
// samples must stay at 100.
TEST_F(ElasticDialogTest, FlatRangeStaysFlatUnderFitPeak) {
    fillSamples(wave(), 1000, 100, 100);
    open();
    click("Btn_Peak");
    EXPECT_EQ(samplesOf(wave(), 1000, 100), Samples(100, 100));
}

TEST_F(ElasticDialogTest, OptionChoosesTheEditablePair) {
    open();
    // Option 1 goes first and 0 second, so the switch from one pair to the other is checked as
    // well.
    for (int option : {1, 0}) {
        control<QRadioButton>(QStringLiteral("Opt_Y(%1)").arg(option))->click();
        const bool maxMin = option == 0;
        for (int i = 0; i < 4; ++i) {
            // Option 0 enables fields 0 and 1, option 1 enables 2 and 3.
            const bool active = (i < 2) == maxMin;
            EXPECT_EQ(textY(i)->isEnabled(), active) << option << " Text_Y " << i;
            EXPECT_EQ(textY(i)->palette().color(QPalette::Base),
                      active ? QColor(255, 255, 255) : QColor(192, 192, 192))
                << option << " Text_Y " << i;
        }
        // The label indexes run opposite to the option: index 1 belongs to the maximum and minimum
        // pair, index 0 to amplitude and offset.
        EXPECT_EQ(control<QLabel>(QStringLiteral("Label_Amp(1)"))->isEnabled(), maxMin);
        EXPECT_EQ(control<QLabel>(QStringLiteral("Label_Offs(1)"))->isEnabled(), maxMin);
        EXPECT_EQ(control<QLabel>(QStringLiteral("Label_Amp(0)"))->isEnabled(), !maxMin);
        EXPECT_EQ(control<QLabel>(QStringLiteral("Label_Offs(0)"))->isEnabled(), !maxMin);
    }
    EXPECT_EQ(wholeWave(), start_) << "the option applies nothing";
}

TEST_F(ElasticDialogTest, TabAndEnterFollowTheFocusChain) {
    struct Case {
        const char* name;
        int option;
        const char* from;
        Qt::Key key;
        const char* to;
    };
    // Return and Enter are the main and the keypad key in Qt; both have to move the focus. The
    // amplitude and offset rows need option 1, as a disabled field cannot hold the focus.
    const Case cases[] = {
        {"start_tab_to_end", 0, "Text_X(0)", Qt::Key_Tab, "Text_X(1)"},
        {"start_enter_to_end", 0, "Text_X(0)", Qt::Key_Return, "Text_X(1)"},
        {"end_enter_to_fit_length", 0, "Text_X(1)", Qt::Key_Return, "Btn_Length"},
        {"max_enter_to_min", 0, "Text_Y(0)", Qt::Key_Return, "Text_Y(1)"},
        {"min_enter_to_fit_amplitude", 0, "Text_Y(1)", Qt::Key_Return, "Btn_Ampl"},
        {"amplitude_tab_to_fit_amplitude", 1, "Text_Y(2)", Qt::Key_Tab, "Btn_Ampl"},
        {"offset_enter_to_fit_amplitude", 1, "Text_Y(3)", Qt::Key_Enter, "Btn_Ampl"},
    };
    // One dialog serves all the cases, since none of them types a value or closes it.
    open();
    for (const Case& c : cases) {
        control<QRadioButton>(QStringLiteral("Opt_Y(%1)").arg(c.option))->click();
        auto* from = control<QWidget>(QString::fromLatin1(c.from));
        from->setFocus(Qt::MouseFocusReason);
        QTest::keyClick(from, c.key);
        EXPECT_EQ(QApplication::focusWidget(), control<QWidget>(QString::fromLatin1(c.to))) << c.name;
        EXPECT_TRUE(dialog_->isVisible()) << c.name << ": Enter in a field does not press OK";
    }
    EXPECT_EQ(wholeWave(), start_) << "leaving fields unchanged applies nothing";
}

TEST_F(ElasticDialogTest, OkCancelAndCloseBoxWithUndo) {
    struct Case {
        const char* name;
        const char* close;  // a button, "box" or "esc"
        bool keeps;
    };
    const Case cases[] = {
        {"ok", "Btn_OK", true},
        {"cancel", "Btn_Cancel", false},
        {"close_box", "box", false},
        {"escape", "esc", false},
    };
    for (const Case& c : cases) {
        setSamples(0, start_);
        select(1000, 1100);
        // The counter belongs to the fixture and would otherwise add up over the cases.
        main_.restores = 0;
        open();
        // Two separate edits, so that a single Undo or Cancel has to take back both.
        click("Btn_Length");
        type(textY(1), QStringLiteral("-20000"));
        const Samples result = wholeWave();
        closeDialogBy(*dialog_, c.close);
        EXPECT_FALSE(dialog_->isVisible()) << c.name;
        EXPECT_EQ(main_.restores, 1) << c.name;
        if (c.keeps) {
            EXPECT_EQ(wholeWave(), result) << c.name;
            // Fit Length moved the end marker from 1100 to 4096, and OK keeps it there.
            EXPECT_EQ(EditRanges[CurWave].MarkB, 4096) << c.name;
            ASSERT_FALSE(UndoEmpty) << c.name;
            Toggle_Undo();
            EXPECT_EQ(wholeWave(), start_) << c.name << ": Undo gives the starting wave";
            EXPECT_EQ(EditRanges[CurWave].MarkA, 1000) << c.name;
            // Toggles once more and then drops the undo copy, so that nothing of this case is left
            // for the next one's UndoEmpty check.
            Toggle_Undo();
            Reset_Undo();
        } else {
            EXPECT_EQ(wholeWave(), start_) << c.name;
            EXPECT_EQ(EditRanges[CurWave].MarkA, 1000) << c.name;
            EXPECT_EQ(EditRanges[CurWave].MarkB, 1100) << c.name;
            EXPECT_TRUE(UndoEmpty) << c.name << ": the undo step is withdrawn";
        }
    }
}

// Runs the edits where the range touches the end of the buffer. The starts cover a fractional
// position, a whole one close to the end, and one meant to leave no samples at all.
TEST_F(ElasticDialogTest, MarkersAtTheMemorysEnd) {
    // The memory fills the whole buffer, the selection ends with it.
    DeviceInfo.MemorySize = kWaveBufferPoints;
    for (double a : {524000.5, 524287.0, 524288.0}) {
        select(a, kWaveBufferPoints);
        open();
        click("Btn_Ampl");
        click("Btn_Peak");
        // Types an end beyond the buffer and then a fractional start; these steps have no
        // expectation of their own and just have to run through.
        type(textX(1), QStringLiteral("600000"));
        type(textX(0), QStringLiteral("524287.5"));
        type(textY(0), QStringLiteral("100"));
        click("Btn_Length");
        // No sample lies behind the last one, so the field is expected to show sample 0 of the
        // buffer instead.
        EXPECT_EQ(textX(3)->text(), Text_YValue(W_GetWaveData(WorkBuffer, 0, kWaveBufferPoints))) << a;
        click("Btn_Cancel");
    }
}

}  // namespace
