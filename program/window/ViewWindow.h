// The arithmetic of the view window: which samples and which view codes the
// pictures show at a zoom factor and a scroll position, and the texts of the
// axis labels. No widgets: the main window applies the outcomes to its
// combos, scroll bars and labels.
//
// One horizontal scroll unit is BlockCount samples, one vertical unit two
// view codes (view code = 32767 - sample code).
#pragma once

#include <QString>
#include <cstdint>

#include "core/state.h"

inline constexpr int kXZoomItems = 8;  // "1:1" .. "1:128"
inline constexpr int kYZoomItems = 9;  // "1:1" .. "1:256"

// What a scroll bar is to show after a zoom change. The small step stays 1.
struct ScrollSetting {
    int maximum = 0;
    int position = 0;
    int pageStep = 1;
    bool enabled = false;
};

struct XZoomOutcome {
    int32_t zoomX = 1;
    ScrollSetting scroll;  // for both horizontal scroll bars
    int32_t xStart = 0;
    int32_t xEnd = 0;
};

struct YZoomOutcome {
    int32_t zoomY = 1;
    ScrollSetting scroll;
    int32_t yStart = 0;
    int32_t yEnd = kViewCodeBottom;
};

// The zoom factor of a zoom list item: 2 to the power of the item (0 for an
// item below 0, the last factor for an item past the list).
int32_t zoomFactorOf(int item, int items);

// A new X zoom. `position` is the horizontal scroll position before the
// change; the left edge stays at that unit unless the new maximum is lower.
// A window narrower than one scroll unit (a memory of at most half the zoom
// factor) is widened to one unit, so the view never becomes empty.
XZoomOutcome xZoomFor(int item, int position, int32_t memorySize, int32_t blockCount);

// A new Y zoom. From position 0 the view is centred on code 0; otherwise
// the centre of the current window `view` stays (limited to the new range).
YZoomOutcome yZoomFor(int item, int position, const ViewWindowRange& view);

// A horizontal scroll to `position`: XStart and XEnd of `view` change and the
// result is true, unless the view already starts there.
bool horizontalScrollTo(int position, int32_t zoomX, int32_t memorySize, int32_t blockCount,
                        ViewWindowRange& view);

// A vertical scroll to `position`: YStart and YEnd change and the result is
// true, unless the view already starts there.
bool verticalScrollTo(int position, int32_t zoomY, ViewWindowRange& view);

// The horizontal scroll maximum before any zoom (the start-up value):
// MemorySize / 2 / BlockCount, halves to even.
int horizontalScrollStartMaximum(int32_t memorySize, int32_t blockCount);

// The axis labels of a view in the current units: each value followed by
// the unit's name.
struct AxisLabelTexts {
    QString start;   // Label_Start(0) and (1): XStart
    QString end;     // Label_End(0) and (1): XEnd
    QString top;     // Label_W_Max: code 32767 - YStart
    QString centre;  // Label_W_Offs: the centre code (-1 shows as 0)
    QString bottom;  // Label_W_Min: code 32767 - YEnd
};
AxisLabelTexts axisLabelTexts(const ViewWindowRange& view);
