/*
 * Drives the print dialog with mouse and key events and checks margins, focus, opener handling,
 * printouts and failure messages. The visibility of four fake windows decides which one the dialog
 * disables and whether margins can be edited, while ActiveWindowId picks the printout that OK
 * runs. Message boxes and the printer and font dialogs are answered from scripts, so the tests run
 * unattended. Margins, font and ActiveWindowId are globals that outlive a test, so the fixture
 * resets them before and after. Some later tests print through Qt's own printer, to PDF.
 */
#include "print/PrintDialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDirIterator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <array>

#include "PrintTestSupport.h"
#include "PrintTexts.h"
#include "StandInControls.h"
#include "UserInput.h"
#include "core/Captions.h"
#include "core/CreatePages.h"
#include "core/DeviceInfo.h"
#include "core/Language.h"
#include "core/Messages.h"
#include "core/PrintSettings.h"
#include "core/ScriptedMessageService.h"
#include "core/clsRegistry.h"
#include "core/state.h"
#include "print/PrintCommonDialogs.h"
#include "print/PrintGather.h"
#include "print/PwfParameterPrint.h"
#include "print/QtPrinterObject.h"
#include "print/RecordingPrinter.h"

namespace {

// A stand-in for a window that opens the print dialog.
struct FakeWindow {
    QWidget widget;
    explicit FakeWindow(bool visible, bool enabled = true) {
        widget.setEnabled(enabled);
        if (visible) widget.show();
    }
};

// GoogleTest builds a new fixture object for each test, so the windows, the recording printer and
// the scripted answers start fresh; the globals do not and need SetUp and TearDown.
class PrintDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        // English comes before the messages are set up, since the tests compare English message
        // texts.
        printtest::useLanguage(true);
        Init_ErrMessage();
        // Later tests rely on the defaults this leaves: an untouched margin reads 5, and the font
        // dialog is first offered DejaVu Sans at size 10.
        Init_PrintSettings(QStringLiteral("DejaVu Sans"));
        ActiveWindowId = kWindowMainOnly;
        printer.setScaleMode(PrinterScale::Pixels);
        // The fakes are declared ahead of hooks, so they are destroyed after it and these openers
        // do not outlive their widgets.
        hooks.mainWindow = PrintOpener::of(&main.widget);
        hooks.systemDialog = PrintOpener::of(&system.widget);
        hooks.createDialog = PrintOpener::of(&create.widget);
        hooks.pwfDialog = PrintOpener::of(&pwf.widget);
        // Keeps the order of the calls; a finished OK is expected to leave true, then false.
        hooks.setMainBusy = [this](bool busy) { busyCalls.push_back(busy); };
        // Ids 1, 2 and 3 get no printout on purpose: OK must still end an empty document for them.
        for (int id : {0, 4, 5, 6})
            hooks.printouts[id] = [this, id](PrinterObject& p, const PrintSetup&) {
                // id is captured by value because the loop variable is gone by the time a printout
                // runs.
                printed.push_back(id);
                // The text is a marker: the failure test looks for the word "printout" at its
                // start, and the PDF tests look for the number, as in "printout 4".
                p.printLine(QStringLiteral("printout %1").arg(id));
            };
    }
    // Puts the globals back so that a later test in the same program does not inherit this one's
    // margins, font or active window.
    void TearDown() override {
        Init_PrintSettings(QStringLiteral("DejaVu Sans"));
        ActiveWindowId = kWindowMainOnly;
    }

    // Searches the dialog's whole widget tree by object name. A missing control is recorded as a
    // failure and null is returned, because the ASSERT macros work only in functions returning
    // void.
    template <typename T>
    static T* control(QWidget& dialog, const QString& name) {
        T* c = dialog.findChild<T*>(name);
        EXPECT_NE(c, nullptr) << name.toStdString();
        return c;
    }
    static QLineEdit* text(QWidget& d, int i) {
        return control<QLineEdit>(d, QStringLiteral("Text(%1)").arg(i));
    }
    // The two arrows are found by name inside their field's UD_Margin widget, since "Up" and
    // "Down" alone would not tell which margin they belong to.
    static QToolButton* arrow(QWidget& d, int i, const char* which) {
        QWidget* ud = control<QWidget>(d, QStringLiteral("UD_Margin(%1)").arg(i));
        return ud ? ud->findChild<QToolButton*>(QString::fromLatin1(which)) : nullptr;
    }
    // Shows the dialog and waits until it has the focus.
    static void showActive(PrintDialog& d) {
        d.show();
        d.activateWindow();
        // A widget has the focus only while its window is active, so the hasFocus() checks depend
        // on this wait. A failed ASSERT leaves this helper but not the test that called it.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
    }

    // With the main window alone visible, the dialog disables its margin fields. That is why tests
    // that type margins show the create window first.
    FakeWindow main{true};
    FakeWindow system{false};
    FakeWindow create{false};
    FakeWindow pwf{false};
    RecordingPrinter printer;
    PrintDialogHooks hooks;
    // The ids of the fake printouts that ran, in order; empty means that nothing was printed.
    std::vector<int> printed;
    std::vector<bool> busyCalls;
    ScriptedMessageService boxes;
    // Declared after boxes, so it is destroyed first and does not refer to a service that is
    // already gone. The two dialog members below follow the same order.
    ScopedMessageService useBoxes{&boxes};
    ScriptedPrintCommonDialogs dialogs;
    ScopedPrintCommonDialogs useDialogs{&dialogs};
};

