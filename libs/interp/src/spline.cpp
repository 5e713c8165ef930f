// Cubic-spline fills: natural, continued through the wave's own samples,
// and periodic.
#include <new>
#include <vector>

#include "fill_common.h"
#include "linear.h"
#include "quenor.h"

namespace quenor {

namespace {

// Knot positions must rise strictly for the tables to exist. A control
// point at or before the last knot replaces the knots it passes (so a point
// at exactly x1 replaces the left anchor); an anchor or context knot that
// would not rise is left out. Only bad input (unsorted or repeated X, odd
// ranges) ever needs either.
class Knots {
public:
    Knots() {
        x.reserve(kMaxPoints + 260);
        y.reserve(kMaxPoints + 260);
    }
    void anchor(double kx, double ky) {
        if (!x.empty() && !(kx > x.back())) return;
        x.push_back(kx);
        y.push_back(ky);
    }
    void point(double kx, double ky) {
        while (!x.empty() && x.back() >= kx) {
            x.pop_back();
            y.pop_back();
        }
        x.push_back(kx);
        y.push_back(ky);
    }
    size_t size() const { return x.size(); }
    double lastX() const { return x.back(); }

    std::vector<double> x, y;
};

// z = y''/6 of a natural spline (z = 0 at both ends): h[i-1] z[i-1] +
// 2 (x[i+1] - x[i-1]) z[i] + h[i] z[i+1] = slope[i] - slope[i-1].
std::vector<double> naturalTable(const std::vector<double>& x, const std::vector<double>& y) {
    const size_t n = x.size();
    std::vector<double> z(n, 0.0);
    if (n < 3) return z;
    std::vector<double> diag(n), rhs(n);  // the elimination's work area
    for (size_t i = 1; i + 1 < n; ++i) {
        const double h0 = x[i] - x[i - 1], h1 = x[i + 1] - x[i];
        diag[i] = 2 * (x[i + 1] - x[i - 1]);
        rhs[i] = (y[i + 1] - y[i]) / h1 - (y[i] - y[i - 1]) / h0;
        if (i > 1) {
            const double f = h0 / diag[i - 1];
            diag[i] -= f * h0;
            rhs[i] -= f * rhs[i - 1];
        }
    }
    for (size_t i = n - 2; i >= 1; --i) {
        const double h1 = x[i + 1] - x[i];
        z[i] = (rhs[i] - h1 * z[i + 1]) / diag[i];
    }
    return z;
}

// z of a periodic spline over knots 0..N (the last closing the period),
// z[N] = z[0]; a cyclic tridiagonal system solved through a plain one and
// one correction (Sherman-Morrison).
std::vector<double> periodicTable(const std::vector<double>& x, const std::vector<double>& y) {
    const size_t N = x.size() - 1;  // intervals; unknowns z[0..N-1]
    std::vector<double> z(N + 1, 0.0);
    auto h = [&](size_t i) { return x[i + 1] - x[i]; };
    auto slope = [&](size_t i) { return (y[i + 1] - y[i]) / h(i); };
    std::vector<double> b(N), r(N), u(N);
    for (size_t i = 0; i < N; ++i) {
        const size_t prev = (i + N - 1) % N;
        b[i] = 2 * (h(prev) + h(i));
        r[i] = slope(i) - slope(prev);
    }
    const double beta = h(N - 1);   // row 0, column N-1
    const double alpha = h(N - 1);  // row N-1, column 0
    const double gamma = -b[0];
    b[0] -= gamma;
    b[N - 1] -= alpha * beta / gamma;
    // Solves the tridiagonal part (sub/super diagonals h) in place into `out`.
    auto solve = [&](std::vector<double> rhs, std::vector<double>& out) {
        std::vector<double> d(b);
        for (size_t i = 1; i < N; ++i) {
            const double f = h(i - 1) / d[i - 1];
            d[i] -= f * h(i - 1);
            rhs[i] -= f * rhs[i - 1];
        }
        out[N - 1] = rhs[N - 1] / d[N - 1];
        for (size_t i = N - 1; i-- > 0;) out[i] = (rhs[i] - h(i) * out[i + 1]) / d[i];
    };
    std::vector<double> sol(N), e(N, 0.0);
    solve(r, sol);
    e[0] = gamma;
    e[N - 1] = alpha;
    solve(e, u);
    const double fact = (sol[0] + beta * sol[N - 1] / gamma) / (1.0 + u[0] + beta * u[N - 1] / gamma);
    for (size_t i = 0; i < N; ++i) z[i] = sol[i] - fact * u[i];
    z[N] = z[0];
    return z;
}

// Evaluates the spline at ascending positions, keeping the interval found
// for the previous one: the interval of t is the one that ends at the first
// knot at or after t.
class Evaluator {
public:
    Evaluator(const std::vector<double>& x, const std::vector<double>& y, const std::vector<double>& z)
        : x_(x), y_(y), z_(z), last_(x.size() - 1) {}

