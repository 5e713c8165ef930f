// The titles of the top-level windows of the X11 desktop.
//
// A window counts when the user can see it or has minimised it: mapped
// windows and windows whose window manager state is normal or iconic.
// Windows that were never shown, were hidden again or were withdrawn do not.
// The window manager's client list (_NET_CLIENT_LIST) gives the windows and
// their order where there is one; otherwise the children of the root window
// (and, below frames, the first window that carries WM_STATE).
// Titles come from _NET_WM_NAME (UTF-8), else WM_NAME, converted to UTF-8.
#ifndef ONDREL_PLATFORM_X11WINDOWS_H
#define ONDREL_PLATFORM_X11WINDOWS_H

#include <string>
#include <vector>

struct _XDisplay;  // Xlib's Display

namespace ondrel::x11windows {

// Titles of the visible and minimised top-level windows of the display named
// by $DISPLAY, in the window system's order. False (and no titles) when no
// X display can be opened.
bool visibleWindowTitles(std::vector<std::string>& titles);

// The candidate top-level windows below `root` (the screen's root window, or
// any window standing in for it): its _NET_CLIENT_LIST when it has one, else
// its children, each replaced by the first window below it with WM_STATE.
std::vector<unsigned long> topLevelWindowsBelow(_XDisplay* display, unsigned long root);

// The same rule for the given windows of an open display, in the given order.
std::vector<std::string> visibleTitlesOf(_XDisplay* display, const std::vector<unsigned long>& windows);

}  // namespace ondrel::x11windows

#endif