TEST_F(PrintDialogTest, EveryCaptionFindsItsControl) {
    for (bool english : {true, false}) {
        printtest::useLanguage(english);
        create.widget.show();
        // Built after the language is chosen and not shown, so the captions, the buddy and the
        // default button must be in place once the constructor returns.
        PrintDialog d(printer, hooks);
        EXPECT_TRUE(Check_CaptionRows(&d, "PrintDialog").isEmpty())
            << Check_CaptionRows(&d, "PrintDialog").join('\n').toStdString();
        EXPECT_EQ(d.windowTitle(),
                  english ? QString("Trevan Ondrel - Print") : QString::fromUtf8("Trevan Ondrel - 印刷"));
        // The buddy link is what lets a label's access key move the focus to its margin field.
        EXPECT_EQ(control<QLabel>(d, "Label(0)")->buddy(), text(d, 0));
        EXPECT_TRUE(control<QPushButton>(d, "Btn_OK")->isDefault());
    }
}

TEST_F(PrintDialogTest, MarginEntriesAreCheckedWhenTheFieldIsLeft) {
    struct Case {
        const char* typed;
        int16_t stored;
    };
    // A number is cut to a whole one and held within 5 to 100: 12.9 gives 12, -7 gives 5, and 1e3
    // counts as 1000 and gives 100. Text such as abc leaves the stored 20, and blanks around 42
    // are ignored.
    const Case cases[] = {
        {"3", 5},  {"250", 100}, {"12.9", 12}, {"abc", 20}, {"", 20},
        {"-7", 5}, {" 42 ", 42}, {"1e3", 100}, {"5", 5},    {"100", 100},
    };
    create.widget.show();
    for (const Case& c : cases) {
        // All three margins start at 20, a value away from both limits, so a kept margin differs
        // from a limited one and a write to the wrong margin shows.
        PrintMargin = {20, 20, 20, 0, 0};
        PrintDialog d(printer, hooks);
        showActive(d);
        QLineEdit* t = text(d, 1);
        t->setFocus(Qt::TabFocusReason);
        // Selecting first makes the typed keys replace the old number; otherwise 3 would be added
        // to the 20 already there.
        t->selectAll();
        QTest::keyClicks(t, QString::fromLatin1(c.typed));
        // Leaving the field is what triggers the check, so the stored value is read only after
        // this Tab.
        QTest::keyClick(t, Qt::Key_Tab);
        EXPECT_EQ(PrintMargin[1], c.stored) << "typed '" << c.typed << "'";
        EXPECT_EQ(t->text(), QString::number(c.stored)) << "typed '" << c.typed << "'";
        EXPECT_TRUE(text(d, 2)->hasFocus()) << c.typed;
        EXPECT_EQ(PrintMargin[0], 20);
        EXPECT_EQ(PrintMargin[2], 20);
    }
}

TEST_F(PrintDialogTest, EnterAndTabMoveThroughTheFieldsToOk) {
    create.widget.show();
    PrintDialog d(printer, hooks);
    showActive(d);
    // Btn_OK is the default button, and Enter in a Qt dialog normally presses it. The spy shows
    // that the margin fields keep Enter for themselves.
    QSignalSpy accepted(&d, &QDialog::accepted);
    text(d, 0)->setFocus(Qt::TabFocusReason);
    QTest::keyClick(text(d, 0), Qt::Key_Return);
    EXPECT_TRUE(text(d, 1)->hasFocus());
    QTest::keyClick(text(d, 1), Qt::Key_Tab);
    EXPECT_TRUE(text(d, 2)->hasFocus());
    // Key_Enter is the keypad key, while Key_Return above is the main one; both must move on.
    QTest::keyClick(text(d, 2), Qt::Key_Enter);
    EXPECT_TRUE(control<QPushButton>(d, "Btn_OK")->hasFocus());
    EXPECT_EQ(accepted.count(), 0) << "Enter in a margin field does not print";
    EXPECT_TRUE(printed.empty());
    // Then on in the tab order, the arrows left out.
    const char* order[] = {"Btn_Cancel", "Btn_Prt(0)", "Btn_Prt(1)", "Text(0)"};
    for (const char* next : order) {
        // The key goes to whichever widget has the focus now, so each step starts where the
        // previous one ended.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget()->objectName(), QString::fromLatin1(next));
    }
}

