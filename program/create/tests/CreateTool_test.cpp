// The create dialog opened from the main window as the program wires it:
// by the Tools menu item and by the tool button alike.
#include "create/CreateTool.h"

#include <QAction>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "brontal.h"
#include "core/CreatePages.h"
#include "window/tests/StartedMainWindow.h"

namespace {

// Adds nothing to the started main window; the subclass gives these tests their own suite name.
class CreateToolTest : public StartedMainWindow {};

TEST_F(CreateToolTest, MenuItemAndToolButtonOpenTheDialogAndGetTheWindowBack) {
    startWindow();
    struct Case {
        const char* name;
        bool byMenu;
        const char* closeWith;  // a button of the dialog, or "" for Escape
        bool changesWave;
    };
    const Case cases[] = {
        {"menu_page_ok", true, "Btn_OK", true},
        {"button_page_ok", false, "Btn_OK", true},
        {"menu_escape", true, "", false},
        {"button_cancel", false, "Btn_Cancel", false},
    };
    CreateTool* tool = windows_->createTool();
    ASSERT_NE(tool, nullptr);
    // The hook set on this object below sees an opening only if the main window's seam leads to
    // the same tool.
    ASSERT_EQ(windowSeams().create, tool);
    for (const Case& c : cases) {
        Reset_CreatePages(0, 201);
        // Zeros the wave so that the quarter sample reads 0 unless the dialog writes to it.
        W_ClearMemory(WaveHandle[CurWave], 0, DeviceInfo.MemorySize);
        EditRanges[CurWave] = {0, double(DeviceInfo.MemorySize)};
        int16_t activeWhileOpen = -1;
        bool modal = false;
        // Captures this pass's locals by reference, so the next pass has to replace it and the end
        // of the test has to clear it.
        tool->onOpened = [&](CreateDialog& dialog) {
            activeWhileOpen = ActiveWindowId;
            // The hook runs before the dialog is usable, so the check and the closing wait for its
            // event loop. The trigger or click below returns after that loop ends, which is why
            // the expectations can follow directly.
            QTimer::singleShot(0, &dialog, [&dialog, &modal, &c] {
                modal = dialog.isModal() && dialog.isVisible();
                if (*c.closeWith)
                    dialog.findChild<QPushButton*>(QString::fromLatin1(c.closeWith))->click();
                else
                    QTest::keyClick(&dialog, Qt::Key_Escape);
            });
        };
        if (c.byMenu)
            control<QAction>("Menu_Create")->trigger();
        else
            control<QToolButton>("Opt_DlgSel(0)")->click();
        EXPECT_EQ(activeWhileOpen, kWindowCreate) << c.name;
        EXPECT_TRUE(modal) << c.name;
        EXPECT_EQ(tool->dialog(), nullptr) << c.name << ": a fresh window per opening";
        EXPECT_EQ(ActiveWindowId, kWindowMainOnly) << c.name;
        EXPECT_FALSE(control<QToolButton>("Opt_DlgSel(0)")->isChecked()) << c.name;
        EXPECT_TRUE(window_->isEnabled()) << c.name;
        // Page 1 was a sine over the whole memory: its peak a quarter in.
        const int32_t quarter =
            W_GetWaveData(WaveHandle[CurWave], DeviceInfo.MemorySize / 4, DeviceInfo.MemorySize);
        EXPECT_EQ(quarter, c.changesWave ? 32767 : 0) << c.name;
        if (c.changesWave) {
            EXPECT_FALSE(UndoEmpty) << c.name << ": Page OK took the undo copy";
        }
    }
    // The locals the last hook refers to are gone by now, so a later opening must not find it.
    tool->onOpened = {};
}

}  // namespace
