// Clipboard texts of any content pasted into a small memory; the first
// bytes choose the range.
#include <globalmem.h>
#include <pardune.h>

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3) return 0;
    const int32_t first = static_cast<int8_t>(data[0]);
    const int32_t replaced = static_cast<int8_t>(data[1]);
    const int32_t length = static_cast<int8_t>(data[2]);
    const std::string text(reinterpret_cast<const char*>(data + 3), size - 3);
    const intptr_t wave = GMem_Alloc(100 * 2);
    int32_t pasted = 0;
    PasteClipText(wave, first, replaced, length, text.c_str(), &pasted);
    intptr_t block = 0;
    if (MakeClipText(wave, first, replaced, &block) == 0) GMem_Free(block);
    GMem_Free(wave);
    return 0;
}