TEST_F(PrintDialogTest, ArrowsStepTheStoredMarginWithinItsLimits) {
    struct Case {
        const char* name;
        int16_t start;
        const char* which;
        int16_t expected;
    };
    const Case cases[] = {
        {"down at 5 changes nothing", 5, "Down", 5},
        {"up at 100 changes nothing", 100, "Up", 100},
        {"down from 6", 6, "Down", 5},
        {"up from 99", 99, "Up", 100},
    };
    create.widget.show();
    for (const Case& c : cases) {
        // All margins start equal, so the check on margin 1 below shows that an arrow changes its
        // own field and not its neighbour.
        PrintMargin = {c.start, c.start, c.start, 0, 0};
        PrintDialog d(printer, hooks);
        showActive(d);
        QToolButton* b = arrow(d, 0, c.which);
        ASSERT_TRUE(b) << c.name;
        // With no focus policy, a click does not take the focus from a margin field. Leaving the
        // field therefore cannot be what stores a typed margin before the arrow steps.
        EXPECT_EQ(b->focusPolicy(), Qt::NoFocus) << c.name;
        QTest::mouseClick(b, Qt::LeftButton);
        EXPECT_EQ(PrintMargin[0], c.expected) << c.name;
        EXPECT_EQ(text(d, 0)->text(), QString::number(c.expected)) << c.name;
        EXPECT_EQ(PrintMargin[1], c.start) << c.name;
    }
}

// A margin typed without leaving its field is what the next action uses: an
// arrow steps from the typed margin, and the printer and font dialogs opened
// by their access keys find it stored. A text that is no number stops the
// action; the field shows the stored margin again and keeps the focus.
TEST_F(PrintDialogTest, TypedMarginIsWhatEveryWayOfStartingAnActionUses) {
    // The printer and font dialogs as scripted, noting the margins they
    // were opened with.
    struct NotingDialogs : ScriptedPrintCommonDialogs {
        // One entry per opened dialog, copied at that moment, so a margin stored only afterwards
        // would not show up here.
        std::vector<std::array<int16_t, 3>> seen;
        void note() { seen.push_back({PrintMargin[0], PrintMargin[1], PrintMargin[2]}); }
        bool printerSetup(QPrinter* printer, QWidget* parent) override {
            note();
            // Hands on to the scripted version after noting, so answers work as they do for the
            // base class.
            return ScriptedPrintCommonDialogs::printerSetup(printer, parent);
        }
        std::optional<PrinterFont> chooseFont(const PrinterFont& initial, QWidget* parent) override {
            note();
            return ScriptedPrintCommonDialogs::chooseFont(initial, parent);
        }
    } noting;
    // Takes the place of the fixture's scripted dialogs until the test ends; it is declared after
    // noting so that it goes first.
    ScopedPrintCommonDialogs useNoting(&noting);
    enum class Start { Up, Down, PrinterSetupByAltP, FontByAltF };
    struct Case {
        const char* name;
        int field;
        const char* typed;
        Start start;
        int16_t margin;  // the field's margin afterwards, as the action used it
        // False unless a row says otherwise; only the row with "abc" sets it.
        bool refused = false;
    };
    // The typed 50 is far from the stored 10, so an arrow that ignored the typing would give 11 or
    // 9 instead of 51 or 49. In the refused row the result is 10 and not 11, which shows that no
    // step was made.
    const Case cases[] = {
        {"left, arrow up from the typed margin", 0, "50", Start::Up, 51},
        {"top, arrow down from the typed margin", 1, "50", Start::Down, 49},
        {"bottom, arrow up from the typed margin", 2, "50", Start::Up, 51},
        {"top, Printer Setup by Alt+P", 1, "30", Start::PrinterSetupByAltP, 30},
        {"bottom, Select Font by Alt+F", 2, "30", Start::FontByAltF, 30},
        {"no number refused: the arrow does not step", 0, "abc", Start::Up, 10, true},
    };
    create.widget.show();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PrintMargin = {10, 10, 10, 0, 0};
        noting.seen.clear();
        PrintDialog d(printer, hooks);
        showActive(d);
        QLineEdit* t = text(d, c.field);
        // No Tab follows, so the text is still only in the field when the action starts.
        ASSERT_TRUE(user_input::typeOver(t, QString::fromLatin1(c.typed)));
        const bool dialogOpened = c.start == Start::PrinterSetupByAltP || c.start == Start::FontByAltF;
        switch (c.start) {
            case Start::Up:
            case Start::Down:
                QTest::mouseClick(arrow(d, c.field, c.start == Start::Up ? "Up" : "Down"), Qt::LeftButton);
                break;
            case Start::PrinterSetupByAltP:
                // Sent to the field rather than to the button, as when the user presses the access
                // key in the middle of typing.
                QTest::keyClick(t, Qt::Key_P, Qt::AltModifier);
                break;
            case Start::FontByAltF:
                QTest::keyClick(t, Qt::Key_F, Qt::AltModifier);
                break;
        }
        if (dialogOpened) {
            // A button's access key clicks it after its short press animation.
            ASSERT_TRUE(QTest::qWaitFor([&] { return noting.seen.size() == 1; }));
            // Uses the value noted on opening: for a typed 30 it must be 30 already, not the
            // earlier 10.
            EXPECT_EQ(noting.seen.front()[size_t(c.field)], c.margin) << "the margin the dialog found";
        }
        EXPECT_EQ(PrintMargin[size_t(c.field)], c.margin);
        EXPECT_EQ(t->text(), QString::number(c.margin));
        for (int other = 0; other < 3; ++other) {
            if (other != c.field) {
                EXPECT_EQ(PrintMargin[size_t(other)], 10) << "field " << other;
            }
        }
        if (!dialogOpened) {
            EXPECT_TRUE(t->hasFocus()) << "the arrows take no focus";
        }
        EXPECT_EQ(t->hasSelectedText(), c.refused) << "a refused text is selected to be typed again";
    }
}

