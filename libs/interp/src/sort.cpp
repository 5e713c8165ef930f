// Sorting a point list by position.
#include <utility>

#include "quenor.h"

namespace {

void sortRange(double* X, double* Y, int32_t left, int32_t right) {
    // Recurse into the smaller part and loop on the larger, so that the
    // depth stays logarithmic whatever the order of the input.
    while (left < right) {
        const double pivot = X[left + (right - left) / 2];
        int32_t i = left, j = right;
        for (;;) {
            // (The bounds only matter for positions that are not numbers.)
            while (i < right && X[i] < pivot) ++i;
            while (j > left && pivot < X[j]) --j;
            if (i < j) {
                std::swap(X[i], X[j]);
                std::swap(Y[i], Y[j]);
                ++i;
                --j;
            } else {
                break;
            }
        }
        // Now left..i-1 hold positions <= pivot and j+1..right >= pivot.
        if (i - 1 - left < right - (j + 1)) {
            if (left < i - 1) sortRange(X, Y, left, i - 1);
            left = j + 1;
        } else {
            if (j + 1 < right) sortRange(X, Y, j + 1, right);
            right = i - 1;
        }
    }
}

}  // namespace

extern "C" void Q_Sort(double* X, double* Y, int32_t left, int32_t right) {
    if (!X || !Y || left < 0 || right <= left) return;
    sortRange(X, Y, left, right);
}
