/*
 * Turns a selection's fractional marks into whole sample numbers, and counts separately how many
 * of them the memory can hold.
 */
#include "SelectionSamples.h"

#include <algorithm>
#include <cmath>

#include "core/Rounding.h"
#include "core/state.h"

SelectionSamples selectionSamples(double markA, double markB, int32_t memorySize) {
    SelectionSamples s;
    s.first = std::max(0, truncToInt32(std::ceil(markA)));
    const double span = markB - markA;
    s.count = span > 0 ? truncToInt32(std::ceil(span)) : 0;
    const int64_t room = std::max<int64_t>(0, int64_t{memorySize} - s.first);
    // Marks 2.5 and 9.2 with memory size 8 give first 3, count 7, room 5, so inside is 5.
    s.inside = int32_t(std::min<int64_t>(s.count, room));
    return s;
}

SelectionSamples currentSelectionSamples() {
    const EditRange& r = EditRanges[CurWave];
    return selectionSamples(r.MarkA, r.MarkB, DeviceInfo.MemorySize);
}