TEST_F(PrintDialogTest, TheOpenerIsDisabledWhileTheDialogShowsAndRestoredAfter) {
    struct Case {
        const char* name;
        bool system, create, pwf;
        bool openerWasEnabled;
        const char* disabled;  // the fake that is disabled while the dialog shows
        bool marginsEnabled;
    };
    // The rows fix the order of choice: a visible system setup wins over a visible create dialog,
    // a PWF dialog leaves all windows enabled, and with none of the three visible the main window
    // is taken. Margins are editable except in that last case.
    const Case cases[] = {
        {"system setup", true, true, false, true, "system", true},
        {"create dialog", false, true, false, true, "create", true},
        {"PWF dialog: nothing disabled", false, false, true, true, "", true},
        {"main window alone", false, false, false, true, "main", false},
        {"main window already disabled by its command", false, false, false, false, "main", false},
    };
    for (const Case& c : cases) {
        for (int way = 0; way < 3; ++way) {  // Cancel, Escape, the close box
            FakeWindow& opener = QString(c.disabled) == "system"   ? system
                                 : QString(c.disabled) == "create" ? create
                                                                   : main;
            system.widget.setVisible(c.system);
            create.widget.setVisible(c.create);
            pwf.widget.setVisible(c.pwf);
            // Everything is enabled first and the opener set afterwards, because the opener is
            // itself one of these four and would otherwise lose its starting state.
            for (FakeWindow* w : {&main, &system, &create, &pwf}) w->widget.setEnabled(true);
            opener.widget.setEnabled(c.openerWasEnabled);
            {
                // The inner block destroys the dialog before the opener is checked, so the check
                // covers the state after both closing and destruction.
                PrintDialog d(printer, hooks);
                showActive(d);
                for (FakeWindow* w : {&main, &system, &create, &pwf}) {
                    // The second part covers a window that was disabled before the dialog opened:
                    // it must still be disabled while the dialog shows.
                    const bool expectDisabled =
                        (w == &opener && *c.disabled) || (w == &opener && !c.openerWasEnabled);
                    EXPECT_EQ(w->widget.isEnabled(), !expectDisabled) << c.name;
                }
                for (int i = 0; i < 3; ++i) {
                    EXPECT_EQ(text(d, i)->isEnabled(), c.marginsEnabled) << c.name;
                    EXPECT_EQ(control<QWidget>(d, QStringLiteral("UD_Margin(%1)").arg(i))->isEnabled(),
                              c.marginsEnabled);
                    EXPECT_EQ(control<QLabel>(d, QStringLiteral("Label(%1)").arg(i))->isEnabled(),
                              c.marginsEnabled);
                }
                if (!c.marginsEnabled) {
                    // With the margin fields disabled, the focus has to start on OK.
                    EXPECT_EQ(QApplication::focusWidget(), control<QWidget>(d, "Btn_OK")) << c.name;
                }
                if (way == 0) QTest::mouseClick(control<QPushButton>(d, "Btn_Cancel"), Qt::LeftButton);
                if (way == 1) QTest::keyClick(&d, Qt::Key_Escape);
                if (way == 2) d.close();
                EXPECT_FALSE(d.isVisible()) << c.name << " way " << way;
            }
            // Compared with the state before opening and not simply with true: a main window that
            // its own command had disabled must stay disabled, since that command is the one to
            // enable it again.
            EXPECT_EQ(opener.widget.isEnabled(), c.openerWasEnabled) << c.name << " way " << way;
            EXPECT_TRUE(printed.empty()) << c.name;
        }
    }
}

TEST_F(PrintDialogTest, OkPrintsThePrintoutOfTheActiveWindow) {
    struct Case {
        int16_t id;
        std::vector<int> printed;
    };
    // Ids 1 to 3 have no hook, so nothing is printed for them, yet the dialog is accepted and the
    // busy calls and the end of the document must still come.
    const Case cases[] = {{0, {0}}, {1, {}}, {2, {}}, {3, {}}, {4, {4}}, {5, {5}}, {6, {6}}};
    for (const Case& c : cases) {
        printed.clear();
        busyCalls.clear();
        ActiveWindowId = c.id;
        // A printer of its own for each case, so the operations examined below belong to that case
        // alone.
        RecordingPrinter p;
        {
            PrintDialog d(p, hooks);
            showActive(d);
            QTest::mouseClick(control<QPushButton>(d, "Btn_OK"), Qt::LeftButton);
            EXPECT_FALSE(d.isVisible()) << c.id;
            EXPECT_EQ(d.result(), QDialog::Accepted);
        }
        EXPECT_EQ(printed, c.printed) << c.id;
        // The extra parentheses are needed: without them the preprocessor would split the macro's
        // arguments at the comma inside the braces.
        EXPECT_EQ(busyCalls, (std::vector<bool>{true, false})) << c.id;
        // Stops here on an empty list, because back() on an empty vector is undefined.
        ASSERT_FALSE(p.ops.empty());
        EXPECT_EQ(p.ops.back().kind, PrintedOp::EndDoc) << c.id << ": the document is ended, also when empty";
        EXPECT_TRUE(boxes.shown().empty()) << c.id;
        EXPECT_TRUE(main.widget.isEnabled()) << c.id;
    }
}

