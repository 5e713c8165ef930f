// The data block of a waveform transfer, built from plain arrays: no
// instrument, no window, no global state. The transfer hands it the current
// wave, the control points, the selection and the wave script's mask and
// byte order, and a progress callback through which the busy window shows
// the conversion and the user cancels it.
//
// Block layout: for the own models an 8-byte header (bytes 0..3 zero, bytes
// 4..7 the count of points or control points that follow), then 16-bit
// values, or 6-byte control points (a 32-bit position, then a 16-bit value).
// Multi-byte numbers go most significant byte first, or least significant
// first when the script asks for a byte swap.
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "TransferSelection.h"

// Called with the progress in thousandths at least every 100 points; the
// conversion stops (nothing usable is left) when it returns false.
using BlockProgress = std::function<bool(int32_t permille)>;

struct BlockFormat {
    bool header = false;      // the 8-byte header of the own models
    int32_t headerCount = 0;  // the count written into it
    int32_t divisor = 1;      // each code is divided by it (1..65535)
    bool swap = false;        // least significant byte first
};

// The divisor of a wave script's mask: the two's complement negation of the
// mask's low 16 bits (0xFFFF 1, 0xFFFC 4, 0xFFF0 16), taken as a number from
// 1 to 65535. Without a mask row, or with low bits 0, codes go out unscaled.
int32_t Arb_Divisor(int32_t mask, bool maskGiven);
// A code divided by the divisor, rounded to the nearest integer with halves
// to the even neighbour, kept as its low 16 bits.
uint16_t Block_Value(int32_t code, int32_t divisor);

// Fills `block` (resized to the header and 2 bytes per sample) from the
// samples. False when the progress callback cancelled.
bool Conv_WaveBytes16(std::span<const int16_t> samples, const BlockFormat& format, QByteArray& block,
                      const BlockProgress& progress = {});
// The same for control points: each position (a sample index) is scaled by
// `positionStep` in 64 bits and sent as its low 32 bits.
bool Conv_WaveBytes6(std::span<const int32_t> positions, std::span<const int16_t> values,
                     int64_t positionStep, const BlockFormat& format, QByteArray& block,
                     const BlockProgress& progress = {});
// Thins the values after `start` in place: value k becomes value k × factor,
// for the `points` values kept; the block keeps its length.
void Decimate_WaveBytes(QByteArray& block, int32_t start, int32_t points, int32_t factor);
// round(2^31 / memorySize): control-point positions run over 0..2^31
// whatever the memory size.
int64_t Position_Step(int32_t memorySize);

// What a waveform transfer sends.
struct WaveBlockInput {
    std::span<const int16_t> wave;          // at least MemorySize samples
    std::span<const int32_t> controlIndex;  // CtrlPointCount entries
    std::span<const int16_t> controlValue;
    DeviceRecord record{};  // the model record of the transfer
    TransferSelection selection;
    int32_t mask = 0;
    bool maskGiven = false;
    bool swap = false;
};

// The whole block, exactly Block_ByteCount bytes, with every count in it
// equal to what follows; nothing when cancelled.
std::optional<QByteArray> Make_WaveBlock(const WaveBlockInput& input, const BlockProgress& progress = {});

// How the GPIB kinds cut a block of n bytes: chunks of at most 512 bytes
// without END, the last two bytes alone with END.
std::vector<int32_t> Block_ChunkSizes(int64_t n);

// True when a memory name may be sent: every character from 32 to 126 and
// none a double quote; an empty name is fine.
bool Check_WaveName(const QString& name);
