/*
 * Computes the visible part of the wave from zoom items and scroll positions. The two zoom
 * functions return a complete outcome and leave the current view alone, while the two scroll
 * functions change the view they are given and report whether it moved. Bad inputs such as a block
 * count or zoom of 0 are raised to 1 before any division.
 */
#include "ViewWindow.h"

#include <algorithm>
#include <cmath>

#include "core/Rounding.h"
#include "core/UnitConv.h"

// Item 3 gives 8; item 9 in a list of 8 gives 128. Callers raise the 0 of a negative item to 1.
int32_t zoomFactorOf(int item, int items) {
    if (item < 0) return 0;
    return int32_t{1} << std::min(item, items - 1);
}

// With 1024 samples, blocks of 2 and item 2, the zoom is 4, the page 128 of 512 units and the
// maximum 384. A position of 400 is cut to 384, which shows samples 768 to 1024.
XZoomOutcome xZoomFor(int item, int position, int32_t memorySize, int32_t blockCount) {
    XZoomOutcome out;
    out.zoomX = std::max(zoomFactorOf(item, kXZoomItems), 1);
    const int32_t block = std::max(blockCount, 1);
    const int32_t memory = std::max(memorySize, 0);
    if (out.zoomX == 1) {
        out.scroll = {};
        out.xStart = 0;
        out.xEnd = memory;
        return out;
    }
    const double units = static_cast<double>(memory) / block;
    // A page of 0 units would show no sample at all.
    const int32_t page = std::max(roundHalfEven(units / out.zoomX), 1);
    out.scroll.maximum = std::max(roundHalfEven(units - page), 0);
    out.scroll.pageStep = page;
    out.scroll.enabled = true;
    out.scroll.position = std::clamp(position, 0, out.scroll.maximum);
    out.xStart = out.scroll.position * block;
    out.xEnd = (out.scroll.position + page) * block;
    return out;
}

YZoomOutcome yZoomFor(int item, int position, const ViewWindowRange& view) {
    YZoomOutcome out;
    out.zoomY = std::max(zoomFactorOf(item, kYZoomItems), 1);
    if (out.zoomY == 1) {
        out.scroll = {32767, 0, 1, false};
        out.yStart = 0;
        out.yEnd = kViewCodeBottom;
        return out;
    }
    // The visible height in scroll units of two codes. At zoom 4 it is 8191, so the maximum is
    // 24576 and the lowest window ends at 65535.
    const int32_t half = 32767 / out.zoomY;
    out.scroll.maximum = 32767 - half;
    out.scroll.pageStep = half;
    out.scroll.enabled = true;
    // Position 0 also occurs when a zoomed view is scrolled to the top, and that view is centred
    // too. At zoom 4 the position becomes 12288 and the window 24576 to 40959.
    if (position == 0) {
        out.scroll.position = roundHalfEven(32767.0 / 2 - half / 2.0);
    } else {
        // m is the middle of the old window in view codes, halved below into scroll units. A
        // window of 0 to 32767 taken to zoom 4 gives position 4096 and the window 8192 to 24575,
        // with the same middle.
        const double m = (static_cast<double>(view.YEnd) - view.YStart) / 2 + view.YStart;
        const int32_t p = truncToInt32(m / 2 - half / 2.0);
        out.scroll.position = std::clamp(p, 0, out.scroll.maximum);
    }
    out.yStart = 2 * out.scroll.position;
    out.yEnd = out.yStart + Round_Half_Up(65536.0 / out.zoomY) - 1;
    return out;
}

bool horizontalScrollTo(int position, int32_t zoomX, int32_t memorySize, int32_t blockCount,
                        ViewWindowRange& view) {
    const int32_t block = std::max(blockCount, 1);
    // Compared as fractions, so a start between two units never counts as already reached: start 5
    // with blocks of 2 is 2.5, and position 2 moves it to 4.
    if (static_cast<double>(position) == static_cast<double>(view.XStart) / block) return false;
    view.XStart = position * block;
    const int32_t width = roundHalfEven(static_cast<double>(memorySize) / std::max(zoomX, 1));
    view.XEnd = view.XStart + (width > 0 ? width : block);
    return true;
}

bool verticalScrollTo(int position, int32_t zoomY, ViewWindowRange& view) {
    if (2 * position == view.YStart) return false;
    view.YStart = 2 * position;
    // Uses the same height as yZoomFor, so scrolling keeps the window's size: zoom 4 at position
    // 100 shows 200 to 16583.
    view.YEnd = view.YStart + Round_Half_Up(65536.0 / std::max(zoomY, 1)) - 1;
    return true;
}

int horizontalScrollStartMaximum(int32_t memorySize, int32_t blockCount) {
    return std::max(roundHalfEven(static_cast<double>(memorySize) / 2 / std::max(blockCount, 1)), 0);
}

AxisLabelTexts axisLabelTexts(const ViewWindowRange& view) {
    AxisLabelTexts t;
    const QString xUnit = Get_XUnitName();
    const QString yUnit = Get_YUnitName();
    t.start = Text_XValue(view.XStart) + xUnit;
    t.end = Text_XValue(view.XEnd) + xUnit;
    t.top = Text_YValue(32767.0 - view.YStart) + yUnit;
    t.bottom = Text_YValue(32767.0 - view.YEnd) + yUnit;
    // The window 24576 to 40959 has its middle at 32767.5, which rounds to 32768 and gives -1; the
    // next line turns that into 0, so a centred view reads as zero.
    int32_t centre =
        32767 - (Round_Half_Up((static_cast<double>(view.YEnd) - view.YStart) / 2) + view.YStart);
    if (centre == -1) centre = 0;
    t.centre = Text_YValue(centre) + yUnit;
    return t;
}
