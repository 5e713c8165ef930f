// Whole-file reads and writes of the tools' own files.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <cstddef>
#include <optional>
#include <string>

#include "regularfile.h"
#include "savefile.h"

// The content of the regular file at `path`; nothing when it is no regular
// file (a FIFO or a folder under the name must not hang or feed the read),
// cannot be read, or is larger than `limit` bytes, which no valid file of
// its kind reaches.
inline std::optional<QByteArray> readRegularFile(const QString& path, std::size_t limit) {
    QByteArray bytes;
    if (!ondrel::regularfile::readAll(QFile::encodeName(path).constData(), bytes, limit)) return std::nullopt;
    return bytes;
}

// Replaces the file at `path` with `bytes` whole, through the checked
// writer: false, with any old file left as it was and no temporary file,
// when that fails (a full disk, a read-only file, no regular file).
inline bool writeFileWhole(const QString& path, const QByteArray& bytes) {
    return ondrel::savefile::writeWhole(QFile::encodeName(path).constData(), bytes.constData(),
                                        static_cast<std::size_t>(bytes.size()));
}
