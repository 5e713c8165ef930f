/*
 * Drives the create dialog with key, mouse and menu events and checks its widgets, the pages
 * behind them, CreateBuffer and the samples that Page OK writes. The page list, edit ranges,
 * device info and language flag live outside the dialog and outlast it, so a test sets them first,
 * opens a dialog, acts on it, then reads both widgets and stored values. A test that opens one
 * dialog per row destroys the old one before it opens the next. Host callbacks are counters, or
 * lambdas that read and write list files in a temporary folder.
 */
#include "create/CreateDialog.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>
#include <memory>
#include <vector>

#include "CreateFixture.h"
#include "DecimalCommaLocale.h"
#include "core/Captions.h"
#include "core/Language.h"
#include "create/ExprFile.h"

namespace {

// Members are public because the table tests pass lambdas that reach them through a
// CreateDialogTest reference. Each TEST_F body belongs to a derived class, and C++ refuses access
// to protected members through a reference to the base.
class CreateDialogTest : public CreateFixture {
public:
    // The base fixture goes first, then the language is set to English, since two of the tests may
    // leave it otherwise or need it so for their texts. The seed source is fixed at 0.5 so that no
    // result here hangs on a random number. Only four host callbacks are given. None is for files
    // or printing, and one test counts on that.
    void SetUp() override {
        CreateFixture::SetUp();
        EnglishMode = true;
        host_.saveUndo = [this] { ++undoCopies_; };
        host_.drawWave = [this] { ++redraws_; };
        host_.restoreMainWindow = [this] { ++restored_; };
        host_.returnToOperation = [this] { ++returned_; };
        setCreateSeedSource([] { return 0.5; });
    }
    // Undoes SetUp in reverse: the dialog goes while the base fixture's state is still there, then
    // the seed source is emptied, then the base cleans up.
    void TearDown() override {
        dialog_.reset();
        setCreateSeedSource({});
        CreateFixture::TearDown();
    }

    // Builds a dialog for the main window, or for an operand when forMain is false. CreateForMain
    // has to be set before Init_CreateDialog runs. In a loop, reset dialog_ before calling this
    // again: the assignment would construct the new dialog while the old one still exists. Waiting
    // for the active window matters because key and focus tests need the dialog to hold the focus.
    CreateDialog& open(bool forMain = true) {
        CreateForMain = forMain;
        dialog_ = std::make_unique<CreateDialog>(host_);
        dialog_->Init_CreateDialog(operand_);
        dialog_->show();
        dialog_->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(dialog_.get()));
        return *dialog_;
    }
    // Finds a child by objectName and type. A wrong name or type records a failure with the name
    // but does not end the test, and the caller then gets null.
    template <typename T = QWidget>
    T* control(const QString& name) {
        T* w = dialog_->findChild<T*>(name);
        EXPECT_NE(w, nullptr) << name.toStdString();
        return w;
    }
    // The index is also the index into the page's Param: 0 offset, 1 size, 2 amplitude, 3 cycle, 4
    // phase, 5 symmetry, 6 duty. So text(3) shows Param[3].
    QLineEdit* text(int i) { return control<QLineEdit>(QStringLiteral("Text(%1)").arg(i)); }
    // Index 0 is the start of the page and 1 its end. These are PageStart and PageEnd, not entries
    // of Param.
    QLineEdit* textX(int i) { return control<QLineEdit>(QStringLiteral("Text_X(%1)").arg(i)); }
    // Index 0 is "Effect", 1 is "No Effect".
    QAbstractButton* option(int i) {
        return control<QAbstractButton>(QStringLiteral("Opt_effect(%1)").arg(i));
    }
    // Types into a field and leaves it with the key given.
    void type(QWidget* field, const QString& typed, Qt::Key leave = Qt::Key_Tab) {
        field->setFocus(Qt::MouseFocusReason);
        QApplication::processEvents();
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        // Select all plus Backspace empties the field even when nothing is typed after it, so an
        // empty string can be used to test a cleared field.
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, typed);
        // Leaving the field is part of the entry: the tests read the stored value and the
        // reformatted text only after this key.
        QTest::keyClick(field, leave);
        QApplication::processEvents();
    }
    CreateSession& session() { return dialog_->session(); }
    void chooseFunction(int k) { control<QComboBox>(QStringLiteral("Comb_Wave"))->setCurrentIndex(k); }

    CreateHost host_;
    std::unique_ptr<CreateDialog> dialog_;
    // Raised by the callbacks from SetUp and not set back between dialogs, so a test that opens
    // two sees the sum.
    int undoCopies_ = 0, redraws_ = 0, restored_ = 0, returned_ = 0;
};

// Check_CaptionRows returns one line for each problem, so an empty list is the pass and the joined
// lines become the failure text. EnglishMode is set before open() so that the dialog is built in
// that language.
TEST_F(CreateDialogTest, EveryCaptionFindsItsControlInBothLanguages) {
    for (bool english : {true, false}) {
        EnglishMode = english;
        open();
        EXPECT_TRUE(Check_CaptionRows(dialog_.get(), QStringLiteral("CreateDialog")).isEmpty())
            << Check_CaptionRows(dialog_.get(), QStringLiteral("CreateDialog"))
                   .join(QLatin1Char('\n'))
                   .toStdString();
        EXPECT_EQ(control<QPushButton>(QStringLiteral("Btn_OK"))->text(),
                  english ? QStringLiteral("Pa&ge OK") : QStringLiteral("ﾍﾟｰｼﾞOK(&G)"));
        EXPECT_EQ(control<QComboBox>(QStringLiteral("Comb_Wave"))->itemText(5),
                  english ? QStringLiteral("Expression") : QStringLiteral("波形関数"));
        dialog_.reset();
    }
}

