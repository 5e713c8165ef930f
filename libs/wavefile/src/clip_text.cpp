// The clipboard text of samples: built from a range, and parsed back into a
// range that replaces samples and moves the rest of the wave with it.
#include <globalmem.h>
#include <pardune.h>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <new>

#include "sample_range.h"

namespace {

// Longest number token; a longer run of digits and signs is cut after this
// many characters, the next character is dropped and the rest starts a new
// token, as texts written by earlier versions were read.
constexpr size_t kTokenChars = 19;

bool isTokenChar(char c) { return (c >= '0' && c <= '9') || c == '+' || c == '-'; }

// The next token of the text, or false at its end.
bool NextNumberToken(const char*& p, char (&token)[kTokenChars + 1]) {
    while (*p && !isTokenChar(*p)) ++p;
    if (!*p) return false;
    size_t n = 0;
    while (*p && isTokenChar(*p) && n < kTokenChars) token[n++] = *p++;
    token[n] = '\0';
    if (n == kTokenChars && isTokenChar(*p)) ++p;  // dropped
    return true;
}

// The token's leading integer (sign, then digits), as its low 16 bits.
int16_t tokenValue(const char* t) {
    bool negative = false;
    if (*t == '+' || *t == '-') negative = *t++ == '-';
    uint16_t value = 0;
    for (; *t >= '0' && *t <= '9'; ++t) value = static_cast<uint16_t>(value * 10u + unsigned(*t - '0'));
    if (negative) value = static_cast<uint16_t>(0u - value);
    return static_cast<int16_t>(value);
}

}  // namespace

extern "C" int32_t MakeClipText(intptr_t wave, int32_t first, int32_t count, intptr_t* text) {
    if (!text) return PARDUNE_NO_MEMORY;
    GMemLock<int16_t> samples(wave);
    const pardune::SampleRange range = pardune::clampRange(first, count, samples.count());
    // Six characters at most per sample ("65535" and LF), and the NUL.
    const intptr_t block = GMem_Alloc(range.count * 6 + 1);
    if (!block) return PARDUNE_NO_MEMORY;
    {
        GMemLock<char> out(block);
        char* p = out.data();
        for (size_t i = range.begin; i < range.begin + range.count; ++i) {
            p = std::to_chars(p, p + 5, static_cast<uint16_t>(samples[i])).ptr;
            *p++ = '\n';
        }
        *p = '\0';
    }
    *text = block;
    return PARDUNE_OK;
}

extern "C" int32_t PasteClipText(intptr_t wave, int32_t first, int32_t replaced, int32_t length,
                                 const char* text, int32_t* pasted) {
    if (replaced < 0 || length <= 0) return PARDUNE_OK;
    if (!text) return PARDUNE_NO_CLIP_TEXT;
    GMemLock<int16_t> samples(wave);
    if (!samples) return PARDUNE_NO_MEMORY;

    // Everything happens within the working length, cut to the block.
    const int64_t len = std::min<int64_t>(length, static_cast<int64_t>(samples.count()));
    const int64_t start = std::clamp<int64_t>(first, 0, len);
    const int64_t tailFrom = std::min<int64_t>(start + replaced, len);

    // The samples after the replaced range, kept before the numbers may
    // overwrite them.
    const size_t tailCount = static_cast<size_t>(len - tailFrom);
    int16_t* tail = new (std::nothrow) int16_t[tailCount ? tailCount : 1];
    if (!tail) return PARDUNE_NO_MEMORY;
    std::memcpy(tail, samples.data() + tailFrom, tailCount * sizeof(int16_t));

    char token[kTokenChars + 1];
    const char* p = text;
    int64_t n = 0;
    while (start + n < len && NextNumberToken(p, token)) {
        samples[static_cast<size_t>(start + n)] = tokenValue(token);
        ++n;
    }

    // The tail follows the pasted block; what lies beyond the length is
    // lost, and the places a shorter paste frees at the end become 0.
    const int64_t to = start + n;
    const int64_t moved = std::min<int64_t>(static_cast<int64_t>(tailCount), len - to);
    if (moved > 0 && to != tailFrom)
        std::memcpy(samples.data() + to, tail, static_cast<size_t>(moved) * sizeof(int16_t));
    if (n < replaced) {
        const int64_t zeroFrom = to + std::max<int64_t>(moved, 0);
        if (zeroFrom < len)
            std::memset(samples.data() + zeroFrom, 0, static_cast<size_t>(len - zeroFrom) * sizeof(int16_t));
    }
    delete[] tail;
    if (pasted) *pasted = static_cast<int32_t>(n);
    return PARDUNE_OK;
}
