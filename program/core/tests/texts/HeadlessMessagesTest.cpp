// Code that shows a box may run where no window can exist: a tool, or a test
// program without a QApplication. Nothing may crash there.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include "core/Captions.h"
#include "core/Help.h"
#include "core/Language.h"
#include "core/Messages.h"

namespace {

TEST(HeadlessMessages, BoxesLogAndGiveTheCautiousAnswer) {
    ASSERT_EQ(QCoreApplication::instance(), nullptr);
    EnglishMode = true;
    Init_ErrMessage();
    Show_ErrMessage(2);
    Show_ErrorText(QStringLiteral("text\r"));
    EXPECT_EQ(Show_CautionMessage(98), QMessageBox::No);
    EXPECT_EQ(Show_WarningText(QStringLiteral("warn\r")), QMessageBox::No);
}

TEST(HeadlessMessages, HelpWithoutADesktopShowsNothing) {
    Set_HelpFileNames();
    Show_Help(6);  // no file here: message 99 goes to the log
    DesktopHelpLauncher desktop;
    EXPECT_FALSE(desktop.openHelpFile(QStringLiteral("/nonexistent/ONDRE.hlp")));
}

}  // namespace