TEST_F(CreateDialogTest, OpeningShowsPageOneOverTheMarkers) {
    // Page 1 has not been visited, so it takes its range from the markers: start 100, end 300,
    // size 300 - 100 = 200.
    EditRanges[0] = {100, 300};
    open();
    EXPECT_EQ(control<QLineEdit>(QStringLiteral("Txt_Page"))->text(), QStringLiteral("1"));
    EXPECT_EQ(textX(0)->text(), QStringLiteral("100.0000000"));
    EXPECT_EQ(textX(1)->text(), QStringLiteral("300.0000000"));
    EXPECT_EQ(text(1)->text(), QStringLiteral("200.0000"));
    // The amplitude spans the whole code range, 32767 - (-32767) = 65534. Offset, size, amplitude
    // and the limit labels are shown in 8 characters counting sign and point, start and end in 11,
    // which is why the number of decimals varies.
    EXPECT_EQ(text(2)->text(), QStringLiteral("65534.00"));
    EXPECT_TRUE(option(0)->isChecked());
    EXPECT_TRUE(control(QStringLiteral("Panel_Page"))->isVisible());
    EXPECT_EQ(control<QLabel>(QStringLiteral("Label_Max"))->text(), QStringLiteral("32767.00"));
    EXPECT_EQ(control<QLabel>(QStringLiteral("Label_Min"))->text(), QStringLiteral("-32767.0"));
    EXPECT_EQ(samplesOf(CreateBuffer, 100, 1), Samples{0}) << "a sine from phase 0";
    // Sample 150 lies (150 - 100) / 200 = a quarter of the way into the page, where a sine of one
    // period has its crest.
    EXPECT_NE(samplesOf(CreateBuffer, 150, 1), Samples{0});
}

// With CreateForMain false the dialog works on page 0. The range cannot be edited, which shows as
// disabled, grey fields, and the commands that act on the whole page list are off.
TEST_F(CreateDialogTest, OperandModeHidesThePagesAndFixesTheRange) {
    EditRanges[0] = {100, 300};
    open(false);
    EXPECT_FALSE(control(QStringLiteral("Panel_Page"))->isVisible());
    EXPECT_FALSE(control(QStringLiteral("Panel_Scope"))->isEnabled());
    EXPECT_FALSE(text(1)->isEnabled());
    EXPECT_EQ(text(1)->palette().color(QPalette::Base), QColor(0xC0, 0xC0, 0xC0));
    EXPECT_EQ(textX(0)->palette().color(QPalette::Base), QColor(0xC0, 0xC0, 0xC0));
    EXPECT_FALSE(control<QMenu>(QStringLiteral("Menu_File"))->menuAction()->isEnabled());
    EXPECT_FALSE(control<QAction>(QStringLiteral("Menu_AllClear"))->isEnabled());
    EXPECT_EQ(CurPage, 0);
    // Enter in the last field goes to Page OK in this mode.
    text(4)->setFocus();
    // Text(4) is the last field a sine shows. With the main window as target, the last field leads
    // to the page buttons instead, as FocusChain checks.
    QTest::keyClick(text(4), Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), control(QStringLiteral("Btn_OK")));
}

// Each row types one value and checks both the text shown and the value stored. The size limit
// follows from the start: 1000 + 3096 = 4096 just fits, while 3097 is one too many and the size
// goes back to 1000. Other refused values fall to a default, such as 0 for an offset of 99999 or 1
// for a negative cycle. Start and end are clamped to 0 and 4096 instead. An end of 500, before the
// start at 1000, is kept as typed.
TEST_F(CreateDialogTest, EntriesAcceptedAndRefused) {
    struct Case {
        const char* field;
        const char* typed;
        const char* shown;
        int param;  // -1 start, -2 end
        double stored;
    };
    // Page 1 from 1000 to 2000 of 4096 samples, in samples and codes.
    const Case cases[] = {
        {"Text(0)", "100", "100.0000", 0, 100},
        {"Text(0)", "99999", "0.000000", 0, 0},
        {"Text(1)", "3096", "3096.000", 1, 3096},
        {"Text(1)", "3097", "1000.000", 1, 1000},
        {"Text(2)", "-5", "-5.00000", 2, -5},
        {"Text(3)", "2k", "2000", 3, 2000},
        {"Text(3)", "-1", "1", 3, 1},
        {"Text(4)", "-360", "-360", 4, -360},
        {"Text(4)", "360.5", "0", 4, 0},
        {"Text_X(0)", "-5", "0.000000000", -1, 0},
        {"Text_X(1)", "99999", "4096.000000", -2, 4096},
        {"Text_X(1)", "500", "500.0000000", -2, 500},
    };
    for (const Case& c : cases) {
        // Pages outlive the dialog, so each row begins with all of them reset. Otherwise page 1
        // would keep the value of the row before and no longer take its range from the markers.
        Reset_CreatePages(0, 201);
        EditRanges[0] = {1000, 2000};
        open();
        auto* field = control<QLineEdit>(QString::fromLatin1(c.field));
        type(field, QString::fromLatin1(c.typed));
        EXPECT_EQ(field->text(), QString::fromLatin1(c.shown)) << c.field << " " << c.typed;
        const CreatePage& p = PageList[1];
        const double actual = c.param >= 0    ? p.Param[size_t(c.param)]
                              : c.param == -1 ? p.PageStart
                                              : p.PageEnd;
        // The comparison is exact on purpose: the stored value is the number typed or its
        // replacement, not the shortened text in the field.
        EXPECT_EQ(actual, c.stored) << c.field << " " << c.typed;
        dialog_.reset();
    }
}

