/*
 * Checks that a chosen definition and its parameter values survive the way to a small text file
 * and back, and that a failed save or load leaves no trace. Saving reads the selection from the
 * registered definition list and the values from the global PwfDefinitions, and returns 0 or 72.
 * Loading goes the other way and returns 0 or 71. The fixture fills the table and registers its
 * list before a test body runs, because both calls work on that shared state.
 */
#include "create/PwfFile.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "DecimalCommaLocale.h"
#include "RandomBytes.h"
#include "TestFiles.h"
#include "Unprivileged.h"

namespace {

using testfiles::fileBytes;
using testfiles::writeBytes;

// A definition list as the dialog's Comb_Wave would hold it.
class FakeList : public PwfDefinitionList {
public:
    int selectedIndex() const override { return selected; }
    QString itemText(int index) const override {
        return index >= 0 && index < kPwfDefinitionCount ? PwfDefinitions[size_t(index)].Name : QString();
    }
    void selectItem(int index) override {
        selected = index;
        // Counted apart from the index, so a refused load that selected the entry already chosen
        // would still show.
        ++selections;
    }
    int selected = 0;
    int selections = 0;
};

// Fixture and reset in one: the looping load tests call SetUp again for each case to get the
// defaults back. SetUp leaves the list's selection and its counter alone, so those tests set the
// selection themselves.
class PwfFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        PwfDefinitions = {};
        // Each parameter takes five fields: name, Min, Max, Step and starting value. In Two, a
        // runs from 0 to 10 in steps of 0.1 and starts at 2.5, while b runs from 0 to 100 in steps
        // of 1 and starts at 60.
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
        // The list is a fixture member, so the global pointer to it must go before the fixture
        // does.
        setPwfDefinitionList(nullptr);
        PwfDefinitions = {};
    }

    QString writeFile(const QByteArray& bytes) {
        const QString path = dir.filePath(QStringLiteral("in.pwf"));
        writeBytes(path, bytes);
        return path;
    }

    QTemporaryDir dir;
    FakeList list;
};

// Three lines here, seven in the body (index, name, five value slots) and one in the tail make the
// eleven lines of a saved file.
const QByteArray kHead = "'+++++++++++++++\r\n'PWF Parameter\r\n'+++++++++++++++\r\n";
const QByteArray kTail = "'----------------\r\n";

TEST_F(PwfFileTest, SaveWritesElevenLinesByteForByte) {
    struct Case {
        const char* name;
        int index;
        QByteArray body;
    };
    // Step sets the number of decimals: 0.5 at Step 0.25 becomes 0.50, and 1 at Step 0.5 becomes
    // 1.0. It does not round to multiples, as 123456 at Step 10 stays 123456.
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
        EXPECT_EQ(fileBytes(path), kHead + c.body + kTail) << c.name;
    }
}

TEST_F(PwfFileTest, SaveFormatsValuesWhateverTheLocaleAndReplacesTheOldFile) {
    DecimalCommaLocale comma;
    const QString path = dir.filePath(QStringLiteral("out.pwf"));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Far longer than the new text, so a save that overwrote without shortening would leave z
        // bytes at the end.
        f.write(QByteArray(4000, 'z'));
    }
    // At Step 0.1 this gives 3.1; the -0.0004 below, at Step 0.001, gives 0.000 without a minus
    // sign.
    PwfDefinitions[3].Params[0].Value = 3.14159;
    PwfDefinitions[3].Params[2].Value = -0.0004;
    list.selected = 3;
    ASSERT_EQ(Save_PwfFile(path), 0);
    EXPECT_EQ(fileBytes(path), kHead + "3\r\nThree\r\n3.1\r\n60\r\n0.000\r\nNone\r\nNone\r\n" + kTail);
}

TEST_F(PwfFileTest, SaveThatCannotWriteGives72AndLeavesTheFolder) {
    const QString blocker = dir.filePath(QStringLiteral("file"));
    writeFile("x");
    // A plain file now stands where the first path needs a folder, so creating out.pwf beneath it
    // must fail even for root.
    QFile::rename(dir.filePath(QStringLiteral("in.pwf")), blocker);
    list.selected = 1;
    EXPECT_EQ(Save_PwfFile(blocker + QStringLiteral("/out.pwf")), 72);
    EXPECT_EQ(Save_PwfFile(dir.filePath(QStringLiteral("missing/out.pwf"))), 72);
    EXPECT_EQ(fileBytes(blocker), QByteArray("x"));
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
        // Below Min of the five parameters, so a value the load skipped could not pass for one it
        // read.
        p.Value = -1;
    }
    list.selected = 0;
    EXPECT_EQ(Load_PwfFile(path), 0);
    EXPECT_EQ(list.selected, 4);
    for (int p = 0; p < 5; ++p) {
        const PwfParam& param = PwfDefinitions[4].Params[size_t(p)];
        // Compared as text because the file holds only the decimals of Step: 0.126 is saved as
        // 0.13, and both print as 0.13.
        EXPECT_EQ(formatPwfValue(param.Value, param.Step),
                  formatPwfValue(written[4].Params[size_t(p)].Value, param.Step))
            << p;
    }
    EXPECT_EQ(PwfDefinitions[4].Params[3].Value, 0.13);
}

