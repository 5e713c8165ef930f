// Filling sample ranges with an expression: compiled once (EvalArray1,
// EvalArray2) or read anew for every sample (EvalArray).
#include <algorithm>
#include <cmath>

#include "compiler.h"
#include "globalmem.h"
#include "interpreter.h"
#include "machine.h"
#include "rounding.h"
#include "tables.h"
#include "text.h"
#include "vellix.h"

namespace vellix {

namespace {

// x as the expressions see it; bound to the name "x" for every fill.
double g_xValue = 0;
Code g_code;

// Indexes stay far from the int64 ends, so sums of two never overflow.
constexpr int64_t kIndexLimit = int64_t(1) << 52;

int64_t ceilIndex(double v) { return std::clamp(toInt64(std::ceil(v)), -kIndexLimit, kIndexLimit); }

void bindX(double value) {
    clearVariables();
    bindVariable("x", &g_xValue);
    g_xValue = value;
}

// Compiles the text after its constant block; the end position is stored.
int compileText(const char* text, int16_t* endPos) {
    size_t pos = 0;
    if (!parseConstantPrefix(text, pos)) return VELLIX_ERR_PREFIX;
    size_t end = pos;
    const int err = compile(text, pos, g_code, end);
    if (endPos) *endPos = toPosition(end);
    return err;
}

// Runs the compiled code for run samples i = lo .. hi-1; sample i is stored
// at index offset + i of the block.
int16_t fill(const XSource& xs, int64_t lo, int64_t hi, int16_t* block, int64_t offset) {
    if (hi <= lo) return 0;
    const int err = prepareCode(g_code);
    if (err) return int16_t(err);
    runCode(xs, lo, hi - lo, block + (offset + lo));
    return 0;
}

}  // namespace

}  // namespace vellix

using namespace vellix;

extern "C" int16_t EvalArray1(double start, double count, intptr_t wave, int16_t* endPos, const char* text) {
    if (!text) text = "";
    GMemLock<int16_t> mem(wave);
    const int64_t first = ceilIndex(start);
    const int64_t last = ceilIndex(start + count);
    bindX(double(first));
    const int err = compileText(text, endPos);
    if (err) return int16_t(err);
    // Only the part of the range that lies in the block is filled.
    const int64_t len = int64_t(mem.count());
    const int64_t lo = std::max<int64_t>(first, 0);
    const int64_t hi = std::min<int64_t>(last, len);
    return fill(XSource{0, 0.0, 0.0, false}, lo, hi, mem.data(), 0);
}

extern "C" int16_t EvalArray2(double x0, double dx, double n, intptr_t wave, int16_t* endPos,
                              const char* text) {
    if (!text) text = "";
    GMemLock<int16_t> mem(wave);
    const int64_t base = ceilIndex(x0);
    const int64_t samples = n > 0 ? ceilIndex(n) : 0;
    bindX(x0);
    const int err = compileText(text, endPos);
    if (err) return int16_t(err);
    const int64_t len = int64_t(mem.count());
    const int64_t lo = std::max<int64_t>(0, -base);
    const int64_t hi = std::min<int64_t>(samples, len - base);
    return fill(XSource{0, x0, dx, true}, lo, hi, mem.data(), base);
}

extern "C" int16_t EvalArray(int32_t start, int32_t count, intptr_t wave, int16_t* endPos, const char* text) {
    if (!text) text = "";
    GMemLock<int16_t> mem(wave);
    bindX(double(start));
    size_t pos = 0;
    if (!parseConstantPrefix(text, pos)) return VELLIX_ERR_PREFIX;
    const int64_t len = int64_t(mem.count());
    const int64_t lo = std::max<int64_t>(start, 0);
    const int64_t hi = std::min<int64_t>(int64_t(start) + count, len);
    // With no sample to evaluate, the end position is where the expression starts.
    size_t end = skipBlanks(text, pos);
    for (int64_t i = lo; i < hi; ++i) {
        g_xValue = double(i);
        double value;
        const int err = interpret(text, pos, value, end);
        if (err) {
            if (endPos) *endPos = toPosition(end);
            return int16_t(err);
        }
        mem[size_t(i)] = roundToInt16(value);
    }
    if (endPos) *endPos = toPosition(end);
    return 0;
}