TEST_F(CreateDialogTest, VisibleFieldsPerFunction) {
    // One string per function and one character per field: character i is '1' when Text(i) and its
    // label show. "11111011" at index 2 hides only Text(5), the symmetry, which a square does not
    // have.
    const char* const visible[5] = {"11111000", "11111100", "11111011", "11100000", "11000000"};
    open();
    for (int k = 0; k < 5; ++k) {
        chooseFunction(k);
        EXPECT_TRUE(control(QStringLiteral("Frame_Std"))->isVisible()) << k;
        EXPECT_FALSE(control(QStringLiteral("Frame_Expr"))->isVisible()) << k;
        for (int i = 0; i < 8; ++i) {
            // isVisible() is true only when all the parents are visible too, so this also depends
            // on Frame_Std being shown, as checked above.
            EXPECT_EQ(text(i)->isVisible(), visible[k][i] == '1') << "kind " << k << " field " << i;
            EXPECT_EQ(control(QStringLiteral("Label_Param(%1)").arg(i))->isVisible(), visible[k][i] == '1');
        }
        EXPECT_EQ(PageList[1].WaveKind, k);
    }
    // An expression page swaps the frames, and the numbered parameter fields go with Frame_Std.
    chooseFunction(5);
    EXPECT_TRUE(control(QStringLiteral("Frame_Expr"))->isVisible());
    EXPECT_FALSE(control(QStringLiteral("Frame_Std"))->isVisible());
}

TEST_F(CreateDialogTest, FocusChain) {
    open();
    // A square is used because it shows fields up to Text(7) but hides Text(5), so the chain has
    // both a gap to jump and a far end to test.
    chooseFunction(kWaveSquare);
    struct Case {
        const char* from;
        Qt::Key key;
        const char* to;
    };
    const Case cases[] = {
        {"Text(4)", Qt::Key_Return, "Text(6)"},  // Symmetry is hidden on a square
        {"Text(6)", Qt::Key_Return, "Text(7)"},      {"Text(7)", Qt::Key_Enter, "Cmd_Page(0)"},
        {"Text(0)", Qt::Key_Tab, "Text(1)"},         {"Text_X(0)", Qt::Key_Return, "Text_X(1)"},
        {"Text_X(1)", Qt::Key_Tab, "Opt_effect(0)"}, {"Txt_Page", Qt::Key_Return, "Opt_effect(0)"},
    };
    for (const Case& c : cases) {
        QWidget* from = control(QString::fromLatin1(c.from));
        // Focus is set afresh for every row, so a wrong step in one row does not carry over into
        // the next.
        from->setFocus();
        QApplication::processEvents();
        QTest::keyClick(from, c.key);
        QApplication::processEvents();
        EXPECT_EQ(QApplication::focusWidget(), control(QString::fromLatin1(c.to))) << c.from;
    }
    EXPECT_TRUE(dialog_->isVisible()) << "Enter in a field does not press Page OK";
}

TEST_F(CreateDialogTest, PageFieldTakesDigitsOnly) {
    open();
    auto* page = control<QLineEdit>(QStringLiteral("Txt_Page"));
    page->setFocus();
    QTest::keyClick(page, Qt::Key_A, Qt::ControlModifier);
    // Letters and the minus sign are dropped one by one while typing, so "1x2-" leaves "12". The
    // page changes only when Return leaves the field.
    QTest::keyClicks(page, QStringLiteral("1x2-"));
    EXPECT_EQ(page->text(), QStringLiteral("12"));
    QTest::keyClick(page, Qt::Key_Return);
    EXPECT_EQ(CurPage, 12);
    // Numbers past the last page stop at 200, and an empty field means page 1. Both times the
    // field is rewritten to show the page really chosen.
    type(page, QStringLiteral("999"));
    EXPECT_EQ(CurPage, 200);
    EXPECT_EQ(page->text(), QStringLiteral("200"));
    type(page, QString());
    EXPECT_EQ(CurPage, 1);
    EXPECT_EQ(page->text(), QStringLiteral("1"));
    // Escape is no character of the field: it reaches the dialog, Cancel.
    page->setFocus();
    QTest::keyClick(page, Qt::Key_Escape);
    EXPECT_TRUE(dialog_->unloaded());
}

// Two separate marks follow an edit. Entering a parameter drops the main window's control points
// but does not set PageModified. Changing the range, choosing the expression function or changing
// its text sets PageModified and leaves the control points alone. Choosing a square does neither.
TEST_F(CreateDialogTest, PageModifiedAndControlPointRules) {
    struct Case {
        const char* name;
        std::function<void(CreateDialogTest&)> edit;
        bool modified;
        bool clearsControlPoints;
    };
    const Case cases[] = {
        {"parameter_entry", [](CreateDialogTest& t) { t.type(t.text(3), QStringLiteral("4")); }, false, true},
        {"range_entry", [](CreateDialogTest& t) { t.type(t.textX(1), QStringLiteral("3000")); }, true, false},
        {"choosing_expression", [](CreateDialogTest& t) { t.chooseFunction(kWaveExpression); }, true, false},
        {"choosing_square", [](CreateDialogTest& t) { t.chooseFunction(kWaveSquare); }, false, false},
        {"changed_expression",
         [](CreateDialogTest& t) {
             t.chooseFunction(kWaveExpression);
             // Choosing the expression function has just set the flag itself. It is cleared here
             // so that only the typed text can set it again.
             t.dialog_->session().PageModified = false;
             t.type(t.control(QStringLiteral("Txt_Expr")), QStringLiteral("x*2"));
         },
         true, false},
    };
    for (const Case& c : cases) {
        Reset_CreatePages(0, 201);
        EditRanges[0] = {1000, 2000};
        open();
        // Cleared after open(), so that whatever the opening did to the flag does not count as the
        // edit's work.
        dialog_->session().PageModified = false;
        // Control points must be valid beforehand, or their being cleared could not be seen.
        DeviceInfo.CtrlPointValid = 1;
        DeviceInfo.CtrlPointCount = 5;
        c.edit(*this);
        EXPECT_EQ(dialog_->session().PageModified, c.modified) << c.name;
        EXPECT_EQ(DeviceInfo.CtrlPointValid == 0, c.clearsControlPoints) << c.name;
        dialog_.reset();
    }
}