TEST_F(PwfFileTest, LoadTakesAWholeGoodFile) {
    struct Case {
        const char* name;
        QByteArray text;
        int selected;                // the list's selection afterwards (starts at 0)
        std::vector<double> values;  // parameters 0.. of the definition selected
    };
    const QByteArray two = "2\r\nTwo\r\n";
    const QByteArray threeNone = "None\r\nNone\r\nNone\r\n";
    // A load reads five value slots by position. None leaves that parameter as it was, and a
    // number in a slot past the parameter count is still stored, as 2 and 3 are for One. Of the
    // lines starting with an apostrophe, ordinary comments take no slot, but a third marker line
    // uses one up: the first parameter keeps 2.5 while 9 and 8 land in the second and third. An
    // index of 2.5 rounds to 2, the even neighbour.
    const Case cases[] = {
        {"whole file", kHead + two + "3.7\r\n75\r\n" + threeNone + kTail, 2, {3.7, 75}},
        {"None keeps the value", kHead + two + "None\r\n80\r\n" + threeNone + kTail, 2, {2.5, 80}},
        {"values at the limits", kHead + two + "10\r\n0\r\n" + threeNone + kTail, 2, {10, 0}},
        {"slot beyond the count stored",
         kHead + "1\r\nOne\r\n1\r\n2\r\n3\r\nNone\r\nNone\r\n" + kTail,
         1,
         {1, 2, 3}},
        {"LF and CR line ends",
         "'+++++++++++++++\n'PWF Parameter\r'+++++++++++++++\n2\rTwo\n4\n5\nNone\rNone\nNone\n",
         2,
         {4, 5}},
        {"index rounds half to even", kHead + "2.5\r\nTwo\r\n1\r\nNone\r\n" + threeNone + kTail, 2, {1, 60}},
        {"third marker shifts the values",
         kHead + two + "'+++++++++++++++\r\n9\r\n8\r\nNone\r\nNone\r\n" + kTail,
         2,
         {2.5, 9, 8}},
        {"comments between lines skipped",
         kHead + "'x\r\n2\r\n'y\r\nTwo\r\n'z\r\n4\r\nNone\r\n" + threeNone,
         2,
         {4, 60}},
        {"no closing line", kHead + two + "1\r\n2\r\n" + threeNone, 2, {1, 2}},
    };
    for (const Case& c : cases) {
        SetUp();
        list.selected = 0;
        EXPECT_EQ(Load_PwfFile(writeFile(c.text)), 0) << c.name;
        EXPECT_EQ(list.selected, c.selected) << c.name;
        for (size_t p = 0; p < c.values.size(); ++p) {
            EXPECT_EQ(PwfDefinitions[size_t(c.selected)].Params[p].Value, c.values[p])
                << c.name << " param " << p;
        }
    }
}

