/*
 * Finds the identifier file, reads it under a size cap and parses it into the one global table.
 * Read_UsbtmcIdFile empties the table before it looks, so a failed read leaves no older entries
 * behind.
 */
#include "UsbtmcIdTable.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <cstddef>

#include "TextEncoding.h"
#include "regularfile.h"

QVector<UsbtmcIdEntry> UsbtmcIdTable;

namespace {

QString findIn(const QString& folder) {
    const QDir dir(folder);
    const QStringList names = dir.entryList(QDir::Files | QDir::Readable | QDir::Hidden);
    // Where several spellings exist side by side, the first one listed wins.
    for (const QString& name : names) {
        if (name.compare(QStringLiteral("USBTMC.ID"), Qt::CaseInsensitive) == 0) return dir.filePath(name);
    }
    return {};
}

}  // namespace

QVector<UsbtmcIdEntry> parseUsbtmcIdFile(const QByteArray& bytes) {
    QVector<UsbtmcIdEntry> table;
    QByteArray normalised = bytes;
    // CR LF goes before the lone CR, so "a\r\nb" holds one line end, not two.
    normalised.replace("\r\n", "\n");
    normalised.replace('\r', '\n');
    for (const QByteArray& raw : normalised.split('\n')) {
        const QString line = decodeSingleByteText(raw);
        if (line.trimmed().isEmpty()) continue;
        const qsizetype comma = line.indexOf(u',');
        UsbtmcIdEntry entry;
        // "M1, A,B" gives model "M1" and identifier "A,B"; ",A" still adds an entry, with an empty
        // model.
        entry.model = (comma < 0 ? QStringView(line) : QStringView(line).left(comma)).trimmed().toString();
        if (comma >= 0) entry.identifier = QStringView(line).mid(comma + 1).trimmed().toString();
        table.append(entry);
    }
    return table;
}

QString findUsbtmcIdFile() {
    QString path = findIn(QDir::currentPath());
    // The program's folder is asked for only once the application object exists.
    if (path.isEmpty() && QCoreApplication::instance()) path = findIn(QCoreApplication::applicationDirPath());
    return path;
}

bool Read_UsbtmcIdFile() {
    UsbtmcIdTable.clear();
    const QString path = findUsbtmcIdFile();
    if (path.isEmpty()) return true;
    // Regular files only, checked without blocking on a FIFO or a device.
    QByteArray bytes;
    if (!ondrel::regularfile::readAll(QFile::encodeName(path).constData(), bytes, kMaxUsbtmcIdBytes))
        return true;
    UsbtmcIdTable = parseUsbtmcIdFile(bytes);
    return UsbtmcIdTable.isEmpty();
}
