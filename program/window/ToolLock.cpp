#include "ToolLock.h"

#include "core/state.h"

ToolLock toolLock(int16_t activeWindow) {
    ToolLock lock;
    switch (activeWindow) {
        case kWindowInterpolation:
            // Modeless: the main window stays usable for entering points
            // with the mouse, everything that would change the wave behind
            // the tool's back is locked.
            lock.menus = {QStringLiteral("Menu_Tools"), QStringLiteral("Menu_Set"),
                          QStringLiteral("Menu_File"), QStringLiteral("Menu_Edit")};
            lock.digitalView = true;
            lock.toolSelector = true;
            lock.crossPointer = true;
            break;
        case kWindowSystemSetup:
            lock.wholeWindow = true;
            break;
        default:
            // The modal tools hold the window by being modal.
            break;
    }
    return lock;
}
