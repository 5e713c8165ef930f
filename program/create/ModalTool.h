// A tool window that the main window's tool selector opens modal: a fresh
// dialog per opening, registered with the main window (so it hides and
// shows with it), shown until it closes, then released. The dialog gives
// the main window back itself when it unloads.
#pragma once

#include <QWidget>
#include <functional>
#include <memory>

#include "core/WindowSeams.h"

template <class Dialog>
class ModalTool : public ToolWindowSeam {
public:
    // make: a new dialog, prepared to be shown.
    ModalTool(std::function<Dialog*()> make, std::function<void(QWidget*)> registerWindow)
        : make_(std::move(make)), registerWindow_(std::move(registerWindow)) {}

    void Show_Tool() override {
        // Closed however it was (its buttons, the close box, Escape, hidden
        // with the main window at exit, or an exception on the way out of
        // exec()): the window goes and no pointer to it stays behind.
        std::unique_ptr<Dialog> dialog(make_());
        dialog_ = dialog.get();
        struct Forget {
            Dialog*& open;
            ~Forget() { open = nullptr; }
        } forget{dialog_};
        if (registerWindow_) registerWindow_(dialog.get());
        if (onOpened) onOpened(*dialog);
        if (!dialog->unloaded()) dialog->exec();
    }
    bool IsModal() const override { return true; }

    // The dialog while it is open, else null.
    Dialog* dialog() const { return dialog_; }
    // Runs with each new dialog before it is shown (tests drive it here).
    std::function<void(Dialog&)> onOpened;

private:
    std::function<Dialog*()> make_;
    std::function<void(QWidget*)> registerWindow_;
    Dialog* dialog_ = nullptr;
};
