// Reduction of a whole wave to control points: positions and codes from
// which straight lines between neighbouring points give the wave back.
#include <cmath>
#include <cstdlib>

#include "brontal.h"
#include "sample_math.h"

using namespace brontal;

namespace {

constexpr int64_t kMaxPoints = 10000;
constexpr int32_t kTolerance = 1;  // codes

// Largest power of two not above n (n >= 1).
inline int64_t largestPowerOfTwo(int64_t n) {
    int64_t p = 1;
    while (p <= n / 2) p *= 2;
    return p;
}

class Reducer {
public:
    Reducer(const int16_t* wave, int64_t total, int32_t* index, int16_t* value, int64_t capacity)
        : w_(wave), total_(total), index_(index), value_(value), capacity_(capacity) {}

    // Number of points, or 0 when the wave needs more than the arrays hold.
    int64_t run() {
        count_ = 0;
        const int64_t last = total_ - 1;
        int64_t f = 0;  // anchor: the last point, where the chord starts
        int64_t a = 0;  // start of the window searched for the chord's end
        addPoint(0, last);
        for (;;) {
            if (count_ >= capacity_) {
                count_ = 0;
                return 0;
            }
            if (last - f < 2) {
                addPoint(last, last);
                return count_;
            }
            const int64_t win = largestPowerOfTwo(last - a + 1);
            const int64_t e = farthest(f, a, win);
            if (e == a) {
                if (f == a) ++a;
                f = a;
                addPoint(a, last);
            } else if (e == a + win - 1) {
                a = e;  // the whole window fits: keep the anchor, search on
            } else {
                addPoint(e, last);
                f = a = e;
            }
        }
    }

private:
    // Whether every sample strictly between f and t lies within the
    // tolerance of the straight line from f to t. The samples after `a` are
    // the new ones and fail most often, so they are checked first; the
    // samples up to `a` fitted an earlier chord from f, not necessarily this
    // one, so they are checked too.
    bool chordFits(int64_t f, int64_t t, int64_t a) const {
        const double slope = static_cast<double>(w_[t] - w_[f]) / static_cast<double>(t - f);
        const int64_t mid = std::max(a, f);
        return fitsBetween(f, slope, mid + 1, t) && fitsBetween(f, slope, f + 1, mid + 1);
    }

    bool fitsBetween(int64_t f, double slope, int64_t from, int64_t to) const {
        const double base = w_[f];
        // The line's code rounds halves away from zero; it lies between two
        // samples, so it always fits 16 bits. Checked in blocks without
        // branches so that long chords cost little per sample.
        auto misses = [&](int64_t j, double x) {
            const double c = base + x * slope;
            const int32_t code = static_cast<int32_t>(c + std::copysign(0.5, c));
            return std::abs(w_[j] - code) > kTolerance;
        };
        constexpr int kBlock = 16;
        int64_t j = from;
        for (; j + kBlock <= to; j += kBlock) {
            const double x0 = static_cast<double>(j - f);
            bool bad = false;
            for (int k = 0; k < kBlock; ++k) bad |= misses(j + k, x0 + k);
            if (bad) return false;
        }
        for (; j < to; ++j)
            if (misses(j, static_cast<double>(j - f))) return false;
        return true;
    }

    // The farthest end in the window a .. a+win-1 (win a power of two) whose
    // chord from f fits, found by halving steps; a when none does.
    int64_t farthest(int64_t f, int64_t a, int64_t win) const {
        int64_t result = a;
        int64_t b = a + win - 1;
        int64_t step = win / 2;
        while (b - a > 1) {
            if (chordFits(f, b, a)) {
                result = b;
                b += step;
            } else {
                b -= step;
            }
            if (b > a + win || step == 0) break;
            step /= 2;
        }
        return result;
    }

    // Appends point j. Of two adjacent points with equal codes only the
    // later is kept, but only where dropping the earlier loses nothing: the
    // line from the point before it must still fit, and a single first
    // point is dropped only when the wave ends at j.
    void addPoint(int64_t j, int64_t last) {
        if (count_ > 0) {
            const int64_t q = index_[count_ - 1];
            if (j - q <= 1 && w_[q] == w_[j]) {
                bool drop;
                if (j == q)
                    drop = true;
                else if (count_ == 1)
                    drop = j == last;
                else
                    drop = chordFits(index_[count_ - 2], j, index_[count_ - 2]);
                if (drop) --count_;
            }
        }
        index_[count_] = static_cast<int32_t>(j);
        value_[count_] = w_[j];
        ++count_;
    }

    const int16_t* w_;
    int64_t total_;
    int32_t* index_;
    int16_t* value_;
    int64_t capacity_;
    int64_t count_ = 0;
};

}  // namespace

extern "C" {

int32_t ConvCPdata(intptr_t wave, intptr_t indexArray, intptr_t valueArray, int32_t* count) {
    if (!count) return -1;
    if (*count <= 0) {
        *count = 0;
        return -1;
    }
    Block<int16_t> w(wave);
    Block<int32_t> idx(indexArray);
    Block<int16_t> val(valueArray);
    const int64_t total = std::min<int64_t>(*count, w.length);
    const int64_t capacity = std::min({kMaxPoints, idx.length, val.length});
    if (total <= 0 || capacity <= 0) {
        *count = 0;
        return -1;
    }
    Reducer reducer(w.data(), total, idx.data(), val.data(), capacity);
    *count = static_cast<int32_t>(reducer.run());
    return *count != 0 ? 0 : -1;
}

}  // extern "C"
