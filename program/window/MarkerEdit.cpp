/*
 * Turns pointer positions and typed text into changes of the marker range. The hover test names
 * the marker a press would grab, and dragPosition yields the whole sample that dragMarker takes.
 * Typed text passes through markerTextToIndex or spanTextToIndex before enterMarkA, enterMarkB or
 * enterSpan applies it. The range and lockedSpan belong to the caller and are changed in place; no
 * state is kept here between calls.
 */
#include "MarkerEdit.h"

#include <algorithm>
#include <cmath>

#include "PicturePixels.h"
#include "core/EngNotation.h"
#include "core/Rounding.h"
#include "core/UnitConv.h"

namespace {

double within(double v, double lo, double hi) {
    // NaN compares false with both bounds, so std::clamp would hand it back unchanged.
    if (std::isnan(v)) return lo;
    return std::clamp(v, lo, hi);
}

// The span a locked move keeps: never negative, never longer than the memory.
double lockedSpanWithin(double& lockedSpan, double memorySize) {
    // The cut is written back through the reference: a span of 5000 in a memory of 4096 stays 4096
    // for later moves too.
    lockedSpan = within(lockedSpan, 0.0, std::max(memorySize, 0.0));
    return lockedSpan;
}

}  // namespace

HoverResult Check_Marker_Cursor(const HoverInput& in) {
    // A drag in progress comes first, so crossing a marker line meanwhile changes neither the
    // pointer shape nor the grabbed marker.
    if (in.rowDragging) return {PicturePointer::RowDrag, -1};
    if (in.markerDragging) return {PicturePointer::Keep, -1};
    const int32_t col = roundHalfEven(in.x);
    // Index_To_XPixel rounds to the nearest column while the line is drawn
    // rounded up, so a line on the last column is also grabbed one left.
    auto onLine = [&](int32_t xm) { return col == xm || (xm == in.scaleWidth && col == xm - 1); };
    if (onLine(in.xB)) {
        // B is tested first and would win a shared column, yet at the right edge it has no room to
        // move. With width 600 and both markers at 600, columns 599 and 600 grab A.
        const bool bothAtRightEdge = in.xA == in.xB && col >= in.scaleWidth - 2;
        return {PicturePointer::SizeWE, bothAtRightEdge ? kMarkerA : kMarkerB};
    }
    if (roundHalfEven(in.y) < 10 && in.xB <= col && col <= in.xB + 10)
        return {PicturePointer::SizeWE, kMarkerB};
    if (onLine(in.xA)) return {PicturePointer::SizeWE, kMarkerA};
    if (in.y <= 10 && in.xA - 10 <= in.x && col <= in.xA) return {PicturePointer::SizeWE, kMarkerA};
    return {in.interpolationMode ? PicturePointer::Cross : PicturePointer::Arrow, -1};
}

MarkerChange dragMarker(EditRange& range, int16_t marker, double p, bool spanLock, double& lockedSpan,
                        double memorySize) {
    // A negative size becomes 0, because std::clamp needs its lower bound not above the upper one.
    const double top = std::max(memorySize, 0.0);
    p = within(p, 0.0, top);
    if (marker == kMarkerB) {
        if (p < range.MarkA) return {};
        range.MarkB = p;
        if (spanLock) {
            const double span = lockedSpanWithin(lockedSpan, top);
            range.MarkA = range.MarkB - span;
            // With a span of 300, B dragged to 100 would put A at -200; the pair stops at 0 and
            // 300 instead.
            if (range.MarkA < 0.0) {
                range.MarkA = 0.0;
                range.MarkB = span;
            }
            return {true, true};
        }
    } else {
        if (p > range.MarkB) return {};
        range.MarkA = p;
        if (spanLock) {
            const double span = lockedSpanWithin(lockedSpan, top);
            range.MarkB = range.MarkA + span;
            if (range.MarkB >= top) {
                range.MarkB = top;
                range.MarkA = top - span;
            }
            return {true, true};
        }
    }
    // Recorded on each unlocked move, so a lock switched on later holds the current distance.
    lockedSpan = range.MarkB - range.MarkA;
    return {true, false};
}

MarkerChange enterMarkA(EditRange& range, double a, bool spanLock, double& lockedSpan, double memorySize) {
    const double top = std::max(memorySize, 0.0);
    a = within(a, 0.0, top);
    if (!spanLock) {
        if (a > range.MarkB) return {};
        range.MarkA = a;
        lockedSpan = range.MarkB - range.MarkA;
        return {true, false};
    }
    const double span = lockedSpanWithin(lockedSpan, top);
    // In a memory of 1000 with a span of 300, A typed as 900 gives 700 and 1000: the span wins
    // over the typed position.
    if (a + span > top) {
        range.MarkA = top - span;
        range.MarkB = top;
    } else {
        range.MarkA = a;
        range.MarkB = a + span;
    }
    lockedSpan = range.MarkB - range.MarkA;
    return {true, true};
}

MarkerChange enterMarkB(EditRange& range, double b, bool spanLock, double& lockedSpan, double memorySize) {
    const double top = std::max(memorySize, 0.0);
    b = within(b, 0.0, top);
    if (!spanLock) {
        if (b < range.MarkA) return {};
        range.MarkB = b;
        lockedSpan = range.MarkB - range.MarkA;
        return {true, false};
    }
    const double span = lockedSpanWithin(lockedSpan, top);
    if (b - span < 0.0) {
        range.MarkB = span;
        range.MarkA = 0.0;
    } else {
        range.MarkB = b;
        range.MarkA = b - span;
    }
    lockedSpan = range.MarkB - range.MarkA;
    return {true, true};
}

void enterSpan(EditRange& range, double span, double& lockedSpan, double memorySize) {
    const double top = std::max(memorySize, 0.0);
    // A marker A left beyond the memory by a shrink is brought back first,
    // so that the span cut below can never turn negative.
    range.MarkA = within(range.MarkA, 0.0, top);
    span = within(span, 0.0, top);
    // With A at 800 in a memory of 1000, a typed span of 500 is cut to 200.
    if (range.MarkA + span > top) span = top - range.MarkA;
    lockedSpan = span;
    range.MarkB = range.MarkA + span;
}

std::optional<double> markerTextToIndex(QStringView text) {
    double v = EngVal(text);
    if (!Clamp_XValue(v)) return std::nullopt;
    return within(XValue_To_Index(v), 0.0, std::max<double>(DeviceInfo.MemorySize, 0.0));
}

double spanTextToIndex(QStringView text) { return XSpan_To_IndexSpan(EngVal(text)); }

// The pixel is floored before the conversion, and the resulting sample is rounded: 2.5 gives 2,
// 3.5 gives 4.
double dragPosition(double x, int16_t width) { return roundHalfEven(XPixel_To_Index(floorPixel(x), width)); }
