// The print commands as the program wires them: File > Print shows the print
// dialog over a disabled main window and gives it back, and the PWF
// parameter printout reads the definitions table.
#include "app/ProgramPrint.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QTimer>

#include "create/PwfDefinitions.h"
#include "window/tests/StartedMainWindow.h"

namespace {

class ProgramPrintTest : public StartedMainWindow {};

TEST_F(ProgramPrintTest, FilePrintShowsTheDialogOverTheDisabledMainWindow) {
    startWindow();
    bool shown = false;
    // Queued before the trigger below, because the dialog holds that call in its own event loop;
    // the timer fires inside that loop, the only place where the open dialog can be examined.
    QTimer::singleShot(0, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->objectName(), QStringLiteral("PrintDialog"));
        EXPECT_FALSE(window_->isEnabled()) << "the main window waits while the dialog shows";
        shown = true;
        // Closing the dialog lets the trigger return; without it the test would hang here. Called
        // by name, so the dialog's class need not be known.
        QMetaObject::invokeMethod(dialog, "reject");
    });
    window_->findChild<QAction*>(QStringLiteral("Menu_Print"))->trigger();
    EXPECT_TRUE(shown);
    EXPECT_TRUE(window_->isEnabled());
    EXPECT_TRUE(boxes_.shownTexts().filter(QStringLiteral("not available")).isEmpty());
}

TEST_F(ProgramPrintTest, EveryWindowHasItsPrintout) {
    startWindow();
    // The cast is unchecked: it relies on the started window having put a ProgramPrint in this
    // seam.
    const PrintDialogHooks hooks = static_cast<ProgramPrint*>(windowSeams().print)->hooks();
    for (int window : {kWindowCreate, kWindowPwf, kWindowSystemSetup, kWindowMainOnly})
        EXPECT_EQ(hooks.printouts.count(window), 1u) << window;
}

TEST(PwfPrintData, TakesEveryDefinitionFromTheTable) {
    PwfDefinitions = {};
    PwfDefinitionTable& t = PwfDefinitions;
    // Each parameter takes five fields, so B's ten fields give two parameters, amp and f.
    parsePwfDefinitions(
        "PWF \nVER=\nNUM=\n[definition]\nA\"\"\"x\"0\nB\"amp|0|10|0.1|2.5|f|1|9|1|3\"\"x\"1\n", t);
    // Differs from every number in the text above, so finding 7.25 in the printout proves that the
    // table's current value was read.
    t[1].Params[0].Value = 7.25;
    const PwfPrint data = pwfPrintData(1);
    EXPECT_EQ(data.IsWaveIdx, 1);
    ASSERT_EQ(data.definitions.size(), 25u);
    EXPECT_EQ(data.definitions[0].name, QStringLiteral("A"));
    EXPECT_EQ(data.definitions[0].paramCount, 0);
    EXPECT_EQ(data.definitions[1].paramCount, 2);
    EXPECT_EQ(data.definitions[1].params[0].name, QStringLiteral("amp"));
    EXPECT_EQ(data.definitions[1].params[0].value, 7.25);
    EXPECT_EQ(data.definitions[1].params[1].name, QStringLiteral("f"));
    // The last of the 25 slots; only two were parsed, so its name stays empty.
    EXPECT_EQ(data.definitions[24].name, QString());
    PwfDefinitions = {};
}

}  // namespace
