// Sample blocks: allocation, clearing, copying, deleting and reading.
#include <cstring>

#include "brontal.h"
#include "sample_math.h"

using namespace brontal;

namespace {

// n is tested before the cast, since a negative count would turn into a huge size_t. Nothing is
// cleared here, so the zero fill promised in the header has to come from GMem_Alloc.
template <typename T>
intptr_t allocElements(int32_t n) {
    if (n <= 0) return 0;
    return GMem_Alloc(static_cast<size_t>(n) * sizeof(T));
}

// Copies in ascending element order, as the callers expect of an overlapping
// copy within one block (a copy one place up repeats the first sample).
template <typename T>
int32_t copyAscending(intptr_t source, intptr_t destination, double sourceStart, double destinationStart,
                      double count) {
    if (!(count > 0)) return 0;
    const int64_t s = ceilPos(sourceStart);
    const int64_t d = ceilPos(destinationStart);
    const int64_t n = ceilPos(count);
    Block<T> src(source);
    if (source == destination) {
        if (!src) return 0;
        T* p = src.data();
        // Only the pairs whose both ends lie in the block are copied.
        const int64_t k0 = std::max<int64_t>({0, -s, -d});
        const int64_t k1 = std::min<int64_t>({n, src.length - s, src.length - d});
        if (k1 <= k0) return 1;
        // When the destination lies at or below the source, or wholly behind it, an ascending copy
        // reads no element that it has already overwritten. memmove then gives the same result as
        // copying one by one.
        if (d <= s || d >= s + (k1 - k0)) {
            std::memmove(p + d + k0, p + s + k0, static_cast<size_t>(k1 - k0) * sizeof(T));
        } else {
            // Destination overlaps ahead of the source: every element reads
            // what an earlier step may already have written.
            const int64_t gap = d - s;
            // Each chunk is at most gap elements long, so its source and destination do not
            // overlap and memcpy is allowed. With s = 0, d = 2 and n = 6, elements 0 and 1 go to 2
            // and 3, from there to 4 and 5, and then to 6 and 7.
            for (int64_t k = k0; k < k1; k += gap) {
                const int64_t chunk = std::min(gap, k1 - k);
                std::memcpy(p + d + k, p + s + k, static_cast<size_t>(chunk) * sizeof(T));
            }
        }
        return 1;
    }
    Block<T> dst(destination);
    if (!src || !dst) return 0;
    const int64_t k0 = std::max<int64_t>({0, -s, -d});
    const int64_t k1 = std::min<int64_t>({n, src.length - s, dst.length - d});
    if (k1 > k0)
        std::memcpy(dst.data() + d + k0, src.data() + s + k0, static_cast<size_t>(k1 - k0) * sizeof(T));
    return 1;
}

template <typename T>
int32_t readElement(intptr_t handle, double index, double total) {
    Block<T> b(handle);
    if (!b) return 0;
    // Single reads round down while ranges round up: index 2.3 reads element 2, but a range
    // starting at 2.3 begins at 3.
    int64_t i = floorPos(index);
    if (i >= floorPos(total) || i < 0 || i >= b.length) i = 0;
    return static_cast<int32_t>(b.data()[i]);
}

}  // namespace

