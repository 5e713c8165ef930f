// Integer text files of any content, read into a small memory from several
// first samples and counts.
#include <globalmem.h>
#include <pardune.h>

#include "fuzz_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzFile file(data, size);
    const intptr_t wave = GMem_Alloc(64 * 2);
    int32_t count = 0;
    LoadWaveData(file.path(), wave, 0, 64, &count);
    LoadWaveData(file.path(), wave, 60, 1000, &count);
    LoadWaveData(file.path(), wave, -5, 10, &count);
    GMem_Free(wave);
    return 0;
}
