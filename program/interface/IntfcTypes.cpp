/*
 * Turns timeout indices and terminator modes into log texts, seconds and bytes by table lookup,
 * with a range check before each access.
 */
#include "IntfcTypes.h"

namespace {

struct TimeoutEntry {
    const char* text;
    double seconds;
};

// The position is the index, so the order must not change: entry 11 is "1s", 1 second.
constexpr TimeoutEntry kTimeouts[kTimeoutIndexMax + 1] = {
    {"NONE", 0},    {"10us", 1e-5}, {"30us", 3e-5}, {"100us", 1e-4}, {"300us", 3e-4}, {"1ms", 0.001},
    {"3ms", 0.003}, {"10ms", 0.01}, {"30ms", 0.03}, {"100ms", 0.1},  {"300ms", 0.3},  {"1s", 1},
    {"3s", 3},      {"10s", 10},    {"30s", 30},    {"100s", 100},   {"300s", 300},   {"1000s", 1000},
};

// Both tables are indexed by the same mode and must stay in step.
constexpr const char* kTermTexts[4] = {"NONE", "LF", "CR", "CRLF"};
constexpr const char* kTermBytes[4] = {"", "\n", "\r", "\r\n"};

}  // namespace

const char* Timeout_Text(int16_t index) {
    return (index >= 0 && index <= kTimeoutIndexMax) ? kTimeouts[index].text : "";
}

double Timeout_Seconds(int16_t index) {
    return (index >= 0 && index <= kTimeoutIndexMax) ? kTimeouts[index].seconds : 0.0;
}

const char* TermMode_Text(int16_t mode) { return (mode >= 0 && mode <= 3) ? kTermTexts[mode] : ""; }

QByteArray TermMode_Bytes(int16_t mode) {
    return QByteArray((mode >= 0 && mode <= 3) ? kTermBytes[mode] : "");
}