TEST_F(CreateDialogTest, AccessKeysReachTheirFields) {
    open();
    struct Case {
        Qt::Key key;
        const char* field;
    };
    const Case cases[] = {{Qt::Key_O, "Text(0)"},  {Qt::Key_Z, "Text(1)"}, {Qt::Key_A, "Text(2)"},
                          {Qt::Key_P, "Text(3)"},  {Qt::Key_H, "Text(4)"}, {Qt::Key_X, "Text_X(0)"},
                          {Qt::Key_T, "Comb_Wave"}};
    for (const Case& c : cases) {
        // Puts the focus on a control that is no row's target, so that a key that does nothing
        // cannot pass on focus left by the row before.
        control(QStringLiteral("Btn_Cancel"))->setFocus();
        QTest::keyClick(dialog_.get(), c.key, Qt::AltModifier);
        QApplication::processEvents();
        EXPECT_EQ(QApplication::focusWidget(), control(QString::fromLatin1(c.field))) << c.field;
    }
    chooseFunction(kWaveExpression);
    QTest::keyClick(dialog_.get(), Qt::Key_C, Qt::AltModifier);
    EXPECT_EQ(QApplication::focusWidget(), control(QStringLiteral("Txt_Const")));
}

// Presses, moves and releases in the preview at positions relative to its size.
void dragIn(QWidget* picture, Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPointF from,
            QPointF to) {
    // Positions are fractions of the preview's size, so the rows hold at any window size or
    // resolution. y grows downwards: going from 0.1 to 0.05 is a move up.
    const QPointF a(from.x() * picture->width(), from.y() * picture->height());
    const QPointF b(to.x() * picture->width(), to.y() * picture->height());
    QMouseEvent press(QEvent::MouseButtonPress, a, picture->mapToGlobal(a), button, button, modifiers);
    QApplication::sendEvent(picture, &press);
    // Qt's convention for mouse events: a move names no button as its cause but lists the one held
    // down, and a release names the button and lists none as still held. sendEvent delivers each
    // event before it returns, so there is nothing to wait for between them.
    QMouseEvent move(QEvent::MouseMove, b, picture->mapToGlobal(b), Qt::NoButton, button, modifiers);
    QApplication::sendEvent(picture, &move);
    QMouseEvent release(QEvent::MouseButtonRelease, b, picture->mapToGlobal(b), button, Qt::NoButton,
                        modifiers);
    QApplication::sendEvent(picture, &release);
}

// What a drag changes depends on where it starts. In the bands near the top and bottom, up and
// down changes the amplitude, sideways the cycle. In the middle, up and down changes the offset,
// sideways the phase. In the right half of the middle a sideways drag sets the duty of a square or
// the symmetry of a triangle. Only a plain left-button drag on a page that is no expression has an
// effect.
TEST_F(CreateDialogTest, DraggingInThePreview) {
    struct Case {
        const char* name;
        int kind;
        Qt::MouseButton button;
        Qt::KeyboardModifiers modifiers;
        QPointF from, to;
        int field;  // the field that shows the change, -1 none
        bool increases;
    };
    const Case cases[] = {
        {"outer_band_up_raises_amplitude",
         kWaveSin,
         Qt::LeftButton,
         Qt::NoModifier,
         {0.5, 0.1},
         {0.5, 0.05},
         2,
         true},
        {"outer_band_right_lowers_cycle",
         kWaveSin,
         Qt::LeftButton,
         Qt::NoModifier,
         {0.2, 0.9},
         {0.25, 0.9},
         3,
         false},
        {"middle_up_raises_offset",
         kWaveSin,
         Qt::LeftButton,
         Qt::NoModifier,
         {0.3, 0.5},
         {0.3, 0.4},
         0,
         true},
        {"middle_right_lowers_phase",
         kWaveSin,
         Qt::LeftButton,
         Qt::NoModifier,
         {0.3, 0.5},
         {0.4, 0.5},
         4,
         false},
        {"right_half_square_raises_duty",
         kWaveSquare,
         Qt::LeftButton,
         Qt::NoModifier,
         {0.7, 0.5},
         {0.8, 0.5},
         6,
         true},
        {"right_half_triangle_raises_symmetry",
         kWaveTriangle,
         Qt::LeftButton,
         Qt::NoModifier,
         {0.7, 0.5},
         {0.8, 0.5},
         5,
         true},
        {"right_button_does_nothing",
         kWaveSin,
         Qt::RightButton,
         Qt::NoModifier,
         {0.5, 0.1},
         {0.9, 0.0},
         -1,
         false},
        {"shift_does_nothing",
         kWaveSin,
         Qt::LeftButton,
         Qt::ShiftModifier,
         {0.5, 0.1},
         {0.9, 0.0},
         -1,
         false},
        {"ctrl_does_nothing",
         kWaveSin,
         Qt::LeftButton,
         Qt::ControlModifier,
         {0.5, 0.1},
         {0.9, 0.0},
         -1,
         false},
        {"expression_page_does_nothing",
         kWaveExpression,
         Qt::LeftButton,
         Qt::NoModifier,
         {0.5, 0.1},
         {0.9, 0.0},
         -1,
         false},
    };
    for (const Case& c : cases) {
        Reset_CreatePages(0, 201);
        EditRanges[0] = {0, 1000};
        open();
        chooseFunction(c.kind);
        const auto before = PageList[1].Param;
        QStringList textsBefore;
        for (int i = 0; i < 8; ++i) textsBefore << text(i)->text();
        dragIn(control(QStringLiteral("PictWave")), c.button, c.modifiers, c.from, c.to);
        const auto& after = PageList[1].Param;
        if (c.field < 0) {
            // Compares all the parameters, so a drag that should do nothing may not alter any of
            // them.
            EXPECT_EQ(after, before) << c.name;
        } else {
            EXPECT_EQ(after[size_t(c.field)] > before[size_t(c.field)], c.increases) << c.name;
            // Needed beside the check above: for a row that expects a decrease, an unchanged value
            // would pass there, since it is not greater either.
            EXPECT_NE(after[size_t(c.field)], before[size_t(c.field)]) << c.name;
            EXPECT_NE(text(c.field)->text(), textsBefore[c.field]) << c.name << ": the field shows it";
        }
        dialog_.reset();
    }
}

