// Needs a real X display (test.sh runs the tests under Xvfb; without one they
// are skipped). Other tests may show windows on the same display at the same
// time, so every title carries this process's id.
#include "x11windows.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>
// After GoogleTest and the standard headers: Xlib defines plain-word macros.
#include "test_windows.h"

using namespace ondrel::x11windows::testing;
using ondrel::x11windows::visibleTitlesOf;
using ondrel::x11windows::visibleWindowTitles;

namespace {

struct Case {
    const char* name;
    std::string title;  // UTF-8, as it must read back
    Shown shown;
    Naming naming;
    bool listed;
};

// The process id keeps windows made by tests running at the same time from matching by chance.
std::string unique(const std::string& text) { return text + " #" + std::to_string(::getpid()); }

const std::vector<Case>& cases() {
    // Built once, so the title a window is given and the title searched for are the same string.
    // GivenWindowsKeepTheirOrder picks entries 0, 1 and 2 by index as shown, never shown and
    // minimised, so add new cases at the end.
    static const std::vector<Case> list = {
        {"shown window", unique("Trevan Pelmar for QM5510/20 <a.wav>"), Shown::Mapped, Naming::NetWmName,
         true},
        {"never shown", unique("ondrel hidden"), Shown::NeverMapped, Naming::NetWmName, false},
        {"minimised", unique("ondrel minimised"), Shown::Iconic, Naming::NetWmName, true},
        {"hidden again", unique("ondrel withdrawn"), Shown::Withdrawn, Naming::NetWmName, false},
        {"legacy Latin-1 name", unique("Caf\xc3\xa9 \xc2\xb5s"), Shown::Mapped, Naming::WmNameLatin1, true},
        {"Japanese name whole", unique("\xe6\xb3\xa2\xe5\xbd\xa2\xe7\xb7\xa8\xe9\x9b\x86"), Shown::Mapped,
         Naming::NetWmName, true},
    };
    return list;
}

class X11WindowsTest : public ::testing::Test {
protected:
    // A skip here also keeps the test body from running, so the tests use the display without
    // checking it.
    void SetUp() override {
        if (!windows_.display()) GTEST_SKIP() << "no X display";
    }
    TestWindows windows_;
};

TEST_F(X11WindowsTest, DesktopListsShownAndMinimisedWindowsOnly) {
    // Each make() ends with XSync, so the server knows every window before visibleWindowTitles
    // asks over its own, second connection.
    for (const Case& c : cases()) windows_.make(c.title, c.shown, c.naming);
    std::vector<std::string> titles;
    ASSERT_TRUE(visibleWindowTitles(titles));
    for (const Case& c : cases()) {
        // Looks for each title instead of comparing the whole list, since foreign windows may be
        // on the display too.
        bool found = std::find(titles.begin(), titles.end(), c.title) != titles.end();
        EXPECT_EQ(found, c.listed) << c.name;
    }
}

TEST_F(X11WindowsTest, GivenWindowsKeepTheirOrder) {
    const auto& all = cases();
    Window first = windows_.make(all[2].title, all[2].shown);
    Window hidden = windows_.make(all[1].title, all[1].shown);
    Window last = windows_.make(all[0].title, all[0].shown);
    // The order asked for is the reverse of the order of creation, so a result sorted by age or
    // stacking would fail. The last id has bits set that X keeps zero in resource ids, so it names
    // no window and draws an X error, which must not end the program.
    std::vector<std::string> titles =
        visibleTitlesOf(windows_.display(), {last, hidden, first, 0x7ffffff0UL});
    EXPECT_EQ(titles, (std::vector<std::string>{all[0].title, all[2].title}))
        << "hidden and vanished windows are left out, the rest keep the order asked for";
}

// A plain window stands in for the root, so the real desktop is left alone.
TEST_F(X11WindowsTest, WindowManagersClientListGivesWindowsAndOrder) {
    Window root = windows_.make(unique("stand-in root"), Shown::NeverMapped);
    Window a = windows_.make(unique("a"), Shown::Mapped, Naming::NetWmName, root);
    Window b = windows_.make(unique("b"), Shown::Mapped, Naming::NetWmName, root);
    windows_.make(unique("not listed"), Shown::Mapped, Naming::NetWmName, root);
    // The list reverses the order of creation and omits one child. Falling back to the children
    // would give three windows, starting with a.
    windows_.setClientList(root, {b, a});
    EXPECT_EQ(ondrel::x11windows::topLevelWindowsBelow(windows_.display(), root),
              (std::vector<unsigned long>{b, a}));
}

TEST_F(X11WindowsTest, WithoutClientListFramesLeadToTheirClients) {
    Window root = windows_.make(unique("stand-in root"), Shown::NeverMapped);
    Window plain = windows_.make(unique("plain"), Shown::Mapped, Naming::NetWmName, root);
    Window frame = windows_.make("", Shown::Mapped, Naming::NetWmName, root);
    Window client = windows_.make(unique("client"), Shown::Mapped, Naming::NetWmName, frame);
    // Only the client gets WM_STATE, so the search passes through the frame to it, while plain has
    // none below it and stands for itself.
    windows_.setWmState(client, NormalState);
    EXPECT_EQ(ondrel::x11windows::topLevelWindowsBelow(windows_.display(), root),
              (std::vector<unsigned long>{plain, client}));
}

TEST(X11WindowsNoDisplayTest, NoDisplayGivesNoTitles) {
    const char* old = std::getenv("DISPLAY");
    // A copy, because setenv may invalidate the text getenv pointed to.
    std::string saved = old ? old : "";
    ::setenv("DISPLAY", ":65000", 1);
    // Starts filled to prove that a failed call also empties the list.
    std::vector<std::string> titles = {"stale"};
    EXPECT_FALSE(visibleWindowTitles(titles));
    EXPECT_TRUE(titles.empty());
    if (old)
        ::setenv("DISPLAY", saved.c_str(), 1);
    else
        ::unsetenv("DISPLAY");
}

}  // namespace
