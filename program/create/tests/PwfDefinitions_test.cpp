/*
 * Tests the reading of waveform definitions from text into a fixed table, the file loader with its
 * message box, the number format derived from a parameter's step, and the shipped definition file.
 * Parser tests pass bytes directly and inspect the table, often one filled with marks beforehand
 * so that untouched slots show. The shipped definitions go the whole way: parsed, turned into a
 * constant block plus a rewritten expression, and evaluated. Some tests write to globals such as
 * PwfDefinitions and DeviceInfo and reset them at their end.
 */
#include "create/PwfDefinitions.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "DecimalCommaLocale.h"
#include "brontal.h"
#include "core/Language.h"
#include "core/MessageService.h"
#include "core/Messages.h"
#include "core/ScriptedMessageService.h"
#include "core/state.h"
#include "create/ExpressionText.h"
#include "create/PwfGeneration.h"
#include "create/PwfUtil.h"
#include "vellix.h"

namespace {

// Holds three counted header lines and the definition marker, and ends in a line break, so a test
// can append definition lines directly.
const char kHeader[] = "PWF test\r\nVER=1\r\nNUM=2\r\n[definition]\r\n";

// A table whose every slot carries a mark, to see which slots a load wrote.
PwfDefinitionTable markedTable() {
    PwfDefinitionTable table;
    for (int i = 0; i < kPwfDefinitionCount; ++i) {
        table[size_t(i)].Name = QStringLiteral("old%1").arg(i);
        table[size_t(i)].ParamCount = 1;
        table[size_t(i)].Params[0].Value = -99;
    }
    return table;
}

TEST(PwfDefinitionsParse, HeaderCountsAndSkippedLines) {
    struct Case {
        const char* name;
        std::string text;
        PwfFileStatus status;
        int stored;
        std::vector<std::string> names;  // slots 0.. after the load
    };
    // Four quotes split a line into name, parameter list, extra constants, expression and number.
    // In the first line, a|0|1|0.1|0.5 gives the parameter a with minimum 0, maximum 1, step 0.1
    // and default 0.5.
    const std::string two = "A\"a|0|1|0.1|0.5|\"\"a*x\"1\r\nB\"\"\"x\"2\r\n";
    // A load needs at least three header lines, counted by prefix without regard to kind, and an
    // exact [definition] line. The empty file fails both conditions and reports NoDefinitionLine,
    // so that result takes precedence. Past the marker, a malformed line is skipped without using
    // a slot, and the next good line moves up: in the number-field case A, B and C are rejected
    // and D lands in slot 0.
    const Case cases[] = {
        {"three header kinds", kHeader + two, PwfFileStatus::Loaded, 2, {"A", "B", "old2"}},
        {"no NUM line: two headers",
         "PWF t\r\nVER=1\r\n[definition]\r\n" + two,
         PwfFileStatus::TooFewHeaders,
         0,
         {"old0", "old1"}},
        {"three VER lines count",
         "VER=1\nVER=2\nVER=3\n[definition]\n" + two,
         PwfFileStatus::Loaded,
         2,
         {"A", "B"}},
        {"lower-case header not counted",
         "pwf t\nVER=1\nNUM=1\n[definition]\n" + two,
         PwfFileStatus::TooFewHeaders,
         0,
         {"old0"}},
        {"comment that looks like a header",
         "'PWF t\nVER=1\nNUM=1\n[definition]\n" + two,
         PwfFileStatus::TooFewHeaders,
         0,
         {"old0"}},
        {"PWF without its blank",
         "PWFt\nVER=1\nNUM=1\n[definition]\n" + two,
         PwfFileStatus::TooFewHeaders,
         0,
         {"old0"}},
        {"no definition line", "PWF t\nVER=1\nNUM=1\n" + two, PwfFileStatus::NoDefinitionLine, 0, {"old0"}},
        {"definition line with a blank",
         "PWF t\nVER=1\nNUM=1\n[definition] \n" + two,
         PwfFileStatus::NoDefinitionLine,
         0,
         {"old0"}},
        {"empty file", "", PwfFileStatus::NoDefinitionLine, 0, {"old0"}},
        {"comments and empty lines take no slot",
         std::string(kHeader) + "\r\n'comment\r\nA\"\"\"x\"1\r\n\r\n'B\"\"\"x\"2\r\nC\"\"\"x\"3",
         PwfFileStatus::Loaded,
         2,
         {"A", "C", "old2"}},
        {"LF and lone CR end lines",
         "PWF t\rVER=1\nNUM=1\r[definition]\rA\"\"\"x\"1\rB\"\"\"x\"2\n",
         PwfFileStatus::Loaded,
         2,
         {"A", "B", "old2"}},
        {"fewer than four quotes skipped",
         std::string(kHeader) + "A\"\"\"x\r\nB\"\"\"x\"\r\n",
         PwfFileStatus::Loaded,
         1,
         {"B", "old1"}},
        {"a number field that is no number skipped",
         std::string(kHeader) +
             "A\"a|0|1|0,1|0.5\"\"x\"1\r\nB\"a|0|inf|1|0\"\"x\"1\r\nC\"a|0|1e999|1|0\"\"x\"1\r\n"
             "D\"a|-1|1|0.5|0\"\"x\"1\r\n",
         PwfFileStatus::Loaded,
         1,
         {"D", "old1"}},
        {"blank-only line is malformed",
         std::string(kHeader) + "   \r\nA\"\"\"x\"1\r\n",
         PwfFileStatus::Loaded,
         1,
         {"A", "old1"}},
    };
    for (const Case& c : cases) {
        PwfDefinitionTable table = markedTable();
        // Starts at -1 so that a failed parse must itself write 0 to pass.
        int stored = -1;
        EXPECT_EQ(parsePwfDefinitions(QByteArray::fromStdString(c.text), table, &stored), c.status) << c.name;
        EXPECT_EQ(stored, c.stored) << c.name;
        // A name beginning with "old" proves that the load left that slot alone, both after a
        // failure and beyond the last stored definition.
        for (size_t i = 0; i < c.names.size(); ++i) {
            EXPECT_EQ(table[i].Name.toStdString(), c.names[i]) << c.name << " slot " << i;
        }
    }
}

TEST(PwfDefinitionsParse, LineSplitsIntoItsParts) {
    struct Case {
        const char* name;
        const char* line;
        int paramCount;
        int defNumber;
        const char* defName;
        const char* extra;
        const char* expr;
    };
    // Parameters are taken in whole groups of five fields: seven or nine fields yield one, and
    // thirty fields yield six, of which five are kept. Blanks in the name, the extra constants and
    // the expression are preserved. A bad or missing number becomes 0 rather than rejecting the
    // line, and 1e9 is held at 32767.
    const Case cases[] = {
        {"two parameters", "Two \"amp|0|10|0.1|1|freq|1|100|1|10\" k=2;\" amp*sin(x) \" 7", 2, 7, "Two ",
         " k=2;", " amp*sin(x) "},
        {"empty list, no parameters", "None\"\"\"x\"3", 0, 3, "None", "", "x"},
        {"seven fields give one parameter", "S\"a|0|1|1|0|b|2\"\"x\"0", 1, 0, "S", "", "x"},
        {"nine fields: incomplete last dropped", "S\"a|0|1|1|0|b|2|3|4\"\"x\"0", 1, 0, "S", "", "x"},
        {"six parameters keep five", "S\"a|0|1|1|0|b|0|1|1|0|c|0|1|1|0|d|0|1|1|0|e|0|1|1|0|f|0|1|1|0\"\"x\"0",
         5, 0, "S", "", "x"},
        {"text after a fifth quote ignored", "Q\"\"c=1;\"x\"5\"junk", 0, 5, "Q", "c=1;", "x"},
        {"number that is no number is 0", "Q\"\"\"x\"abc", 0, 0, "Q", "", "x"},
        {"empty number", "Q\"\"\"x\"", 0, 0, "Q", "", "x"},
        {"number rounded and saturated", "Q\"\"\"x\"1e9", 0, 32767, "Q", "", "x"},
    };
    for (const Case& c : cases) {
        PwfDefinitionTable table;
        int stored = 0;
        parsePwfDefinitions(QByteArray(kHeader) + c.line, table, &stored);
        // Stops here if the line was rejected, because the checks below would otherwise read an
        // empty slot.
        ASSERT_EQ(stored, 1) << c.name;
        const PwfDefinition& d = table[0];
        EXPECT_EQ(d.ParamCount, c.paramCount) << c.name;
        EXPECT_EQ(d.DefNumber, c.defNumber) << c.name;
        EXPECT_EQ(d.Name, QString::fromUtf8(c.defName)) << c.name;
        EXPECT_EQ(d.ExtraConst, QString::fromUtf8(c.extra)) << c.name;
        EXPECT_EQ(d.ExprTemplate, QString::fromUtf8(c.expr)) << c.name;
    }
    PwfDefinitionTable table;
    parsePwfDefinitions(QByteArray(kHeader) + "Two\"amp|0|10|0.1|1|freq|-1|100|1|10\"\"x\"0", table);
    const PwfParam& freq = table[0].Params[1];
    // The first field of a group serves as both the label shown and the constant's name.
    EXPECT_EQ(freq.ParamLabel, QStringLiteral("freq"));
    EXPECT_EQ(freq.ConstName, QStringLiteral("freq"));
    EXPECT_EQ(freq.Min, -1);
    EXPECT_EQ(freq.Max, 100);
    EXPECT_EQ(freq.Step, 1);
    EXPECT_EQ(freq.Value, 10);
    EXPECT_DOUBLE_EQ(table[0].Params[0].Step, 0.1);
}

TEST(PwfDefinitionsParse, KeepsAtMostTwentyFiveDefinitions) {
    QByteArray text(kHeader);
    // Writes D0 to D29. The first 25 fill slots 0 to 24, so D24 is the last one kept, and the
    // surplus lines don't turn the status into a failure.
    for (int i = 0; i < 30; ++i) {
        text += "D" + QByteArray::number(i) + "\"\"\"x\"0\r\n";
    }
    PwfDefinitionTable table;
    int stored = 0;
    EXPECT_EQ(parsePwfDefinitions(text, table, &stored), PwfFileStatus::Loaded);
    EXPECT_EQ(stored, 25);
    EXPECT_EQ(table[24].Name, QStringLiteral("D24"));
}

TEST(PwfDefinitionsParse, ReloadRestoresDefaultsAndOverwritesWholeSlot) {
    PwfDefinitionTable table;
    const QByteArray first = QByteArray(kHeader) + "A\"a|0|1|0.1|0.5|b|0|1|1|1\"\"x\"1\r\n";
    parsePwfDefinitions(first, table);
    // Stands for a value edited after loading. Parsing the same text again must bring back the
    // file's default of 0.5.
    table[0].Params[0].Value = 0.9;
    parsePwfDefinitions(first, table);
    EXPECT_EQ(table[0].Params[0].Value, 0.5);
    // A shorter definition in the slot leaves nothing of the longer one.
    parsePwfDefinitions(QByteArray(kHeader) + "B\"\"\"x\"1\r\n", table);
    EXPECT_EQ(table[0].ParamCount, 0);
    // Index 1 lies beyond the new ParamCount, but it held parameter b before, so this shows that
    // the whole slot is replaced and not just its used part.
    EXPECT_TRUE(table[0].Params[1].ConstName.isEmpty());
}

TEST(PwfDefinitionsParse, Cp932AndUtf8NamesAndDecimalCommaLocale) {
    // Stays in force for the whole test, so the 0.5 fields must be read with a point. There is no
    // skip when the locale is unavailable, since the encoding checks hold without it.
    DecimalCommaLocale comma;
    PwfDefinitionTable table;
    QByteArray sjis(kHeader);
    sjis += "\x94\x67\x8C\x60\"a|0|1|0.5|0.5\"\"x\"0\r\n";  // "波形" in CP932
    parsePwfDefinitions(sjis, table);
    EXPECT_EQ(table[0].Name, QString::fromUtf8("波形"));
    EXPECT_EQ(table[0].Params[0].Step, 0.5);
    parsePwfDefinitions(QByteArray(kHeader) + "波形\"\"\"x\"0", table);
    EXPECT_EQ(table[0].Name, QString::fromUtf8("波形"));
}

TEST(PwfDefinitionsFile, MissingOrHeaderlessFileKeepsTableAndSaysSoOnce) {
    QTemporaryDir dir;
    const QString good = dir.filePath(QStringLiteral("good.fnc"));
    const QString bad = dir.filePath(QStringLiteral("bad.fnc"));
    const QString few = dir.filePath(QStringLiteral("few.fnc"));
    // Each faulty file breaks one rule only: bad has three header lines but no marker, while few
    // has the marker but a single header line.
    for (const auto& [path, text] : {std::pair{good, QByteArray(kHeader) + "G\"\"\"x\"0"},
                                     std::pair{bad, QByteArray("PWF \nVER=\nNUM=\nG\"\"\"x\"0")},
                                     std::pair{few, QByteArray("PWF \n[definition]\nF\"\"\"x\"0")}}) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    Init_ErrMessage();
    EnglishMode = true;
    struct Case {
        const char* name;
        QString path;
        int boxes;
        const char* slot0;
    };
    const Case cases[] = {
        {"good file", good, 0, "G"},
        {"missing file", dir.filePath(QStringLiteral("none.fnc")), 1, "old0"},
        {"no definition line", bad, 1, "old0"},
        {"too few headers: silent", few, 0, "old0"},
    };
    for (const Case& c : cases) {
        // Marks the global table afresh for each case, so "old0" in slot 0 means that this very
        // load wrote nothing there.
        PwfDefinitions = markedTable();
        ScriptedMessageService boxes;
        // Declared after boxes and therefore destroyed before it, so the service in use never
        // outlives the object it points to.
        ScopedMessageService use(&boxes);
        Load_PwfDefinitions(c.path);
        EXPECT_EQ(PwfDefinitions[0].Name.toStdString(), c.slot0) << c.name;
        // Must be an ASSERT: the text check below reads entry 0, which exists only if a box was
        // recorded.
        ASSERT_EQ(boxes.shownTexts().size(), c.boxes) << c.name;
        if (c.boxes == 1) {
            EXPECT_EQ(boxes.shownTexts()[0], u'[' + QDir::toNativeSeparators(c.path) + "] File Read error.\r")
                << c.name;
        }
    }
    PwfDefinitions = {};
}

TEST(PwfStepFormat, FormatAndValues) {
    struct Case {
        double step;
        const char* format;
        double value;
        const char* shown;
    };
    // The format has as many decimals as the step needs: 0.25 gives two, 1.5e-5 gives six, and
    // 1e-300 stops at twenty. A step of 0 gives none, and a negative step counts like a positive
    // one. Exact binary halves round to the even digit, so 3.75 shows as 3.8 but 1.25 as 1.2. A
    // negative value that rounds to zero loses its sign.
    const Case cases[] = {
        {1, "0", 60, "60"},
        {10, "0", 2.5, "2"},  // a binary half goes to the even neighbour
        {0.1, "0.0", 3.75, "3.8"},
        {0.005, "0.000", 1, "1.000"},
        {0.25, "0.00", 0.5, "0.50"},
        {0.01, "0.00", 3.14159, "3.14"},
        {2.5, "0.0", -7, "-7.0"},
        {0.01, "0.00", -0.001, "0.00"},
        {1e-5, "0.00000", 0.0000123, "0.00001"},
        {1.5e-5, "0.000000", 0.0000123, "0.000012"},
        {1e20, "0", 123456789, "123456789"},
        {0, "0", 0.6, "1"},
        {-0.5, "0.0", 1.25, "1.2"},
        {1e-300, "0.00000000000000000000", 1, "1.00000000000000000000"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Get_StepFormat(c.step), QString::fromLatin1(c.format)) << c.step;
        EXPECT_EQ(formatPwfValue(c.value, c.step), QString::fromLatin1(c.shown)) << c.step << " " << c.value;
    }
    // The formatted values are also pasted into expression text, as the shipped-definition test
    // does, so the decimal mark must remain a point whatever the locale.
    DecimalCommaLocale comma;
    EXPECT_EQ(formatPwfValue(2.5, 0.1), QStringLiteral("2.5"));
    EXPECT_EQ(Get_StepFormat(0.1), QStringLiteral("0.0"));
}

}  // namespace

