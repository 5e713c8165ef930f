#include "machine.h"

#include <cmath>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "operators.h"
#include "rounding.h"
#include "tables.h"
#include "vellix.h"

namespace vellix {

namespace {

enum InstrKind : uint8_t {
    kInstrUnary,
    kInstrBinary,
    kInstrSelect,
    kInstrFunction,
    kInstrSkipUnlessAny,  // jump over the first branch when no sample chose it
    kInstrSkipIfAll,      // jump over the second branch when every sample chose the first
    kInstrProduct,        // a product of plain factors, alone or added to / taken from dst
};

// Products of numbers and x (the terms of a polynomial) run as one loop that
// multiplies in the written order, instead of one pass per "*".
constexpr int kMaxFactors = 8;
constexpr int kMaxSplats = 32;

// An operand: a block of samples, or one value for every sample.
struct Ref {
    const double* p;
    bool scalar;
};

struct Instr {
    InstrKind kind;
    uint8_t op;          // operator code or function index (for a product: kOpMul, kOpAdd or kOpSub)
    uint8_t factors;     // a product's factors, in factor[]
    uint8_t scalarMask;  // bit i: operand i is one value
    int32_t target;      // jumps
    double* dst;
    const double* src[3];
    const double* factor[kMaxFactors];
};

struct Node {
    int cell;
    int child[3];
    int children;
};

constexpr int kMaxInstrs = kCodeCells * 3;

// Library-wide, like the code area: nothing is allocated per call.
alignas(64) double g_stack[kStackDepth][kBlock];
alignas(64) double g_x[kBlock];
double g_constants[kCodeCells];
Node g_nodes[kCodeCells];
Instr g_instrs[kMaxInstrs];
int g_instrCount = 0;
Ref g_result;
int g_lanes = kBlock;
bool g_lazy = true;
const Code* g_code = nullptr;
// Constants that take part in a product, spread over a whole block.
alignas(64) double g_splats[kMaxSplats][kBlock];
int g_splatCount = 0;

int addInstr(const Instr& in) {
    g_instrs[g_instrCount] = in;
    return g_instrCount++;
}

Ref generate(int node, int slot);

Instr makeInstr(InstrKind kind, int op, int slot, const Ref* refs, int n) {
    Instr in{};
    in.kind = kind;
    in.op = uint8_t(op);
    in.dst = g_stack[slot];
    for (int i = 0; i < n; ++i) {
        in.src[i] = refs[i].p;
        if (refs[i].scalar) in.scalarMask |= uint8_t(1u << i);
    }
    return in;
}

// The value of a node lands in stack slot `slot`; its operands use the slots
// above it, exactly as the postfix stack would.
// The factors of a left-deep product of constants and x, (((a*b)*c)*d), in
// their order; false when the node is no such product or too long.
bool collectFactors(int node, const double** factors, int& count) {
    const Node& nd = g_nodes[node];
    const Cell& cell = g_code->cells[nd.cell];
    if (cell.kind == kCellConstant) {
        if (count >= kMaxFactors || g_splatCount >= kMaxSplats) return false;
        double* splat = g_splats[g_splatCount++];
        for (int i = 0; i < kBlock; ++i) splat[i] = cell.value;
        factors[count++] = splat;
        return true;
    }
    if (cell.kind == kCellVariable) {
        if (count >= kMaxFactors || findVariable("x", 1) != cell.code) return false;
        factors[count++] = g_x;
        return true;
    }
    if (cell.kind != kCellOperator || cell.code != kOpMul) return false;
    // Only the left operand may itself be a product: a*(b*c) rounds b*c first.
    const int16_t right = g_code->cells[g_nodes[nd.child[1]].cell].kind;
    if (right != kCellConstant && right != kCellVariable) return false;
    return collectFactors(nd.child[0], factors, count) && collectFactors(nd.child[1], factors, count);
}

bool isProduct(int node) {
    const Cell& cell = g_code->cells[g_nodes[node].cell];
    return cell.kind == kCellOperator && cell.code == kOpMul;
}

// Emits a product instruction when the node is a product of plain factors.
bool generateProduct(int node, int slot, int op) {
    if (!isProduct(node)) return false;
    const int splatsBefore = g_splatCount;
    Instr in{};
    int count = 0;
    if (!collectFactors(node, in.factor, count)) {
        g_splatCount = splatsBefore;
        return false;
    }
    in.kind = kInstrProduct;
    in.op = uint8_t(op);
    in.factors = uint8_t(count);
    in.dst = g_stack[slot];
    addInstr(in);
    return true;
}

Ref generate(int node, int slot) {
    const Node& nd = g_nodes[node];
    const Cell& cell = g_code->cells[nd.cell];
    if (cell.kind == kCellConstant) {
        g_constants[nd.cell] = cell.value;
        return {&g_constants[nd.cell], true};
    }
    if (cell.kind == kCellVariable) {
        // Only x varies from sample to sample; any other binding is one value.
        const double* ref = variableRef(cell.code);
        if (findVariable("x", 1) == cell.code) return {g_x, false};
        return {ref, true};
    }
    Ref refs[3];
    if (cell.kind == kCellOperator && cell.code == kOpCond && g_lazy) {
        refs[0] = generate(nd.child[0], slot);
        const int skipFirst = addInstr(makeInstr(kInstrSkipUnlessAny, 0, slot, refs, 1));
        refs[1] = generate(nd.child[1], slot + 1);
        const int skipSecond = addInstr(makeInstr(kInstrSkipIfAll, 0, slot, refs, 1));
        g_instrs[skipFirst].target = g_instrCount;
        refs[2] = generate(nd.child[2], slot + 2);
        g_instrs[skipSecond].target = g_instrCount;
        addInstr(makeInstr(kInstrSelect, kOpCond, slot, refs, 3));
        return {g_stack[slot], false};
    }
    if (cell.kind == kCellOperator && cell.code == kOpMul && generateProduct(node, slot, kOpMul))
        return {g_stack[slot], false};
    if (cell.kind == kCellOperator && (cell.code == kOpAdd || cell.code == kOpSub) &&
        isProduct(nd.child[1])) {
        // a + (product) and a - (product), with a already in place.
        refs[0] = generate(nd.child[0], slot);
        if (!refs[0].scalar && refs[0].p == g_stack[slot] && generateProduct(nd.child[1], slot, cell.code))
            return {g_stack[slot], false};
        refs[1] = generate(nd.child[1], slot + 1);
        addInstr(makeInstr(kInstrBinary, cell.code, slot, refs, 2));
        return {g_stack[slot], false};
    }
    for (int i = 0; i < nd.children; ++i) refs[i] = generate(nd.child[i], slot + i);
    InstrKind kind = kInstrFunction;
    if (cell.kind == kCellOperator)
        kind = cell.code == kOpCond ? kInstrSelect : (nd.children == 1 ? kInstrUnary : kInstrBinary);
    addInstr(makeInstr(kind, cell.code, slot, refs, nd.children));
    return {g_stack[slot], false};
}

// ---- block loops ----

inline double at(const double* p, bool scalar, int i) { return scalar ? *p : p[i]; }

// Each loop comes in an in-place form (the result replaces the first operand,
// the usual case on a stack) so that the compiler vectorises it: an exact
// overlap of source and destination would otherwise send it to scalar code.
template <class F>
inline void loop1(const Instr& in, int n, F f) {
    double* d = in.dst;
    const double* a = in.src[0];
    if (in.scalarMask & 1) {
        const double v = f(*a);
        for (int i = 0; i < n; ++i) d[i] = v;
    } else if (d == a) {
        for (int i = 0; i < n; ++i) d[i] = f(d[i]);
    } else {
        for (int i = 0; i < n; ++i) d[i] = f(a[i]);
    }
}

template <class F>
inline void loop2(const Instr& in, int n, F f) {
    double* d = in.dst;
    const double* a = in.src[0];
    const double* b = in.src[1];
    switch (in.scalarMask & 3) {
        case 0:
            if (d == a && d != b) {
                for (int i = 0; i < n; ++i) d[i] = f(d[i], b[i]);
            } else if (d == b && d != a) {
                for (int i = 0; i < n; ++i) d[i] = f(a[i], d[i]);
            } else {
                for (int i = 0; i < n; ++i) d[i] = f(a[i], b[i]);
            }
            break;
        case 1: {
            const double av = *a;
            if (d == b) {
                for (int i = 0; i < n; ++i) d[i] = f(av, d[i]);
            } else {
                for (int i = 0; i < n; ++i) d[i] = f(av, b[i]);
            }
            break;
        }
        case 2: {
            const double bv = *b;
            if (d == a) {
                for (int i = 0; i < n; ++i) d[i] = f(d[i], bv);
            } else {
                for (int i = 0; i < n; ++i) d[i] = f(a[i], bv);
            }
            break;
        }
        default: {
            for (int i = 0; i < n; ++i) d[i] = f(*a, *b);
            break;
        }
    }
}

template <class F>
inline void loop3(const Instr& in, int n, F f) {
    const bool sa = in.scalarMask & 1, sb = in.scalarMask & 2, sc = in.scalarMask & 4;
    for (int i = 0; i < n; ++i)
        in.dst[i] = f(at(in.src[0], sa, i), at(in.src[1], sb, i), at(in.src[2], sc, i));
}

// The arithmetic loops are built twice, for AVX2 where the processor has it;
// plain SSE2 otherwise. Neither uses fused multiply-add.
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__) && !defined(__SANITIZE_ADDRESS__)
#define VELLIX_WIDE_LOOPS __attribute__((target_clones("avx2", "default")))
#else
#define VELLIX_WIDE_LOOPS
#endif

VELLIX_WIDE_LOOPS void runUnary(const Instr& in, int n) {
    if (in.op == kOpNeg)
        loop1(in, n, [](double a) { return -a; });
    else
        loop1(in, n, [](double a) { return truth(a == 0.0); });
}

VELLIX_WIDE_LOOPS void runSelect(const Instr& in, int n) { loop3(in, n, applyConditional); }

VELLIX_WIDE_LOOPS void runBinary(const Instr& in, int n) {
    switch (in.op) {
        case kOpOr:
            return loop2(in, n, [](double a, double b) { return truth(a != 0.0 || b != 0.0); });
        case kOpAnd:
            return loop2(in, n, [](double a, double b) { return truth(a != 0.0 && b != 0.0); });
        case kOpEq:
            return loop2(in, n, [](double a, double b) { return truth(a == b); });
        case kOpNe:
            return loop2(in, n, [](double a, double b) { return truth(a != b); });
        case kOpGt:
            return loop2(in, n, [](double a, double b) { return truth(a > b); });
        case kOpGe:
            return loop2(in, n, [](double a, double b) { return truth(a >= b); });
        case kOpLt:
            return loop2(in, n, [](double a, double b) { return truth(a < b); });
        case kOpLe:
            return loop2(in, n, [](double a, double b) { return truth(a <= b); });
        case kOpAdd:
            return loop2(in, n, [](double a, double b) { return a + b; });
        case kOpSub:
            return loop2(in, n, [](double a, double b) { return a - b; });
        case kOpMul:
            return loop2(in, n, [](double a, double b) { return a * b; });
        case kOpDiv:
            return loop2(in, n, divideOrZero);
        case kOpPow:
            return loop2(in, n, [](double a, double b) { return std::pow(a, b); });
        default:
            return;
    }
}

void runFunction(const Instr& in, int n) {
    switch (in.op) {
        case kFnNoise:
            for (int i = 0; i < n; ++i) in.dst[i] = fnNoise();
            return;
        case kFnRnd:
            // The argument has been computed (it may draw itself) and is not used.
            for (int i = 0; i < n; ++i) in.dst[i] = fnRnd();
            return;
        case kFnSin:
            return loop1(in, n, [](double a) { return std::sin(a); });
        case kFnCos:
            return loop1(in, n, [](double a) { return std::cos(a); });
        case kFnTan:
            return loop1(in, n, [](double a) { return std::tan(a); });
        case kFnAtn:
            return loop1(in, n, [](double a) { return std::atan(a); });
        case kFnSqr:
            return loop1(in, n, [](double a) { return std::sqrt(a); });
        case kFnExp:
            return loop1(in, n, [](double a) { return std::exp(a); });
        case kFnLog:
            return loop1(in, n, [](double a) { return std::log(a); });
        case kFnLog10:
            return loop1(in, n, [](double a) { return std::log10(a); });
        case kFnCeil:
            return loop1(in, n, [](double a) { return std::ceil(a); });
        case kFnFloor:
            return loop1(in, n, [](double a) { return std::floor(a); });
        case kFnSign:
            return loop1(in, n, fnSign);
        case kFnPower:
            return loop2(in, n, fnPower);
        case kFnPhase:
            return loop2(in, n, fnPhase);
        case kFnRect:
            return loop2(in, n, fnRect);
        case kFnTri:
            return loop2(in, n, fnTri);
        case kFnTri2:
            return loop2(in, n, fnTri2);
        case kFnMin:
            return loop2(in, n, fnMin);
        case kFnMax:
            return loop2(in, n, fnMax);
        case kFnSqw:
            return loop3(in, n, fnSqw);
        default:
            return;
    }
}

bool anyTrue(const Instr& in, int n) {
    if (in.scalarMask & 1) return *in.src[0] != 0.0;
    for (int i = 0; i < n; ++i)
        if (in.src[0][i] != 0.0) return true;
    return false;
}

bool allTrue(const Instr& in, int n) {
    if (in.scalarMask & 1) return *in.src[0] != 0.0;
    for (int i = 0; i < n; ++i)
        if (in.src[0][i] == 0.0) return false;
    return true;
}

template <int M, class Factors>
inline double productAt(const Factors& f, int i) {
    double p = f[0][i];
    for (int k = 1; k < M; ++k) p = p * f[k][i];
    return p;
}

template <int M>
inline void productLoop(const Instr& in, int n) {
    // The factors are x and constant blocks, never the destination.
    double* __restrict d = in.dst;
    const double* __restrict f[M];
    for (int k = 0; k < M; ++k) f[k] = in.factor[k];
    switch (in.op) {
        case kOpAdd:
            for (int i = 0; i < n; ++i) d[i] = d[i] + productAt<M>(f, i);
            break;
        case kOpSub:
            for (int i = 0; i < n; ++i) d[i] = d[i] - productAt<M>(f, i);
            break;
        default:
            for (int i = 0; i < n; ++i) d[i] = productAt<M>(f, i);
            break;
    }
}

VELLIX_WIDE_LOOPS void runProduct(const Instr& in, int n) {
    switch (in.factors) {
        case 2:
            return productLoop<2>(in, n);
        case 3:
            return productLoop<3>(in, n);
        case 4:
            return productLoop<4>(in, n);
        case 5:
            return productLoop<5>(in, n);
        case 6:
            return productLoop<6>(in, n);
        case 7:
            return productLoop<7>(in, n);
        default:
            return productLoop<8>(in, n);
    }
}

void runBlock(int n) {
    for (int pc = 0; pc < g_instrCount;) {
        const Instr& in = g_instrs[pc];
        switch (in.kind) {
            case kInstrUnary:
                runUnary(in, n);
                break;
            case kInstrBinary:
                runBinary(in, n);
                break;
            case kInstrSelect:
                runSelect(in, n);
                break;
            case kInstrFunction:
                runFunction(in, n);
                break;
            case kInstrProduct:
                runProduct(in, n);
                break;
            case kInstrSkipUnlessAny:
                if (!anyTrue(in, n)) {
                    pc = in.target;
                    continue;
                }
                break;
            case kInstrSkipIfAll:
                if (allTrue(in, n)) {
                    pc = in.target;
                    continue;
                }
                break;
        }
        ++pc;
    }
}

}  // namespace