TEST_F(CreateDialogTest, PageButtonsByMouseShowTheEffect) {
    PageList[2].Effect = PageList[2].Visited = 0;
    // Effect stays 0 while Visited is set. The page then counts as one the user has been to and
    // left out, and going to it does not put it in effect.
    PageList[2].Visited = -1;  // touched and out of effect
    open();
    EXPECT_TRUE(option(0)->isChecked());
    // From the keyboard the option buttons stay as they were...
    auto* next = control<QPushButton>(QStringLiteral("Cmd_Page(2)"));
    next->setFocus();
    // Space presses the focused button without a mouse event, which is the difference this test is
    // about.
    QTest::keyClick(next, Qt::Key_Space);
    EXPECT_EQ(CurPage, 2);
    EXPECT_TRUE(option(0)->isChecked());
    // ...with the mouse they show the page's Effect.
    QTest::mouseClick(control(QStringLiteral("Cmd_Page(1)")), Qt::LeftButton);
    // Page 2 was already the current page, so the test goes by way of page 1 to make this click a
    // real change of page.
    QTest::mouseClick(control(QStringLiteral("Cmd_Page(2)")), Qt::LeftButton);
    EXPECT_EQ(CurPage, 2);
    EXPECT_TRUE(option(1)->isChecked());
    // A click on an option button sets the page's Effect.
    option(0)->click();
    EXPECT_TRUE(PageList[2].Effect);
}

TEST_F(CreateDialogTest, PageOkCopiesAndCloses) {
    // The end marker is not part of the range: samples 10 to 19 are written, ten of them. The
    // check below reads one more on each side, 9 and 20, and finds them still 0.
    EditRanges[0] = {10, 20};
    open();
    chooseFunction(kWaveDC);
    type(text(0), QStringLiteral("1234"));
    QTest::mouseClick(control(QStringLiteral("Btn_OK")), Qt::LeftButton);
    EXPECT_TRUE(dialog_->unloaded());
    EXPECT_FALSE(dialog_->isVisible());
    EXPECT_EQ(undoCopies_, 1);
    EXPECT_EQ(restored_, 1);
    EXPECT_EQ(samplesOf(wave(), 9, 12),
              (Samples{0, 1234, 1234, 1234, 1234, 1234, 1234, 1234, 1234, 1234, 1234, 0}));
}

// Pages made for a 4096-point memory, opened after it shrank to 2048: the
// page, its fields and the main window's markers agree, inside the memory.
TEST_F(CreateDialogTest, PagesAfterTheMemoryShrankStayInsideIt) {
    struct Case {
        const char* name;
        double start, end;       // page 1 as made
        double fitStart, fitEnd;  // as shown and stored after the shrink
        const char *startText, *endText, *sizeText;
    };
    // Start and end are each cut to the memory and the size is worked out again. 1000..4000
    // becomes 1000..2048, size 1048. 3000..4000 has both ends at 2048 and size 0, so it is an
    // empty page. 100.5..300 fits and keeps its size of 199.5.
    const Case cases[] = {
        {"end_past_the_memory", 1000, 4000, 1000, 2048, "1000.000000", "2048.000000", "1048.000"},
        {"wholly_past_the_memory", 3000, 4000, 2048, 2048, "2048.000000", "2048.000000", "0.000000"},
        {"inside_the_memory_unchanged", 100.5, 300, 100.5, 300, "100.5000000", "300.0000000", "199.5000"},
    };
    for (const Case& c : cases) {
        Reset_CreatePages(0, 201);
        // The row before left the smaller size behind, so the memory is made large again before
        // this page is stored.
        DeviceInfo.MemorySize = 4096;
        CreatePage& p = PageList[1];
        // Effect and Visited are flags where -1 means set and 0 clear. A page with both set opens
        // with its own range instead of taking the markers'.
        p.Visited = p.Effect = -1;
        p.WaveKind = kWaveDC;
        p.Param[kParamOffset] = 77;
        p.PageStart = c.start;
        p.PageEnd = c.end;
        p.Param[kParamSize] = c.end - c.start;
        DeviceInfo.MemorySize = 2048;
        EditRanges[0] = {0, 2048};
        // Fills past the shrunken memory as well, up to 4096, so that a write beyond sample 2047
        // would be found.
        fillSamples(wave(), 0, 4096, 9);
        open();
        EXPECT_EQ(textX(0)->text(), QString::fromLatin1(c.startText)) << c.name;
        EXPECT_EQ(textX(1)->text(), QString::fromLatin1(c.endText)) << c.name;
        EXPECT_EQ(text(1)->text(), QString::fromLatin1(c.sizeText)) << c.name;
        EXPECT_EQ(p.PageStart, c.fitStart) << c.name << ": the page keeps what its fields show";
        EXPECT_EQ(p.PageEnd, c.fitEnd) << c.name;
        EXPECT_EQ(p.Param[kParamSize], c.fitEnd - c.fitStart) << c.name;
        // The markers were 0..2048 before opening. They now follow the page, the other way round
        // from a page 1 that was never visited.
        EXPECT_EQ(EditRanges[0].MarkA, c.fitStart) << c.name << ": the markers stay in the memory";
        EXPECT_EQ(EditRanges[0].MarkB, c.fitEnd) << c.name;
        // Page OK writes the page's samples inside the memory only.
        QTest::mouseClick(control(QStringLiteral("Btn_OK")), Qt::LeftButton);
        // A sample belongs to the page when its whole-number position is at or after the start and
        // before the end. From 100.5 to 300 that gives samples 101 to 299. For the empty page both
        // bounds are 2048 and no sample may change.
        const int first = int(std::ceil(c.fitStart)), last = int(std::ceil(c.fitEnd));
        const Samples now = samplesOf(wave(), 0, 4096);
        for (int i = 0; i < 4096; ++i) {
            ASSERT_EQ(now[size_t(i)], i >= first && i < last ? 77 : 9) << c.name << " sample " << i;
        }
        dialog_.reset();
    }
}

