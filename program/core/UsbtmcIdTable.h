// The USB identifier table: which USB identifier each model answers to, read
// from the text file "USBTMC.ID" (one "model name,identifier" a line).
#pragma once

#include <QString>
#include <QVector>

struct UsbtmcIdEntry {
    QString model;       // white space trimmed
    QString identifier;  // white space trimmed
};

// The table as read at start.
extern QVector<UsbtmcIdEntry> UsbtmcIdTable;

// Parses the file's bytes: lines end with LF, CR LF or CR; each line splits at
// its first ","; a line without a "," keeps an empty identifier; blank lines
// (white space only) are skipped. Texts are UTF-8 when valid, else CP932.
QVector<UsbtmcIdEntry> parseUsbtmcIdFile(const QByteArray& bytes);

// The file "USBTMC.ID" of the current directory, else of the program's
// folder, matched without regard to letter case; empty when neither has it.
QString findUsbtmcIdFile();

// Reads the table. True when the file is missing, cannot be read or holds no
// line (the caller then ends the program); false when the table was read.
bool Read_UsbtmcIdFile();
