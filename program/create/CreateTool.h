// The create dialog as the main window's tool selector opens it: a fresh
// modal window per opening, in main-window mode, reaching the main window
// only through the window seams (undo, marker read-outs, redraw, the
// hand-back when it closes).
#pragma once

#include <QPointer>
#include <functional>

#include "core/WindowSeams.h"
#include "create/CreateDialog.h"

// The hooks of a create dialog that works for the main window.
CreateHost mainWindowCreateHost();

class CreateTool : public CreateDialogSeam {
public:
    // parent: the window the dialog belongs to; registerWindow: called with
    // every new dialog window, so the main window can hide and show it with
    // itself (minimise, exit).
    explicit CreateTool(QWidget* parent = nullptr, std::function<void(QWidget*)> registerWindow = {});

    // Opens the dialog and returns when it has closed.
    void Show_Tool() override;
    bool IsModal() const override { return true; }
    void Change_Parameter() override;
    int16_t CurPage() const override;

    // The dialog while it is open, else null.
    CreateDialog* dialog() const { return dialog_; }
    // Runs with each new dialog before it is shown (tests drive it here).
    std::function<void(CreateDialog&)> onOpened;

private:
    QWidget* parent_;
    std::function<void(QWidget*)> registerWindow_;
    QPointer<CreateDialog> dialog_;
};