// A printer's failure is message 40; an output file that cannot be written
// is the file's fault: the write-error message with its path.
TEST_F(PrintDialogTest, EachFailureShowsOneBoxAndGivesTheOpenerBack) {
    struct Case {
        const char* name;
        // Prepares the printer to fail at one chosen point. The onOp callback receives each
        // operation as it happens, and throwing from it stands for a failure at that operation.
        std::function<void(RecordingPrinter&)> arrange;
        QString message;
    };
    // The carriage return is part of the message text, so the comparison needs it too.
    const QString noPrinter = QStringLiteral("There is no effective printer.\r");
    const Case cases[] = {
        {"neither a printer nor a file", [](RecordingPrinter& p) { p.setDestination(false); }, noPrinter},
        {"the document cannot begin",
         [](RecordingPrinter& p) {
             p.onOp = [](const PrintedOp& op) {
                 if (op.kind == PrintedOp::Text) throw PrinterError("cannot begin");
             };
         },
         noPrinter},
        {"the printer fails during the printout",
         [](RecordingPrinter& p) {
             // Matches the line printed by the fixture's hook, so text printed ahead of it goes
             // through and the failure falls in the middle of the job.
             p.onOp = [](const PrintedOp& op) {
                 if (op.kind == PrintedOp::Text && op.text.startsWith("printout"))
                     throw PrinterError("paper jam");
             };
         },
         noPrinter},
        {"the job fails at its end",
         [](RecordingPrinter& p) {
             // At EndDoc the printout itself has already run, so this is a failure that shows only
             // when the job is closed.
             p.onOp = [](const PrintedOp& op) {
                 if (op.kind == PrintedOp::EndDoc) throw PrinterError("spooler");
             };
         },
         noPrinter},
        {"the output file cannot be begun",
         [](RecordingPrinter& p) {
             p.onOp = [](const PrintedOp& op) {
                 if (op.kind == PrintedOp::Text) throw PrintFileError("/home/user/out.pdf");
             };
         },
         QStringLiteral("[/home/user/out.pdf] File Write error.\r")},
        {"the output file cannot be finished",
         [](RecordingPrinter& p) {
             p.onOp = [](const PrintedOp& op) {
                 if (op.kind == PrintedOp::EndDoc) throw PrintFileError("/full disk/out.pdf");
             };
         },
         QStringLiteral("[/full disk/out.pdf] File Write error.\r")},
    };
    // Makes the create dialog the opener, and the next line selects its printout; the two are set
    // separately because visibility and ActiveWindowId are independent.
    create.widget.show();
    ActiveWindowId = kWindowCreate;
    for (const Case& c : cases) {
        // Emptied for each case so that the comparison with a one-item list proves exactly one
        // box.
        boxes.clear();
        RecordingPrinter p;
        c.arrange(p);
        {
            PrintDialog d(p, hooks);
            showActive(d);
            EXPECT_FALSE(create.widget.isEnabled());
            QTest::mouseClick(control<QPushButton>(d, "Btn_OK"), Qt::LeftButton);
            EXPECT_FALSE(d.isVisible()) << c.name << ": the dialog closes as after every OK";
        }
        EXPECT_EQ(boxes.shownTexts(), QStringList{c.message}) << c.name;
        EXPECT_EQ(boxes.shownTitles(), QStringList{"Error Message"}) << c.name;
        EXPECT_TRUE(create.widget.isEnabled()) << c.name;
        // A job without a destination may record no text at all and then has nothing to abandon,
        // so Abort is expected only where text was recorded.
        const bool began = std::any_of(p.ops.begin(), p.ops.end(),
                                       [](const PrintedOp& op) { return op.kind == PrintedOp::Text; });
        if (began) {
            EXPECT_EQ(p.ops.back().kind, PrintedOp::Abort) << c.name << ": the job is abandoned";
        }
    }
}

