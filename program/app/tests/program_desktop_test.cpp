// The real program on an X display: its window appears with its title, and a
// visible window of the sibling program stops the start (a hidden one does
// not). Each test runs on a private X server of its own, so windows of other
// tests on a shared display cannot disturb it; skipped when no X server can
// be started.
#include <gtest/gtest.h>

#include <QStandardPaths>
#include <string>
#include <vector>

#include "PrivateDisplay.h"
#include "ProgramRun.h"
#include "x11windows.h"
// After GoogleTest and Qt: Xlib's macros would break their headers.
#include "test_windows.h"

namespace {

using ondrel::x11windows::testing::Shown;
using ondrel::x11windows::testing::TestWindows;

const char* const kSiblingTitle = "Trevan Pelmar for QM5510/20";

class ProgramDesktop : public ::testing::Test {
protected:
    void SetUp() override {
        if (!display_.ready()) GTEST_SKIP() << "no X server can be started";
        run_.copyShipped();
        display_.showProgramsOn(run_.env());
    }
    PrivateDisplay display_;
    ProgramRun run_;
};

bool titleShown(const std::string& title) {
    std::vector<std::string> titles;
    ondrel::x11windows::visibleWindowTitles(titles);
    for (const std::string& t : titles) {
        if (t == title) return true;
    }
    return false;
}

TEST_F(ProgramDesktop, MainWindowAppearsWithItsTitle) {
    run_.env().insert("ONDREL_MESSAGE_ANSWERS", "Yes");
    QProcess program;
    run_.start(program);
    ASSERT_TRUE(program.waitForStarted());
    // A loaded machine can take long to bring a program up on X; the wait
    // ends as soon as the window is there, or as soon as the program ends.
    bool seen = false;
    for (int i = 0; i < 1200 && !seen; ++i) {
        seen = titleShown("Trevan Ondrel for QM5510/20 <Untitled>");
        if (!seen && program.waitForFinished(50)) break;
    }
    EXPECT_TRUE(seen) << "state " << int(program.state()) << ", exit code " << program.exitCode()
                      << ", errors: " << program.readAllStandardError().toStdString()
                      << ", titles on the display: " << [] {
                             std::vector<std::string> titles;
                             ondrel::x11windows::visibleWindowTitles(titles);
                             std::string all;
                             for (const std::string& t : titles) all += "[" + t + "]";
                             return all;
                         }();
    EXPECT_EQ(run_.winCount(), 1);
    program.terminate();
    program.waitForFinished();
}

TEST_F(ProgramDesktop, VisibleSiblingStopsTheStart) {
    TestWindows windows;
    ASSERT_NE(windows.display(), nullptr);
    windows.make(std::string(kSiblingTitle) + " - [wave]", Shown::Mapped);
    const RunResult result = run_.run();
    ASSERT_TRUE(result.finished);
    EXPECT_EQ(result.exitCode, 1);
    ASSERT_EQ(result.boxes.size(), 1);
    EXPECT_EQ(result.boxes[0].title, "Error Message");
    EXPECT_EQ(result.boxes[0].text,
              "The Pelmar Software is running. Terminate the Pelmar Software and restart.\r");
    EXPECT_EQ(run_.winCount(), 0);
}

TEST_F(ProgramDesktop, HiddenSiblingDoesNotStopTheStart) {
    TestWindows windows;
    ASSERT_NE(windows.display(), nullptr);
    windows.make(kSiblingTitle, Shown::Withdrawn);
    run_.env().insert("ONDREL_CLOSE_AFTER_MS", "500");
    run_.env().insert("ONDREL_MESSAGE_ANSWERS", "Yes");
    const RunResult result = run_.run();
    ASSERT_TRUE(result.finished);
    EXPECT_EQ(result.exitCode, 0);
    ASSERT_EQ(result.boxes.size(), 1);
    EXPECT_EQ(result.boxes[0].text, "Exit Program. Are you sure?\r");
}

}  // namespace
