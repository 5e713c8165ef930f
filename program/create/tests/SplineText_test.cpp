/*
 * Saves the spline points to text files in a temporary folder, loads them back and tests the
 * number parser the texts go through. Points are held in samples and codes; a file holds them in
 * the units set in DeviceInfo, so the units have to be set before either call and be the same for
 * writing and reading. Loading clamps and sorts the pairs and adds a closing point at the memory
 * size if the file has none. The calls return 0 when done, 71 for a refused file, 72 for a failed
 * save and kSplineTextDeclined after the answer No.
 */
#include "create/SplineText.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <optional>
#include <string>

#include "DecimalCommaLocale.h"
#include "TestFiles.h"
#include "create/SplineTable.h"
#include "create/tests/SplineTableFixture.h"

namespace {

using testfiles::fileBytes;
using testfiles::writeBytes;

class SplineTextTest : public SplinePointsFixture {
protected:
    // The base SetUp runs first because it saves the global points and sets the units. A failed
    // assertion here keeps the test body from running without a folder.
    void SetUp() override {
        SplinePointsFixture::SetUp();
        ASSERT_TRUE(dir_.isValid());
    }
    QString path(const char* name) const { return dir_.filePath(QString::fromUtf8(name)); }
    // Compares the program-wide points, not a table. The count is asserted first so that the loop
    // cannot index past the shorter list; that assertion leaves only this helper, not the calling
    // test.
    static void expectPoints(const Points& expected) {
        const Points got = currentPoints();
        ASSERT_EQ(got.size(), expected.size());
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_NEAR(got[i].first, expected[i].first, 1e-6) << "X of point " << i;
            EXPECT_NEAR(got[i].second, expected[i].second, 1e-6) << "Y of point " << i;
        }
    }

    // Made anew for each test and deleted with its contents afterwards, so file names can repeat
    // between tests.
    QTemporaryDir dir_;
};

// The middle point has half a sample and half a code, which shows up any rounding to whole values;
// 16383.5 codes are exactly 0.5 V. Both ends share -100, as the closing point requires.
const Points kThree{{0, -100}, {250.5, 16383.5}, {1000, -100}};

