#include "tables.h"
#include "vellix.h"

namespace vellix {

namespace {
uint32_t g_state = 1;
}

// Linear congruential generator modulo 2^32; the draw is bits 16..30.
int drawRandom() {
    g_state = g_state * 214013u + 2531011u;
    return int((g_state >> 16) & 0x7FFFu);
}

}  // namespace vellix

extern "C" void EvalInitRandom(int32_t seed) { vellix::g_state = static_cast<uint32_t>(seed); }
