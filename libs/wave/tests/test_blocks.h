// Small helpers for the tests: owned blocks filled from and read into vectors.
#ifndef BRONTAL_TEST_BLOCKS_H
#define BRONTAL_TEST_BLOCKS_H

#include <cstdint>
#include <vector>

#include "brontal.h"
#include "globalmem.h"

// Owns one block of 16-bit samples and frees it on destruction. Copying is deleted because two
// owners would free the same handle twice.
class WaveBlock {
public:
    explicit WaveBlock(int32_t n) : h_(W_AllocMemory(n)) {}
    explicit WaveBlock(const std::vector<int16_t>& v) : h_(W_AllocMemory(static_cast<int32_t>(v.size()))) {
        set(v);
    }
    ~WaveBlock() { W_FreeMemory(h_); }
    WaveBlock(const WaveBlock&) = delete;
    WaveBlock& operator=(const WaveBlock&) = delete;
    intptr_t handle() const { return h_; }
    void set(const std::vector<int16_t>& v) {
        GMemLock<int16_t> l(h_);
        // Surplus values are dropped, and a vector shorter than the block leaves the remaining
        // samples as they were.
        for (size_t i = 0; i < v.size() && i < l.count(); ++i) l[i] = v[i];
    }
    std::vector<int16_t> get() const {
        GMemLock<int16_t> l(h_);
        return std::vector<int16_t>(l.data(), l.data() + l.count());
    }

private:
    intptr_t h_;
};

// The 32-bit counterpart of WaveBlock, with its own allocate and free pair; the two pairs must not
// be mixed.
class IndexBlock {
public:
    explicit IndexBlock(int32_t n) : h_(W_AllocMemory32(n)) {}
    ~IndexBlock() { W_FreeMemory32(h_); }
    IndexBlock(const IndexBlock&) = delete;
    IndexBlock& operator=(const IndexBlock&) = delete;
    intptr_t handle() const { return h_; }
    void set(const std::vector<int32_t>& v) {
        GMemLock<int32_t> l(h_);
        for (size_t i = 0; i < v.size() && i < l.count(); ++i) l[i] = v[i];
    }
    std::vector<int32_t> get() const {
        GMemLock<int32_t> l(h_);
        return std::vector<int32_t>(l.data(), l.data() + l.count());
    }

private:
    intptr_t h_;
};

// Builds an arithmetic series, so iota16(3, 10, 5) gives 10, 15, 20. Terms are computed as int and
// then narrowed, so keep them within 16 bits; n must not be negative, as it becomes an unsigned
// size.
inline std::vector<int16_t> iota16(int n, int16_t first = 0, int16_t step = 1) {
    std::vector<int16_t> v(n);
    for (int i = 0; i < n; ++i) v[i] = static_cast<int16_t>(first + i * step);
    return v;
}

#endif
