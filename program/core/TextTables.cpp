/*
 * Loads embedded tab-separated tables and turns them into checked rows. readTextResource supplies
 * the bytes, and parseTextTable takes them line by line through decoding, splitting and
 * unescaping. A failing line adds one error text and no row.
 */
#include "TextTables.h"

#include <QFile>
#include <QStringDecoder>

// A plain static function at file scope, because Q_INIT_RESOURCE cannot be used inside a
// namespace.
static void initTextResources() {
    // The resources live in a static library: without this call the linker
    // may drop them, as nothing else refers to them.
    Q_INIT_RESOURCE(texts);
}

// Works on a local copy, so *out keeps its old value when the result is false.
bool unescapeTableCell(const QString& cell, QString* out) {
    QString text;
    text.reserve(cell.size());
    for (qsizetype i = 0; i < cell.size(); ++i) {
        const QChar c = cell.at(i);
        if (c != u'\\') {
            text.append(c);
            continue;
        }
        // A lone backslash at the end has nothing to escape.
        if (i + 1 >= cell.size()) return false;
        switch (cell.at(++i).unicode()) {
            case 't':
                text.append(u'\t');
                break;
            case 'r':
                text.append(u'\r');
                break;
            case 'n':
                text.append(u'\n');
                break;
            case '\\':
                text.append(u'\\');
                break;
            default:
                return false;
        }
    }
    *out = text;
    return true;
}

TextTable parseTextTable(const QByteArray& utf8, int columns) {
    TextTable table;
    const QList<QByteArray> lines = utf8.split('\n');
    for (qsizetype n = 0; n < lines.size(); ++n) {
        // Counts blank and comment lines too, so the number matches what an editor shows.
        const int lineNumber = int(n) + 1;
        QByteArray line = lines.at(n);
        if (line.endsWith('\r')) line.chop(1);  // tables edited on Windows
        // Runs after the CR is removed, so a blank line with a Windows line end is skipped as
        // well.
        if (line.isEmpty() || line.startsWith('#')) continue;
        QStringDecoder decoder(QStringDecoder::Utf8);
        const QString decoded = decoder.decode(line);
        if (decoder.hasError()) {
            table.errors << QStringLiteral("line %1: not UTF-8").arg(lineNumber);
            continue;
        }
        // Splitting precedes unescaping: only real tabs separate cells, and an escaped \t becomes
        // a tab inside its cell without changing the count.
        const QStringList raw = decoded.split(u'\t');
        if (raw.size() != columns) {
            table.errors << QStringLiteral("line %1: %2 cells, expected %3")
                                .arg(lineNumber)
                                .arg(raw.size())
                                .arg(columns);
            continue;
        }
        TextTableRow row;
        row.line = lineNumber;
        bool ok = true;
        for (const QString& cell : raw) {
            QString text;
            if (!unescapeTableCell(cell, &text)) {
                ok = false;
                break;
            }
            row.cells << text;
        }
        if (!ok) {
            table.errors << QStringLiteral("line %1: bad escape").arg(lineNumber);
            continue;
        }
        table.rows.push_back(std::move(row));
    }
    return table;
}

QByteArray readTextResource(const QString& fileName) {
    // The static initialiser registers the resources once, on the first call and before any file
    // is opened.
    static const bool initialised = (initTextResources(), true);
    (void)initialised;
    QFile file(QStringLiteral(":/ondrel/texts/") + fileName);
    // A name that cannot be opened gives an empty array, which parses to a table without rows or
    // errors.
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll();
}
