#include "create/PwfFile.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "DecimalCommaLocale.h"

namespace {

// A definition list as the dialog's Comb_Wave would hold it.
class FakeList : public PwfDefinitionList {
public:
    int selectedIndex() const override { return selected; }
    QString itemText(int index) const override {
        return index >= 0 && index < kPwfDefinitionCount ? PwfDefinitions[size_t(index)].Name : QString();
    }
    void selectItem(int index) override {
        selected = index;
        ++selections;
    }
    int selected = 0;
    int selections = 0;
};

class PwfFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        PwfDefinitions = {};
        const QByteArray fnc =
            "PWF t\r\nVER=1\r\nNUM=1\r\n[definition]\r\n"
            "None\"\"\"x\"0\r\n"
            "One\"a|0|10|0.1|2.5\"\"a*x\"1\r\n"
            "Two\"a|0|10|0.1|2.5|b|0|100|1|60\"\"a*x\"2\r\n"
            "Three\"a|0|10|0.1|2.5|b|0|100|1|60|c|-1|1|0.001|-0.5\"\"a*x\"3\r\n"
            "Five\"a|0|1|0.25|0.5|b|0|9|1|4|c|0|1|0.5|1|d|0|1|0.01|0.33|e|0|1e6|10|123456\"\"x\"4\r\n"
            "波形\"a|0|1|0.1|0.5\"\"x\"5\r\n";
        ASSERT_EQ(parsePwfDefinitions(fnc, PwfDefinitions), PwfFileStatus::Loaded);
        setPwfDefinitionList(&list);
    }
    void TearDown() override {
        setPwfDefinitionList(nullptr);
        PwfDefinitions = {};
    }

    QString writeFile(const QByteArray& bytes) {
        const QString path = dir.filePath(QStringLiteral("in.pwf"));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        return path;
    }

    static QByteArray readAll(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
    }

    QTemporaryDir dir;
    FakeList list;
};

const QByteArray kHead = "'+++++++++++++++\r\n'PWF Parameter\r\n'+++++++++++++++\r\n";
const QByteArray kTail = "'----------------\r\n";

TEST_F(PwfFileTest, SaveWritesElevenLinesByteForByte) {
    struct Case {
        const char* name;
        int index;
        QByteArray body;
    };
    const Case cases[] = {
        {"no parameters: five None", 0, "0\r\nNone\r\nNone\r\nNone\r\nNone\r\nNone\r\nNone\r\n"},
        {"two parameters in their formats", 2, "2\r\nTwo\r\n2.5\r\n60\r\nNone\r\nNone\r\nNone\r\n"},
        {"five parameters: no None", 4, "4\r\nFive\r\n0.50\r\n4\r\n1.0\r\n0.33\r\n123456\r\n"},
        {"a name in CP932", 5, "5\r\n\x94\x67\x8C\x60\r\n0.5\r\nNone\r\nNone\r\nNone\r\nNone\r\n"},
    };
    for (const Case& c : cases) {
        list.selected = c.index;
        const QString path = dir.filePath(QStringLiteral("out.pwf"));
        ASSERT_EQ(Save_PwfFile(path), 0) << c.name;
        EXPECT_EQ(readAll(path), kHead + c.body + kTail) << c.name;
    }
}

TEST_F(PwfFileTest, SaveFormatsValuesWhateverTheLocaleAndReplacesTheOldFile) {
    DecimalCommaLocale comma;
    const QString path = dir.filePath(QStringLiteral("out.pwf"));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(4000, 'z'));
    }
    PwfDefinitions[3].Params[0].Value = 3.14159;
    PwfDefinitions[3].Params[2].Value = -0.0004;
    list.selected = 3;
    ASSERT_EQ(Save_PwfFile(path), 0);
    EXPECT_EQ(readAll(path), kHead + "3\r\nThree\r\n3.1\r\n60\r\n0.000\r\nNone\r\nNone\r\n" + kTail);
}

TEST_F(PwfFileTest, SaveThatCannotWriteGives72AndLeavesTheFolder) {
    const QString blocker = dir.filePath(QStringLiteral("file"));
    writeFile("x");
    QFile::rename(dir.filePath(QStringLiteral("in.pwf")), blocker);
    list.selected = 1;
    EXPECT_EQ(Save_PwfFile(blocker + QStringLiteral("/out.pwf")), 72);
    EXPECT_EQ(Save_PwfFile(dir.filePath(QStringLiteral("missing/out.pwf"))), 72);
    EXPECT_EQ(readAll(blocker), QByteArray("x"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("file")});
    list.selected = -1;
    EXPECT_EQ(Save_PwfFile(dir.filePath(QStringLiteral("none.pwf"))), 72);
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("none.pwf"))));
}

