// Expression-list files of any content: the head, then page after page.
#include <pardune.h>

#include "fuzz_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzFile file(data, size);
    double x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    ReadWaveListHeader(file.fd(), &x0, &x1, &y0, &y1);
    int16_t page = 0, type = 0;
    double start = 0, end = 0, params[8] = {};
    static char constText[PARDUNE_CONST_TEXT_BYTES];
    static char expr[PARDUNE_EXPR_TEXT_BYTES];
    // Each complete block consumes at least one line.
    for (size_t i = 0; i <= size; ++i)
        if (ReadOneWaveList(file.fd(), &page, &type, &start, &end, params, constText, expr) != 1) break;
    return 0;
}
