// The operation and compress/expand dialogs opened from the main window as
// the program wires them: by the Tools menu item and by the tool button
// alike, modal, and the main window given back when they close.
#include <QAction>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <stdexcept>

#include "core/EditorState.h"
#include "create/CalcDialog.h"
#include "create/ElasticDialog.h"
#include "window/tests/StartedMainWindow.h"

namespace {

class CalcElasticToolTest : public StartedMainWindow {};

TEST_F(CalcElasticToolTest, MenuItemAndToolButtonOpenTheDialogsAndGetTheWindowBack) {
    startWindow();
    struct Case {
        const char* name;
        int16_t tool;
        bool byMenu;
        const char* closeWith;  // a button of the dialog, or "" for Escape
        bool keepsUndo;
    };
    const Case cases[] = {
        {"compress_menu_ok", kWindowCompress, true, "Btn_OK", true},
        {"compress_button_cancel", kWindowCompress, false, "Btn_Cancel", false},
        {"compress_button_escape", kWindowCompress, false, "", false},
        {"operation_menu_ok", kWindowOperation, true, "Btn_OK", true},
        {"operation_button_cancel", kWindowOperation, false, "Btn_Cancel", false},
        {"operation_menu_escape", kWindowOperation, true, "", false},
    };
    CalcTool* calc = windows_->calcTool();
    ElasticTool* elastic = windows_->elasticTool();
    ASSERT_NE(calc, nullptr);
    ASSERT_NE(elastic, nullptr);
    EXPECT_EQ(windowSeams().operation, calc);
    EXPECT_EQ(windowSeams().compress, elastic);
    for (const Case& c : cases) {
        Reset_Undo();
        window_->Show_UndoState();
        int16_t activeWhileOpen = -1;
        bool modal = false;
        auto drive = [&](QDialog& dialog) {
            activeWhileOpen = ActiveWindowId;
            QTimer::singleShot(0, &dialog, [&dialog, &modal, &c] {
                modal = dialog.isModal() && dialog.isVisible();
                if (*c.closeWith)
                    dialog.findChild<QPushButton*>(QString::fromLatin1(c.closeWith))->click();
                else
                    QTest::keyClick(&dialog, Qt::Key_Escape);
            });
        };
        calc->onOpened = [&](CalcDialog& d) { drive(d); };
        elastic->onOpened = [&](ElasticDialog& d) { drive(d); };
        const bool compress = c.tool == kWindowCompress;
        const QString button = QStringLiteral("Opt_DlgSel(%1)").arg(c.tool);
        if (c.byMenu)
            control<QAction>(compress ? "Menu_Compress" : "Menu_Compute")->trigger();
        else
            control<QToolButton>(button)->click();
        EXPECT_EQ(activeWhileOpen, c.tool) << c.name;
        EXPECT_TRUE(modal) << c.name;
        EXPECT_EQ(calc->dialog(), nullptr) << c.name;
        EXPECT_EQ(elastic->dialog(), nullptr) << c.name;
        EXPECT_EQ(ActiveWindowId, kWindowMainOnly) << c.name;
        EXPECT_FALSE(control<QToolButton>(button)->isChecked()) << c.name;
        EXPECT_TRUE(window_->isEnabled()) << c.name;
        EXPECT_EQ(UndoEmpty, !c.keepsUndo) << c.name;
        EXPECT_EQ(control<QAction>("Menu_Undo")->isEnabled(), c.keepsUndo) << c.name;
        EXPECT_TRUE(boxes_.shown().empty()) << c.name << ": no message";
    }
    calc->onOpened = {};
    elastic->onOpened = {};
}

// A failure while the dialog is up still frees it, and the tool keeps no
// pointer to the gone window for the next caller to use.
TEST_F(CalcElasticToolTest, AFailureInsideTheToolFreesItsDialog) {
    startWindow();
    ElasticTool* elastic = windows_->elasticTool();
    ASSERT_NE(elastic, nullptr);
    QPointer<ElasticDialog> opened;
    elastic->onOpened = [&](ElasticDialog& d) {
        opened = &d;
        throw std::runtime_error("failed inside the tool");
    };
    EXPECT_THROW(elastic->Show_Tool(), std::runtime_error);
    EXPECT_EQ(elastic->dialog(), nullptr);
    EXPECT_TRUE(opened.isNull()) << "the dialog is deleted";
    elastic->onOpened = {};
}

}  // namespace