// An X text is 11 characters wide and a Y text 8, counting sign, decimal point and prefix, so the
// number of digits varies. Surplus digits are cut, not rounded: -100 codes are -3.05185 mV and
// give -3.0518m. The extension picks the separator in either case of letters, and a name with
// another extension gets commas. Each line ends in CR LF, the last one too.
TEST_F(SplineTextTest, SavedBytesInEveryUnitAndSeparator) {
    struct Case {
        const char* name;
        int16_t xUnit, yUnit;
        const char* file;
        const char* bytes;
    };
    const Case cases[] = {
        {"SamplesAndCodesCsv", 0, 0, "a.csv",
         "0.000000000,-100.000\r\n250.5000000,16383.50\r\n1000.000000,-100.000\r\n"},
        {"SamplesAndCodesPrn", 0, 0, "a.prn",
         "0.000000000 -100.000\r\n250.5000000 16383.50\r\n1000.000000 -100.000\r\n"},
        {"SamplesAndCodesTsv", 0, 0, "a.tsv",
         "0.000000000\t-100.000\r\n250.5000000\t16383.50\r\n1000.000000\t-100.000\r\n"},
        {"UpperCaseExtension", 0, 0, "B.PRN",
         "0.000000000 -100.000\r\n250.5000000 16383.50\r\n1000.000000 -100.000\r\n"},
        {"OtherNameTakesCommas", 0, 0, "points.txt",
         "0.000000000,-100.000\r\n250.5000000,16383.50\r\n1000.000000,-100.000\r\n"},
        // One sample is 1 us, one code 2 V / 65534.
        {"TimeAndVoltsCsv", 1, 1, "t.csv",
         "0.000000000,-3.0518m\r\n250.500000u,500.000m\r\n1.00000000m,-3.0518m\r\n"},
        {"TimeAndVoltsPrn", 1, 1, "t.prn",
         "0.000000000 -3.0518m\r\n250.500000u 500.000m\r\n1.00000000m -3.0518m\r\n"},
        // X 10..20 over the memory, Y 0..10 over the codes.
        {"UserUnitsTsv", 2, 2, "u.tsv",
         "10.00000000\t4.984740\r\n12.50500000\t7.500000\r\n20.00000000\t4.984740\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        units(c.xUnit, c.yUnit);
        setPoints(kThree);
        const QString file = path(c.file);
        EXPECT_EQ(Save_SplineText(file), 0);
        EXPECT_EQ(fileBytes(file), QByteArray(c.bytes));
    }
}

// Having nothing to save counts as success, so a caller cannot take the 0 as proof that a file
// exists.
TEST_F(SplineTextTest, SavingNoPointsMakesNoFile) {
    setPoints({});
    EXPECT_EQ(Save_SplineText(path("none.csv")), 0);
    EXPECT_FALSE(QFile::exists(path("none.csv")));
}

// Two ways to fail: the folder does not exist, or the name belongs to a folder. Both return 72 and
// show no box.
TEST_F(SplineTextTest, AFailedSaveReportsAndLeavesNoFile) {
    setPoints(kThree);
    EXPECT_EQ(Save_SplineText(path("missing/folder/a.csv")), 72);
    EXPECT_FALSE(QFile::exists(path("missing/folder/a.csv")));
    ASSERT_TRUE(QDir(dir_.path()).mkdir("taken.csv"));
    EXPECT_EQ(Save_SplineText(path("taken.csv")), 72) << "a folder of that name stays";
    EXPECT_TRUE(QFileInfo(path("taken.csv")).isDir());
    EXPECT_TRUE(boxes_.shown().empty()) << "the file command shows the message";
}

TEST_F(SplineTextTest, SaveReplacesAnOldFileWhole) {
    // The old content is far longer than the 44 bytes written over it, so any remainder would show
    // in the comparison.
    writeBytes(path("old.csv"), QByteArray(5000, 'x'));
    setPoints({{0, 1}, {1000, 1}});
    EXPECT_EQ(Save_SplineText(path("old.csv")), 0);
    EXPECT_EQ(fileBytes(path("old.csv")), QByteArray("0.000000000,1.000000\r\n1000.000000,1.000000\r\n"));
}

TEST_F(SplineTextTest, Loads) {
    struct Case {
        const char* name;
        const char* file;
        QByteArray bytes;
        Points expected;
    };
    // The extension does not matter when reading: commas, blanks and tabs separate in any file.
    // The first line that is no pair of numbers ends the points without an error, and what follows
    // it is ignored. In the clamping case the X of -5 becomes 0, so its Y 3 replaces that of point
    // 0 and the closing point takes 3 as well. A file that starts at 100 gets no point at 0; its
    // closing point copies the Y of its first point.
    const Case cases[] = {
        {"CrLf", "a.csv", "0,0\r\n250,100\r\n1000,0\r\n", {{0, 0}, {250, 100}, {1000, 0}}},
        {"Lf", "a.csv", "0,0\n250,100\n1000,0\n", {{0, 0}, {250, 100}, {1000, 0}}},
        {"Cr", "a.csv", "0,0\r250,100\r1000,0\r", {{0, 0}, {250, 100}, {1000, 0}}},
        {"NoFinalLineEnd", "a.csv", "0,0\r\n250,100\r\n1000,0", {{0, 0}, {250, 100}, {1000, 0}}},
        {"CommasInAPrn", "a.prn", "0,0\r\n250,100\r\n1000,0\r\n", {{0, 0}, {250, 100}, {1000, 0}}},
        {"BlanksInACsv", "a.csv", "0 0\r\n250\t100\r\n 1000 , 0 \r\n", {{0, 0}, {250, 100}, {1000, 0}}},
        {"SavedTexts", "a.csv", "0.000000000,-100.000\r\n250.5000000,16383.50\r\n1000.000000,-100.000\r\n",
         kThree},
        {"ClosingPointAdded", "a.csv", "0,7\r\n250,100\r\n", {{0, 7}, {250, 100}, {1000, 7}}},
        {"EmptyLineEndsThePoints",
         "a.csv",
         "0,0\r\n250,100\r\n\r\n400,5\r\n1000,0\r\n",
         {{0, 0}, {250, 100}, {1000, 0}}},
        {"LoneNumberEndsThePoints", "a.csv", "0,0\r\n250,100\r\n400\r\n", {{0, 0}, {250, 100}, {1000, 0}}},
        {"WordEndsThePoints", "a.csv", "0,0\r\nX,Y\r\n250,100\r\n", {{0, 0}, {1000, 0}}},
        {"ValuesOutOfRangeClamped",
         "a.csv",
         "0,0\r\n500,40000\r\n600,-40000\r\n-5,3\r\n",
         {{0, 3}, {500, 32767}, {600, -32767}, {1000, 3}}},
        {"UnsortedPointsSorted",
         "a.csv",
         "0,0\r\n600,1\r\n300,2\r\n",
         {{0, 0}, {300, 2}, {600, 1}, {1000, 0}}},
        {"RepeatedXKeepsTheLastY", "a.csv", "0,0\r\n300,1\r\n300,2\r\n", {{0, 0}, {300, 2}, {1000, 0}}},
        {"FileStartingPastZero", "a.csv", "100,4\r\n300,1\r\n", {{100, 4}, {300, 1}, {1000, 4}}},
        {"ExponentAndPrefix", "a.csv", "0,0\r\n2.5e2,0.1k\r\n", {{0, 0}, {250, 100}, {1000, 0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The Y of 9 occurs in no file here, so an old point that survived the load would be
        // noticed.
        setPoints({{0, 9}, {1000, 9}});
        const QString file = path(c.file);
        writeBytes(file, c.bytes);
        EXPECT_EQ(Load_SplineText(file), 0);
        expectPoints(c.expected);
        EXPECT_TRUE(boxes_.shown().empty());
    }
}

// In volts 500m is 0.5 / (2 / 65534) = 16383.5 codes, and 12.5 on the user scale 10..20 is a
// quarter of 1000 samples. 3m is 3000 samples and is clamped to 1000, where it becomes the closing
// point; it has the Y of point 0, so no question arises.
TEST_F(SplineTextTest, LoadsInTimeVoltsAndUserUnits) {
    struct Case {
        const char* name;
        int16_t xUnit, yUnit;
        const char* bytes;
        Points expected;
    } cases[] = {
        {"TimeAndVolts", 1, 1, "0,0\r\n250u,500m\r\n1m,0\r\n", {{0, 0}, {250, 16383.5}, {1000, 0}}},
        {"UserUnits", 2, 2, "10,5\r\n12.5,7.5\r\n20,5\r\n", {{0, 0}, {250, 16383.5}, {1000, 0}}},
        {"TimePastTheMemoryClamped", 1, 0, "0,1\r\n3m,1\r\n", {{0, 1}, {1000, 1}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        units(c.xUnit, c.yUnit);
        writeBytes(path("u.csv"), c.bytes);
        EXPECT_EQ(Load_SplineText(path("u.csv")), 0);
        expectPoints(c.expected);
    }
}

TEST_F(SplineTextTest, SaveAndLoadGiveTheSamePoints) {
    for (int16_t unit : {0, 1, 2}) {
        SCOPED_TRACE(unit);
        units(unit, unit);
        const Points points{{0, -200}, {125, 3000}, {640, -32767}, {1000, -200}};
        setPoints(points);
        ASSERT_EQ(Save_SplineText(path("r.tsv")), 0);
        // Empties the points so that what is compared can only come from the file.
        setPoints({});
        ASSERT_EQ(Load_SplineText(path("r.tsv")), 0);
        const Points got = currentPoints();
        ASSERT_EQ(got.size(), points.size());
        for (size_t i = 0; i < got.size(); ++i) {
            // In samples and codes these whole numbers fit the text widths and must return
            // exactly, hence the tolerance 0. In the other units the converted value is cut to the
            // width of the text, so a small part of a sample or code may be lost.
            EXPECT_NEAR(got[i].first, points[i].first, unit == 0 ? 0 : 1e-3);
            EXPECT_NEAR(got[i].second, points[i].second, unit == 0 ? 0 : 0.5);
        }
    }
}

TEST_F(SplineTextTest, AnyLocaleReadsAndWritesAlike) {
    // Stays in force until the end of the test, so the save and the load both run under it. A
    // decimal comma in the numbers would be taken for the separator between X and Y.
    DecimalCommaLocale comma;
    if (!comma.active()) GTEST_SKIP() << "no decimal-comma locale available";
    setPoints(kThree);
    ASSERT_EQ(Save_SplineText(path("c.csv")), 0);
    EXPECT_EQ(fileBytes(path("c.csv")),
              QByteArray("0.000000000,-100.000\r\n250.5000000,16383.50\r\n1000.000000,-100.000\r\n"));
    writeBytes(path("d.csv"), "0,0\r\n250.5,0.25\r\n");
    ASSERT_EQ(Load_SplineText(path("d.csv")), 0);
    expectPoints({{0, 0}, {250.5, 0.25}, {1000, 0}});
}

// A file that is refused changes nothing: the table stays as it was and
// one box names the file. Refused are what cannot be read (a folder or a
// FIFO under the name without hanging the read), a file larger than any
// point file (by its size: a hole, no disk used), and one whose first line
// gives no number pair, which would only empty the table.
TEST_F(SplineTextTest, ARefusedFileKeepsTheTable) {
    ASSERT_TRUE(QDir(dir_.path()).mkdir("folder.csv"));
    // Nothing opens the writing end of this FIFO, so an ordinary blocking open for reading would
    // wait forever and the test would never finish.
    ASSERT_EQ(::mkfifo(QFile::encodeName(path("fifo.csv")).constData(), 0600), 0);
    struct Case {
        const char* name;
        const char* file;
        std::optional<QByteArray> bytes;  // written when given
        qint64 size;                      // the file made this large, a hole after the bytes; -1: as written
    };
    // The two oversized files begin with a valid pair, so only their size can get them refused.
    // The image bytes are given with their length because they contain zero bytes, at which a
    // plain C string would end.
    const Case cases[] = {
        {"no such file", "absent.csv", {}, -1},
        {"a folder", "folder.csv", {}, -1},
        {"a FIFO", "fifo.csv", {}, -1},
        {"larger than any point file", "huge.csv", "0,0\r\n500,7\r\n", qint64(kMaxSplineTextBytes) + 1},
        {"1.5 GB", "huger.prn", "0 0\r\n", qint64{3} << 29},
        {"words, no number", "words.csv", "abc,def\r\n", -1},
        {"a heading line", "heading.csv", "X,Y\r\n0,0\r\n250,100\r\n", -1},
        {"an empty file", "empty.csv", "", -1},
        {"a lone number", "lone.prn", "5\r\n", -1},
        {"an empty first line", "blank.tsv", "\r\n0\t0\r\n", -1},
        {"bytes of another kind", "image.csv", QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = path(c.file);
        if (c.bytes) {
            writeBytes(file, *c.bytes);
            // The file is extended after its bytes are written, so the text stays at the front and
            // the rest reads as zeros.
            if (c.size >= 0) {
                ASSERT_TRUE(QFile::resize(file, c.size));
            }
        }
        boxes_.clear();
        setPoints(kThree);
        EXPECT_EQ(Load_SplineText(file), 71);
        // Compared exactly, without a tolerance: the points must not even have been rewritten with
        // nearly equal values.
        EXPECT_EQ(currentPoints(), kThree);
        EXPECT_EQ(boxes_.shownTexts(), QStringList{"[" + file + "] File Read error.\r"});
    }
}

// A point file as large as any is read: its points, then a hole of zero
// bytes up to the size limit, which ends the points as any other text does.
TEST_F(SplineTextTest, AFileOfTheLargestSizeLoads) {
    const QString file = path("largest.csv");
    writeBytes(file, "0,0\r\n250,100\r\n");
    // Exactly the limit, one byte less than the file that is refused for its size.
    ASSERT_TRUE(QFile::resize(file, qint64(kMaxSplineTextBytes)));
    setPoints(kThree);
    EXPECT_EQ(Load_SplineText(file), 0);
    expectPoints({{0, 0}, {250, 100}, {1000, 0}});
    EXPECT_TRUE(boxes_.shown().empty());
}

// n lines X = 0, 1, 2, ... with the last at `last` (no special last when < 0).
QByteArray manyLines(int n, double last) {
    std::string text;
    for (int i = 0; i < n; ++i) {
        // X equals the line number, so the X of the last point kept tells how many lines were
        // taken.
        const double x = (i == n - 1 && last >= 0) ? last : i;
        const int y = i == n - 1 ? 0 : i % 7;  // a last point at the end shares point 0's Y
        text += std::to_string(static_cast<long long>(x)) + "," + std::to_string(y) + "\r\n";
    }
    return QByteArray::fromStdString(text);
}

TEST_F(SplineTextTest, TooManyPointsStopWithRoomForTheClosingPoint) {
    // Well above the largest line number, so no X is clamped and only the count of points limits
    // the load.
    DeviceInfo.MemorySize = 1000000;
    struct Case {
        const char* name;
        int lines;
        double last;
        bool english;
        QString message;  // empty: none
        double lastKeptBeforeClosing;
    };
    const QString en = QStringLiteral("Too many points: only the first points were read.\r");
    const QString ja = QStringLiteral("点の数が上限を超えたため、残りは読み込みませんでした。\r");
    // The table holds 10001 points and its last slot is for the closing point. 10001 lines that
    // end at the memory size fill it exactly, and 10000 lines leave room for the added one. With
    // 10001 lines and no closing point, the line X = 10000 has to give way, so the message appears
    // although the file has no more lines than the table has slots. The load still returns 0.
    const Case cases[] = {
        {"FullTableEndingAtTheMemorySize", 10001, 1000000, true, {}, 9999},
        {"TenThousandWithoutClosingPoint", 10000, -1, true, {}, 9999},
        {"OneTooManyWithoutClosingPoint", 10001, -1, true, en, 9999},
        {"ManyMore", 12000, 1000000, true, en, 9999},
        {"ManyMoreInJapanese", 12000, -1, false, ja, 9999},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        boxes_.clear();
        // Set after the message table was filled, and enough by itself to change the language of
        // the message.
        EnglishMode = c.english;
        writeBytes(path("many.csv"), manyLines(c.lines, c.last));
        EXPECT_EQ(Load_SplineText(path("many.csv")), 0);
        ASSERT_EQ(SplinePointCount, kSplineMaxPoints);
        EXPECT_EQ(SplineX[kSplineMaxPoints - 1], 1000000);
        EXPECT_EQ(SplineY[kSplineMaxPoints - 1], 0) << "the closing point takes point 0's Y";
        EXPECT_EQ(SplineX[kSplineMaxPoints - 2], c.lastKeptBeforeClosing);
        for (int i = 1; i < SplinePointCount; ++i) ASSERT_LT(SplineX[i - 1], SplineX[i]);
        EXPECT_EQ(boxes_.shownTexts(), c.message.isEmpty() ? QStringList{} : QStringList{c.message});
    }
}

// A file written in samples read while X is in time (1 ms over the
// memory): every point after the first is clamped onto the end of the
// memory, each with another Y than point 0, so each would change the Y the
// two ends share.
TEST_F(SplineTextTest, PointsOnTheEndOfTheMemoryAskOnceForTheWholeFile) {
    constexpr int kLines = 20000;
    std::string text = "0 0\r\n";
    // With X in time units the number 1 means one second, a thousand times the 1 ms memory, so
    // each of these lines lands on sample 1000. The Y runs through 1 to 5 and never equals the 0
    // of point 0.
    for (int i = 1; i < kLines; ++i) text += std::to_string(i) + " " + std::to_string(1 + i % 5) + "\r\n";
    writeBytes(path("samples.prn"), QByteArray::fromStdString(text));
    // Each line overwrites the Y of both ends, so the last one wins: 1 + 19999 % 5 = 5.
    const double lastY = 1 + (kLines - 1) % 5;
    const QString question = Get_ErrMessage(21);
    struct Case {
        const char* name;
        QMessageBox::StandardButton answer;  // to every question
        int32_t result;
        Points expected;
    } cases[] = {
        {"NoEndsTheLoadWithTheTableAsBefore", QMessageBox::No, kSplineTextDeclined, kThree},
        {"YesLetsEveryLaterPointThrough", QMessageBox::Yes, 0, {{0, lastY}, {1000, lastY}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        units(1, 0);
        boxes_.clear();
        // There is an answer for every line, so a load that asked again and again would run on and
        // fail on the number of boxes below.
        for (int i = 0; i < kLines; ++i) boxes_.answer(c.answer);
        setPoints(kThree);
        // Load_SplineText is given no table, so its effect on the selection is looked for in the
        // one splineTable() returns, not in one made by the test.
        SplineTable& table = splineTable();
        table.setCurrentCell(2, 1, 1);
        table.EditRow = 2;
        table.EditCol = 1;
        EXPECT_EQ(Load_SplineText(path("samples.prn")), c.result);
        EXPECT_EQ(boxes_.shown().size(), 1u) << "one question for the whole file";
        EXPECT_EQ(boxes_.shownTexts().value(0), question);
        expectPoints(c.expected);
        // Declining has to undo the whole load: besides the points, the current cell and the
        // edited cell are where they were before.
        if (c.result != 0) {
            EXPECT_EQ(table.row(), 2);
            EXPECT_EQ(table.col(), 1);
            EXPECT_EQ(table.EditRow, 2);
            EXPECT_EQ(table.EditCol, 1);
        }
    }
}

// On success the view moves past the number, its prefix and one separator, which is blanks with at
// most one comma, or a single line end. The second line end of "8\r\n\r\n9" stays, and that is how
// a loader can see an empty line. On failure the view does not move at all, not even over leading
// blanks.
TEST_F(SplineTextTest, ParseTextNumber) {
    struct Case {
        const char* name;
        const char* text;
        bool ok;
        double value;
        const char* rest;
    } cases[] = {
        {"CommaSeparated", "12.5,3", true, 12.5, "3"},
        {"BlankSeparated", "  12.5   3", true, 12.5, "3"},
        {"TabAndComma", "7\t,\t8", true, 7, "8"},
        {"CrLf", "8\r\n9", true, 8, "9"},
        {"Lf", "8\n9", true, 8, "9"},
        {"Cr", "8\r9", true, 8, "9"},
        {"OnlyOneLineEnd", "8\r\n\r\n9", true, 8, "\r\n9"},
        {"Prefix", "2.5m,1", true, 0.0025, "1"},
        {"Negative", "-3k 1", true, -3000, "1"},
        {"EndOfText", "42", true, 42, ""},
        {"Empty", "", false, 0, ""},
        {"Blanks", "   ", false, 0, "   "},
        {"EmptyLine", "\r\n5", false, 0, "\r\n5"},
        {"Word", "abc,1", false, 0, "abc,1"},
        {"LoneSign", "-,1", false, 0, "-,1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString text = QString::fromUtf8(c.text);
        QStringView view(text);
        double value = -1;
        EXPECT_EQ(Parse_TextNumber(value, view), c.ok);
        // After a failure the value is left unchecked, so callers must go by the return value.
        if (c.ok) {
            EXPECT_DOUBLE_EQ(value, c.value);
        }
        EXPECT_EQ(view.toString(), QString::fromUtf8(c.rest));
    }
}

}  // namespace