extern "C" {

intptr_t W_AllocMemory(int32_t n) { return allocElements<int16_t>(n); }
intptr_t W_AllocMemory32(int32_t n) { return allocElements<int32_t>(n); }
intptr_t W_FreeMemory(intptr_t handle) { return GMem_Free(handle); }
intptr_t W_FreeMemory32(intptr_t handle) { return GMem_Free(handle); }

int32_t W_ClearMemory(intptr_t handle, double start, double count) {
    if (!(count > 0)) return 0;
    Block<int16_t> b(handle);
    if (!b) return 0;
    // A range that misses the block clears nothing and still returns 1; 0 is kept for an empty
    // count or a bad handle.
    const Range r = clampRange(ceilPos(start), ceilPos(count), b.length);
    if (!r.empty()) std::memset(b.data() + r.begin, 0, static_cast<size_t>(r.size()) * sizeof(int16_t));
    return 1;
}

int32_t W_CopyMemory(intptr_t source, intptr_t destination, double sourceStart, double destinationStart,
                     double count) {
    return copyAscending<int16_t>(source, destination, sourceStart, destinationStart, count);
}

int32_t W_CopyMemory32(intptr_t source, intptr_t destination, double sourceStart, double destinationStart,
                       double count) {
    return copyAscending<int32_t>(source, destination, sourceStart, destinationStart, count);
}

int32_t W_DeleteWave(intptr_t handle, double start, double count, int32_t total) {
    if (!(count > 0)) return 0;
    Block<int16_t> b(handle);
    if (!b) return 0;
    // The caller's total is the used length; it can never exceed the block.
    const int64_t used = std::clamp<int64_t>(total, 0, b.length);
    const Range r = clampRange(ceilPos(start), ceilPos(count), used);
    if (r.empty()) return 1;
    int16_t* p = b.data();
    const int64_t n = r.size();
    const int64_t tail = used - r.end;
    // The tail must move before the freed end is cleared, or its last samples would be lost. With
    // used = 10 and samples 2..4 deleted, 5..9 move to 2..6 and then 7..9 become 0. Samples from
    // used on are not touched.
    if (tail > 0) std::memmove(p + r.begin, p + r.end, static_cast<size_t>(tail) * sizeof(int16_t));
    std::memset(p + used - n, 0, static_cast<size_t>(n) * sizeof(int16_t));
    return 1;
}

int32_t W_GetWaveData(intptr_t handle, double index, double total) {
    return readElement<int16_t>(handle, index, total);
}

int32_t W_GetWaveData32(intptr_t handle, double index, double total) {
    return readElement<int32_t>(handle, index, total);
}

int32_t W_GetMaxMin(intptr_t handle, double start, double count, int32_t which) {
    Block<int16_t> b(handle);
    if (!b) return 0;
    const int64_t s = ceilPos(start);
    // A start outside the block gives 0, which a caller cannot tell from a real sample of 0.
    if (s < 0 || s >= b.length) return 0;
    const int16_t* p = b.data();
    int16_t lo = p[s], hi = p[s];
    // The sample at s already seeds lo and hi, so the scan covers the count - 1 samples after it.
    const Range r = clampRange(s + 1, ceilPos(count) - 1, b.length);
    for (int64_t i = r.begin; i < r.end; ++i) {
        lo = std::min(lo, p[i]);
        hi = std::max(hi, p[i]);
    }
    return which != 0 ? hi : lo;
}

int32_t W_CopyBitDigital(intptr_t handle, double start, double count, int32_t testMask, int32_t setMask) {
    if (!(count > 0)) return 0;
    Block<int16_t> b(handle);
    if (!b) return 0;
    const Range r = clampRange(ceilPos(start), ceilPos(count), b.length);
    int16_t* p = b.data();
    for (int64_t i = r.begin; i < r.end; ++i) {
        const int32_t x = p[i];
        // The test reads the old x, so the two masks may share bits. With testMask 4 and setMask
        // 3, 5 becomes 7 and 1 becomes 0. x is sign-extended, so test bits above 15 see copies of
        // bit 15.
        const int32_t y = (x & ~setMask) | ((x & testMask) != 0 ? setMask : 0);
        p[i] = static_cast<int16_t>(static_cast<uint16_t>(y & 0xFFFF));
    }
    return 0;
}

// The result is not sign-extended: 1 gives 32768, not -32768.
int32_t reverse_bit(int32_t x) {
    uint32_t v = static_cast<uint32_t>(x) & 0xFFFFu;
    uint32_t r = 0;
    for (int i = 0; i < 16; ++i) r |= ((v >> i) & 1u) << (15 - i);
    return static_cast<int32_t>(r);
}

}  // extern "C"
