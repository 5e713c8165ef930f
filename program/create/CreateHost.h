// What the create tools ask of the window that opened them. The main window
// (or the operation dialog, for an operand) fills the hooks it has; a hook
// left empty does nothing, so the page logic runs without any window.
#pragma once

#include <functional>

struct CreateHost {
    // Takes the undo copy before an OK run changes the current wave.
    std::function<void()> saveUndo;
    // The marker read-outs after the page range moved the markers.
    std::function<void()> setTextMarkA;
    std::function<void()> setTextMarkB;
    // Redraws the current wave.
    std::function<void()> drawWave;
    // The create dialog closed in main-window mode: menus, frames and the
    // active window id back, the main window redrawn.
    std::function<void()> restoreMainWindow;
    // Operand mode: Page OK finished the operand (the operation dialog draws it).
    std::function<void()> drawCalcOperand;
    // Operand mode: the dialog closes; the operation dialog is enabled and
    // gets the focus again.
    std::function<void()> returnToOperation;
    // The create dialog's file menu and print command: the expression-list
    // open (which reads the file and then asks the dialog to show the
    // current page again), the save, and the print dialog. While a hook is
    // not set the command says it is not available.
    std::function<void()> fileOpen;
    std::function<void()> fileSave;
    std::function<void()> print;
};

// Calls a hook when it is set.
inline void callHook(const std::function<void()>& hook) {
    if (hook) hook();
}