// Page OK after the user's choice of "Effect" or "No Effect": a page the
// user edited keeps the choice; a page never touched comes back in effect.
TEST_F(CreateDialogTest, PageOkFollowsTheEffectChoiceOfAnEditedPage) {
    struct Case {
        const char* name;
        int page;             // 1: the page the opening puts in effect; 2: a new page
        bool edit;            // the offset typed before the choices
        // The order matters: {1, 0} ends with the page in effect, {1} with it out.
        std::vector<int> options;  // Opt_effect clicks, in order
        bool copies;
    };
    const Case cases[] = {
        {"untouched_page_one_set_no_effect_comes_back", 1, false, {1}, true},
        {"edited_page_one_set_no_effect_stays_out", 1, true, {1}, false},
        {"edited_page_one_in_effect_copies", 1, true, {}, true},
        {"edited_page_one_no_effect_then_effect_copies", 1, true, {1, 0}, true},
        {"untouched_new_page_comes_in_effect", 2, false, {}, true},
        {"untouched_new_page_set_no_effect_comes_back", 2, false, {0, 1}, true},
        {"edited_new_page_set_no_effect_stays_out", 2, true, {1}, false},
    };
    for (const Case& c : cases) {
        Reset_CreatePages(0, 201);
        // Both pages get the same constant level, so one expected value serves the untouched rows
        // of either page.
        for (int n : {1, 2}) {
            PageList[size_t(n)].WaveKind = kWaveDC;
            PageList[size_t(n)].Param[kParamOffset] = 1234;
        }
        PageList[2].PageStart = 10;
        PageList[2].PageEnd = 20;
        PageList[2].Param[kParamSize] = 10;
        // The markers match the range of page 2, so page 1 opens over the same samples and the
        // checks below fit both. In the last row those samples stay 9 although page 1 covers them
        // with 1234: Page OK writes the page on show, not the other one.
        EditRanges[0] = {10, 20};
        fillSamples(wave(), 0, 4096, 9);
        open();
        if (c.page == 2) QTest::mouseClick(control(QStringLiteral("Cmd_Page(2)")), Qt::LeftButton);
        ASSERT_EQ(CurPage, c.page) << c.name;
        if (c.edit) type(text(0), QStringLiteral("2000"));
        for (int o : c.options) QTest::mouseClick(option(o), Qt::LeftButton);
        QTest::mouseClick(control(QStringLiteral("Btn_OK")), Qt::LeftButton);
        EXPECT_TRUE(dialog_->unloaded()) << c.name;
        // The level tells which path ran: 2000 is the typed offset, 1234 the prepared one, and 9
        // in the wave means nothing was copied.
        const int16_t level = c.edit ? 2000 : 1234;
        EXPECT_EQ(samplesOf(wave(), 10, 10), Samples(10, c.copies ? level : 9)) << c.name;
        EXPECT_EQ(samplesOf(wave(), 9, 1), Samples{9}) << c.name;
        EXPECT_EQ(samplesOf(wave(), 20, 1), Samples{9}) << c.name;
        // The choice must also be left in the page itself: an untouched page set to "No Effect" is
        // back in effect after Page OK, an edited one is not.
        EXPECT_EQ(PageList[size_t(c.page)].Effect != 0, c.copies) << c.name;
        dialog_.reset();
    }
}

TEST_F(CreateDialogTest, ExpressionTypedThenPageOkByEnterIsEvaluated) {
    EditRanges[0] = {0, 4};
    open();
    chooseFunction(kWaveExpression);
    auto* expr = control<QLineEdit>(QStringLiteral("Txt_Expr"));
    expr->setFocus();
    // Typed without type(), which would leave the field by Tab. The point here is that Enter
    // pressed inside the field is enough.
    QTest::keyClicks(expr, QStringLiteral("x*3"));
    EXPECT_EQ(samplesOf(CreateBuffer, 0, 4), Samples(4, 0)) << "flat until computed";
    QTest::keyClick(expr, Qt::Key_Return);  // the default button
    EXPECT_TRUE(dialog_->unloaded());
    // x counts samples from the start of the page, here 0 to 3, so x*3 gives 0, 3, 6 and 9.
    EXPECT_EQ(samplesOf(wave(), 0, 4), (Samples{0, 3, 6, 9}));
}

TEST_F(CreateDialogTest, ConstantLinesAreStoredWithCrLf) {
    open();
    chooseFunction(kWaveExpression);
    auto* constants = control<QPlainTextEdit>(QStringLiteral("Txt_Const"));
    constants->setFocus();
    QTest::keyClicks(constants, QStringLiteral("a=1;"));
    // In this field Return starts a new line instead of moving on or pressing Page OK. Tab is the
    // way out.
    QTest::keyClick(constants, Qt::Key_Return);
    QTest::keyClicks(constants, QStringLiteral("b=2;"));
    QTest::keyClick(constants, Qt::Key_Tab);  // passes the focus on
    EXPECT_EQ(QApplication::focusWidget(), control(QStringLiteral("Txt_Expr")));
    EXPECT_EQ(PageList[1].ConstText, QStringLiteral("a=1;\r\nb=2;"));
    // Leaving page 1 and coming back fills the field from the stored text, which turns each stored
    // CR LF back into the single line feed the widget uses.
    session().Cmd_Page_Click(2);
    session().Cmd_Page_Click(1);
    EXPECT_EQ(constants->toPlainText(), QStringLiteral("a=1;\nb=2;"));
}

TEST_F(CreateDialogTest, ComputeShowsItsMessage) {
    EditRanges[0] = {0, 4};
    open();
    chooseFunction(kWaveExpression);
    // A constant needs its closing semicolon. "a=1" without one is refused, and the dialog stays
    // open for a correction.
    type(control(QStringLiteral("Txt_Const")), QStringLiteral("a=1"));
    type(control(QStringLiteral("Txt_Expr")), QStringLiteral("a"));
    QTest::mouseClick(control(QStringLiteral("Btn_Comp")), Qt::LeftButton);
    EXPECT_EQ(boxes_.shownTexts(), QStringList{QStringLiteral("Constant format error.\r")});
    EXPECT_TRUE(dialog_->isVisible());
}

