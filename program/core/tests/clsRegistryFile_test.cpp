// The settings file: its bytes, its compatibility with the INI files Qt's
// settings write and read, and saves that never cost the old file.
#include "core/clsRegistryFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Unprivileged.h"
#include "core/ScriptedMessageService.h"
#include "core/clsRegistry.h"
#include "settings_test_support.h"

namespace {

// The marker keeps a missing file from passing as an empty one in a comparison.
QByteArray readBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

// ASSERT_TRUE needs a function returning void and leaves only this helper when it fails; the
// calling test goes on.
void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

struct ValueCase {
    const char* name;
    QString value;
    QByteArray line;  // as written under the key "k"
};

// The rows are built once and returned by reference, so their addresses stay fixed; a test below
// takes a row's number from its address.
const std::vector<ValueCase>& valueCases() {
    // Blanks at either end, commas, semicolons and equals signs put the value in quotes, while a
    // double quote or backslash is only escaped. After \x1 the letter A has to be written as \x41,
    // since "\x1A" would read as a single character. A leading @ is doubled because a single one
    // marks typed values such as @String(x).
    static const std::vector<ValueCase> cases = {
        {"plain", "MY47000123", "k=MY47000123"},
        {"empty", "", "k="},
        {"blank inside", "a b", "k=a b"},
        {"leading blank", " 2", "k=\" 2\""},
        {"trailing blank", "2 ", "k=\"2 \""},
        {"comma", "1200,900,0,0", "k=\"1200,900,0,0\""},
        {"semicolon", "a;b", "k=\"a;b\""},
        {"equals", "LOG_FILE = /tmp/x.log", "k=\"LOG_FILE = /tmp/x.log\""},
        {"double quote and backslash", "say \"hi\" \\o/", "k=say \\\"hi\\\" \\\\o/"},
        {"control characters", QString("a\tb\nc\rd"), "k=a\\tb\\nc\\rd"},
        {"other control character before a hex digit", QString(QChar(1)) + "A", "k=\\x1\\x41"},
        {"non-ASCII", QString::fromUtf8("\xc2\xb5 \xe6\xb3\xa2"), "k=\xc2\xb5 \xe6\xb3\xa2"},
        {"leading at sign", "@home", "k=@@home"},
        {"outside the basic plane", QString::fromUtf8("\xf0\x9f\x8e\xb5 A"), "k=\xf0\x9f\x8e\xb5 A"},
    };
    return cases;
}

TEST(SettingsFile, ValuesAreWrittenByteForByte) {
    for (const ValueCase& c : valueCases()) {
        SCOPED_TRACE(c.name);
        SettingsIni ini;
        ini.setValue("S", "k", c.value);
        EXPECT_EQ(ini.text(), "[S]\n" + c.line + "\n");
    }
}

// Entries without a section are written under [General], so a section really named General needs
// another spelling, [%General], or the two would merge on reading. A blank in a section name
// becomes %20 and a slash in a key becomes a backslash. Sections keep the order in which they were
// first set, while GpibBoard comes before WinHandle although it was set later.
TEST(SettingsFile, FileLayoutSectionsInFirstOrderKeysSorted) {
    SettingsIni ini;
    ini.setValue("System", "WinHandle", "1");
    ini.setValue("System", "GpibBoard", "3");
    ini.setValue("GPIB0", "Busy", "False");
    ini.setValue("", "Loose", "y");
    ini.setValue("General", "k", "v");
    ini.setValue("Form Property", "Main/Window", "x");
    ini.setValue("Empty", "gone", "1");
    EXPECT_EQ(ini.text(),
              "[System]\nGpibBoard=3\nWinHandle=1\n\n[GPIB0]\nBusy=False\n\n[General]\nLoose=y\n\n"
              "[%General]\nk=v\n\n[Form%20Property]\nMain\\Window=x\n\n[Empty]\ngone=1\n");
    SettingsIni back;
    back.parse(ini.text());
    EXPECT_EQ(back.value("", "Loose"), QString("y"));
    EXPECT_EQ(back.value("General", "k"), QString("v"));
    EXPECT_EQ(back.value("Form Property", "Main/Window"), QString("x"));
    EXPECT_EQ(back.childKeys("System"), (QStringList{"GpibBoard", "WinHandle"}));
}

// What this store writes, Qt's settings read, and the other way round: files
// of earlier versions keep working, and tools that use Qt can read ours.
TEST(SettingsFile, SameValuesAsQtSettingsBothWays) {
    QTemporaryDir dir;
    for (const ValueCase& c : valueCases()) {
        SCOPED_TRACE(c.name);
        const QString ours = dir.filePath("ours.ini");
        SettingsIni ini;
        ini.setValue("S", "key with blank", c.value);
        ASSERT_TRUE(SettingsIni::save(ours, ini.text(), nullptr));
        {
            QSettings qt(ours, QSettings::IniFormat);
            EXPECT_EQ(qt.value("S/key with blank").toString(), c.value);
        }
        // A file name per row, from the row's position in the table, so that no row reads what Qt
        // wrote for another.
        const QString theirs = dir.filePath(QString("theirs-%1.ini").arg(&c - valueCases().data()));
        {
            // The block matters: QSettings writes its pending changes when it is destroyed, and
            // the load below needs them on disk.
            QSettings qt(theirs, QSettings::IniFormat);
            qt.setValue("S/key with blank", c.value);
            // Qt puts a key without a group under [General], which has to come back as the empty
            // section name.
            qt.setValue("Top", "level");
        }
        SettingsIni back;
        ASSERT_TRUE(back.load(theirs, nullptr));
        EXPECT_EQ(back.value("S", "key with blank"), c.value);
        EXPECT_EQ(back.value("", "Top"), QString("level"));
    }
}

// An unquoted value with commas is a list to Qt, so its parts are trimmed and joined again: "a, b
// ,c" reads as "a,b,c". A section met twice is merged, so k survives the second [S]. In the
// escapes, octal 101 is 65, the letter A, and hex 42 is B.
TEST(SettingsFile, HandWrittenTextsRead) {
    struct Case {
        const char* name;
        QByteArray text;
        QString value;  // of S/k; "<absent>" when not there
    };
    const std::vector<Case> cases = {
        {"blanks around", "[S]\n  k  =  v w  \n", "v w"},
        {"unquoted list joined", "[S]\nk=a, b ,c\n", "a,b,c"},
        {"comment after value", "[S]\nk=v ; remark\n", "v"},
        {"quoted keeps blanks", "[S]\nk=\" 2 \"\n", " 2 "},
        {"CR LF line ends", "[S]\r\nk=v\r\n", "v"},
        {"CR line ends", "[S]\rk=v\r", "v"},
        {"byte order mark", "\xEF\xBB\xBF[S]\nk=v\n", "v"},
        {"last of two wins", "[S]\nk=1\nk=2\n", "2"},
        {"section met twice", "[S]\nk=1\n[T]\nx=0\n[S]\nj=2\n", "1"},
        {"line without equals skipped", "[S]\nbroken\nk=v\n", "v"},
        {"comment lines", "; c\n# c\n[S]\n;k=1\nk=v\n", "v"},
        {"typed string", "[S]\nk=@String(x)\n", "x"},
        {"invalid value", "[S]\nk=@Invalid()\n", "<absent>"},
        {"octal and hex escapes", "[S]\nk=\\101\\x42\n", "AB"},
        {"other section only", "[T]\nk=v\n", "<absent>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SettingsIni ini;
        ini.parse(c.text);
        // The marker tells an absent key from one that is there with an empty value.
        EXPECT_EQ(ini.value("S", "k").value_or("<absent>"), c.value);
    }
}

// Anything but a readable regular file is refused at once, and never
// replaced by a save.
TEST(SettingsFile, SpecialFilesAreNeitherReadNorReplaced) {
    QTemporaryDir dir;
    const QString fifo = dir.filePath("fifo.ini");
    // A plain open of a FIFO for reading waits until a writer comes, so a load that did not check
    // the file type first would hang the test here rather than fail it.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder.ini"));
    struct Case {
        const char* name;
        QString path;
        // A file that does not exist yet loads as an empty store, even when its folder is missing
        // too; only the save then fails.
        bool loads;
        bool saves;
    };
    const std::vector<Case> cases = {
        {"missing file", dir.filePath("new.ini"), true, true},
        {"FIFO", fifo, false, false},
        {"folder", dir.filePath("folder.ini"), false, false},
        {"missing folder", dir.filePath("none/x.ini"), true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SettingsIni ini;
        QString reason;
        EXPECT_EQ(ini.load(c.path, &reason), c.loads);
        // The reason is filled exactly when the call is refused. It is cleared before the save so
        // that a text left by the load cannot count for it.
        EXPECT_EQ(reason.isEmpty(), c.loads);
        reason.clear();
        EXPECT_EQ(SettingsIni::save(c.path, "[S]\nk=v\n", &reason), c.saves);
        EXPECT_EQ(reason.isEmpty(), c.saves);
    }
    QFileInfo stillFifo(fifo);
    EXPECT_FALSE(stillFifo.isFile());
    EXPECT_TRUE(QFileInfo(dir.filePath("folder.ini")).isDir());
    // QDir::System is needed for the FIFO to be listed at all. new.ini comes from the first row,
    // the one save that succeeds.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::System | QDir::NoDotAndDotDot),
              (QStringList{"fifo.ini", "new.ini"}))
        << "no temporary file is left behind";
}

// Saving through a link must reach the file behind it. Replacing link.ini itself would leave
// real.ini with its old bytes and turn the link into a plain file.
TEST(SettingsFile, SaveReplacesTheFileKeepingItsModeAndLink) {
    QTemporaryDir dir;
    const QString real = dir.filePath("real.ini");
    writeBytes(real, "old\n");
    // A mode other than the common 0644 and 0600, so a replacement that merely took a default
    // would usually show.
    ASSERT_EQ(::chmod(QFile::encodeName(real).constData(), 0640), 0);
    const QString link = dir.filePath("link.ini");
    ASSERT_TRUE(QFile::link(real, link));
    ASSERT_TRUE(SettingsIni::save(link, "[S]\nk=v\n", nullptr));
    EXPECT_TRUE(QFileInfo(link).isSymLink()) << "the link stays a link";
    EXPECT_EQ(readBytes(real), "[S]\nk=v\n");
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(real).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}

// A settings file that cannot be read or written (here a FIFO in its place)
// costs nothing: the run goes on with its values in memory, the copy count
// and the bus lock work, nothing is written over it, and one box says so.
TEST_F(ConfigFolderTest, UnwritableStoreKeepsTheRunGoingFromMemory) {
    QDir().mkpath(configHome() + "/Ondrel");
    ASSERT_EQ(::mkfifo(QFile::encodeName(iniPath()).constData(), 0600), 0);
    ScriptedMessageService boxes;
    ScopedMessageService use(&boxes);
    {
        // With an argument these methods set a value, without one they read it, so the checks
        // below show that each change is seen again although nothing reaches the disk. The inner
        // block destroys the store before the boxes are counted.
        clsRegistry reg;
        EXPECT_EQ(reg.WinH(), 1);
        EXPECT_EQ(reg.WinCount(), 1);
        reg.GpibBoard(1);
        reg.SerialNum("SN9");
        EXPECT_EQ(reg.GpibBoard(), 1);
        EXPECT_EQ(reg.SerialNum(), "SN9");
        // Taking the bus sets the host flag, the busy flag and the address together; the address
        // read back is the 3 passed here.
        EXPECT_TRUE(reg.TakeGpibBus(3));
        EXPECT_TRUE(reg.GpibHost());
        EXPECT_TRUE(reg.GpibBusy());
        EXPECT_EQ(reg.GpibAddress(), 3);
        reg.GpibBusy(false);
        EXPECT_FALSE(reg.GpibBusy());
        reg.FormTop("MainWindow", 100);
        reg.release();
    }
    // Several values were changed, yet a single box may appear, naming the file in its second
    // line.
    ASSERT_EQ(boxes.shownTexts().size(), 1);
    EXPECT_TRUE(boxes.shownTexts()[0].startsWith("The settings could not be saved.\r" + iniPath() + "\r"))
        << boxes.shownTexts()[0].toStdString();
    EXPECT_EQ(boxes.shownTitles(), QStringList{"Error Message"});
    EXPECT_FALSE(QFileInfo(iniPath()).isFile()) << "the FIFO was not replaced";
}

// A settings folder where no lock file can be made (no write permission
// for the user, or a folder in the lock file's place) keeps the saved
// settings in sight: they are read, a change lives on in memory, and only
// its save is refused, with the settings message; the file stays as it was.
TEST(SettingsWithoutLock, AreReadAndOnlyTheSaveIsRefused) {
    // A folder of its own that the child without root can reach.
    unprivileged::ScratchDir scratch;
    ASSERT_TRUE(scratch.isValid()) << scratch.error();
    const std::string name = scratch.filePath("settings");
    ASSERT_EQ(::mkdir(name.c_str(), 0755), 0);
    const QString folder = QFile::decodeName(name.c_str());
    const QString ini = folder + "/Ondrel.ini";
    const QByteArray saved =
        "[Sysinfo]\nsys_no=4\nGpib_Address=7\n[System]\nGpibBoard=1\nSerialNum=SN42\n"
        "[FormProperty]\nSystemDialog=\"1500,2500,0,0\"\n";
    // What the store reads, a change made, and the boxes shown.
    const auto readAndChange = [&] {
        // All that is seen goes into one string, because this may run in a child process whose
        // variables and failed expectations would not reach the test.
        ScriptedMessageService boxes;
        ScopedMessageService use(&boxes);
        std::string out;
        {
            clsRegistry reg(folder);
            reg.setScreenSizeTwips(100000, 100000);
            out += "sys_no " + reg.Setting("Sysinfo", "sys_no").toStdString();
            out += ", address " + reg.Setting("Sysinfo", "Gpib_Address").toStdString();
            out += ", board " + std::to_string(reg.GpibBoard());
            out += ", serial " + reg.SerialNum().toStdString();
            // The first number of the saved "1500,2500,0,0" is the top.
            out += ", top " + std::to_string(reg.FormTop("SystemDialog"));
            // Setting with a third argument writes, with two it reads.
            reg.Setting("Sysinfo", "sys_no", "5");
            out += ", changed to " + reg.Setting("Sysinfo", "sys_no").toStdString();
            reg.release();
        }
        for (const QString& text : boxes.shownTexts()) {
            // Keeps the first two parts of the message, its heading and the path. What follows is
            // left out, so both cases can share one expected text.
            out += "\nbox: " + text.section(u'\r', 0, 1).toStdString();
        }
        return out;
    };
    const std::string expected =
        "sys_no 4, address 7, board 1, serial SN42, top 1500, changed to 5\nbox: The settings could not be "
        "saved.\r" +
        ini.toStdString();
    struct Case {
        const char* name;
        std::function<void()> arrange;
        // Root may write to a folder whatever its mode, so the read-only case proves nothing
        // unless root is given up. A folder in the lock file's place stops root as well.
        bool withoutRoot;  // runs in a child that gives up root
        std::function<void()> undo;
    };
    const Case cases[] = {
        {"a folder the user may not write", [&] { ASSERT_EQ(::chmod(name.c_str(), 0555), 0); }, true,
         [&] { ASSERT_EQ(::chmod(name.c_str(), 0700), 0); }},
        {"a folder in the lock file's place", [&] { ASSERT_TRUE(QDir().mkdir(folder + "/Ondrel.lock")); },
         false, [&] { ASSERT_TRUE(QDir().rmdir(folder + "/Ondrel.lock")); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every row starts from the same bytes and modes. This has to come before arrange(), since
        // setting the folder to 0755 afterwards would give the write permission back; 0644 lets
        // the child read the file.
        writeBytes(ini, saved);
        ASSERT_EQ(::chmod(QFile::encodeName(ini).constData(), 0644), 0);
        ASSERT_EQ(::chmod(name.c_str(), 0755), 0);
        c.arrange();
        const std::optional<std::string> answer =
            c.withoutRoot ? unprivileged::runUnprivileged(readAndChange) : std::optional(readAndChange());
        // Undone before any assertion can leave the test, because a folder still at 0555 could not
        // be emptied by a user without root.
        c.undo();
        // Empty when the child brought back no answer, which must stop the test before the value
        // is used.
        ASSERT_TRUE(answer.has_value());
        EXPECT_EQ(*answer, expected);
        // The 5 was seen in memory only; on disk sys_no is still 4.
        EXPECT_EQ(readBytes(ini), saved) << "the file as it was";
    }
}

}  // namespace
