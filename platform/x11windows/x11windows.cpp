/*
 * Finds the windows of an X11 desktop, drops those that do not count as shown and reads the titles
 * of the rest as text. visibleWindowTitles opens its own connection and passes the root's window
 * ids from topLevelWindowsBelow on to visibleTitlesOf; both also work on a display the caller has
 * open. The helpers treat a missing or mistyped property as an empty result and then try the next
 * source. They install no error handler themselves, so they must run inside an ErrorHandlerScope,
 * as the public functions arrange.
 */
#include "x11windows.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstring>

namespace ondrel::x11windows {

namespace {

// Windows may vanish while we look at them; the default handler would end
// the program on the resulting BadWindow.
int ignoreXErrors(Display*, XErrorEvent*) { return 0; }

// Xlib has one error handler for the whole process, so the former one is put back at the end.
// Scopes may nest: an inner one saves and restores ignoreXErrors. Errors arrive late, so requests
// without a reply need an XSync before the scope ends.
class ErrorHandlerScope {
public:
    ErrorHandlerScope() : previous_(XSetErrorHandler(ignoreXErrors)) {}
    ~ErrorHandlerScope() { XSetErrorHandler(previous_); }
    ErrorHandlerScope(const ErrorHandlerScope&) = delete;
    ErrorHandlerScope& operator=(const ErrorHandlerScope&) = delete;

private:
    XErrorHandler previous_;
};

// One property as raw items; empty when absent or of another type.
struct Property {
    std::vector<unsigned char> bytes;
    Atom type = None;
    int format = 0;
    unsigned long items = 0;
};

Property readProperty(Display* d, Window w, Atom name, Atom wantedType) {
    Property p;
    // XInternAtom gives None for a name unknown to the server when asked not to create it; no
    // window can have such a property.
    if (name == None) return p;
    Atom actualType = None;
    int actualFormat = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    // The length counts 32-bit units, so at most 4 MiB are read and a longer value is cut there.
    if (XGetWindowProperty(d, w, name, 0, 1L << 20, False, wantedType, &actualType, &actualFormat, &items,
                           &after, &data) != Success) {
        return p;
    }
    if (data && actualType != None && (wantedType == AnyPropertyType || actualType == wantedType)) {
        // Xlib hands format-32 items as longs, whatever their wire size.
        size_t itemSize = actualFormat == 32 ? sizeof(long) : actualFormat == 16 ? sizeof(short) : 1;
        // Two format-32 items fill 16 bytes where long has 8, so readers must copy whole longs,
        // not 4-byte values.
        p.bytes.assign(data, data + items * itemSize);
        p.type = actualType;
        p.format = actualFormat;
        p.items = items;
    }
    // Xlib may allocate a buffer even when the type differs or there are no items, so this stands
    // outside the check above.
    if (data) XFree(data);
    return p;
}

// A title up to its first zero character.
std::string untilZero(const char* text, size_t length) {
    const void* zero = std::memchr(text, 0, length);
    return std::string(text, zero ? static_cast<const char*>(zero) - text : length);
}

std::string titleOf(Display* d, Window w) {
    Atom netWmName = XInternAtom(d, "_NET_WM_NAME", False);
    Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
    Property name = readProperty(d, w, netWmName, utf8);
    // An empty _NET_WM_NAME counts as absent and leads on to WM_NAME.
    if (name.format == 8 && !name.bytes.empty())
        return untilZero(reinterpret_cast<const char*>(name.bytes.data()), name.bytes.size());

    XTextProperty text{};
    if (!XGetWMName(d, w, &text) || !text.value) return {};
    std::string result;
    char** list = nullptr;
    int count = 0;
    // A positive result counts characters that could not be converted, yet the list is still
    // usable; only negative values are failures. Only the first string of the list is used.
    if (Xutf8TextPropertyToTextList(d, &text, &list, &count) >= Success && list && count > 0) {
        result = untilZero(list[0], std::strlen(list[0]));
    } else if (text.format == 8) {
        result = untilZero(reinterpret_cast<const char*>(text.value), text.nitems);
    }
    if (list) XFreeStringList(list);
    XFree(text.value);
    return result;
}

// -1 when the window has no WM_STATE, else its state (0 withdrawn, 1 normal, 3 iconic).
long wmState(Display* d, Window w) {
    // Asks without creating the atom: if no program has made it yet, no window carries the state.
    Atom wmStateAtom = XInternAtom(d, "WM_STATE", True);
    if (wmStateAtom == None) return -1;
    Property state = readProperty(d, w, wmStateAtom, wmStateAtom);
    if (state.format != 32 || state.items < 1) return -1;
    long value;
    std::memcpy(&value, state.bytes.data(), sizeof value);
    return value;
}

bool isShown(Display* d, Window w) {
    long state = wmState(d, w);
    // The state outranks the map state, so a minimised window counts although it is unmapped.
    // Without a usable state, the map state decides.
    if (state == NormalState || state == IconicState) return true;
    if (state == WithdrawnState) return false;
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(d, w, &attributes)) return false;
    // Viewable also requires every ancestor to be mapped, so a mapped window inside a hidden
    // parent does not count.
    return attributes.map_state == IsViewable;
}

// Below a window manager's frame, the client is the first window with WM_STATE.
Window clientBelow(Display* d, Window w, int depth) {
    // State 0, withdrawn, also ends the search: the client is still returned, and isShown drops it
    // later.
    if (wmState(d, w) >= 0) return w;
    if (depth == 0) return None;
    Window root = None, parent = None;
    Window* children = nullptr;
    unsigned int count = 0;
    Window found = None;
    if (XQueryTree(d, w, &root, &parent, &children, &count)) {
        for (unsigned int i = 0; i < count && found == None; ++i)
            found = clientBelow(d, children[i], depth - 1);
    }
    if (children) XFree(children);
    return found;
}

}  // namespace

