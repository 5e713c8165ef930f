// The USB identifier table: which USB identifier each model answers to, read
// from the text file "USBTMC.ID" (one "model name,identifier" a line).
#pragma once

#include <QString>
#include <QVector>
#include <cstddef>

struct UsbtmcIdEntry {
    QString model;       // white space trimmed
    QString identifier;  // white space trimmed
};

// The largest USBTMC.ID read: a line of a model name and an identifier
// (under 100 bytes) for each model of the catalogue, a handful; 1 MiB is far
// more. A larger file is no identifier table and is refused by its size.
inline constexpr std::size_t kMaxUsbtmcIdBytes = 1024 * 1024;

// The table as read at start.
extern QVector<UsbtmcIdEntry> UsbtmcIdTable;

// Parses the file's bytes: lines end with LF, CR LF or CR; each line splits at
// its first ","; a line without a "," keeps an empty identifier; blank lines
// (white space only) are skipped. Texts are UTF-8 when valid, else CP932.
QVector<UsbtmcIdEntry> parseUsbtmcIdFile(const QByteArray& bytes);

// The file "USBTMC.ID" of the current directory, else of the program's
// folder, matched without regard to letter case; empty when neither has it.
QString findUsbtmcIdFile();

// Reads the table. True when the file is missing, cannot be read, is larger
// than any identifier table (1 MiB) or holds no line (the caller then ends
// the program); false when the table was read.
bool Read_UsbtmcIdFile();
