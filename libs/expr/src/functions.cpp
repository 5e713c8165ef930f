#include <cmath>
#include <cstring>

#include "tables.h"

namespace vellix {

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kTwoPi = 2 * kPi;

// Their order is the function index that compiled code refers to.
const FunctionInfo kFunctions[kFunctionCount] = {
    {"noise", 0}, {"sin", 1},   {"cos", 1},  {"tan", 1},   {"atn", 1},  {"sqr", 1},   {"exp", 1},
    {"log", 1},   {"log10", 1}, {"ceil", 1}, {"floor", 1}, {"sign", 1}, {"power", 2}, {"phase", 2},
    {"rect", 2},  {"tri", 2},   {"tri2", 2}, {"min", 2},   {"max", 2},  {"sqw", 3},   {"rnd", 1},
};

// The phase of t within one period: 0 <= p < 2 pi (fmod keeps the sign of t).
double phase2Pi(double t) {
    double p = std::fmod(t, kTwoPi);
    if (p < 0) p += kTwoPi;
    return p;
}

}  // namespace

const FunctionInfo& functionInfo(int index) { return kFunctions[index]; }

int findFunction(const char* text, size_t len) {
    for (int i = 0; i < kFunctionCount; ++i)
        if (std::strlen(kFunctions[i].name) == len && std::memcmp(kFunctions[i].name, text, len) == 0)
            return i;
    return -1;
}

double fnSign(double a) { return a < 0 ? -1.0 : (a > 0 ? 1.0 : 0.0); }

// The length of the vector (a, b), written out as the sum of squares.
double fnPower(double a, double b) { return std::sqrt(a * a + b * b); }

double fnPhase(double a, double b) { return std::atan2(a, b); }

// d is the high fraction of the period.
double fnRect(double t, double d) { return phase2Pi(t) < d * 2 * kPi ? 1.0 : -1.0; }

// Triangle that starts at 0, rises to 1 at s * pi, falls to -1 at
// 2 pi - s * pi and rises back to 0 at 2 pi.
double fnTri(double t, double s) {
    const double p = phase2Pi(t);
    const double w = s * kPi;
    if (p < w) return p / w;
    if (p < kTwoPi - w) {
        if (s == 1.0) return 1.0;
        return 1 / (1 - s) - p / (kPi - w);
    }
    return p / w - 2 / s;
}

double fnTri2(double t, double s) { return -fnTri(t, s); }

double fnMin(double a, double b) { return a < b ? a : b; }
double fnMax(double a, double b) { return b < a ? a : b; }

// Square wave with sloped edges. duty: high part of the period in percent;
// edge: the whole transition time in percent of the period.
double fnSqw(double t, double duty, double edge) {
    if (duty < 0 || duty > 100) return 0.0;
    if (duty == 0) return -1.0;
    if (duty == 100) return 1.0;
    if (edge < 0) edge = 0;
    double whole;
    double f = std::modf(t / (2 * kPi), &whole);
    if (t > 0) {
        // t = 2 pi n (n > 0) lies at the end of a period, not at its start.
        if (f == 0) f = 1;
    } else if (f < 0) {
        f += 1;
    }
    const double d = duty / 100;
    const double e = edge / 200;
    if (f < d) {
        if (e == 0) return 1.0;
        if (f < d / 2) return f < e ? f / e : 1.0;
        return f > d - e ? (d - f) / e : 1.0;
    }
    const double g = f - d;
    const double w = (100 - duty) / 100;
    if (e == 0) return -1.0;
    if (g < w / 2) return g < e ? -(g / e) : -1.0;
    return g > w - e ? -((w - g) / e) : -1.0;
}

// Uniform in -1..1: two draws make a 16-bit value; -32768 is drawn again.
double fnRnd() {
    int v;
    do {
        const int a = drawRandom();
        const int b = drawRandom();
        v = 2 * b - (a > 16383 ? 1 : 0) - 32767;
    } while (v < -32767);
    return v / 32767.0;
}

// Roughly normal around 0: the sum of twelve uniform draws, centred and scaled.
double fnNoise() {
    int sum = 0;
    for (int i = 0; i < 12; ++i) sum += drawRandom();
    return (sum * (1 / 32767.0) - 6) * (1 / 6.0);
}

double callFunction(int index, const double* a) {
    switch (index) {
        case kFnNoise:
            return fnNoise();
        case kFnSin:
            return std::sin(a[0]);
        case kFnCos:
            return std::cos(a[0]);
        case kFnTan:
            return std::tan(a[0]);
        case kFnAtn:
            return std::atan(a[0]);
        case kFnSqr:
            return std::sqrt(a[0]);
        case kFnExp:
            return std::exp(a[0]);
        case kFnLog:
            return std::log(a[0]);
        case kFnLog10:
            return std::log10(a[0]);
        case kFnCeil:
            return std::ceil(a[0]);
        case kFnFloor:
            return std::floor(a[0]);
        case kFnSign:
            return fnSign(a[0]);
        case kFnPower:
            return fnPower(a[0], a[1]);
        case kFnPhase:
            return fnPhase(a[0], a[1]);
        case kFnRect:
            return fnRect(a[0], a[1]);
        case kFnTri:
            return fnTri(a[0], a[1]);
        case kFnTri2:
            return fnTri2(a[0], a[1]);
        case kFnMin:
            return fnMin(a[0], a[1]);
        case kFnMax:
            return fnMax(a[0], a[1]);
        case kFnSqw:
            return fnSqw(a[0], a[1], a[2]);
        case kFnRnd:
            return fnRnd();
        default:
            return 0.0;
    }
}

}  // namespace vellix