int prepareCode(const Code& code) {
    g_code = &code;
    g_instrCount = 0;
    if (code.size < 1 || code.cells[0].kind != kCellHeader) return VELLIX_ERR_NO_HEADER;
    // Rebuild the operand tree from the postfix cells, checking the stack as
    // the run would.
    int stack[kStackDepth];
    int depth = 0;
    int randoms = 0;
    int root = -1;
    for (int c = 1; c < code.size && root < 0; ++c) {
        const Cell& cell = code.cells[c];
        Node& nd = g_nodes[c];
        nd.cell = c;
        nd.children = 0;
        switch (cell.kind) {
            case kCellConstant:
            case kCellVariable:
                break;
            case kCellOperator:
            case kCellFunction:
                if (cell.count < 0 || cell.count > 3) return VELLIX_ERR_BAD_CELL;
                if (cell.kind == kCellFunction) {
                    if (cell.code < 0 || cell.code >= kFunctionCount) return VELLIX_ERR_BAD_CELL;
                    if (drawsRandom(cell.code)) ++randoms;
                } else if (cell.code < kOpCond || cell.code > kOpNot) {
                    return VELLIX_ERR_BAD_CELL;
                }
                if (depth < cell.count) return VELLIX_ERR_STACK;
                nd.children = cell.count;
                depth -= cell.count;
                for (int i = 0; i < cell.count; ++i) nd.child[i] = stack[depth + i];
                break;
            case kCellEnd:
                if (depth < 1) return VELLIX_ERR_STACK;
                root = stack[--depth];
                continue;
            default:
                return VELLIX_ERR_BAD_CELL;
        }
        if (depth >= kStackDepth) return VELLIX_ERR_STACK;
        stack[depth++] = c;
    }
    if (root < 0) return VELLIX_ERR_BAD_CELL;
    // Skipping a branch would skip its draws, and blocks would reorder the
    // draws of two random calls: both are kept for code without them.
    g_lazy = randoms == 0;
    g_lanes = randoms > 1 ? 1 : kBlock;
    g_splatCount = 0;
    g_result = generate(root, 0);
    return 0;
}