    double operator()(double t) {
        if (!(i_ < last_ && (i_ == 0 ? t <= x_[1] : (t > x_[i_] && t <= x_[i_ + 1])))) locate(t);
        const size_t i = i_;
        const double d = t - x_[i], h = x_[i + 1] - x_[i];
        return y_[i] + d * ((y_[i + 1] - y_[i]) / h - h * (2 * z_[i] + z_[i + 1]) +
                            d * (3 * z_[i] + d * (z_[i + 1] - z_[i]) / h));
    }

private:
    void locate(double t) {
        // First knot at or after t (the last when none), then the interval before it.
        size_t lo = 0, hi = last_;
        while (lo < hi) {
            const size_t mid = (lo + hi) / 2;
            if (t <= x_[mid])
                hi = mid;
            else
                lo = mid + 1;
        }
        i_ = lo > 0 ? lo - 1 : 0;
    }

    const std::vector<double>& x_;
    const std::vector<double>& y_;
    const std::vector<double>& z_;
    size_t last_;
    size_t i_ = 0;
};

void collectNatural(Knots& k, const Wave& w, double x1, double x2, const double* X, const double* Y,
                    int32_t n) {
    const int64_t total = w.length;
    if (x1 > 0)
        k.anchor(std::ceil(x1), w.at(ceilPos(x1)));
    else if (ceilPos(x2) < total)
        k.anchor(x1, w.at(ceilPos(x1)));
    else
        k.anchor(x1, leftEndValue(w, X, Y, n, x2));
    for (int32_t i = 0; i < n; ++i)
        if (x1 <= X[i] && X[i] <= x2) k.point(X[i], Y[i]);
    if (k.lastX() == x2) return;
    if (ceilPos(x2) < total) {
        const double pos = std::ceil(x2) - 1;
        if (k.lastX() != pos) k.anchor(pos, w.at(ceilPos(x2) - 1));
    } else {
        k.anchor(x2, extendLastSegment(w, X, Y, n, x1, static_cast<double>(total)));
    }
}

void collectContinued(Knots& k, const Wave& w, double x1, double x2, const double* X, const double* Y,
                      int32_t n) {
    const int64_t total = w.length;
    // 129 samples up to the range's start; before the memory they come from
    // its end, as the wave repeats.
    for (int64_t j = ceilPos(x1 - 128); j <= ceilPos(x1); ++j) k.anchor(static_cast<double>(j), w.wrapped(j));
    for (int32_t i = 0; i < n; ++i)
        if (x1 <= X[i] && X[i] <= x2) k.point(X[i], Y[i]);
    if (k.lastX() != x2 && k.lastX() != x2 - 1) {
        const double v = ceilPos(x2) < total ? w.at(ceilPos(x2 - 1)) : (X[0] == 0 ? Y[0] : w.at(0));
        k.anchor(x2 - 1, v);
    }
    int64_t from = ceilPos(x2);
    if (k.lastX() == std::ceil(x2)) ++from;
    for (int64_t j = from; j <= ceilPos(x2 + 127); ++j) k.anchor(static_cast<double>(j), w.wrapped(j));
}

void collectPeriodic(Knots& k, double x1, double x2, const double* X, const double* Y, int32_t n) {
    Knots pts;
    for (int32_t i = 0; i < n; ++i)
        if (x1 <= X[i] && X[i] <= x2) pts.point(X[i], Y[i]);
    size_t count = pts.size();
    if (count > 1 && pts.x.front() == x1 && pts.x.back() == x2) --count;  // the same point once more
    const size_t m = std::min<size_t>(128, count);
    for (size_t i = count - m; i < count; ++i) k.anchor(pts.x[i] - x2, pts.y[i]);
    for (size_t i = 0; i < count; ++i) k.anchor(pts.x[i], pts.y[i]);
    for (size_t i = 0; i < m; ++i) k.anchor(pts.x[i] + x2, pts.y[i]);
    if (m < count)
        k.anchor(pts.x[m] + x2, pts.y[m]);
    else
        k.anchor(pts.x[0] + 2 * x2, pts.y[0]);
}

int32_t fillSpline(int32_t mode, const Wave& w, double x1, double x2, const double* X, const double* Y,
                   int32_t n) {
    if (firstPointIn(X, n, x1, x2) < 0) return 0;
    const int64_t total = w.length;
    const Span span = writableSpan(x1, x2, total);
    if (mode == 0 && x1 <= 0 && ceilPos(x2) >= total && n == 1) {
        for (int64_t j = span.first; j < span.end; ++j) w.put(j, Y[0]);
        return 1;
    }

    Knots k;
    const bool periodic = mode >= 2;
    if (mode == 0)
        collectNatural(k, w, x1, x2, X, Y, n);
    else if (mode == 1)
        collectContinued(k, w, x1, x2, X, Y, n);
    else
        collectPeriodic(k, x1, x2, X, Y, n);
    if (!periodic && k.size() < 3) return fillLinear(w, x1, x2, X, Y, n);

    std::vector<double> z;
    double period = 0;
    if (periodic && k.size() >= 4) {
        z = periodicTable(k.x, k.y);
        period = k.x.back() - k.x.front();
    } else {
        z = naturalTable(k.x, k.y);  // also what too few periodic knots can have
    }
    if (k.size() < 2) {
        for (int64_t j = span.first; j < span.end; ++j) w.put(j, k.y[0]);
        return 1;
    }
    Evaluator at(k.x, k.y, z);
    const double lo = k.x.front(), hi = k.x.back();
    for (int64_t j = span.first; j < span.end; ++j) {
        double t = static_cast<double>(j);
        if (period > 0 && (t > hi || t < lo)) {
            t -= std::floor((t - lo) / period) * period;
            if (t > hi) t -= period;
        }
        w.put(j, at(t));
    }
    return 1;
}

}  // namespace

}  // namespace quenor

extern "C" {

int32_t Spline_Hokan_Spline(int32_t mode, intptr_t wave, double x1, double x2, const double* X,
                            const double* Y, int32_t n, int32_t total, int32_t /*spare*/) {
    using namespace quenor;
    const Wave w(wave, total);
    const int32_t started = startFill(w, x1, x2, X, Y, n);
    if (started >= 0) return started;
    // A negative mode takes the periodic knots and goes on as the natural spline.
    if (mode < 0) {
        if (firstPointIn(X, n, x1, x2) < 0) return 0;
        Knots k;
        collectPeriodic(k, x1, x2, X, Y, n);
        if (k.size() < 3) return fillLinear(w, x1, x2, X, Y, n);
        const std::vector<double> z = naturalTable(k.x, k.y);
        Evaluator at(k.x, k.y, z);
        const Span span = writableSpan(x1, x2, w.length);
        for (int64_t j = span.first; j < span.end; ++j) w.put(j, at(static_cast<double>(j)));
        return 1;
    }
    return fillSpline(mode, w, x1, x2, X, Y, n);
}

}  // extern "C"
