// The settings file itself: an INI text in memory, read from a regular file
// only and written back so that a failure never costs the file on disk.
//
// The text is the one Qt's INI settings write (and older versions of the
// program left behind): "[Section]" lines, keys percent-encoded, values with
// C-style escapes, between double quotes when they hold ',', ';' or '=' or
// start or end with a blank, the top-level section named "General". A value
// written as an unquoted list ("a, b") reads back joined by ",".
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstddef>
#include <map>
#include <optional>
#include <vector>

// The largest settings file read. The program keeps a few dozen short values
// (the system settings, four bus sections, ten window positions); 1 MiB is
// far more, with room for anything added by hand. A larger file is no
// settings file: it is refused by its size, read as unreadable (and then
// not replaced).
inline constexpr std::size_t kMaxSettingsBytes = 1024 * 1024;

class SettingsIni {
public:
    // Reads the file at `path`. A missing file gives an empty store and true;
    // anything but a readable regular file (a FIFO, a folder, no permission,
    // a file larger than any settings file) gives an empty store, false and
    // the reason, without waiting on it.
    bool load(const QString& path, QString* reason);
    // Reads INI text (lines the format does not know are skipped).
    void parse(const QByteArray& text);
    void clear() { sections_.clear(); }

    // The value of `key` in `section` ("" is the top level); nothing when absent.
    std::optional<QString> value(const QString& section, const QString& key) const;
    void setValue(const QString& section, const QString& key, const QString& value);
    // The keys of a section, in the order Qt's settings list them (sorted).
    QStringList childKeys(const QString& section) const;

    // The whole store as file text: sections in the order they were first
    // met, keys sorted within a section, LF line ends.
    QByteArray text() const;

    // Writes `bytes` to `path` through the checked writer (a temporary file
    // in the same folder, every write checked, flushed to the disk, renamed
    // over the old file). On any failure, a read-only settings file
    // included, the old file stays as it was, no temporary file is left and
    // `reason` says what failed.
    static bool save(const QString& path, const QByteArray& bytes, QString* reason);

private:
    struct Section {
        QString name;
        std::map<QString, QString> values;
    };
    Section* find(const QString& section);
    const Section* find(const QString& section) const;

    std::vector<Section> sections_;
};