std::vector<unsigned long> topLevelWindowsBelow(_XDisplay* d, unsigned long root) {
    if (!d) return {};
    ErrorHandlerScope errors;
    Atom clientListAtom = XInternAtom(d, "_NET_CLIENT_LIST", True);
    Property clients = readProperty(d, root, clientListAtom, XA_WINDOW);
    std::vector<unsigned long> windows;
    // An empty client list is treated like none and leads to the children.
    if (clients.format == 32 && clients.items > 0) {
        windows.resize(clients.items);
        std::memcpy(windows.data(), clients.bytes.data(), clients.items * sizeof(long));
        return windows;
    }
    Window rootReturn = None, parent = None;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(d, root, &rootReturn, &parent, &children, &count)) {
        for (unsigned int i = 0; i < count; ++i) {
            // Depth 2 looks at the child itself and two levels below it, which bounds the number
            // of queries per child.
            Window client = clientBelow(d, children[i], 2);
            windows.push_back(client != None ? client : children[i]);
        }
    }
    if (children) XFree(children);
    return windows;
}

std::vector<std::string> visibleTitlesOf(_XDisplay* display, const std::vector<unsigned long>& windows) {
    std::vector<std::string> titles;
    if (!display) return titles;
    ErrorHandlerScope errors;
    for (unsigned long w : windows) {
        // Hidden windows leave no gap, so positions in the result need not match those in
        // `windows`. A shown window without a name adds an empty title.
        if (isShown(display, w)) titles.push_back(titleOf(display, w));
    }
    XSync(display, False);  // collect errors of vanished windows while ours is installed
    return titles;
}

bool visibleWindowTitles(std::vector<std::string>& titles) {
    titles.clear();
    Display* d = XOpenDisplay(nullptr);
    if (!d) return false;
    {
        // The block restores the old handler before the display is closed. The XSync at its end
        // brings in late errors while they are still ignored.
        ErrorHandlerScope errors;
        std::vector<unsigned long> windows = topLevelWindowsBelow(d, DefaultRootWindow(d));
        titles = visibleTitlesOf(d, windows);
        XSync(d, False);
    }
    XCloseDisplay(d);
    return true;
}

}  // namespace ondrel::x11windows
