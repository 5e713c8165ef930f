// Top-level windows made straight with Xlib, as another program would show
// them, for tests that look at the desktop's windows. Include after
// GoogleTest: Xlib's macros (None, Bool, ...) would break its headers.
#pragma once

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <string>
#include <vector>

namespace ondrel::x11windows::testing {

enum class Shown { Mapped, NeverMapped, Iconic, Withdrawn };
enum class Naming { NetWmName, WmNameLatin1 };

class TestWindows {
public:
    TestWindows() : display_(XOpenDisplay(nullptr)) {}
    ~TestWindows() {
        if (!display_) return;
        // Children first: destroying a parent destroys them with it.
        for (auto w = windows_.rbegin(); w != windows_.rend(); ++w) XDestroyWindow(display_, *w);
        XCloseDisplay(display_);
    }
    TestWindows(const TestWindows&) = delete;
    TestWindows& operator=(const TestWindows&) = delete;

    Display* display() const { return display_; }

    // `title` is UTF-8; for WM_NAME it may use only U+0000..U+00FF.
    Window make(const std::string& title, Shown shown, Naming naming = Naming::NetWmName,
                Window parent = None) {
        if (parent == None) parent = DefaultRootWindow(display_);
        Window w = XCreateSimpleWindow(display_, parent, 10, 10, 120, 40, 0, 0, 0);
        windows_.push_back(w);
        if (naming == Naming::NetWmName) {
            Atom net = XInternAtom(display_, "_NET_WM_NAME", False);
            Atom utf8 = XInternAtom(display_, "UTF8_STRING", False);
            XChangeProperty(display_, w, net, utf8, 8, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(title.data()),
                            static_cast<int>(title.size()));
        } else {
            std::string latin1;
            for (size_t i = 0; i < title.size(); ++i) {
                unsigned char b = static_cast<unsigned char>(title[i]);
                if (b >= 0xC0 && i + 1 < title.size())
                    latin1 += static_cast<char>(((b & 0x03) << 6) | (title[++i] & 0x3F));
                else
                    latin1 += static_cast<char>(b);
            }
            XTextProperty text{};
            text.value = reinterpret_cast<unsigned char*>(latin1.data());
            text.encoding = XA_STRING;
            text.format = 8;
            text.nitems = latin1.size();
            XSetWMName(display_, w, &text);
        }
        long state = -1;
        switch (shown) {
            case Shown::Mapped:
                XMapWindow(display_, w);
                break;
            case Shown::NeverMapped:
                break;
            case Shown::Iconic:  // minimised: unmapped, the window manager's state says iconic
                state = IconicState;
                break;
            case Shown::Withdrawn:  // shown, then hidden again by its program
                XMapWindow(display_, w);
                XSync(display_, False);
                XUnmapWindow(display_, w);
                state = WithdrawnState;
                break;
        }
        if (state >= 0) setWmState(w, state);
        XSync(display_, False);
        return w;
    }

    // As a window manager marks the windows it manages.
    void setWmState(Window w, long state) {
        Atom wmState = XInternAtom(display_, "WM_STATE", False);
        long data[2] = {state, None};
        XChangeProperty(display_, w, wmState, wmState, 32, PropModeReplace,
                        reinterpret_cast<unsigned char*>(data), 2);
        XSync(display_, False);
    }

    // As a window manager lists its clients on the root window.
    void setClientList(Window root, const std::vector<Window>& clients) {
        Atom list = XInternAtom(display_, "_NET_CLIENT_LIST", False);
        std::vector<long> data(clients.begin(), clients.end());
        XChangeProperty(display_, root, list, XA_WINDOW, 32, PropModeReplace,
                        reinterpret_cast<unsigned char*>(data.data()), static_cast<int>(data.size()));
        XSync(display_, False);
    }

    void hide(Window w) {
        XUnmapWindow(display_, w);
        XSync(display_, False);
    }

private:
    Display* display_;
    std::vector<Window> windows_;
};

}  // namespace ondrel::x11windows::testing
