// Oscilloscope files of our own making, built byte by byte.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace scope_fixtures {

// Samples as the file stores them.
inline std::string sampleBytes(const std::vector<int16_t>& samples, bool msbFirst) {
    std::string s;
    for (int16_t v : samples) {
        const uint16_t u = static_cast<uint16_t>(v);
        const char hi = static_cast<char>(u >> 8), lo = static_cast<char>(u & 0xFF);
        s += msbFirst ? std::string{hi, lo} : std::string{lo, hi};
    }
    return s;
}

// An ISF file: a text header whose CURVE block holds the samples.
inline std::string isfFile(int32_t announcedPoints, const std::vector<int16_t>& samples, bool msbFirst,
                           const std::string& extra = "") {
    const std::string data = sampleBytes(samples, msbFirst);
    const std::string length = std::to_string(data.size());
    return ":WFMPRE:BYT_NR 2;BIT_NR 16;ENCDG BIN;BN_FMT RI;BYT_OR " + std::string(msbFirst ? "MSB" : "LSB") +
           ";NR_PT " + std::to_string(announcedPoints) + ";" + extra + "WFID \"Ch1, DC coupling\";PT_FMT Y;" +
           "XUNIT \"s\";XINCR 4.0000E-6;YMULT 1.5625E-4;:CURVE #" + std::to_string(length.size()) + length +
           data + "\n";
}

// A WFM file: "LLWFM" text, the point count 90 bytes after that text (most
// significant byte first), the samples from byte 176.
inline std::string wfmFile(uint32_t announcedPoints, const std::vector<int16_t>& samples,
                           const std::string& opening = std::string("LLWFM 1\0", 8)) {
    std::string s = opening;
    s.resize(16, '\0');
    const size_t at = opening.find('\0') == std::string::npos ? 16 : opening.find('\0');
    s.resize(176, '\0');
    s[at + 90] = static_cast<char>(announcedPoints >> 24);
    s[at + 91] = static_cast<char>(announcedPoints >> 16);
    s[at + 92] = static_cast<char>(announcedPoints >> 8);
    s[at + 93] = static_cast<char>(announcedPoints);
    return s + sampleBytes(samples, true);
}

inline std::vector<int16_t> ramp(size_t n, int step = 7) {
    std::vector<int16_t> v(n);
    for (size_t i = 0; i < n; ++i) v[i] = static_cast<int16_t>(static_cast<int>(i) * step - 3000);
    return v;
}

}  // namespace scope_fixtures