namespace {

// Stores n rounded samples; the same rule as roundToInt16, eight at a time.
void storeSamples(const double* r, int n, int16_t* out) {
    int i = 0;
#ifdef __SSE2__
    const __m128d plusHalf = _mm_set1_pd(0.5);
    const __m128d top = _mm_set1_pd(32767.0);
    const __m128d bottom = _mm_set1_pd(-32768.0);
    const __m128d signBit = _mm_set1_pd(-0.0);
    auto pair = [&](const double* p) {
        const __m128d v = _mm_loadu_pd(p);
        // v + 0.5 above 0, v - 0.5 below; at +-0 either gives 0 after truncation.
        __m128d h = _mm_add_pd(v, _mm_or_pd(plusHalf, _mm_and_pd(v, signBit)));
        // min/max keep a NaN (their second operand), and the conversion turns
        // NaN into the lowest int32, which packs to -32768.
        h = _mm_max_pd(bottom, _mm_min_pd(top, h));
        return _mm_cvttpd_epi32(h);  // two int32 in the low half
    };
    for (; i + 8 <= n; i += 8) {
        const __m128i lo = _mm_unpacklo_epi64(pair(r + i), pair(r + i + 2));
        const __m128i hi = _mm_unpacklo_epi64(pair(r + i + 4), pair(r + i + 6));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packs_epi32(lo, hi));
    }
#endif
    for (; i < n; ++i) out[i] = roundToSample(r[i]);
}

// 0, 1, 2, ...: x of a block is its first x plus these, exactly (integers below 2^53).
struct Ramp {
    double v[kBlock];
    Ramp() {
        for (int i = 0; i < kBlock; ++i) v[i] = i;
    }
};
const Ramp kRamp;

}  // namespace

void runCode(const XSource& xs, int64_t first, int64_t count, int16_t* out) {
    for (int64_t done = 0; done < count;) {
        const int n = int(count - done < g_lanes ? count - done : g_lanes);
        const int64_t i0 = first + done;
        if (xs.scaled) {
            const double b = double(i0);
            for (int i = 0; i < n; ++i) g_x[i] = (b + kRamp.v[i]) * xs.step + xs.x0;
        } else {
            const double b = double(xs.base + i0);
            for (int i = 0; i < n; ++i) g_x[i] = b + kRamp.v[i];
        }
        runBlock(n);
        int16_t* o = out + done;
        if (g_result.scalar) {
            const int16_t v = roundToSample(*g_result.p);
            for (int i = 0; i < n; ++i) o[i] = v;
        } else {
            storeSamples(g_result.p, n, o);
        }
        done += n;
    }
}

}  // namespace vellix
