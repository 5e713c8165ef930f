// Fills a small block through arbitrary points and ranges in every mode,
// and sorts arbitrary point lists: nothing outside the block or the arrays
// may be touched.
#include <vector>

#include "globalmem.h"
#include "quenor.h"
#include "wave_fuzz_input.h"

// Decodes the input into a small wave block, a point list and up to eight operations, each a line
// fill, a spline fill or a sort. The operations share the block and the points, so a sort changes
// what later fills read.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput in(data, size);
    const int32_t length = 1 + in.byte() % 300;
    const intptr_t wave = GMem_Alloc(static_cast<size_t>(length) * 2);
    const int n = 1 + in.byte() % 40;
    std::vector<double> X(static_cast<size_t>(n)), Y(static_cast<size_t>(n));
    const bool sortFirst = in.byte() & 1;
    for (int i = 0; i < n; ++i) {
        X[static_cast<size_t>(i)] = in.number();
        Y[static_cast<size_t>(i)] = in.number();
    }
    if (sortFirst) Q_Sort(X.data(), Y.data(), 0, n - 1);
    for (int ops = 0; ops < 8 && !in.empty(); ++ops) {
        const double x1 = in.number(), x2 = in.number();
        const int32_t total = in.byte() & 1 ? length : in.int32();
        // Between 1 and n, so the count never claims more points than the arrays hold.
        const int32_t count = in.byte() & 1 ? n : 1 + in.byte() % n;
        const uint8_t op = in.byte();
        if (op % 5 == 0)
            Spline_Hokan_Line(wave, x1, x2, X.data(), Y.data(), count, total, 32767);
        else if (op % 5 == 4)
            Q_Sort(X.data(), Y.data(), in.byte() % n, in.byte() % n);
        else
            Spline_Hokan_Spline(static_cast<int8_t>(in.byte()) % 4, wave, x1, x2, X.data(), Y.data(), count,
                                total, 32767);
    }
    GMem_Free(wave);
    return 0;
}
