#include "FieldCommit.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QShortcut>
#include <QWidget>
#include <utility>

#include "TextBoxHelpers.h"

namespace {

// The window a control or command belongs to. A menu is a window of its own
// (a popup): its commands belong to the window of its menu bar.
QWidget* ownerWindow(QObject* object) {
    for (QObject* o = object; o != nullptr; o = o->parent()) {
        auto* widget = qobject_cast<QWidget*>(o);
        if (widget == nullptr || qobject_cast<QMenu*>(widget) != nullptr) continue;
        return widget->window();
    }
    return nullptr;
}

bool isLeftPress(const QEvent* event) {
    return static_cast<const QMouseEvent*>(event)->button() == Qt::LeftButton;
}

bool isPress(const QEvent* event) {
    return event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick;
}

bool leftButtonHeld() { return (QGuiApplication::mouseButtons() & Qt::LeftButton) != 0; }

// The focus-out being delivered whose field was taken already; forgotten at
// the next event.
const QEvent* takenFocusOut = nullptr;

}  // namespace

FieldCommit::FieldCommit(QWidget* window, LeaveField leave)
    : QObject(window), window_(window), leave_(std::move(leave)) {
    setObjectName(QStringLiteral("FieldCommit"));
    // Commands are no widgets and popups are windows of their own: only the
    // application sees every start on its way to its control.
    if (QCoreApplication* app = QCoreApplication::instance()) app->installEventFilter(this);
}

FieldCommit::~FieldCommit() {
    if (QCoreApplication* app = QCoreApplication::instance()) app->removeEventFilter(this);
}

bool FieldCommit::commitFocusedField() {
    // A message box of the leave routine runs while the action waits: what
    // happens meanwhile takes nothing twice.
    if (!window_ || !leave_ || committing_) return true;
    const QPointer<QWidget> field = window_->focusWidget();
    if (!field) return true;
    const bool taken = takeField(field);
    if (!taken) giveFieldBack(field);
    return taken;
}

bool FieldCommit::takeField(QWidget* field) {
    committing_ = true;
    const bool taken = leave_(field);
    committing_ = false;
    return taken;
}

void FieldCommit::giveFieldBack(QWidget* field) {
    if (field == nullptr || !window_ || field->window() != window_) return;
    field->setFocus(Qt::OtherFocusReason);
    Select_AllText(field);
}

void FieldCommit::takeFieldLeftForButton(QObject* watched, const QEvent* focusOut) {
    if (!window_ || !leave_ || committing_) return;
    if (static_cast<const QFocusEvent*>(focusOut)->reason() != Qt::MouseFocusReason) return;
    auto* field = qobject_cast<QWidget*>(watched);
    // While the field hears of its focus-out, the focus is already on the
    // control pressed.
    auto* button = qobject_cast<QAbstractButton*>(QApplication::focusWidget());
    if (field == nullptr || button == nullptr || !button->isEnabled() || !leftButtonHeld()) return;
    if (ownerWindow(field) != window_ || ownerWindow(button) != window_) return;
    const QPointer<QWidget> pressed = button;
    const QPointer<QWidget> left = field;
    const bool taken = takeField(field);
    buttonPress_ = {pressed, left, taken, !leftButtonHeld()};
    takenFocusOut = focusOut;
}

void FieldCommit::takeBeforeControl(QWidget* control) { controls_.append(control); }

bool FieldCommit::tookFocusOut(const QEvent* focusOut) {
    return focusOut != nullptr && focusOut == takenFocusOut;
}

bool FieldCommit::finishButtonPress(QObject* watched, const QEvent* event) {
    if (!buttonPress_.button || !isPress(event)) return false;
    const ButtonPress press = std::exchange(buttonPress_, ButtonPress{});
    // Another press: the one the focus-out announced never came.
    if (watched != press.button || !isLeftPress(event)) return false;
    if (!press.taken) {
        giveFieldBack(press.field);
        return true;
    }
    if (!press.released) return false;
    if (auto* button = qobject_cast<QAbstractButton*>(press.button.data())) button->click();
    return true;
}

bool FieldCommit::startsAction(QObject* watched, const QEvent* event) const {
    auto* control = qobject_cast<QWidget*>(watched);
    if (control != nullptr && controls_.contains(control)) {
        const bool acts = event->type() == QEvent::Wheel || (isPress(event) && isLeftPress(event));
        return acts && control->isEnabled();
    }
    switch (event->type()) {
        case QEvent::Shortcut:
            if (qobject_cast<QAction*>(watched) == nullptr &&
                qobject_cast<QAbstractButton*>(watched) == nullptr &&
                qobject_cast<QMenuBar*>(watched) == nullptr && qobject_cast<QShortcut*>(watched) == nullptr)
                return false;
            break;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick: {
            if (!isLeftPress(event)) return false;
            auto* widget = qobject_cast<QWidget*>(watched);
            if (widget == nullptr || !widget->isEnabled()) return false;
            if (qobject_cast<QMenuBar*>(widget) != nullptr) break;
            // A button that takes the focus made the field leave before the
            // press reached it: its focus-out took the field.
            auto* button = qobject_cast<QAbstractButton*>(widget);
            if (button == nullptr || (button->focusPolicy() & Qt::ClickFocus) != 0) return false;
            break;
        }
        case QEvent::KeyPress: {
            if (watched != window_) return false;
            const int key = static_cast<const QKeyEvent*>(event)->key();
            if (key != Qt::Key_Return && key != Qt::Key_Enter) return false;
            break;
        }
        default:
            return false;
    }
    return ownerWindow(watched) == window_;
}

bool FieldCommit::eventFilter(QObject* watched, QEvent* event) {
    if (event != takenFocusOut) takenFocusOut = nullptr;
    if (event->type() == QEvent::FocusOut) takeFieldLeftForButton(watched, event);
    if (finishButtonPress(watched, event)) return true;
    if (startsAction(watched, event)) {
        const bool held = isPress(event) && leftButtonHeld();
        // A refused entry drops the key or press that would have started the
        // action.
        if (!commitFocusedField()) return true;
        // The release went to a question's box: a button pressed now would
        // stay drawn pressed and never be clicked.
        auto* button = qobject_cast<QAbstractButton*>(watched);
        if (button != nullptr && held && !leftButtonHeld()) {
            button->click();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
