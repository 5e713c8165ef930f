/*
 * Maps a tool window's number to its entry and holds the one record all callers share.
 */
#include "WindowSeams.h"

#include "state.h"

ToolWindowSeam* WindowSeams::tool(int16_t activeWindow) const {
    switch (activeWindow) {
        case kWindowCreate:
            return create;
        case kWindowCompress:
            return compress;
        case kWindowInterpolation:
            return spline;
        case kWindowOperation:
            return operation;
        case kWindowPwf:
            return pwf;
        default:
            return nullptr;
    }
}

WindowSeams& windowSeams() {
    // Built on the first call, with every entry null until filled.
    static WindowSeams seams;
    return seams;
}
