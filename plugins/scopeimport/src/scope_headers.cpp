#include "scope_headers.h"

#include <plugin_interface.h>

#include <algorithm>
#include <cstring>
#include <string_view>

namespace scopeimport {

namespace {

// Samples are 2 bytes; never more than the file holds after the offset.
int32_t boundedPoints(uint64_t announced, uint64_t fileSize, uint64_t offset) {
    const uint64_t held = fileSize > offset ? (fileSize - offset) / 2 : 0;
    return static_cast<int32_t>(std::min<uint64_t>({announced, held, INT32_MAX}));
}

}  // namespace

int16_t parseIsfHeader(const uint8_t* head, size_t headBytes, uint64_t fileSize, ScopeHeader* out) {
    // The text header of an ISF file fits in its first 511 bytes.
    const std::string_view text(reinterpret_cast<const char*>(head), std::min<size_t>(headBytes, 511));
    for (const char* key : {":WFMPRE:", "BIN;", "NR_PT", "CURVE #"})
        if (text.find(key) == std::string_view::npos) return PLUGIN_NOT_THIS_KIND;

    // The samples are the block that follows CURVE: "#", a digit n, n digits
    // of byte count, then the data.
    const size_t hash = text.find("CURVE #") + 6;
    if (hash + 1 >= text.size() || text[hash + 1] < '0' || text[hash + 1] > '9') return PLUGIN_NOT_THIS_KIND;
    const uint64_t offset = hash + 2 + static_cast<uint64_t>(text[hash + 1] - '0');

    size_t p = text.find("NR_PT") + 5;
    while (p < text.size() && text[p] == ' ') ++p;
    uint64_t announced = 0;
    for (; p < text.size() && text[p] >= '0' && text[p] <= '9'; ++p) {
        announced = announced * 10 + static_cast<uint64_t>(text[p] - '0');
        if (announced > INT32_MAX) announced = INT32_MAX;
    }

    out->byteOrder = text.find("MSB;") != std::string_view::npos ? PLUGIN_MSB_FIRST : PLUGIN_LSB_FIRST;
    out->dataOffset = static_cast<int32_t>(offset);
    out->pointCount = boundedPoints(announced, fileSize, offset);
    return PLUGIN_OK;
}

int16_t parseWfmHeader(const uint8_t* head, size_t headBytes, uint64_t fileSize, ScopeHeader* out) {
    if (headBytes < 16 || fileSize < 16) return PLUGIN_CANNOT_READ;
    const std::string_view start(reinterpret_cast<const char*>(head), 16);
    if (start.find("LLWFM") == std::string_view::npos) return PLUGIN_NOT_THIS_KIND;

    // The point count stands 90 bytes after the text that opens the file,
    // most significant byte first.
    const size_t textLength = start.find('\0') == std::string_view::npos ? 16 : start.find('\0');
    const size_t at = textLength + 90;
    if (at + 4 > headBytes || at + 4 > fileSize) return PLUGIN_CANNOT_READ;
    const uint64_t announced = (uint64_t{head[at]} << 24) | (uint64_t{head[at + 1]} << 16) |
                               (uint64_t{head[at + 2]} << 8) | uint64_t{head[at + 3]};

    constexpr uint64_t kDataOffset = 176;
    out->byteOrder = PLUGIN_MSB_FIRST;
    out->dataOffset = kDataOffset;
    out->pointCount = boundedPoints(announced, fileSize, kDataOffset);
    return PLUGIN_OK;
}

}  // namespace scopeimport
