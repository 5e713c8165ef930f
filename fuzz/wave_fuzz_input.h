// Reads fuzz input as a stream of small integers and doubles (raw bit
// patterns, so not-a-number, infinities and huge values all occur).
#ifndef ONDREL_FUZZ_INPUT_H
#define ONDREL_FUZZ_INPUT_H

#include <cstddef>
#include <cstdint>
#include <cstring>

class FuzzInput {
public:
    FuzzInput(const uint8_t* data, size_t size) : p_(data), left_(size) {}
    bool empty() const { return left_ == 0; }
    uint8_t byte() {
        if (left_ == 0) return 0;
        --left_;
        return *p_++;
    }
    int32_t int32() {
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v = (v << 8) | byte();
        return static_cast<int32_t>(v);
    }
    // Mostly small positions and counts, sometimes any double at all.
    double number() {
        const uint8_t kind = byte();
        if (kind < 160) return static_cast<double>(static_cast<int8_t>(byte())) * (kind < 80 ? 1.0 : 4.25);
        if (kind < 200) return static_cast<double>(int32() % 70000) / 7.0;
        uint64_t bits = 0;
        for (int i = 0; i < 8; ++i) bits = (bits << 8) | byte();
        double d;
        std::memcpy(&d, &bits, sizeof d);
        return d;
    }

private:
    const uint8_t* p_;
    size_t left_;
};

#endif
