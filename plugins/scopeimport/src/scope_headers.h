// The header parsing of the oscilloscope files, apart from any file access,
// so it can be tested and fuzzed on bytes alone.
#pragma once

#include <cstddef>
#include <cstdint>

namespace scopeimport {

// Bytes of a file's start that the parsers look at.
constexpr size_t kHeadBytes = 512;

struct ScopeHeader {
    int32_t pointCount = 0;
    int16_t byteOrder = 0;  // 1: most significant byte first
    int32_t dataOffset = 0;
};

// head: the first min(kHeadBytes, fileSize) bytes of the file. The point
// count is bounded by the samples the file really holds after the offset.
// Results as the plug-ins give them: 0, 4 (too short) or 13 (not this kind).
int16_t parseIsfHeader(const uint8_t* head, size_t headBytes, uint64_t fileSize, ScopeHeader* out);
int16_t parseWfmHeader(const uint8_t* head, size_t headBytes, uint64_t fileSize, ScopeHeader* out);

// The format a plug-in library reads: its identification and its parser.
struct ScopeFormat {
    const char* name;       // filter text, 14 characters
    const char* extension;  // three letters
    int16_t kind;
    int16_t (*parse)(const uint8_t*, size_t, uint64_t, ScopeHeader*);
};

// Defined once in each plug-in library.
extern const ScopeFormat kScopeFormat;

}  // namespace scopeimport
