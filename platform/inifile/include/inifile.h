// Profile-string reading of INI files (no Qt, bytes in, bytes out).
#pragma once

#include <cstddef>
#include <string>

// The largest profile file read. The program's profile files are short: the
// simulated instrument's replies hold a section for each of at most 31 bus
// addresses with a line for each query its scripts send (a few dozen lines
// of under 100 bytes each). 1 MiB is far more; a larger file is no profile
// file and reads as a missing one, by its size, before it is read.
inline constexpr std::size_t kMaxProfileFileBytes = 1024 * 1024;

// The value of `key` in `section` of the INI file at `path`, read the way the
// Windows profile-string call reads it into a buffer of `bufferSize` bytes:
// - section and key names compare without regard to ASCII letter case; the
//   first section of the name is the one searched, its first matching key wins;
// - blanks and tabs around names and values are dropped, and a value enclosed
//   in a matching pair of single or double quotes loses them;
// - lines starting with ';' are comments; LF, CR LF and CR end lines;
// - a missing file, section or key gives `defaultValue` (trailing blanks
//   removed), and so does a file larger than kMaxProfileFileBytes;
// - the result holds at most bufferSize - 1 bytes (room for the terminating
//   zero of the original call); bufferSize 0 gives "".
// The length of the result is what the original call returns, so a value cut
// to fit shows as exactly bufferSize - 1.
std::string Ini_GetProfileString(const std::string& path, const std::string& section, const std::string& key,
                                 const std::string& defaultValue, std::size_t bufferSize);

// The same lookup on INI text already in memory.
std::string Ini_GetProfileStringFromText(const std::string& text, const std::string& section,
                                         const std::string& key, const std::string& defaultValue,
                                         std::size_t bufferSize);