namespace {

// The shipped definitions, read as the program reads them.
TEST(PwfShippedDefinitions, EveryTemplateEvaluates) {
    PwfDefinitionTable table;
    int stored = 0;
    QFile file(QStringLiteral(ONDREL_SOURCE_DIR "/data/pwf.fnc"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    ASSERT_EQ(parsePwfDefinitions(file.readAll(), table, &stored), PwfFileStatus::Loaded);
    // Guarantees that the slot at index kPwfScaledDefinition was filled before its template is
    // examined.
    ASSERT_GE(stored, kPwfScaledDefinition + 1);
    EXPECT_TRUE(
        table[kPwfScaledDefinition].ExprTemplate.contains(QStringLiteral("ypk"), Qt::CaseInsensitive));

    DeviceRecord saved = DeviceInfo;
    forcePwfUserUnits(DeviceInfo);
    // Matches the 4096 points that Insert_x_PWF divides by and that EvalArray1 is asked to fill
    // below.
    DeviceInfo.MemorySize = 4096;
    const intptr_t wave = W_AllocMemory(4096);
    for (int i = 0; i < stored; ++i) {
        const PwfDefinition& d = table[size_t(i)];
        for (int corner = 0; corner < 3; ++corner) {
            // Every parameter at its default, then all at the minimum, then at the maximum.
            QString block = QStringLiteral("[");
            for (int p = 0; p < d.ParamCount; ++p) {
                const PwfParam& param = d.Params[size_t(p)];
                const double v = corner == 0 ? param.Value : corner == 1 ? param.Min : param.Max;
                EXPECT_GE(param.Value, param.Min) << d.Name.toStdString();
                EXPECT_LE(param.Value, param.Max) << d.Name.toStdString();
                EXPECT_GT(param.Step, 0) << d.Name.toStdString();
                // Builds the constants as name=value pairs inside one bracket: a parameter a at
                // 0.5 with step 0.1 gives "[a=0.5;". Going through formatPwfValue tests the value
                // as rounded to its step, not the raw double.
                block += param.ConstName + u'=' + formatPwfValue(v, param.Step) + u';';
            }
            // This one template uses ypk, which is not among its parameters, so the constant has
            // to be supplied here.
            if (i == kPwfScaledDefinition) {
                block += QStringLiteral("Ypk=2;");
            }
            block += d.ExtraConst + u']';
            // The order matters. Wrapping comes first, then rnd receives a plain x, and
            // Insert_x_PWF turns that x into the unit formula along with the others. The constant
            // block is put in front only afterwards, so an x inside it is not rewritten.
            // Lower-casing last makes constant names and template agree in case.
            const QString text =
                (block + Insert_x_PWF(Insert_x_Rnd(Wrap_YUnit(d.ExprTemplate.trimmed())))).toLower();
            int16_t end = 0;
            EXPECT_EQ(EvalArray1(0, 4096, wave, &end, text.toLatin1().constData()), 0)
                << d.Name.toStdString() << " corner " << corner << ": " << text.toStdString();
            // Runs after each evaluation so that constants from one corner or definition can't
            // hide a missing one in the next.
            ClearConstant();
        }
    }
    // The loop uses EXPECT rather than ASSERT, so a failing template still lets control reach this
    // release and the restoring of DeviceInfo.
    W_FreeMemory(wave);
    DeviceInfo = saved;
}

}  // namespace

namespace {

// The build puts the definitions beside the program, where the dialog reads them.
TEST(PwfShippedDefinitions, LieBesideTheProgram) {
    QFile shipped(QStringLiteral(ONDREL_BIN_DIR "/pwf.fnc"));
    QFile source(QStringLiteral(ONDREL_SOURCE_DIR "/data/pwf.fnc"));
    ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    // Compares every byte, so a stale copy beside the program fails as well as a missing one.
    EXPECT_EQ(shipped.readAll(), source.readAll());
}

}  // namespace
