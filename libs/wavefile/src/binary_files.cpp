// The system-setup file (the bare record) and the binary wave file (the
// record followed by the whole sample memory, little-endian).
#include <fcntl.h>
#include <globalmem.h>
#include <pardune.h>
#include <sys/stat.h>
#include <unistd.h>

#include <bit>
#include <cerrno>
#include <cstring>
#include <vector>

#include "regularfile.h"
#include "savefile.h"

namespace {

constexpr size_t kRecordBytes = PARDUNE_RECORD_BYTES;

// Reads until `bytes` are in or the file ends; -1 on a read error.
ssize_t readFully(int fd, void* data, size_t bytes) {
    char* p = static_cast<char*>(data);
    size_t got = 0;
    while (got < bytes) {
        ssize_t n = ::read(fd, p + got, bytes - got);
        if (n < 0) {
            if (errno == EINTR) continue;
            return -1;
        }
        if (n == 0) break;
        got += static_cast<size_t>(n);
    }
    return static_cast<ssize_t>(got);
}

// Regular files only: a FIFO or a device under a wave file's name is refused
// at once instead of blocking the read.
using ondrel::regularfile::openForReading;

// Samples are stored little-endian whatever the machine's order.
bool writeSamples(ondrel::savefile::SaveFile& out, const int16_t* samples, size_t count) {
    if constexpr (std::endian::native == std::endian::little) {
        return out.write(samples, count * 2);
    } else {
        std::vector<uint8_t> bytes(count * 2);
        for (size_t i = 0; i < count; ++i) {
            const uint16_t v = static_cast<uint16_t>(samples[i]);
            bytes[2 * i] = static_cast<uint8_t>(v & 0xFF);
            bytes[2 * i + 1] = static_cast<uint8_t>(v >> 8);
        }
        return out.write(bytes.data(), bytes.size());
    }
}

// The control-point tail: per point its 32-bit index and its 16-bit code,
// both little-endian. The count never reaches past either block.
std::vector<uint8_t> controlPointTail(intptr_t pointIndex, intptr_t pointValue, int32_t pointCount) {
    std::vector<uint8_t> tail;
    if (pointCount <= 0) return tail;
    GMemLock<int32_t> index(pointIndex);
    GMemLock<int16_t> value(pointValue);
    if (!index || !value) return tail;
    size_t count = static_cast<size_t>(pointCount);
    if (index.count() < count) count = index.count();
    if (value.count() < count) count = value.count();
    tail.resize(count * 6);
    for (size_t i = 0; i < count; ++i) {
        const uint32_t x = static_cast<uint32_t>(index[i]);
        const uint16_t y = static_cast<uint16_t>(value[i]);
        uint8_t* p = tail.data() + 6 * i;
        p[0] = static_cast<uint8_t>(x);
        p[1] = static_cast<uint8_t>(x >> 8);
        p[2] = static_cast<uint8_t>(x >> 16);
        p[3] = static_cast<uint8_t>(x >> 24);
        p[4] = static_cast<uint8_t>(y);
        p[5] = static_cast<uint8_t>(y >> 8);
    }
    return tail;
}

}  // namespace

extern "C" int32_t SaveSystemFile(const char* path, const uint8_t* record) {
    if (!record) return PARDUNE_SYSTEM_WRITE_ERROR;
    return ondrel::savefile::writeWhole(path, record, kRecordBytes) ? PARDUNE_OK : PARDUNE_SYSTEM_WRITE_ERROR;
}

extern "C" int32_t ReadSystemFile(const char* path, uint8_t* record) {
    if (!record) return PARDUNE_SYSTEM_READ_ERROR;
    int fd = openForReading(path);
    if (fd < 0) return PARDUNE_SYSTEM_READ_ERROR;
    uint8_t image[kRecordBytes];
    const ssize_t n = readFully(fd, image, kRecordBytes);
    ::close(fd);
    // A shorter file is not a record: the caller's buffer stays as it was.
    if (n != static_cast<ssize_t>(kRecordBytes)) return PARDUNE_SYSTEM_READ_ERROR;
    std::memcpy(record, image, kRecordBytes);
    return PARDUNE_OK;
}

extern "C" int32_t SaveONDRFile(const char* path, const uint8_t* record, intptr_t wave) {
    return SaveONDRFileTail(path, record, wave, 0, 0, 0);
}

extern "C" int32_t SaveONDRFileTail(const char* path, const uint8_t* record, intptr_t wave,
                                    intptr_t pointIndex, intptr_t pointValue, int32_t pointCount) {
    if (!record) return PARDUNE_SYSTEM_WRITE_ERROR;
    GMemLock<int16_t> samples(wave);
    if (!samples) return PARDUNE_SYSTEM_WRITE_ERROR;
    const std::vector<uint8_t> tail = controlPointTail(pointIndex, pointValue, pointCount);
    ondrel::savefile::SaveFile out;
    if (!out.open(path)) return PARDUNE_SYSTEM_WRITE_ERROR;
    if (!out.write(record, kRecordBytes)) return PARDUNE_SYSTEM_WRITE_ERROR;
    if (!writeSamples(out, samples.data(), samples.count())) return PARDUNE_SYSTEM_WRITE_ERROR;
    if (!tail.empty() && !out.write(tail.data(), tail.size())) return PARDUNE_SYSTEM_WRITE_ERROR;
    return out.commit() ? PARDUNE_OK : PARDUNE_SYSTEM_WRITE_ERROR;
}

extern "C" int32_t ReadONDRFile(const char* path, uint8_t* record, intptr_t wave) {
    if (!record) return PARDUNE_SYSTEM_READ_ERROR;
    GMemLock<int16_t> samples(wave);
    if (!samples) return PARDUNE_SYSTEM_READ_ERROR;
    int fd = openForReading(path);
    if (fd < 0) return PARDUNE_SYSTEM_READ_ERROR;
    uint8_t image[kRecordBytes];
    if (readFully(fd, image, kRecordBytes) != static_cast<ssize_t>(kRecordBytes)) {
        ::close(fd);
        return PARDUNE_SYSTEM_READ_ERROR;
    }
    std::memcpy(record, image, kRecordBytes);

    // Only whole samples are taken, so an odd last byte never changes half
    // of a sample; the samples the file does not reach keep their values.
    struct stat st {};
    size_t available = 0;
    if (fstat(fd, &st) == 0 && st.st_size > static_cast<off_t>(kRecordBytes))
        available = static_cast<size_t>(st.st_size) - kRecordBytes;
    size_t count = samples.count();
    if (available / 2 < count) count = available / 2;
    int32_t result = PARDUNE_OK;
    if constexpr (std::endian::native == std::endian::little) {
        if (readFully(fd, samples.data(), count * 2) < 0) result = PARDUNE_SYSTEM_READ_ERROR;
    } else {
        std::vector<uint8_t> bytes(count * 2);
        const ssize_t n = readFully(fd, bytes.data(), bytes.size());
        if (n < 0) {
            result = PARDUNE_SYSTEM_READ_ERROR;
        } else {
            const size_t whole = static_cast<size_t>(n) / 2;
            for (size_t i = 0; i < whole; ++i)
                samples[i] = static_cast<int16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
        }
    }
    ::close(fd);
    return result;
}
