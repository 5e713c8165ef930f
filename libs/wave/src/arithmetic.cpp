// Sample-by-sample arithmetic between two waves in physical units.
#include "brontal.h"
#include "sample_math.h"

using namespace brontal;

namespace {

// Codes -32767..+32767 span lo..hi: value = step * code + mid.
struct CodeScale {
    // 65534 is the number of steps from -32767 to +32767. For a span of -5..5 the middle is 0 and
    // code 32767 stands for 5.
    CodeScale(double lo, double hi) : step((hi - lo) * (1.0 / 65534.0)), mid((lo + hi) * 0.5) {}
    double toValue(int32_t code) const { return step * code + mid; }
    double toCode(double value) const { return (value - mid) / step; }
    double step;
    double mid;
};

// The values are the operation numbers of W_CalcWave, whose range check relies on kAdd being the
// lowest and kDivide the highest.
enum Operation : int32_t { kAdd = 0, kSubtract = 1, kMultiply = 2, kDivide = 3 };

template <Operation op>
void combine(const int16_t* a, const int16_t* b, int16_t* out, int64_t n, CodeScale scale) {
    for (int64_t i = 0; i < n; ++i) {
        const double x = scale.toValue(a[i]);
        const double y = scale.toValue(b[i]);
        double r;
        if constexpr (op == kAdd) {
            r = x + y;
        } else if constexpr (op == kSubtract) {
            r = x - y;
        } else if constexpr (op == kMultiply) {
            r = x * y;
        } else {
            // Code 0 stands for the middle of the span, not for physical zero: with a span of
            // 0..10 a division by zero yields 5.
            if (y == 0.0) {
                out[i] = 0;
                continue;
            }
            r = x / y;
        }
        // A span of zero width makes every code infinite or not a number.
        out[i] = toSampleNanLow(scale.toCode(r));
    }
}

}  // namespace

extern "C" {

int32_t W_CalcWave(intptr_t a, intptr_t b, intptr_t out, double start, double count, double lo, double hi,
                   int32_t operation) {
    if (!(count > 0)) return 0;
    // An unknown operation counts as done: it returns 1 and writes nothing.
    if (operation < kAdd || operation > kDivide) return 1;
    Block<int16_t> pa(a);
    Block<int16_t> pb(b);
    Block<int16_t> po(out);
    if (!pa || !pb || !po) return 0;
    // a is read from the start position, b and out from their first sample.
    const int64_t s = ceilPos(start);
    // k counts samples of b and out, and a is read at s + k. A start of -3 gives k0 = 3, so a[0]
    // is combined with b[3] into out[3], and out[0] to out[2] keep their values.
    const int64_t k0 = std::max<int64_t>(0, -s);
    const int64_t k1 = std::min<int64_t>({ceilPos(count), pa.length - s, pb.length, po.length});
    if (k1 <= k0) return 1;
    const int16_t* ap = pa.data() + s + k0;
    const int16_t* bp = pb.data() + k0;
    int16_t* op = po.data() + k0;
    const int64_t n = k1 - k0;
    const CodeScale scale(lo, hi);
    switch (operation) {
        case kAdd:
            combine<kAdd>(ap, bp, op, n, scale);
            break;
        case kSubtract:
            combine<kSubtract>(ap, bp, op, n, scale);
            break;
        case kMultiply:
            combine<kMultiply>(ap, bp, op, n, scale);
            break;
        default:
            combine<kDivide>(ap, bp, op, n, scale);
            break;
    }
    return 1;
}

}  // extern "C"