TEST_F(PrintDialogTest, TheFontDialogLoopsUntilASizeAboveZero) {
    create.widget.show();
    // The answers are used in the order queued: sizes 0 and -3 are refused with a message and the
    // dialog opens again, then 12.3 ends the loop. That makes three openings and two boxes.
    dialogs.answerFont(PrinterFont{"DejaVu Serif", 0, true});
    dialogs.answerFont(PrinterFont{"DejaVu Serif", -3});
    dialogs.answerFont(PrinterFont{"DejaVu Serif", 12.3, true, true, true, true});
    PrintDialog d(printer, hooks);
    showActive(d);
    QTest::mouseClick(control<QPushButton>(d, "Btn_Prt(1)"), Qt::LeftButton);
    EXPECT_EQ(boxes.shownTexts(), (QStringList{"Illegal Font Size.\r", "Illegal Font Size.\r"}));
    // Must hold before the entries are read by index below.
    ASSERT_EQ(dialogs.fontStarts().size(), 3u);
    EXPECT_EQ(dialogs.fontStarts()[0], (PrinterFont{"DejaVu Sans", 10}));
    // Shown again with the printer font's size and the rest of the choice.
    EXPECT_EQ(dialogs.fontStarts()[1], (PrinterFont{"DejaVu Serif", 10, true}));
    // The refused -3 is replaced by 10 as well, so a bad size is not offered back to the user.
    EXPECT_EQ(dialogs.fontStarts()[2].size, 10);
    EXPECT_EQ(PrintFontName, "DejaVu Serif");
    // The size passes through a float, and 12.3 has no exact binary form: as a float it is about
    // 12.3000002, too far from the double 12.3 for this comparison. The expected value is
    // therefore rounded the same way.
    EXPECT_DOUBLE_EQ(PrintFontSize, static_cast<float>(12.3));
    EXPECT_TRUE(PrintFontBold && PrintFontItalic && PrintFontStrikethru && PrintFontUnderline);
    // The choice must reach the printer object as well as the global settings.
    EXPECT_EQ(printer.font().name, "DejaVu Serif");
    EXPECT_DOUBLE_EQ(printer.font().size, static_cast<float>(12.3));
}

TEST_F(PrintDialogTest, CancelInTheFontOrPrinterDialogKeepsTheSettings) {
    create.widget.show();
    // The refused first answer already names another font, so the Cancel that follows must drop
    // that name too and not just the size.
    dialogs.answerFont(PrinterFont{"DejaVu Serif", 0});
    dialogs.answerFont(std::nullopt);
    dialogs.answerPrinterSetup(false);
    PrintDialog d(printer, hooks);
    showActive(d);
    QTest::mouseClick(control<QPushButton>(d, "Btn_Prt(1)"), Qt::LeftButton);
    QTest::mouseClick(control<QPushButton>(d, "Btn_Prt(0)"), Qt::LeftButton);
    EXPECT_EQ(PrintFontName, "DejaVu Sans");
    EXPECT_DOUBLE_EQ(PrintFontSize, 10);
    EXPECT_EQ(dialogs.printerSetups(), 1);
    EXPECT_TRUE(d.isVisible()) << "the print dialog stays open";
    // Shows that both font answers and the printer answer were really asked for, so the unchanged
    // settings are not due to a dialog that did not open.
    EXPECT_EQ(dialogs.pendingAnswers(), 0u);
}

