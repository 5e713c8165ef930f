/*
 * Gives the fill tests a 16-bit wave in a global memory block that lives as long as its TestWave,
 * which hands out the handle for the calls and a copy of the samples for the checks.
 */
#ifndef QUENOR_FILL_TEST_SUPPORT_H
#define QUENOR_FILL_TEST_SUPPORT_H

#include <cstdint>
#include <vector>

#include "globalmem.h"
#include "quenor.h"

// A wave block owned by a test.
class TestWave {
public:
    explicit TestWave(const std::vector<int16_t>& v) : h_(GMem_Alloc(v.size() * 2)) {
        GMemLock<int16_t> l(h_);
        for (size_t i = 0; i < v.size(); ++i) l[i] = v[i];
    }
    explicit TestWave(size_t n, int16_t fill = 0) : TestWave(std::vector<int16_t>(n, fill)) {}
    ~TestWave() { GMem_Free(h_); }
    // Two copies would free the same block twice.
    TestWave(const TestWave&) = delete;
    TestWave& operator=(const TestWave&) = delete;
    intptr_t handle() const { return h_; }
    int32_t size() const { return static_cast<int32_t>(GMem_Size(h_) / 2); }
    std::vector<int16_t> get() const {
        GMemLock<int16_t> l(h_);
        return std::vector<int16_t>(l.data(), l.data() + l.count());
    }

private:
    intptr_t h_;
};

#endif
