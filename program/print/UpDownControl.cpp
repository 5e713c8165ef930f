/*
 * Stacks two small arrow buttons, up over down, and passes their clicks on as the signals
 * upClicked and downClicked. Neither the control nor its buttons take the keyboard focus, so a
 * click leaves it where it was.
 */
#include "UpDownControl.h"

#include <QToolButton>
#include <QVBoxLayout>

UpDownControl::UpDownControl(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::NoFocus);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    const auto arrow = [&](const char* name, Qt::ArrowType type) {
        auto* b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setArrowType(type);
        b->setFocusPolicy(Qt::NoFocus);
        // Held down, a button sends clicked again and again, so one press can give many steps.
        b->setAutoRepeat(true);
        b->setFixedSize(16, 11);
        layout->addWidget(b);
        return b;
    };
    up_ = arrow("Up", Qt::UpArrow);
    down_ = arrow("Down", Qt::DownArrow);
    connect(up_, &QToolButton::clicked, this, &UpDownControl::upClicked);
    connect(down_, &QToolButton::clicked, this, &UpDownControl::downClicked);
}
