// Test entry point of the settings tests: a QApplication on the offscreen
// platform (one test moves a real widget), whatever display the run has.
// Boxes are answered by a script, so that a message of the store never waits
// for a click; tests that look at the boxes install a service of their own.
#include <gtest/gtest.h>

#include <QApplication>

#include "core/ScriptedMessageService.h"

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ScriptedMessageService boxes;
    ScopedMessageService useBoxes(&boxes);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
