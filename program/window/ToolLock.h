// What a tool window takes from the main window while it is open, by the
// ActiveWindow value of the tool. The one place that knows it: entering a
// tool (MainWindow::Enter_Tool) applies it, the one hand-back
// (MainWindow::Leave_Tool) frees it.
#pragma once

#include <QStringList>
#include <cstdint>

struct ToolLock {
    QStringList menus;          // menu titles disabled (their items and shortcuts with them)
    bool digitalView = false;   // Opt_DspSel(1) disabled
    bool toolSelector = false;  // Panel_Dlg disabled
    bool crossPointer = false;  // the cross pointer over Pict_Wave
    bool wholeWindow = false;   // the main window disabled
};

ToolLock toolLock(int16_t activeWindow);
