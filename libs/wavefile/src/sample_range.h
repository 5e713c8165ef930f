// A caller's sample range cut to the block that holds the samples, so no
// first index or count reaches outside the memory.
#pragma once

#include <cstddef>
#include <cstdint>

namespace pardune {

struct SampleRange {
    size_t begin = 0;
    size_t count = 0;
};

inline SampleRange clampRange(int64_t first, int64_t count, size_t blockSamples) {
    int64_t end = first + count;
    if (first < 0) first = 0;
    if (end > static_cast<int64_t>(blockSamples)) end = static_cast<int64_t>(blockSamples);
    if (end <= first) return {static_cast<size_t>(first < static_cast<int64_t>(blockSamples) ? first : 0), 0};
    return {static_cast<size_t>(first), static_cast<size_t>(end - first)};
}

}  // namespace pardune
