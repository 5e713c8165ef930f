// Straight lines between control points.
#include "linear.h"

#include "fill_common.h"
#include "quenor.h"

namespace quenor {

namespace {

struct Pt {
    double x;
    double y;
};

// Value at position 0 of the line through (x0, y0) and s; with one point (or
// two at the same position) the point's own value.
double valueAtZero(double x0, double y0, Pt s, bool haveSecond) {
    if (!haveSecond || s.x == x0) return y0;
    return y0 + (0.0 - x0) * (s.y - y0) / (s.x - x0);
}

}  // namespace

double extendLastSegment(const Wave& w, const double* X, const double* Y, int32_t n, double x1, double to) {
    if (n < 2) return Y[n - 1];
    const Pt a = X[n - 2] >= x1 ? Pt{X[n - 2], Y[n - 2]} : Pt{x1, w.at(ceilPos(x1))};
    if (X[n - 1] == a.x) return Y[n - 1];
    return Y[n - 1] + (Y[n - 1] - a.y) / (X[n - 1] - a.x) * (to - X[n - 1]);
}

double leftEndValue(const Wave& w, const double* X, const double* Y, int32_t n, double x2) {
    const Pt s = n >= 2 && X[1] <= x2 ? Pt{X[1], Y[1]} : Pt{x2 - 1, w.at(ceilPos(x2 - 1))};
    return valueAtZero(X[0], Y[0], s, n >= 2);
}

int32_t fillLinear(const Wave& w, double x1, double x2, const double* X, const double* Y, int32_t n) {
    const int64_t total = w.length;
    const int32_t i = firstPointIn(X, n, x1, x2);
    if (i < 0) return 0;

    const Span span = writableSpan(x1, x2, total);
    if (x1 == 0 && x2 == static_cast<double>(total) && n == 1) {
        for (int64_t j = span.first; j < span.end; ++j) w.put(j, Y[i]);
        return 1;
    }

    // The left end and the next point.
    Pt left;
    int32_t next;
    if (X[i] == x1) {
        left = {X[i], Y[i]};
        next = i + 1;
    } else if (x1 > 0) {
        left = {std::ceil(x1), w.at(ceilPos(x1))};
        next = i;
    } else {
        left = {x1, leftEndValue(w, X, Y, n, x2)};
        next = i;
    }

    // Where the walk heads after the last point: the existing sample at the
    // range's last position, or at the memory's end the last segment continued.
    const int64_t endPos = ceilPos(x2);
    const double endValue = endPos < total
                                ? w.at(ceilPos(x2 - 1))
                                : extendLastSegment(w, X, Y, n, x1, static_cast<double>(total - 1));
    const Pt tail{x2 - 1, endValue};

    Pt right;
    if (next < n)
        right = {X[next], Y[next]};
    else if (endPos < total)
        right = {static_cast<double>(endPos), w.at(endPos)};
    else
        right = tail;

    // (A valid range starts at 0 or later; a start before the memory only
    // skips the positions that cannot be written.)
    for (int64_t j = span.first; j < span.end; ++j) {
        const double x = static_cast<double>(j);
        if (x > right.x) {  // at most one segment a sample
            left = right;
            ++next;
            right = (next >= n || X[next] > x2) ? tail : Pt{X[next], Y[next]};
        }
        const double slope = left.x == right.x ? 0.0 : (right.y - left.y) / (right.x - left.x);
        w.put(j, x * slope + (left.y - slope * left.x));
    }
    return 1;
}

}  // namespace quenor

extern "C" {

int32_t Spline_Hokan_Line(intptr_t wave, double x1, double x2, const double* X, const double* Y, int32_t n,
                          int32_t total, int32_t /*spare*/) {
    using namespace quenor;
    const Wave w(wave, total);
    const int32_t started = startFill(w, x1, x2, X, Y, n);
    return started >= 0 ? started : fillLinear(w, x1, x2, X, Y, n);
}

}  // extern "C"
