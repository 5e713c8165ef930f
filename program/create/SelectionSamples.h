// The whole samples a tool works on for a selection of the current wave: the
// first is ceil(MarkA), the count ceil(MarkB - MarkA), as the wave library
// takes a start and a count. The part that lies inside the memory in use is
// a separate count, so that a fractional selection reaching MemorySize never
// writes behind the memory.
#pragma once

#include <cstdint>

struct SelectionSamples {
    int32_t first = 0;   // ceil(MarkA)
    int32_t count = 0;   // ceil(MarkB - MarkA), 0 for an empty selection
    int32_t inside = 0;  // count cut to MemorySize - first (never below 0)
};

SelectionSamples selectionSamples(double markA, double markB, int32_t memorySize);

// The same for the current wave's selection and DeviceInfo.MemorySize.
SelectionSamples currentSelectionSamples();
