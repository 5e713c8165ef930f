// Bit patterns over a small block: a result code, never a crash or a hang.
#include <cstdint>
#include <string>

#include "globalmem.h"
#include "vellix.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const int start = int(data[0] % 40) - 4;
    const int count = int(data[1] % 40);
    const std::string text(reinterpret_cast<const char*>(data + 2), size - 2);
    ClearConstant();
    intptr_t h = GMem_Alloc(32 * 2);
    int16_t end;
    DigitalPattern(text.c_str(), start, h, count, &end);
    GMem_Free(h);
    return 0;
}