// A file that is refused at any line changes nothing: no selection, no
// value, also of the lines before the fault.
TEST_F(PwfFileTest, LoadRefusesAFileWithAnyFaultAndChangesNothing) {
    const QByteArray two = "2\r\nTwo\r\n";
    const QByteArray threeNone = "None\r\nNone\r\nNone\r\n";
    const QByteArray whole = kHead + two + "3.7\r\n75\r\n" + threeNone + kTail;
    struct Case {
        const char* name;
        QByteArray text;
    };
    // The index must be a number in 0..24, and the name must be the one the list shows at that
    // index, so Three at index 2 is refused. Values are held to Min and Max of their own
    // parameter: 1000 fails for b with Max 100. Two cases put a good 1.5 first, which must not be
    // stored either.
    const Case cases[] = {
        {"empty file", ""},
        {"one byte", "'"},
        {"no markers", "2\r\nTwo\r\n1\r\n2\r\n" + threeNone},
        {"one marker only", "'+++++++++++++++\r\n2\r\nTwo\r\n1\r\n2\r\n" + threeNone},
        {"cut after the name", whole.left(whole.indexOf("Two") + 5)},
        {"cut in the values", whole.left(whole.indexOf("75") + 1)},
        {"random bytes", randomBytes(2000)},
        {"another file kind", "0.000000000,-100.000\r\n250.5000000,16383.50\r\n"},
        {"index no number", kHead + "two\r\nTwo\r\n1\r\n2\r\n" + threeNone + kTail},
        {"index NaN text", kHead + "nan\r\nTwo\r\n1\r\n2\r\n" + threeNone + kTail},
        {"index outside 0..24", kHead + "25\r\n\r\n1\r\n2\r\n" + threeNone + kTail},
        {"negative index", kHead + "-1\r\nTwo\r\n1\r\n2\r\n" + threeNone + kTail},
        {"name of another file's table", kHead + "2\r\nThree\r\n1\r\n2\r\n" + threeNone + kTail},
        {"bad value after good ones", kHead + two + "1.5\r\nabc\r\n" + threeNone + kTail},
        {"decimal comma value", kHead + two + "1,5\r\n2\r\n" + threeNone + kTail},
        {"value above Max", kHead + two + "1.5\r\n1000\r\n" + threeNone + kTail},
        {"value the field cannot hold", kHead + two + "1e308\r\n2\r\n" + threeNone + kTail},
        {"value below Min", kHead + two + "-0.1\r\n2\r\n" + threeNone + kTail},
        {"value too large for a number", kHead + two + "1e400\r\n2\r\n" + threeNone + kTail},
    };
    for (const Case& c : cases) {
        SetUp();
        list.selected = 0;
        const PwfDefinitionTable before = PwfDefinitions;
        EXPECT_EQ(Load_PwfFile(writeFile(c.text)), 71) << c.name;
        EXPECT_EQ(list.selected, 0) << c.name;
        // The counter is not reset between cases, so one stray call to selectItem also fails the
        // cases after it.
        EXPECT_EQ(list.selections, 0) << c.name;
        for (size_t d = 0; d < before.size(); ++d) {
            for (size_t p = 0; p < kPwfParamCount; ++p) {
                EXPECT_EQ(PwfDefinitions[d].Params[p].Value, before[d].Params[p].Value)
                    << c.name << " definition " << d << " param " << p;
            }
        }
    }
}

TEST_F(PwfFileTest, LoadOfAFileThatCannotBeReadIsARefusal) {
    EXPECT_EQ(Load_PwfFile(dir.filePath(QStringLiteral("none.pwf"))), 71);
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder.pwf")));
    EXPECT_EQ(Load_PwfFile(dir.filePath(QStringLiteral("folder.pwf"))), 71);
    EXPECT_EQ(list.selections, 0);
    // Without read permission, read without root as a user reads it.
    unprivileged::ScratchDir scratch;
    ASSERT_TRUE(scratch.isValid()) << scratch.error();
    const QString path = QFile::decodeName(scratch.filePath("locked.pwf").c_str());
    writeBytes(path, kHead + "2\r\nTwo\r\n3.7\r\n75\r\nNone\r\nNone\r\nNone\r\n" + kTail);
    // Write-only for the owner. Root would read it regardless, hence the unprivileged run below.
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0200), 0);
    const std::optional<std::string> answer = unprivileged::runUnprivileged([&] {
        const int result = Load_PwfFile(path);
        return std::to_string(result) + " " + std::to_string(list.selections) + " " +
               std::to_string(PwfDefinitions[2].Params[0].Value);
    });
    ASSERT_TRUE(answer.has_value());
    // The file holds 3.7 for this parameter; 2.500000 is the default as std::to_string prints it,
    // so nothing was stored.
    EXPECT_EQ(*answer, "71 0 2.500000");
}

TEST_F(PwfFileTest, WithoutADialogTheTableNamesServe) {
    // With no list registered, a fallback list supplies names from the table and remembers the
    // selection.
    setPwfDefinitionList(nullptr);
    const QString path = writeFile(kHead + "3\r\nThree\r\n1\r\nNone\r\nNone\r\nNone\r\nNone\r\n" + kTail);
    EXPECT_EQ(Load_PwfFile(path), 0);
    EXPECT_EQ(pwfDefinitionList().selectedIndex(), 3);
    const QString out = dir.filePath(QStringLiteral("out.pwf"));
    ASSERT_EQ(Save_PwfFile(out), 0);
    EXPECT_EQ(fileBytes(out), kHead + "3\r\nThree\r\n1.0\r\n60\r\n-0.500\r\nNone\r\nNone\r\n" + kTail);
    // The fixture does not reset the fallback's selection, so it goes back to 0 here for later
    // tests.
    pwfDefinitionList().selectItem(0);
}

}  // namespace