TEST_F(CreateDialogTest, CancelAndCloseBoxInOperandMode) {
    // The first pass leaves by Escape, the second by the close box. Both must end the same way.
    for (bool closeBox : {false, true}) {
        EditRanges[0] = {0, 10};
        // Two more samples than the range are filled. Cancelling sets the ten samples in the range
        // to 0 and leaves 10 and 11 at 9.
        fillSamples(operand_, 0, 12, 9);
        open(false);
        if (closeBox)
            dialog_->close();
        else
            QTest::keyClick(dialog_.get(), Qt::Key_Escape);
        EXPECT_TRUE(dialog_->unloaded());
        EXPECT_EQ(samplesOf(operand_, 0, 12), (Samples{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 9, 9}));
        dialog_.reset();
    }
    // One return for each way of closing. More than two would mean that a single close reported
    // itself twice.
    EXPECT_EQ(returned_, 2);
}

TEST_F(CreateDialogTest, WindowKeepsItsMinimumSize) {
    open();
    const int dpi = dialog_->logicalDpiX();
    // The minimum is given in units of 1440 to the inch and covers the window with its frame. At
    // 96 dpi it is 6135 * 96 / 1440 = 409 by 5925 * 96 / 1440 = 395 pixels.
    const QSize minimumOuter(int(std::lround(6135.0 * dpi / 1440)), int(std::lround(5925.0 * dpi / 1440)));
    struct Case {
        const char* name;
        QSize asked;
        bool keepsHeight;
    };
    const Case cases[] = {{"both_too_small", {100, 100}, false}, {"only_width_too_small", {100, 700}, true}};
    for (const Case& c : cases) {
        // resize() sets the size without the frame, so the checks below use frameGeometry(). Width
        // and height are corrected separately: a height of 700 is large enough and stays when only
        // the width is raised.
        dialog_->resize(c.asked);
        QApplication::processEvents();
        const QSize outer = dialog_->frameGeometry().size();
        EXPECT_GE(outer.width(), minimumOuter.width()) << c.name;
        EXPECT_GE(outer.height(), minimumOuter.height()) << c.name;
        if (c.keepsHeight) {
            EXPECT_EQ(dialog_->height(), 700) << c.name;
        }
    }
    // The preview reaches to the right edge and ends above the page panel.
    dialog_->resize(700, 600);
    QApplication::processEvents();
    const QWidget* picture = control(QStringLiteral("PictWave"));
    EXPECT_LE(picture->geometry().right(), dialog_->width());
    // QRect::right() is x + width - 1, so a preview flush with the edge gives width - 1, and a gap
    // of up to two pixels is accepted.
    EXPECT_GE(picture->geometry().right(), dialog_->width() - 3);
    EXPECT_LT(picture->geometry().bottom(), control(QStringLiteral("Panel_Page"))->geometry().top());
}

TEST_F(CreateDialogTest, DecimalCommaLocale) {
    DecimalCommaLocale comma;
    // The test depends on the locales installed on the machine, so it is skipped, not failed,
    // where none fits.
    if (!comma.active()) GTEST_SKIP() << "no decimal-comma locale available";
    open();
    type(text(3), QStringLiteral("2.5"));
    EXPECT_EQ(PageList[1].Param[kParamCycle], 2.5);
    EXPECT_EQ(text(3)->text(), QStringLiteral("2.5"));
    type(text(0), QStringLiteral("1,5"));  // a comma is no decimal point here
    // Reading stops at the comma, so "1,5" is stored as 1, while the point in "2.5" works whatever
    // the locale.
    EXPECT_EQ(PageList[1].Param[kParamOffset], 1);
}

TEST_F(CreateDialogTest, AKindOutsideTheListSelectsNothingAndGeneratesNothing) {
    PageList[1].Effect = PageList[1].Visited = -1;
    PageList[1].WaveKind = 9;
    PageList[1].PageEnd = 100;
    // Filled before opening, so that the fives still being there shows that the opening generated
    // nothing for the unknown kind.
    fillSamples(CreateBuffer, 0, 200, 5);
    open();
    EXPECT_EQ(control<QComboBox>(QStringLiteral("Comb_Wave"))->currentIndex(), -1);
    EXPECT_EQ(samplesOf(CreateBuffer, 0, 200), Samples(200, 5));
    // Choosing a function makes it a page of that kind.
    chooseFunction(kWaveDC);
    EXPECT_EQ(PageList[1].WaveKind, kWaveDC);
    // The page now runs from 0 to 100 as a constant at offset 0, so its samples turn from 5 to 0.
    EXPECT_EQ(samplesOf(CreateBuffer, 0, 100), Samples(100, 0));
}

TEST_F(CreateDialogTest, FileCommandsWithoutTheirServiceSayNotAvailable) {
    open();
    // SetUp gave the host no callback for these commands. Each of the three must answer with a
    // message of its own instead of doing nothing.
    control<QAction>(QStringLiteral("Menu_FileOpen"))->trigger();
    control<QAction>(QStringLiteral("Menu_FileSave"))->trigger();
    control<QAction>(QStringLiteral("Menu_Print"))->trigger();
    EXPECT_EQ(boxes_.shownTexts().size(), 3);
    EXPECT_EQ(boxes_.shownTexts().value(0),
              QStringLiteral("This command is not available in this version of Ondrel."));
}

