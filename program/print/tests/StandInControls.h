// Test helpers that stand in for a window's controls: widgets found by their
// names, as the printouts' data is gathered from the real windows.
#pragma once

#include <QComboBox>
#include <QString>
#include <QStringList>
#include <QWidget>

namespace printtest {

// A control of type T named `name` on the window.
template <typename T>
T* add(QWidget& window, const char* name) {
    auto* c = new T(&window);
    c->setObjectName(QString::fromLatin1(name));
    return c;
}

// A named list with its entries and the one selected (-1: none).
inline QComboBox* combo(QWidget& window, const char* name, const QStringList& entries, int current = -1) {
    auto* c = add<QComboBox>(window, name);
    c->addItems(entries);
    c->setCurrentIndex(current);
    return c;
}

}  // namespace printtest
