/*
 * Turns a wave or its control points into the bytes of a data block. Make_WaveBlock picks the form
 * from the record and selection, fills a BlockFormat and passes it to Conv_WaveBytes6 or
 * Conv_WaveBytes16; an array is converted in full first, then thinned by Decimate_WaveBytes and
 * cut to length. The header count is written before the thinning, so it must already be the final
 * one. Block_ChunkSizes and Check_WaveName stand apart: one plans how a finished block is sent,
 * the other checks a name.
 */
#include "WaveBlock.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int32_t kHeaderBytes = 8;
constexpr int32_t kProgressEvery = 100;

inline void put16(char* out, uint16_t v, bool swap) {
    if (swap) {
        out[0] = static_cast<char>(v & 0xFF);
        out[1] = static_cast<char>(v >> 8);
    } else {
        out[0] = static_cast<char>(v >> 8);
        out[1] = static_cast<char>(v & 0xFF);
    }
}

inline void put32(char* out, uint32_t v, bool swap) {
    for (int i = 0; i < 4; ++i) {
        const int shift = swap ? 8 * i : 8 * (3 - i);
        out[i] = static_cast<char>((v >> shift) & 0xFF);
    }
}

void writeHeader(char* out, const BlockFormat& format) {
    std::fill(out, out + 4, '\0');
    put32(out + 4, static_cast<uint32_t>(format.headerCount), format.swap);
}

// Progress in thousandths of n items, as the busy window's bar counts.
int32_t permille(int64_t done, int64_t n) {
    // With n of 1 the division below would be by zero. Otherwise index n - 1 reaches 1000: 100 of
    // 201 items gives 500.
    if (n <= 1) return 1000;
    return static_cast<int32_t>(std::min<int64_t>(1000, done * 1000 / (n - 1)));
}

}  // namespace

int32_t Arb_Divisor(int32_t mask, bool maskGiven) {
    // The upper 16 bits do not count, so -4 and 0xFFFC both give the divisor 4.
    const int32_t low = mask & 0xFFFF;
    if (!maskGiven || low == 0) return 1;
    return 0x10000 - low;
}

uint16_t Block_Value(int32_t code, int32_t divisor) {
    if (divisor <= 1) return static_cast<uint16_t>(code);
    int32_t q = code / divisor;
    const int32_t r = code % divisor;
    const int32_t twice = 2 * std::abs(r);
    // Division truncates toward zero, so a correction moves q away from zero; the sign comes from
    // code because q may be 0. With divisor 4, code 6 is a tie with odd q 1 and becomes 2, code 10
    // is a tie with even q 2 and stays, and -7 goes from -1 to -2.
    if (twice > divisor || (twice == divisor && (q & 1) != 0)) q += code < 0 ? -1 : 1;
    return static_cast<uint16_t>(q);
}

bool Conv_WaveBytes16(std::span<const int16_t> samples, const BlockFormat& format, QByteArray& block,
                      const BlockProgress& progress) {
    const int64_t n = static_cast<int64_t>(samples.size());
    const int32_t start = format.header ? kHeaderBytes : 0;
    block.resize(static_cast<qsizetype>(start + 2 * n));
    char* out = block.data();
    if (format.header) writeHeader(out, format);
    out += start;
    const int16_t* in = samples.data();
    const int32_t divisor = std::max(format.divisor, 1);
    for (int64_t i = 0; i < n; i += kProgressEvery) {
        // Asked before each batch of 100 samples. A cancel leaves the block at full length but
        // only partly written, so the caller must discard it.
        if (progress && !progress(permille(i, n))) return false;
        const int64_t end = std::min<int64_t>(n, i + kProgressEvery);
        // The common case, no scaling and most significant byte first, in
        // the tightest loop.
        if (divisor == 1 && !format.swap) {
            for (int64_t k = i; k < end; ++k) {
                const auto v = static_cast<uint16_t>(in[k]);
                out[2 * k] = static_cast<char>(v >> 8);
                out[2 * k + 1] = static_cast<char>(v & 0xFF);
            }
        } else {
            for (int64_t k = i; k < end; ++k) put16(out + 2 * k, Block_Value(in[k], divisor), format.swap);
        }
    }
    if (progress) progress(1000);
    return true;
}

int64_t Position_Step(int32_t memorySize) {
    if (memorySize <= 0) return 0;
    // Halves to even, in integers: 2^31 / m.
    const int64_t whole = (INT64_C(1) << 31) / memorySize;
    const int64_t rest = (INT64_C(1) << 31) % memorySize;
    // For 3 points whole is 715827882 and rest 2; twice the rest exceeds 3, so the step is
    // 715827883.
    if (2 * rest > memorySize || (2 * rest == memorySize && (whole & 1) != 0)) return whole + 1;
    return whole;
}

