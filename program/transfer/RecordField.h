// Fixed-size text fields of the model record as raw bytes.
#pragma once

#include <QByteArray>
#include <cstddef>
#include <cstring>

// The field's bytes up to its first NUL (all of them when it has none);
// pads stay.
template <size_t N>
QByteArray fieldBytes(const char (&field)[N]) {
    return QByteArray(field, static_cast<qsizetype>(strnlen(field, N)));
}
