// Expressions through every evaluating export. Where the compiled and the
// interpreted fill both succeed on code without random functions, their
// samples must be equal.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "globalmem.h"
#include "vellix.h"

namespace {

constexpr int kSamples = 16;

struct Samples {
    intptr_t h = GMem_Alloc(kSamples * 2);
    ~Samples() { GMem_Free(h); }
    const int16_t* data() const {
        auto* p = static_cast<const int16_t*>(GMem_Lock(h));
        GMem_Unlock(h);
        return p;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const int start = int(data[0] % 24) - 4;
    const int count = int(data[1] % 24);
    const std::string text(reinterpret_cast<const char*>(data + 2), size - 2);  // stops at an inner NUL
    const char* t = text.c_str();

    ClearConstant();
    EvalInitRandom(1);
    int16_t r16, end;
    int32_t r32;
    double rd;
    EvalOne(t, &r16, &end);
    EvalOneL(t, &r32, &end);
    EvalOneD(t, &rd, &end);

    Samples compiled, interpreted, stepped;
    ClearConstant();
    const int16_t c = EvalArray1(start, count, compiled.h, &end, t);
    ClearConstant();
    const int16_t i = EvalArray(start, count, interpreted.h, &end, t);
    ClearConstant();
    EvalArray2(start * 0.5, 0.75, count, stepped.h, &end, t);

    const bool random = std::strstr(t, "rnd") || std::strstr(t, "noise");
    if (c == 0 && i == 0 && !random && std::memcmp(compiled.data(), interpreted.data(), kSamples * 2) != 0)
        abort();
    return 0;
}
