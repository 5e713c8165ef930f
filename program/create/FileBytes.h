// Whole-file reads and writes of the tools' own files.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QSaveFile>
#include <QString>
#include <optional>
#include <string>

#include "regularfile.h"

// The content of the regular file at `path`; nothing when it is no regular
// file (a FIFO or a folder under the name must not hang or feed the read) or
// cannot be read.
inline std::optional<QByteArray> readRegularFile(const QString& path) {
    std::string bytes;
    if (!ondrel::regularfile::readAll(QFile::encodeName(path).constData(), bytes)) return std::nullopt;
    return QByteArray::fromStdString(bytes);
}

// Replaces the file at `path` with `bytes` whole, through a temporary file:
// false, with any old file left as it was, when that fails.
inline bool writeFileWhole(const QString& path, const QByteArray& bytes) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    if (file.write(bytes) != bytes.size()) return false;
    return file.commit();
}
