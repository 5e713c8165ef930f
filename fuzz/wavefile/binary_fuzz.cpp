// Binary wave and system files of any content: the record and the samples
// land only in their buffers.
#include <globalmem.h>
#include <pardune.h>

#include <cstring>

#include "fuzz_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzFile file(data, size);
    uint8_t record[PARDUNE_RECORD_BYTES];
    std::memset(record, 0, sizeof record);
    ReadSystemFile(file.path(), record);
    const intptr_t wave = GMem_Alloc(4096);
    ReadONDRFile(file.path(), record, wave);
    GMem_Free(wave);
    return 0;
}