TEST_F(PwfFileTest, WrittenFileReadsBackAsShown) {
    PwfDefinitions[4].Params[1].Value = 7;
    PwfDefinitions[4].Params[3].Value = 0.126;
    list.selected = 4;
    const QString path = dir.filePath(QStringLiteral("round.pwf"));
    ASSERT_EQ(Save_PwfFile(path), 0);
    const PwfDefinitionTable written = PwfDefinitions;
    for (PwfParam& p : PwfDefinitions[4].Params) {
        p.Value = -1;
    }
    list.selected = 0;
    EXPECT_EQ(Load_PwfFile(path), 0);
    EXPECT_EQ(list.selected, 4);
    for (int p = 0; p < 5; ++p) {
        const PwfParam& param = PwfDefinitions[4].Params[size_t(p)];
        EXPECT_EQ(formatPwfValue(param.Value, param.Step),
                  formatPwfValue(written[4].Params[size_t(p)].Value, param.Step))
            << p;
    }
    EXPECT_EQ(PwfDefinitions[4].Params[3].Value, 0.13);
}

TEST_F(PwfFileTest, LoadResultsAndWhatChanges) {
    struct Case {
        const char* name;
        QByteArray text;
        int result;
        int selected;                // the list's selection afterwards (starts at 0)
        std::vector<double> values;  // parameters 0.. of the definition checked
        int definition;
    };
    const QByteArray two = "2\r\nTwo\r\n";
    const Case cases[] = {
        {"whole file", kHead + two + "3.7\r\n75\r\nNone\r\nNone\r\nNone\r\n" + kTail, 0, 2, {3.7, 75}, 2},
        {"None keeps the value",
         kHead + two + "None\r\n80\r\nNone\r\nNone\r\nNone\r\n" + kTail,
         0,
         2,
         {2.5, 80},
         2},
        {"value above Max taken", kHead + two + "99\r\n1000\r\n" + kTail, 0, 2, {99, 1000}, 2},
        {"slot beyond the count stored", kHead + "1\r\nOne\r\n1\r\n2\r\n3\r\n" + kTail, 0, 1, {1, 2, 3}, 1},
        {"LF and CR line ends",
         "'+++++++++++++++\n'PWF Parameter\r'+++++++++++++++\n2\rTwo\n4\n5\n",
         0,
         2,
         {4, 5},
         2},
        {"index rounds half to even", kHead + "2.5\r\nTwo\r\n1\r\n" + kTail, 0, 2, {1, 60}, 2},
        {"index no number", kHead + "two\r\nTwo\r\n1\r\n" + kTail, 71, 0, {2.5, 60}, 2},
        {"index NaN text", kHead + "nan\r\nTwo\r\n" + kTail, 71, 0, {2.5}, 2},
        {"index outside 0..24", kHead + "25\r\n\r\n" + kTail, 71, 0, {}, 2},
        {"negative index", kHead + "-1\r\nTwo\r\n" + kTail, 71, 0, {}, 2},
        {"name of another file's table", kHead + "2\r\nThree\r\n1\r\n" + kTail, 71, 0, {2.5, 60}, 2},
        {"bad value after good ones", kHead + two + "1.5\r\nabc\r\n7\r\n" + kTail, 71, 2, {1.5, 60}, 2},
        {"decimal comma value refused", kHead + two + "1,5\r\n" + kTail, 71, 2, {2.5}, 2},
        {"no markers: read without effect", "2\r\nTwo\r\n1\r\n2\r\n", 0, 0, {2.5, 60}, 2},
        {"one marker only", "'+++++++++++++++\r\n2\r\nTwo\r\n1\r\n", 0, 0, {2.5, 60}, 2},
        {"third marker shifts the values",
         kHead + two + "'+++++++++++++++\r\n9\r\n8\r\n" + kTail,
         0,
         2,
         {2.5, 9, 8},
         2},
        {"comments between lines skipped", kHead + "'x\r\n2\r\n'y\r\nTwo\r\n'z\r\n4\r\n", 0, 2, {4, 60}, 2},
        {"empty file", "", 0, 0, {2.5, 60}, 2},
    };
    for (const Case& c : cases) {
        SetUp();
        list.selected = 0;
        EXPECT_EQ(Load_PwfFile(writeFile(c.text)), c.result) << c.name;
        EXPECT_EQ(list.selected, c.selected) << c.name;
        for (size_t p = 0; p < c.values.size(); ++p) {
            EXPECT_EQ(PwfDefinitions[size_t(c.definition)].Params[p].Value, c.values[p])
                << c.name << " param " << p;
        }
    }
}

TEST_F(PwfFileTest, LoadOfAMissingFileIsQuiet) {
    EXPECT_EQ(Load_PwfFile(dir.filePath(QStringLiteral("none.pwf"))), -1);
    EXPECT_EQ(list.selections, 0);
}

TEST_F(PwfFileTest, WithoutADialogTheTableNamesServe) {
    setPwfDefinitionList(nullptr);
    const QString path = writeFile(kHead + "3\r\nThree\r\n1\r\n" + kTail);
    EXPECT_EQ(Load_PwfFile(path), 0);
    EXPECT_EQ(pwfDefinitionList().selectedIndex(), 3);
    const QString out = dir.filePath(QStringLiteral("out.pwf"));
    ASSERT_EQ(Save_PwfFile(out), 0);
    EXPECT_EQ(readAll(out), kHead + "3\r\nThree\r\n1.0\r\n60\r\n-0.500\r\nNone\r\nNone\r\n" + kTail);
    pwfDefinitionList().selectItem(0);
}

}  // namespace
