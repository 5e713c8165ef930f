// Oscilloscope file heads of any content through both parsers; a header
// accepted must point within the file.
#include <cstdlib>
#include <initializer_list>

#include "scope_headers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const size_t head = size < scopeimport::kHeadBytes ? size : scopeimport::kHeadBytes;
    for (auto parse : {scopeimport::parseIsfHeader, scopeimport::parseWfmHeader}) {
        scopeimport::ScopeHeader h;
        if (parse(data, head, size, &h) != 0) continue;
        if (h.pointCount < 0 || h.dataOffset < 0) abort();
        if (h.pointCount > 0 &&
            static_cast<uint64_t>(h.dataOffset) + 2u * static_cast<uint64_t>(h.pointCount) > size)
            abort();
    }
    return 0;
}
