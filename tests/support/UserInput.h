// Input as a user gives it, for the GUI tests that drive the real widgets:
// a field typed over without leaving it, a menu item chosen with the mouse.
#pragma once

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

namespace user_input {

// `field` gets the keyboard, then `text` replaces its whole text, key by key.
// The field keeps the focus: nothing has taken the entry yet.
inline ::testing::AssertionResult typeOver(QLineEdit* field, const QString& text) {
    field->setFocus(Qt::TabFocusReason);
    if (!QTest::qWaitFor([&] { return QApplication::focusWidget() == field; }))
        return ::testing::AssertionFailure()
               << field->objectName().toStdString() << " never got the keyboard";
    field->selectAll();
    QTest::keyClicks(field, text);
    if (field->text() != text)
        return ::testing::AssertionFailure()
               << field->objectName().toStdString() << " shows " << field->text().toStdString();
    return ::testing::AssertionSuccess();
}

// A click on `menu`'s title in `bar`, then, once it shows, on `item`.
inline ::testing::AssertionResult chooseByMouse(QMenuBar* bar, QMenu* menu, QAction* item) {
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(menu->menuAction()).center());
    if (!QTest::qWaitFor([&] { return menu->isVisible(); }))
        return ::testing::AssertionFailure() << menu->objectName().toStdString() << " did not open";
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
    return ::testing::AssertionSuccess();
}

}  // namespace user_input
