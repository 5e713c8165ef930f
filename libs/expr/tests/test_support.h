// Small helpers shared by the Vellix tests.
#ifndef VELLIX_TEST_SUPPORT_H
#define VELLIX_TEST_SUPPORT_H

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "globalmem.h"
#include "vellix.h"

// A sample block owned by the test.
class Block {
public:
    explicit Block(size_t n, int16_t fill = 0) : h_(GMem_Alloc(n * 2)), n_(n) {
        for (size_t i = 0; i < n; ++i) at(i) = fill;
    }
    ~Block() { GMem_Free(h_); }
    Block(const Block&) = delete;
    Block& operator=(const Block&) = delete;
    intptr_t handle() const { return h_; }
    int16_t& at(size_t i) {
        // Blocks never move, so the address stays good after the unlock.
        auto* p = static_cast<int16_t*>(GMem_Lock(h_));
        GMem_Unlock(h_);
        return p[i];
    }
    std::vector<int16_t> values() {
        std::vector<int16_t> v(n_);
        auto* p = static_cast<int16_t*>(GMem_Lock(h_));
        v.assign(p, p + n_);
        GMem_Unlock(h_);
        return v;
    }
    std::vector<uint16_t> words() {
        auto v = values();
        return std::vector<uint16_t>(v.begin(), v.end());
    }

private:
    intptr_t h_;
    size_t n_;
};

// Every test starts and ends without user constants: they outlive calls.
class WithoutConstants : public ::testing::Test {
protected:
    void SetUp() override { ClearConstant(); }
    void TearDown() override { ClearConstant(); }
};

struct OneResult {
    int16_t err;
    double value;
    int16_t end;
};

inline OneResult evalD(const std::string& text) {
    OneResult r{0, -12345.0, -7};
    r.err = EvalOneD(text.c_str(), &r.value, &r.end);
    return r;
}

#endif
