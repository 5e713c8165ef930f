// The stack machine that runs compiled code for every sample of a range.
//
// The postfix cells are turned into instructions over blocks of samples: each
// instruction computes one operator for a whole block, reading constants and
// x in place. Every sample still gets exactly the operations of the postfix
// code, in the same order, so the values agree bit for bit with the
// interpreter. Random functions keep their draw order: with two or more of
// them in the code a block holds one sample.
#ifndef VELLIX_MACHINE_H
#define VELLIX_MACHINE_H

#include <cstdint>

#include "compiler.h"

namespace vellix {

constexpr int kStackDepth = 512;
constexpr int kBlock = 256;

// Where the x of sample i of a run comes from.
struct XSource {
    int64_t base;  // unscaled: x = base + i
    double x0;     // scaled: x = i * step + x0
    double step;
    bool scaled;
};

// Prepares code for runs: 0, or the run error every sample would meet
// (106 no header, 107 stack over- or underflow, 108 unknown cell).
int prepareCode(const Code& code);

// Runs the prepared code for the samples i = first .. first+count-1 of a run,
// storing each rounded value at out[i - first].
void runCode(const XSource& xs, int64_t first, int64_t count, int16_t* out);

}  // namespace vellix

#endif