TEST_F(PrintDialogTest, SettingsAreKeptForTheNextOpeningAndNeverStored) {
    QTemporaryDir config;
    const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
    // Set before Init_Registry so that the program's settings go under the temporary folder, which
    // is searched at the end, and not into the user's own.
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    Init_Registry();
    create.widget.show();
    dialogs.answerFont(PrinterFont{"DejaVu Serif", 14});
    {
        PrintDialog d(printer, hooks);
        showActive(d);
        QLineEdit* t = text(d, 0);
        t->setFocus(Qt::TabFocusReason);
        t->selectAll();
        QTest::keyClicks(t, "33");
        QTest::keyClick(t, Qt::Key_Tab);
        QTest::mouseClick(arrow(d, 2, "Up"), Qt::LeftButton);
        QTest::mouseClick(control<QPushButton>(d, "Btn_Prt(1)"), Qt::LeftButton);
        // Even Cancel keeps the margins and the font: they are stored as they are changed, not on
        // OK.
        QTest::mouseClick(control<QPushButton>(d, "Btn_Cancel"), Qt::LeftButton);
    }
    {
        PrintDialog d(printer, hooks);
        // 33 was typed, the second margin is the untouched default 5, and the third is that
        // default after one step up, 6.
        EXPECT_EQ(text(d, 0)->text(), "33");
        EXPECT_EQ(text(d, 1)->text(), "5");
        EXPECT_EQ(text(d, 2)->text(), "6");
        EXPECT_EQ(printer.font(), (PrinterFont{"DejaVu Serif", 14}));
    }
    // Closed before the search so that whatever is still written on closing is in the files by
    // then.
    Release_Registry();
    QDirIterator it(config.path(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray content = f.readAll();
        EXPECT_FALSE(content.contains("Margin")) << f.fileName().toStdString();
        EXPECT_FALSE(content.contains("DejaVu Serif")) << f.fileName().toStdString();
        EXPECT_FALSE(content.contains("PrintFont")) << f.fileName().toStdString();
    }
    qputenv("XDG_CONFIG_HOME", oldConfig);
}

// ---- on the real printer, output to PDF ----

TEST_F(PrintDialogTest, APrinterChosenOnceServesTheNextPrintouts) {
    if (!printtest::havePdfTools()) GTEST_SKIP() << "pdftotext missing";
    QTemporaryDir dir;
    const QString path = dir.filePath("out.pdf");
    // The same object serves both dialogs, and it is what carries the chosen output file from the
    // first printout to the second.
    QtPrinterObject qt;
    ActiveWindowId = kWindowPwf;
    pwf.widget.show();
    // The callback plays the user's choice by setting the output file when the setup is opened;
    // path is captured by reference and lives until the test ends.
    dialogs.answerPrinterSetup(true, [&](QPrinter* p) { p->setOutputFileName(path); });
    {
        PrintDialog d(qt, hooks);
        QTest::mouseClick(control<QPushButton>(d, "Btn_Prt(0)"), Qt::LeftButton);
        QTest::mouseClick(control<QPushButton>(d, "Btn_OK"), Qt::LeftButton);
    }
    EXPECT_TRUE(printtest::pdfLayoutText(path).contains("printout 4"));
    // Without this, the second check could find a file left over from the first printout.
    QFile::remove(path);
    ActiveWindowId = kWindowSystemSetup;
    {
        PrintDialog d(qt, hooks);  // no printer setup this time
        QTest::mouseClick(control<QPushButton>(d, "Btn_OK"), Qt::LeftButton);
    }
    EXPECT_TRUE(printtest::pdfLayoutText(path).contains("printout 5"));
    EXPECT_TRUE(boxes.shown().empty());
}

// The way the program wires it: each window's printout gathered from the
// window's controls, the printer chosen in the printer setup, OK, a PDF.
TEST_F(PrintDialogTest, EachPrintoutFromItsDialogToPdf) {
    if (!printtest::havePdfTools()) GTEST_SKIP() << "pdftotext missing";
    // The fixture does not reset DeviceInfo, so the test keeps a copy and puts it back at the end.
    const DeviceRecord savedRecord = DeviceInfo;
    DeviceInfo_Clear(DeviceInfo);
    DeviceInfo.MemorySize = 4096;
    DeviceInfo.Frequency = 2000;
    DeviceInfo.Period = 0.0005;
    DeviceInfo.Amplitude = 2;
    DeviceInfo.OffsetSwitch = 1;
    DeviceInfo.DeviceIndex = 0;
    Reset_CreatePages();
    // Entry 2 of the list is the source of the expected lines "Page 2" and "Y= sin(x)".
    PageList[2].Effect = -1;
    PageList[2].WaveKind = 5;
    PageList[2].ExprText = "sin(x)";

    // The system setup dialog (hidden, loaded for the run) and the create
    // dialog, by their controls' names.
    using printtest::combo;
    combo(system.widget, "Comb_System", {"QM5510", "QM5520"}, 0);
    combo(system.widget, "Comb_Intfc", {"USBTMC"}, 0);
    combo(system.widget, "Comb_Trns", {"Array", "Ctrl Point"}, 0);
    combo(system.widget, "Comb_MSize", {"4096"}, 0);
    combo(system.widget, "Comb_Channel", {"CH1"}, 0);
    combo(system.widget, "Comb_Range", {"10V"}, 0);
    combo(system.widget, "Comb_Unit(0)", printtest::catalogueItems("SystemDialog", "Comb_Unit(0)"), 0);
    combo(system.widget, "Comb_Unit(1)", printtest::catalogueItems("SystemDialog", "Comb_Unit(1)"), 0);
    printtest::add<QLabel>(system.widget, "Label3")->setText("Vp-p");
    printtest::add<QRadioButton>(system.widget, "Opt_Offs(0)")->setChecked(true);
    combo(create.widget, "Comb_Wave", printtest::catalogueItems("CreateDialog", "Comb_Wave"), 0);
    // Replaces the fixture's marker printout. The controls are read when OK runs the hook, not
    // now, and the create list needs the system setup's controls as well as its own.
    hooks.printouts[kWindowCreate] = [this](PrinterObject& p, const PrintSetup& s) {
        Print_Create_List(gatherCreateListPrint(&system.widget, &create.widget), p, s);
    };
    hooks.printouts[kWindowSystemSetup] = [this](PrinterObject& p, const PrintSetup& s) {
        Print_System_Setup(gatherSystemSetupPrint(&system.widget), p, s);
    };
    hooks.printouts[kWindowPwf] = [](PrinterObject& p, const PrintSetup& s) {
        // This printout takes its data from a record built here, so no controls are read; the one
        // parameter should print as "Parameter1 Slope 0.5".
        PwfPrint d;
        d.IsWaveIdx = 0;
        d.definitions.resize(1);
        d.definitions[0].name = "Ramp";
        d.definitions[0].paramCount = 1;
        d.definitions[0].params[0] = {"Slope", 0.5};
        Print_Pwf_Parameter(d, p, s);
    };

    struct Case {
        int16_t id;
        FakeWindow* opener;
        QStringList expectedLines;
    };
    const Case cases[] = {
        {kWindowCreate, &create, {"Page 2", "Function Expression", "Y= sin(x)"}},
        {kWindowSystemSetup, &system, {"Model QM5510", "Interface USBTMC", "DC Offset ON/OFF ON"}},
        {kWindowPwf, &pwf, {"<PWF Parameter>", "Ramp", "Parameter1 Slope 0.5"}},
    };
    QTemporaryDir dir;
    QtPrinterObject qt;
    for (const Case& c : cases) {
        const QString path = dir.filePath(QStringLiteral("printout-%1.pdf").arg(c.id));
        ActiveWindowId = c.id;
        // Leaves just one of the three windows visible, so that it is clearly the opener for this
        // case.
        for (FakeWindow* w : {&system, &create, &pwf}) w->widget.setVisible(w == c.opener);
        dialogs.answerPrinterSetup(true, [&](QPrinter* p) { p->setOutputFileName(path); });
        {
            PrintDialog d(qt, hooks);
            showActive(d);
            QTest::mouseClick(control<QPushButton>(d, "Btn_Prt(0)"), Qt::LeftButton);
            QTest::mouseClick(control<QPushButton>(d, "Btn_OK"), Qt::LeftButton);
        }
        QStringList lines;
        // The columns in the PDF text are separated by runs of blanks. simplified() reduces each
        // run to one blank and trims the ends, so "Model     QM5510" matches "Model QM5510".
        for (const QString& l : printtest::pdfLayoutText(path).split('\n')) lines << l.simplified();
        for (const QString& e : c.expectedLines)
            EXPECT_TRUE(lines.contains(e)) << c.id << ": " << e.toStdString();
        EXPECT_TRUE(c.opener->widget.isEnabled()) << c.id;
    }
    EXPECT_TRUE(boxes.shown().empty());
    DeviceInfo = savedRecord;
    Reset_CreatePages();
}

TEST_F(PrintDialogTest, TheRealPrinterWithoutDestinationOrWithAnUnwritableFileFails) {
    struct Case {
        const char* name;
        QString file;
        QString message;
    };
    // The first row needs a machine without a printer set up, as its name says, and the second
    // needs the folder to be missing. Both fail in Qt's printer itself, not through a scripted
    // exception.
    const Case cases[] = {{"no CUPS printer and no file", QString(), "There is no effective printer.\r"},
                          {"a file in a missing folder", "/nonexistent-folder/x.pdf",
                           "[/nonexistent-folder/x.pdf] File Write error.\r"}};
    for (const Case& c : cases) {
        boxes.clear();
        printed.clear();
        QtPrinterObject qt;
        qt.qprinter()->setOutputFileName(c.file);
        {
            PrintDialog d(qt, hooks);
            showActive(d);
            QTest::mouseClick(control<QPushButton>(d, "Btn_OK"), Qt::LeftButton);
            EXPECT_FALSE(d.isVisible()) << c.name;
        }
        EXPECT_EQ(boxes.shownTexts(), QStringList{c.message}) << c.name;
        EXPECT_TRUE(main.widget.isEnabled()) << c.name;
        // The failure must come before the printout is called, so no id may be recorded.
        EXPECT_TRUE(printed.empty()) << c.name;
    }
}

TEST_F(PrintDialogTest, MenuPrintDisablesTheMainWindowAndGivesItBack) {
    for (bool cancel : {true, false}) {
        bool disabledWhileShown = false;
        // Menu_Print does not return until its modal dialog closes, so the click is queued
        // beforehand and runs inside the dialog's event loop. The captured references stay valid
        // because Menu_Print returns within the same round.
        QTimer::singleShot(0, [&] {
            auto* d = qobject_cast<PrintDialog*>(QApplication::activeModalWidget());
            ASSERT_TRUE(d);
            disabledWhileShown = !main.widget.isEnabled();
            QTest::mouseClick(d->findChild<QPushButton*>(cancel ? "Btn_Cancel" : "Btn_OK"), Qt::LeftButton);
        });
        // This printer is shared by the whole program, so a file name set earlier would otherwise
        // still be in use.
        programPrinter().qprinter()->setOutputFileName(QString());  // OK then fails with message 40
        Menu_Print(hooks, nullptr);
        EXPECT_TRUE(disabledWhileShown);
        EXPECT_TRUE(main.widget.isEnabled()) << (cancel ? "after Cancel" : "after a failed OK");
    }
    // Two rounds but one box: Cancel shows no message, and the failed OK shows one.
    EXPECT_EQ(boxes.shownTexts(), QStringList{"There is no effective printer.\r"});
}

TEST_F(PrintDialogTest, AccessKeysReachTheirControls) {
    create.widget.show();
    PrintDialog d(printer, hooks);
    showActive(d);
    // Alt+T and Alt+B are sent to the dialog and must land in the second and third margin fields.
    QTest::keyClick(&d, Qt::Key_T, Qt::AltModifier);
    EXPECT_TRUE(text(d, 1)->hasFocus());
    QTest::keyClick(&d, Qt::Key_B, Qt::AltModifier);
    EXPECT_TRUE(text(d, 2)->hasFocus());
    // Queued before the key is sent, so the font dialog has an answer waiting and ends as
    // cancelled.
    dialogs.answerFont(std::nullopt);
    QTest::keyClick(&d, Qt::Key_F, Qt::AltModifier);
    // A button's access key clicks it after its short press animation.
    EXPECT_TRUE(QTest::qWaitFor([&] { return dialogs.fontStarts().size() == 1; }))
        << "Alt+F opens the font dialog";
}

}  // namespace
