#include "FieldCommit.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QShortcut>
#include <QWidget>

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
    committing_ = true;
    const bool taken = leave_(field);
    committing_ = false;
    if (!taken && field && window_ && field->window() == window_) {
        field->setFocus(Qt::OtherFocusReason);
        Select_AllText(field);
    }
    return taken;
}

bool FieldCommit::startsAction(QObject* watched, const QEvent* event) const {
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
            // A button that takes the focus has made the field leave already.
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
    // A refused entry drops the key or press that would have started the action.
    if (startsAction(watched, event) && !commitFocusedField()) return true;
    return QObject::eventFilter(watched, event);
}
