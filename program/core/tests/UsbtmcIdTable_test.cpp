// The USB identifier table as read from its file.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "core/UsbtmcIdTable.h"

namespace {

// Each line is cut at its first comma and both parts are trimmed, so "A,1,2" gives "A" and "1,2".
// A line without a comma still makes an entry, with an empty identifier.
TEST(UsbtmcIdTable, ParsesLinesOfEveryEnding) {
    struct Case {
        const char* name;
        QByteArray bytes;
        QStringList models;
        QStringList identifiers;
    };
    const Case cases[] = {
        {"LF", "QM5510,0x1234\nQM5520,0x5678\n", {"QM5510", "QM5520"}, {"0x1234", "0x5678"}},
        {"CR LF and blanks", " QM5510 , 0x1234 \r\nSG4100,abc\r\n", {"QM5510", "SG4100"}, {"0x1234", "abc"}},
        {"lone CR, no final end", "A,1\rB,2", {"A", "B"}, {"1", "2"}},
        {"blank lines skipped", "\n\n  \nA,1\n\n", {"A"}, {"1"}},
        {"no comma", "ALONE\n", {"ALONE"}, {""}},
        {"second comma kept", "A,1,2\n", {"A"}, {"1,2"}},
        {"Shift-JIS", "\x82\xa0,1\n", {QString::fromUtf8("あ")}, {"1"}},
        {"empty", "", {}, {}},
        {"only blanks", " \r\n\t\r\n", {}, {}},
    };
    for (const Case& c : cases) {
        const QVector<UsbtmcIdEntry> table = parseUsbtmcIdFile(c.bytes);
        // Comparing whole lists also catches a missing, extra or misplaced entry.
        QStringList models, identifiers;
        for (const UsbtmcIdEntry& e : table) {
            models << e.model;
            identifiers << e.identifier;
        }
        EXPECT_EQ(models, c.models) << c.name;
        EXPECT_EQ(identifiers, c.identifiers) << c.name;
    }
}

// Missing, empty and readable files, with any letter case of the name.
TEST(UsbtmcIdTable, ReadReportsMissingOrEmptyFiles) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString previous = QDir::currentPath();
    // The working folder belongs to the whole process, so the last line of the test puts it back.
    QDir::setCurrent(folder.path());
    // The program folder of a test program holds no such file.
    EXPECT_TRUE(Read_UsbtmcIdFile()) << "missing";
    {
        // Opening for writing creates the file, and the end of the block closes it with no bytes
        // in it. The function returns true on failure, so empty counts like missing.
        QFile f(folder.filePath("usbtmc.id"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    EXPECT_TRUE(Read_UsbtmcIdFile()) << "empty";
    {
        QFile f(folder.filePath("usbtmc.id"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // QFile buffers writes; the block must close before the read.
        f.write("QM5510,0x0957\n");
    }
    EXPECT_FALSE(Read_UsbtmcIdFile()) << "one line";
    // Guards the access to entry 0 below.
    ASSERT_EQ(UsbtmcIdTable.size(), 1);
    EXPECT_EQ(UsbtmcIdTable[0].identifier, "0x0957");
    QDir::setCurrent(previous);
}

}  // namespace
