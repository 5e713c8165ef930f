#pragma once
// Reading of the program's UTF-8 text tables (captions, messages), which are
// embedded as resources so that texts are data that can be checked, not code.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

struct TextTableRow {
    int line = 0;  // 1-based line in the table, for error reports
    QStringList cells;
};

struct TextTable {
    std::vector<TextTableRow> rows;
    QStringList errors;  // one text per refused line
};

// Splits a table into rows of exactly `columns` tab-separated cells. Lines
// that are empty or start with '#' are comments. A line with another cell
// count, invalid UTF-8 or a bad escape is refused and reported; the rest of
// the table still loads.
TextTable parseTextTable(const QByteArray& utf8, int columns);

// Undoes the cell escapes \t \r \n \\ ; false on any other backslash sequence.
bool unescapeTableCell(const QString& cell, QString* out);

// The bytes of an embedded text table by its file name ("captions.tsv").
QByteArray readTextResource(const QString& fileName);
