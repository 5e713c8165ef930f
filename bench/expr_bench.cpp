// Filling 524288 samples from an expression three ways: Vellix's EvalArray1,
// muparser's bulk evaluation (one thread, as Vellix runs) followed by the same
// rounding, and a hand-written C++ loop. Every way writes the same samples.
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <muParser.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "globalmem.h"
#include "vellix.h"

namespace {

// Times three fillers on the same table of expressions, the benchmark argument picking the row, so
// the figures for one row compare directly. Vellix writes its samples straight into a global
// memory block; muparser fills an array of doubles that toSample then stores; the hand loop runs
// the row's own function. A static initializer fills each row in all three ways before main starts
// and prints any disagreement to stderr. It doesn't stop the run, so look for that warning before
// trusting the timings.
constexpr int kSamples = 524288;
constexpr double kPi = 3.141592653589793;

// Halves away from zero, saturated, NaN as the minimum: how a sample is stored.
inline int16_t toSample(double v) {
    // The range tests come first so that the casts below see only values that fit. 32767.0 passes
    // on, becomes 32767.5 and truncates to 32767.
    if (v > 32767.0) return 32767;
    if (v < -32768.0) return -32768;
    if (v > 0) return int16_t(int32_t(v + 0.5));
    // NaN fails every comparison above, so it gets this far and must be caught before the cast,
    // which is undefined for it.
    if (v != v) return -32768;
    // Truncation goes toward zero, so -2.5 becomes -3.0 and is stored as -3, while zero becomes
    // -0.5 and is stored as 0.
    return int16_t(int32_t(v - 0.5));
}

// The two texts differ where the parsers do: muparser calls the constant _pi, and takes A and f
// from setUpMuparser instead of a bracketed prefix. The hand function must compute the same
// formula, because sameSamples allows it no difference at all.
struct Expression {
    const char* vellix;
    const char* muparser;
    void (*hand)(int16_t* out, int n);
};

void handPolynomial(int16_t* out, int n) {
    for (int i = 0; i < n; ++i) {
        const double x = i;
        // Starts at -20000 and ends near -504000, so the tail is stored as -32768 and saturation
        // is part of what is timed.
        out[i] = toSample(2e-12 * x * x * x - 3e-6 * x * x + 0.1 * x - 20000);
    }
}

void handTrigExp(int16_t* out, int n) {
    for (int i = 0; i < n; ++i) {
        const double x = i;
        out[i] = toSample(20000 * std::sin(2 * kPi * x / 1000) * std::exp(-x / 200000));
    }
}

void handConstantsConditional(int16_t* out, int n) {
    // These must equal the values in the expression's prefix and in setUpMuparser.
    const double A = 12000, f = 8;
    for (int i = 0; i < n; ++i) {
        const double x = i;
        // The second branch begins at x = 262144 with -6000 + 2621.44 = -3378.56, stored as -3379.
        out[i] = toSample(x < 262144 ? A * std::sin(2 * kPi * f * x / 524288) : -A / 2 + x / 100);
    }
}

const Expression kExpressions[] = {
    {"2e-12*x*x*x - 3e-6*x*x + 0.1*x - 20000", "2e-12*x*x*x - 3e-6*x*x + 0.1*x - 20000", handPolynomial},
    {"20000*sin(2*pi*x/1000)*exp(-x/200000)", "20000*sin(2*_pi*x/1000)*exp(-x/200000)", handTrigExp},
    {"[A=12000; f=8;] x < 262144 ? A*sin(2*pi*f*x/524288) : -A/2 + x/100",
     "x < 262144 ? A*sin(2*_pi*f*x/524288) : -A/2 + x/100", handConstantsConditional},
};

// Owns one block of kSamples 16-bit samples; the handle is good only while the object lives.
class WaveBlock {
public:
    WaveBlock() : h_(GMem_Alloc(kSamples * sizeof(int16_t))) {}
    ~WaveBlock() { GMem_Free(h_); }
    intptr_t handle() const { return h_; }
    const int16_t* data() const {
        auto* p = static_cast<const int16_t*>(GMem_Lock(h_));
        GMem_Unlock(h_);
        return p;
    }

private:
    intptr_t h_;
};

// muparser's bulk evaluation runs on OpenMP threads when it was built with
// them; the comparison is made on one thread, as Vellix runs.
void muparserOneThread() {
    using SetThreads = void (*)(int);
    // Looked up by name at run time, so the program needs no link to OpenMP; if no loaded library
    // has the function, the pointer is null and nothing is set.
    if (auto set = reinterpret_cast<SetThreads>(dlsym(RTLD_DEFAULT, "omp_set_num_threads"))) set(1);
}

// muparser over the x values of every sample, with the user constants defined.
void setUpMuparser(mu::Parser& parser, std::vector<double>& xs, const char* expr) {
    xs.resize(kSamples);
    for (int i = 0; i < kSamples; ++i) xs[i] = i;
    // The parser keeps this address and, in bulk evaluation, reads it as an array with one x per
    // result. So xs is filled first, and must not be resized or destroyed while the parser is in
    // use.
    parser.DefineVar("x", xs.data());
    parser.DefineConst("A", 12000);
    parser.DefineConst("f", 8);
    parser.SetExpr(expr);
}

void BM_Vellix(benchmark::State& state) {
    const Expression& e = kExpressions[state.range(0)];
    WaveBlock block;
    int16_t end;
    for (auto _ : state) {
        // The third expression defines A and f itself, so constants are cleared before every pass;
        // this is timed too.
        ClearConstant();
        if (EvalArray1(0, kSamples, block.handle(), &end, e.vellix) != 0)
            state.SkipWithError("expression failed");
        benchmark::DoNotOptimize(block.data()[kSamples / 3]);
    }
    state.SetItemsProcessed(state.iterations() * kSamples);
}

void BM_Muparser(benchmark::State& state) {
    muparserOneThread();
    const Expression& e = kExpressions[state.range(0)];
    std::vector<double> xs, values(kSamples);
    std::vector<int16_t> out(kSamples);
    mu::Parser parser;
    setUpMuparser(parser, xs, e.muparser);
    for (auto _ : state) {
        parser.Eval(values.data(), kSamples);
        // The rounding belongs inside the timed loop because EvalArray1 also delivers finished
        // 16-bit samples.
        for (int i = 0; i < kSamples; ++i) out[i] = toSample(values[i]);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * kSamples);
}

void BM_HandLoop(benchmark::State& state) {
    const Expression& e = kExpressions[state.range(0)];
    std::vector<int16_t> out(kSamples);
    for (auto _ : state) {
        e.hand(out.data(), kSamples);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * kSamples);
}

// The three ways must agree before their speed means anything.
bool sameSamples() {
    muparserOneThread();
    bool ok = true;
    for (const auto& e : kExpressions) {
        WaveBlock block;
        int16_t end;
        ClearConstant();
        EvalArray1(0, kSamples, block.handle(), &end, e.vellix);
        std::vector<int16_t> hand(kSamples);
        e.hand(hand.data(), kSamples);
        std::vector<double> xs, values(kSamples);
        mu::Parser parser;
        setUpMuparser(parser, xs, e.muparser);
        parser.Eval(values.data(), kSamples);
        int handDiffers = 0, muparserDiffers = 0;
        for (int i = 0; i < kSamples; ++i) {
            handDiffers += block.data()[i] != hand[i];
            // One step of difference is allowed: results of 2.4999999 and 2.5 are stored as 2 and
            // 3 though the values barely differ.
            muparserDiffers += std::abs(block.data()[i] - toSample(values[i])) > 1;
        }
        if (handDiffers || muparserDiffers) {
            std::fprintf(stderr, "%s: %d samples differ from the hand loop, %d from muparser\n", e.vellix,
                         handDiffers, muparserDiffers);
            ok = false;
        }
    }
    return ok;
}

// Exists for its side effect during static initialization; the value is true whether or not the
// samples agree.
const bool kChecked = [] {
    if (!sameSamples()) std::fprintf(stderr, "WARNING: the ways of filling disagree\n");
    return true;
}();

}  // namespace

// The arguments index kExpressions, so a new row needs a higher upper bound in all three
// registrations.
BENCHMARK(BM_Vellix)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Muparser)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HandLoop)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);
