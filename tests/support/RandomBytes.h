// A fixed run of pseudo-random bytes, the same at every run: the content of
// a file of no kind the program knows.
#pragma once

#include <QByteArray>
#include <cstdint>

inline QByteArray randomBytes(qsizetype count, uint32_t seed = 1) {
    QByteArray bytes(count, '\0');
    for (char& b : bytes) {
        seed = seed * 214013u + 2531011u;
        b = char(seed >> 16);
    }
    return bytes;
}