bool Conv_WaveBytes6(std::span<const int32_t> positions, std::span<const int16_t> values,
                     int64_t positionStep, const BlockFormat& format, QByteArray& block,
                     const BlockProgress& progress) {
    const int64_t n = static_cast<int64_t>(std::min(positions.size(), values.size()));
    block.resize(static_cast<qsizetype>(kHeaderBytes + 6 * n));
    char* out = block.data();
    writeHeader(out, format);
    out += kHeaderBytes;
    const int32_t divisor = std::max(format.divisor, 1);
    for (int64_t k = 0; k < n; ++k) {
        if (k % kProgressEvery == 0 && progress && !progress(permille(k, n))) return false;
        // With 8192 points the step is 262144, so index 4096 lands on 2^30, the middle of the
        // range.
        const int64_t position = int64_t(positions[static_cast<size_t>(k)]) * positionStep;
        put32(out + 6 * k, static_cast<uint32_t>(position), format.swap);
        put16(out + 6 * k + 4, Block_Value(values[static_cast<size_t>(k)], divisor), format.swap);
    }
    if (progress) progress(1000);
    return true;
}

void Decimate_WaveBytes(QByteArray& block, int32_t start, int32_t points, int32_t factor) {
    if (factor <= 1 || points <= 0 || start < 0) return;
    char* data = block.data();
    const int64_t size = block.size();
    // Value 0 is already in place. The source never lies behind the target, so a forward pass
    // reads no value it has overwritten: with start 8 and factor 3, value 2 moves from byte 20 to
    // byte 12.
    for (int64_t k = 1; k < points; ++k) {
        const int64_t src = start + 2 * k * factor;
        const int64_t dst = start + 2 * k;
        if (src + 1 >= size) break;
        data[dst] = data[src];
        data[dst + 1] = data[src + 1];
    }
}

std::optional<QByteArray> Make_WaveBlock(const WaveBlockInput& input, const BlockProgress& progress) {
    const DeviceRecord& record = input.record;
    BlockFormat format;
    format.header = Is_OwnModel(record);
    format.divisor = Arb_Divisor(input.mask, input.maskGiven);
    format.swap = input.swap;
    QByteArray block;
    if (Sends_ControlPoints(record, input.selection)) {
        // Sends_ControlPoints lets only a positive CtrlPointCount through, so the cast cannot
        // wrap. The smallest of the three lengths keeps first(count) inside both spans.
        const size_t count = std::min<size_t>({static_cast<size_t>(record.CtrlPointCount),
                                               input.controlIndex.size(), input.controlValue.size()});
        format.headerCount = static_cast<int32_t>(count);
        if (!Conv_WaveBytes6(input.controlIndex.first(count), input.controlValue.first(count),
                             Position_Step(record.MemorySize), format, block, progress))
            return std::nullopt;
        return block;
    }
    const size_t memory =
        std::min<size_t>(static_cast<size_t>(std::max<int32_t>(record.MemorySize, 0)), input.wave.size());
    const int32_t factor = Block_ThinningFactor(record, input.selection);
    // Counted again from the samples present, since the wave may be shorter than MemorySize: 7
    // samples with factor 3 leave 3, from indexes 0, 3 and 6.
    const int32_t points = std::min<int32_t>(Block_PointCount(record, input.selection),
                                             static_cast<int32_t>((memory + factor - 1) / factor));
    format.headerCount = points;
    if (!Conv_WaveBytes16(input.wave.first(memory), format, block, progress)) return std::nullopt;
    const int32_t start = format.header ? kHeaderBytes : 0;
    Decimate_WaveBytes(block, start, points, factor);
    // Thinning leaves old values behind the kept ones; the cut makes the length match headerCount.
    block.truncate(start + 2 * qsizetype(points));
    return block;
}

std::vector<int32_t> Block_ChunkSizes(int64_t n) {
    std::vector<int32_t> sizes;
    if (n < 3) {
        if (n > 0) sizes.push_back(static_cast<int32_t>(n));
        return sizes;
    }
    int64_t sent = 0;
    do {
        // 1000 bytes give 512, then 1000 - 512 - 2 = 486, then the closing 2. The loop ends with
        // sent at n - 2, so the sizes add up to n.
        const int64_t size = sent + 512 > n - 2 ? n - sent - 2 : 512;
        sizes.push_back(static_cast<int32_t>(size));
        sent += size;
    } while (sent <= n - 3);
    sizes.push_back(2);
    return sizes;
}

bool Check_WaveName(const QString& name) {
    // Own_DataCommand puts the name between double quotes, so a quote inside it would end it
    // early.
    for (const QChar c : name)
        if (c.unicode() < 32 || c.unicode() > 126 || c == QLatin1Char('"')) return false;
    return true;
}
