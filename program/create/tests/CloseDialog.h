// Closes a dialog the ways a user does: a button by its objectName, "box"
// for the window's close box, "esc" for the Escape key.
#pragma once

#include <QDialog>
#include <QPushButton>
#include <QTest>
#include <string>

inline void closeDialogBy(QDialog& dialog, const std::string& way) {
    if (way == "box")
        dialog.close();
    else if (way == "esc")
        QTest::keyClick(&dialog, Qt::Key_Escape);
    else
        dialog.findChild<QPushButton*>(QString::fromStdString(way))->click();
}
