// Needs a real X display (Xvfb): windows are made with Xlib and looked for
// among the desktop's top-level windows. Other tests may run windows on the
// same display at the same time, so every title carries this process's id.
// GoogleTest first: Xlib's macros (None, Bool, ...) would break its headers.
#include <gtest/gtest.h>
#include <unistd.h>

#include "x11windows.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

using ondrel::x11windows::visibleTitlesOf;
using ondrel::x11windows::visibleWindowTitles;

namespace {

enum class Shown { Mapped, NeverMapped, Iconic, Withdrawn };
enum class Naming { NetWmName, WmNameLatin1 };

struct Case {
    const char* name;
    std::string title;  // UTF-8, as it must read back
    Shown shown;
    Naming naming;
    bool listed;
};

std::string unique(const std::string& text) { return text + " #" + std::to_string(::getpid()); }

class X11WindowsTest : public ::testing::Test {
protected:
    void SetUp() override {
        display_ = XOpenDisplay(nullptr);
        if (!display_) GTEST_SKIP() << "no X display";
    }
    void TearDown() override {
        if (!display_) return;
        for (Window w : windows_) XDestroyWindow(display_, w);
        XCloseDisplay(display_);
    }

    Window make(const Case& c) {
        Window w = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 10, 10, 120, 40, 0, 0, 0);
        windows_.push_back(w);
        if (c.naming == Naming::NetWmName) {
            Atom net = XInternAtom(display_, "_NET_WM_NAME", False);
            Atom utf8 = XInternAtom(display_, "UTF8_STRING", False);
            XChangeProperty(display_, w, net, utf8, 8, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(c.title.data()),
                            static_cast<int>(c.title.size()));
        } else {
            std::string latin1;  // the test titles use only U+0000..U+00FF here
            for (size_t i = 0; i < c.title.size(); ++i) {
                unsigned char b = static_cast<unsigned char>(c.title[i]);
                if (b >= 0xC0 && i + 1 < c.title.size()) {
                    latin1 += static_cast<char>(((b & 0x03) << 6) | (c.title[++i] & 0x3F));
                } else {
                    latin1 += static_cast<char>(b);
                }
            }
            XTextProperty text{};
            text.value = reinterpret_cast<unsigned char*>(latin1.data());
            text.encoding = XA_STRING;
            text.format = 8;
            text.nitems = latin1.size();
            XSetWMName(display_, w, &text);
        }
        long state = -1;
        switch (c.shown) {
            case Shown::Mapped:
                XMapWindow(display_, w);
                break;
            case Shown::NeverMapped:
                break;
            case Shown::Iconic:
                state = IconicState;
                break;
            case Shown::Withdrawn:
                XMapWindow(display_, w);
                XSync(display_, False);
                XUnmapWindow(display_, w);
                state = WithdrawnState;
                break;
        }
        if (state >= 0) {
            Atom wmState = XInternAtom(display_, "WM_STATE", False);
            long data[2] = {state, None};
            XChangeProperty(display_, w, wmState, wmState, 32, PropModeReplace,
                            reinterpret_cast<unsigned char*>(data), 2);
        }
        XSync(display_, False);
        return w;
    }

    Display* display_ = nullptr;
    std::vector<Window> windows_;
};

const std::vector<Case>& cases() {
    static const std::vector<Case> list = {
        {"shown window", unique("Trevan Pelmar for QM5510/20 <a.wav>"), Shown::Mapped, Naming::NetWmName, true},
        {"never shown", unique("ondrel hidden"), Shown::NeverMapped, Naming::NetWmName, false},
        {"minimised", unique("ondrel minimised"), Shown::Iconic, Naming::NetWmName, true},
        {"hidden again", unique("ondrel withdrawn"), Shown::Withdrawn, Naming::NetWmName, false},
        {"legacy Latin-1 name", unique("Caf\xc3\xa9 \xc2\xb5s"), Shown::Mapped, Naming::WmNameLatin1, true},
        {"Japanese name whole", unique("\xe6\xb3\xa2\xe5\xbd\xa2\xe7\xb7\xa8\xe9\x9b\x86"), Shown::Mapped,
         Naming::NetWmName, true},
    };
    return list;
}

TEST_F(X11WindowsTest, DesktopListsShownAndMinimisedWindowsOnly) {
    for (const Case& c : cases()) make(c);
    std::vector<std::string> titles;
    ASSERT_TRUE(visibleWindowTitles(titles));
    for (const Case& c : cases()) {
        bool found = std::find(titles.begin(), titles.end(), c.title) != titles.end();
        EXPECT_EQ(found, c.listed) << c.name;
    }
}

TEST_F(X11WindowsTest, GivenWindowsKeepTheirOrder) {
    const auto& all = cases();
    Window first = make(all[2]);
    Window hidden = make(all[1]);
    Window last = make(all[0]);
    std::vector<std::string> titles = visibleTitlesOf(display_, {last, hidden, first, 0x7ffffff0UL});
    EXPECT_EQ(titles, (std::vector<std::string>{all[0].title, all[2].title}))
        << "hidden and vanished windows are left out, the rest keep the order asked for";
}

TEST_F(X11WindowsTest, NoDisplayGivesNoTitles) {
    const char* old = std::getenv("DISPLAY");
    std::string saved = old ? old : "";
    ::setenv("DISPLAY", ":65000", 1);
    std::vector<std::string> titles = {"stale"};
    EXPECT_FALSE(visibleWindowTitles(titles));
    EXPECT_TRUE(titles.empty());
    ::setenv("DISPLAY", saved.c_str(), 1);
}

}  // namespace
