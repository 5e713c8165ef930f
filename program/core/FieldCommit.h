// The entry being typed is what the next action of its window uses, however
// the action starts.
//
// A window takes an entry when the field is left: its focus-out checks the
// text and stores the value, or puts the stored value back (with a message
// where the field has one). Many actions leave the focus where it is: a
// button pressed by its access key, Return pressing the default button, a
// menu opened by the mouse or by its key, a command's shortcut, a tool button
// or an arrow that takes no focus. Left alone they would act on the value
// stored before while the field shows another one.
//
// One FieldCommit per window sees each of these starts before it reaches its
// control, and first takes the window's focused field exactly as leaving it
// would: through the window's own leave routine, the one its focus-out runs.
// The routine returns false when it refused the text (put the stored value
// back); the action then does not start: its key or press is dropped, and the
// field keeps the focus with its text selected. A message of the field is
// shown by the routine, so once.
//
// What it catches, for the window's own controls:
//   - a shortcut: a button's access key, a command's keys, a menu title's
//     Alt+letter;
//   - a left press on the menu bar (a menu opened by the mouse; every command
//     chosen from an open menu starts there or at the title's key);
//   - a left press or a wheel turn on a control the window names
//     (takeBeforeControl);
//   - a left press on any enabled button. A button that takes no focus when
//     clicked (tool buttons, up/down arrows) leaves the focus where it is.
//     One that takes it moves the focus before the press reaches it: the
//     field is taken as its focus-out begins (the window's own focus-out
//     then takes nothing, see Is_FieldLeft), so that a refusal drops the
//     press that follows;
//   - Return or Enter that reaches the window itself: no control took it, so
//     the dialog presses its default button.
// A message box of the leave routine is modal: the mouse button may be let
// go over the box. The press that then reaches the button is no click of its
// own (its release is gone, it would stay drawn pressed): it is dropped and,
// when the text was taken, the button is clicked, as the user meant.
// A click on any other control leaves the field the ordinary way, through its
// focus-out. Escape and the close box throw the entry away with the rest of
// the dialog and take nothing.
//
//   new FieldCommit(this, [this](QWidget* field) { return leaveField(field); });
#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <functional>

class QEvent;
class QWidget;

class FieldCommit : public QObject {
    Q_OBJECT
public:
    // The window's leave routine for the widget that has its focus: true
    // when the text was taken or the widget is no entry field.
    using LeaveField = std::function<bool(QWidget* field)>;

    // Owned by `window`; watches it until either goes.
    FieldCommit(QWidget* window, LeaveField leave);
    ~FieldCommit() override;

    // Takes the window's focused field now; false when its text was refused
    // (the field keeps the focus, its text selected).
    bool commitFocusedField();

    // `control` acts on what the fields hold without taking the focus (a
    // scroll bar that sets a value): a left press or a wheel turn on it
    // takes the focused field first, as a tool button's press does.
    void takeBeforeControl(QWidget* control);

    // True for the focus-out during which a FieldCommit took its field, as
    // a button was pressed: the window's own focus-out takes nothing more,
    // so a refusal's message or question comes once.
    static bool tookFocusOut(const QEvent* focusOut);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // A left press on a button that takes the focus: the field it made
    // leave, and what became of the field's text.
    struct ButtonPress {
        QPointer<QWidget> button;
        QPointer<QWidget> field;
        bool taken = true;
        bool released = false;  // the mouse button was let go meanwhile
    };

    bool startsAction(QObject* watched, const QEvent* event) const;
    bool takeField(QWidget* field);
    void giveFieldBack(QWidget* field);
    void takeFieldLeftForButton(QObject* watched, const QEvent* focusOut);
    bool finishButtonPress(QObject* watched, const QEvent* event);

    QPointer<QWidget> window_;
    LeaveField leave_;
    bool committing_ = false;
    ButtonPress buttonPress_;
    QList<QPointer<QWidget>> controls_;  // see takeBeforeControl
};