// Page 1 shows Sin after the clears; showing it must not put it in effect
// the way a function chosen by the user does.
TEST_F(CreateDialogTest, ClearsAndReadsLeavePageOneOutOfEffect) {
    QTemporaryDir dir;
    // A list of one page far from page 1: the read clears every other page.
    const QString farPage = dir.filePath(QStringLiteral("far.wfn"));
    {
        QFile f(farPage);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // A list with a single page: number 150, type 2, from 10 to 20, with "None" for both the
        // expression and the constants.
        f.write(
            "'XX\t0,4096\r\n'YY\t-32767,32767\r\nStartPage\r\n150\t\t'Page\r\n2\t\t'Type\r\n"
            "10\t\t'Start\r\n20\t\t'End\r\n\t\t'Y=\r\nNone\r\n\t\t'Const\r\nNone\r\nEndPage\r\n");
    }
    // Reading only replaces the pages; showPageAfterRead() then brings the dialog in line with
    // them, so it has to come second. dialog_ is looked up when the command runs, so one lambda
    // serves every dialog of the loop.
    host_.fileOpen = [this, farPage] {
        Read_ExprFile(farPage);
        dialog_->showPageAfterRead();
    };
    for (const char* how : {"Menu_AllClear", "Menu_FileOpen"}) {
        Reset_CreatePages(0, 201);
        // With page 2 in effect the dialog opens there, so ending on page 1 is the work of the
        // command and not of the opening.
        PageList[2].Effect = PageList[2].Visited = -1;
        PageList[2].WaveKind = kWaveSquare;
        open();
        ASSERT_EQ(CurPage, 2);
        control<QAction>(QString::fromLatin1(how))->trigger();
        EXPECT_EQ(CurPage, 1) << how;
        EXPECT_EQ(control<QComboBox>(QStringLiteral("Comb_Wave"))->currentIndex(), kWaveSin) << how;
        EXPECT_TRUE(control(QStringLiteral("Frame_Std"))->isVisible()) << how;
        EXPECT_FALSE(text(5)->isVisible()) << how << ": the fields of a sine";
        // Wrapping the literal in std::string makes this compare the text. Two const char pointers
        // would compare addresses.
        const bool read = how == std::string("Menu_FileOpen");
        // Covers all pages from 0 to 201. After the clear none may be in effect, after the read
        // only page 150, which was in the file.
        for (int n = 0; n <= 201; ++n)
            EXPECT_EQ(PageList[size_t(n)].Effect != 0, read && n == 150) << how << " page " << n;
        dialog_.reset();
    }
}

TEST_F(CreateDialogTest, SaveThenOpenGivesTheSamePages) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("trip.wfn"));
    host_.fileSave = [file] { EXPECT_EQ(Save_ExprFile(file), kExprFileDone); };
    host_.fileOpen = [this, file] {
        EXPECT_EQ(Read_ExprFile(file), kExprFileDone);
        dialog_->showPageAfterRead();
    };
    EditRanges[0] = {100, 600};
    open();
    chooseFunction(kWaveSquare);
    type(text(6), QStringLiteral("25"));
    type(textX(1), QStringLiteral("900"));
    QTest::mouseClick(control(QStringLiteral("Cmd_Page(2)")), Qt::LeftButton);
    type(textX(1), QStringLiteral("50"));
    // Taken after the last entry and before the clear, as the state the file has to bring back.
    const auto before = PageList;
    control<QAction>(QStringLiteral("Menu_FileSave"))->trigger();
    control<QAction>(QStringLiteral("Menu_AllClear"))->trigger();
    // Makes sure the clear took page 1 out of effect. Without that, the comparison below could
    // pass with the read having done nothing.
    EXPECT_FALSE(PageList[1].Effect);
    control<QAction>(QStringLiteral("Menu_FileOpen"))->trigger();
    for (int n : {1, 2}) {
        const CreatePage& a = before[size_t(n)];
        const CreatePage& b = PageList[size_t(n)];
        EXPECT_EQ(b.WaveKind, a.WaveKind) << n;
        EXPECT_EQ(b.PageStart, a.PageStart) << n;
        EXPECT_EQ(b.PageEnd, a.PageEnd) << n;
        EXPECT_EQ(b.Param, a.Param) << n;
        EXPECT_TRUE(b.Effect) << n;
    }
    EXPECT_EQ(text(6)->text(), QStringLiteral("25")) << "page 1 shown again";
    // Neither saving nor opening may have shown a message.
    EXPECT_EQ(boxes_.shownTexts(), QStringList{});
}

TEST_F(CreateDialogTest, OpenShowsThePageRead) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("pages.wfn"));
    // Page 1 a triangle, page 4 an expression, saved; then the pages change.
    PageList[1].Effect = PageList[1].Visited = -1;
    PageList[1].WaveKind = kWaveTriangle;
    PageList[1].PageStart = 5;
    PageList[1].PageEnd = 50;
    PageList[1].Param[kParamSize] = 45;
    PageList[1].Param[kParamSymm] = 20;
    // Page 4 is in the file but not the first page there, so after the read it must hold its text
    // while page 1 is the one on show.
    PageList[4].Effect = -1;
    PageList[4].WaveKind = kWaveExpression;
    PageList[4].ExprText = QStringLiteral("x/2");
    ASSERT_EQ(Save_ExprFile(file), kExprFileDone);
    host_.fileOpen = [this, file] {
        Read_ExprFile(file);
        dialog_->showPageAfterRead();
    };
    // The saved pages are wiped and page 7 put in effect with a text of its own, so the dialog
    // opens on page 7 with "stale" in it. The read must then clear both that page and its text
    // from the dialog.
    Reset_CreatePages(0, 201);
    PageList[7].Effect = -1;
    PageList[7].WaveKind = kWaveExpression;
    PageList[7].ExprText = QStringLiteral("stale");
    open();
    EXPECT_EQ(CurPage, 7);
    control<QAction>(QStringLiteral("Menu_FileOpen"))->trigger();
    EXPECT_EQ(CurPage, 1);
    EXPECT_EQ(control<QLineEdit>(QStringLiteral("Txt_Page"))->text(), QStringLiteral("1"));
    EXPECT_EQ(control<QComboBox>(QStringLiteral("Comb_Wave"))->currentIndex(), kWaveTriangle);
    EXPECT_EQ(textX(0)->text(), QStringLiteral("5.000000000"));
    EXPECT_EQ(text(5)->text(), QStringLiteral("20"));
    EXPECT_TRUE(control<QLineEdit>(QStringLiteral("Txt_Expr"))->text().isEmpty())
        << "no text of a reset page";
    EXPECT_FALSE(PageList[7].Effect);
    EXPECT_EQ(PageList[4].ExprText, QStringLiteral("x/2"));
}

}  // namespace
