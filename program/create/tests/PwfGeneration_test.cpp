/*
 * Checks how a definition and the texts of its entry fields become a wave in memory. The
 * generation checks the fields, writes them as a constant block in front of the expression
 * template, wraps the template in the unit conversions DeviceInfo asks for, and evaluates it point
 * by point into the target block. Preview mode works on 4096 points, whole mode on MemorySize
 * points. DeviceInfo and the evaluator's constants are global, so the fixture saves the first and
 * clears the second around each test.
 */
#include "create/PwfGeneration.h"

#include <gtest/gtest.h>

#include <QFile>
#include <vector>

#include "DecimalCommaLocale.h"
#include "brontal.h"
#include "core/DeviceInfo.h"
#include "core/state.h"
#include "globalmem.h"
#include "vellix.h"

namespace {

// 1000 samples over 1 ms, 10 V peak to peak around 0 V, user units X 0..1
// and Y -1..1 as the dialog forces them.
class PwfGenerationTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = DeviceInfo;
        DeviceInfo_Clear(DeviceInfo);
        DeviceInfo.MemorySize = 1000;
        DeviceInfo.Period = 0.001;
        DeviceInfo.Amplitude = 10;
        forcePwfUserUnits(DeviceInfo);
        target = W_AllocMemory(kWaveBufferPoints);
        // Constants outlive an evaluation, and a leftover name would make a template valid that
        // should be refused as unknown.
        ClearConstant();
    }
    void TearDown() override {
        W_FreeMemory(target);
        ClearConstant();
        DeviceInfo = saved_;
    }

    // Four header lines come first, so the given line becomes entry 0, whatever number stands at
    // its end.
    static PwfDefinition definition(const char* line) {
        PwfDefinitionTable table;
        parsePwfDefinitions(QByteArray("PWF \nVER=\nNUM=\n[definition]\n") + line, table);
        return table[0];
    }

    std::vector<int16_t> points(int32_t from, int32_t count) const {
        std::vector<int16_t> out;
        for (int32_t i = from; i < from + count; ++i)
            out.push_back(int16_t(W_GetWaveData(target, i, kWaveBufferPoints)));
        return out;
    }

    // Writes only the leading points and leaves the rest, which lets a test lay guard values first
    // and data over them.
    void fill(const std::vector<int16_t>& values) {
        auto* p = static_cast<int16_t*>(GMem_Lock(target));
        std::copy(values.begin(), values.end(), p);
        GMem_Unlock(target);
    }

    intptr_t target = 0;

private:
    DeviceRecord saved_{};
};

TEST_F(PwfGenerationTest, ExpressionTextInEachUnit) {
    // Mixed case, blanks, an empty rnd() and an extra constant in one template: the generated text
    // is lower case without blanks, and rnd() receives x as its argument.
    const PwfDefinition d = definition("W\"Amp|0|10|0.1|1\"k=2;\"  Amp*SIN(2*pi*X)+rnd() \"0");
    PwfEntries entries;
    entries.texts[0] = QStringLiteral("  2.5");
    struct Case {
        const char* name;
        int16_t xUnit, yUnit;
        int mode;
        const char* text;
    };
    // X unit 0 leaves x as the sample number, 1 multiplies it by Period over the point count, and
    // 2 maps it onto the user range; this reaches the x inside rnd too. Y unit 0 takes the result
    // as codes. The other two subtract the middle of the range and scale by 65534 over its width:
    // with limits 5 and -5, a result of 5 gives (5-0)*(65534/10) = 32767.
    const Case cases[] = {
        {"samples, codes, preview", 0, 0, kPwfPreview, "[amp=2.5;k=2;]amp*sin(2*pi*x)+rnd(x)"},
        {"samples, codes, whole", 0, 0, kPwfWhole, "[amp=2.5;k=2;]amp*sin(2*pi*x)+rnd(x)"},
        {"time, volts, preview", 1, 1, kPwfPreview,
         "[amp=2.5;k=2;]((amp*sin(2*pi*(x*(0.001/4096)))+rnd((x*(0.001/4096))))-((5+-5)/2))*(65534/(5--5))"},
        {"time, volts, whole", 1, 1, kPwfWhole,
         "[amp=2.5;k=2;]((amp*sin(2*pi*(x*(0.001/1000)))+rnd((x*(0.001/1000))))-((5+-5)/2))*(65534/(5--5))"},
        {"user units, preview", 2, 2, kPwfPreview,
         "[amp=2.5;k=2;]((amp*sin(2*pi*(x*((1-0)/4096)+(0)))+rnd((x*((1-0)/4096)+(0))))-((1+-1)/2))*(65534/"
         "(1--1))"},
        {"user units, whole", 2, 2, kPwfWhole,
         "[amp=2.5;k=2;]((amp*sin(2*pi*(x*((1-0)/1000)+(0)))+rnd((x*((1-0)/1000)+(0))))-((1+-1)/2))*(65534/"
         "(1--1))"},
        {"samples, user Y", 0, 2, kPwfWhole,
         "[amp=2.5;k=2;]((amp*sin(2*pi*x)+rnd(x))-((1+-1)/2))*(65534/(1--1))"},
        {"user X, codes", 2, 0, kPwfPreview,
         "[amp=2.5;k=2;]amp*sin(2*pi*(x*((1-0)/4096)+(0)))+rnd((x*((1-0)/4096)+(0)))"},
    };
    for (const Case& c : cases) {
        DeviceInfo.XUnit = c.xUnit;
        DeviceInfo.YUnit = c.yUnit;
        EXPECT_EQ(pwfExpressionText(d, entries, c.mode).toStdString(), c.text) << c.name;
    }
    // The check's block keeps its case and leading blanks are gone.
    EXPECT_EQ(pwfConstantBlock(d, entries), QStringLiteral("[Amp=2.5;k=2;]"));
}

TEST_F(PwfGenerationTest, UserRangeOtherThanTheForcedOneInTheWholeText) {
    DeviceInfo.XUserMin = 10;
    DeviceInfo.XUserMax = 20;
    const PwfDefinition d = definition("W\"\"\"x\"0");
    PwfEntries entries;
    // The preview assumes the forced range's end 1, the whole memory the real one.
    EXPECT_EQ(pwfExpressionPart(d, kPwfWhole),
              QStringLiteral("(((x*((20-10)/1000)+(10)))-((1+-1)/2))*(65534/(1--1))"));
    EXPECT_EQ(pwfExpressionPart(d, kPwfPreview),
              QStringLiteral("(((x*((1-10)/4096)+(10)))-((1+-1)/2))*(65534/(1--1))"));
}

TEST_F(PwfGenerationTest, ScaledDefinitionGetsYpkAndIsNormalised) {
    PwfDefinitionTable table;
    QByteArray fnc("PWF \nVER=\nNUM=\n[definition]\n");
    // Fillers push the next line to index kPwfScaledDefinition, which is the entry read as
    // table[20].
    for (int i = 0; i < kPwfScaledDefinition; ++i) fnc += "D\"\"\"x\"0\n";
    fnc += "S\"a|0|1|0.1|0.5\"\"a*sin(2*pi*x)/Ypk\"20\n";
    parsePwfDefinitions(fnc, table);
    PwfEntries entries;
    entries.definition = kPwfScaledDefinition;
    entries.texts[0] = QStringLiteral("0.5");
    EXPECT_EQ(pwfExpressionText(table[20], entries, kPwfPreview).left(16), QStringLiteral("[a=0.5;ypk=0;](("))
        << "before";
    const PwfOutcome out = Make_PwfExpr(table[20], entries, kPwfPreview, target);
    EXPECT_EQ(out.stage, PwfOutcome::Done);
    // Make_PwfExpr writes into entries: Ypk was 0 in the text above and is 2 afterwards, so a
    // constant block built later shows the new value.
    EXPECT_EQ(entries.Ypk, 2);
    EXPECT_EQ(pwfConstantBlock(table[20], entries), QStringLiteral("[a=0.5;Ypk=2;]"));
    // 0.5 * sin / 2 peaks at a quarter of full scale before the rescaling.
    EXPECT_EQ(W_GetWaveData(target, 1024, 4096), 32767);
    EXPECT_EQ(W_GetWaveData(target, 3072, 4096), -32767);
    // Another definition with the same template is not rescaled and knows no Ypk.
    ClearConstant();
    // The index in entries decides about the scaling, not the template, which is copied unchanged
    // to slot 3.
    entries.definition = 3;
    table[3] = table[20];
    const PwfOutcome other = Make_PwfExpr(table[3], entries, kPwfPreview, target);
    EXPECT_EQ(other.stage, PwfOutcome::Refused);
    EXPECT_EQ(other.code, 100);
}

// A constant block that reads only before lower-casing ("G" is a built-in
// constant, "g" is not) is refused by the evaluator after the check passed:
// the full-scale definition then leaves the earlier points unscaled.
TEST_F(PwfGenerationTest, RefusedScaledDefinitionKeepsTheTarget) {
    const PwfDefinition d = definition("S\"\"k=G;\"x\"20");
    PwfEntries entries;
    entries.definition = kPwfScaledDefinition;
    // Equal sevens show a write of either kind: new points would differ, and rescaling would turn
    // each 7 into 32767.
    fill(std::vector<int16_t>(4096, 7));
    const PwfOutcome out = Make_PwfExpr(d, entries, kPwfPreview, target);
    EXPECT_EQ(out.stage, PwfOutcome::Refused);
    EXPECT_EQ(out.code, 18);
    EXPECT_EQ(points(0, 4096), std::vector<int16_t>(4096, 7));
}

TEST_F(PwfGenerationTest, BareXRisesOverThePreview) {
    const PwfDefinition d = definition("Ramp\"\"\"x\"0");
    PwfEntries entries;
    // The X range 0..1 and Y range -1..1 make the last preview point 4095/4096*32767, about 32759.
    // The end value 1 belongs to the sample after the last, so full scale is not reached.
    ASSERT_EQ(Make_PwfExpr(d, entries, kPwfPreview, target).stage, PwfOutcome::Done);
    EXPECT_EQ(W_GetWaveData(target, 0, kWaveBufferPoints), 0);
    EXPECT_EQ(W_GetWaveData(target, 2048, kWaveBufferPoints), 16384);
    EXPECT_EQ(W_GetWaveData(target, 4095, kWaveBufferPoints), 32759);
    EXPECT_EQ(W_GetWaveData(target, 4096, kWaveBufferPoints), 0) << "only the preview points";
    DeviceInfo.MemorySize = 8192;
    ASSERT_EQ(Make_PwfExpr(d, entries, kPwfWhole, target).stage, PwfOutcome::Done);
    EXPECT_EQ(W_GetWaveData(target, 8191, kWaveBufferPoints), 32763);
    EXPECT_EQ(W_GetWaveData(target, 8192, kWaveBufferPoints), 0);
}

TEST_F(PwfGenerationTest, FailuresAndWhatTheyLeave) {
    struct Case {
        const char* name;
        const char* line;
        std::array<const char*, 2> texts;
        PwfOutcome::Stage stage;
        // Index of the field at fault, or -1 when no single field is to blame; code is 0 unless
        // the stage is Refused.
        int param;
        int code;
        bool touched;  // the target was written
    };
    // A field can fail as no number or as a number outside Min and Max, where the limits
    // themselves pass; constants and expression fail as Refused. The codes here are 18 for a bad
    // constant block, 100 for an unknown name or an empty template, 101 for a parameter that takes
    // a function's name and 104 for a constant division by zero. Each failing case must leave the
    // sevens in place, so the checks have to finish before the first write.
    const Case cases[] = {
        {"first field no number",
         "W\"a|0|1|0.1|0|b|0|1|0.1|0\"\"a+b\"0",
         {"x", "0.5"},
         PwfOutcome::NotNumber,
         0,
         0,
         false},
        {"decimal comma is no number",
         "W\"a|0|1|0.1|0|b|0|1|0.1|0\"\"a+b\"0",
         {"0.5", "0,5"},
         PwfOutcome::NotNumber,
         1,
         0,
         false},
        {"above Max",
         "W\"a|0|1|0.1|0|b|0|1|0.1|0\"\"a+b\"0",
         {"0.5", "1.01"},
         PwfOutcome::OutOfRange,
         1,
         0,
         false},
        {"below Min",
         "W\"a|0|1|0.1|0|b|0|1|0.1|0\"\"a+b\"0",
         {"-1", "0"},
         PwfOutcome::OutOfRange,
         0,
         0,
         false},
        {"limits are inside",
         "W\"a|0|1|0.1|0|b|0|1|0.1|0\"\"(a+b)/4\"0",
         {"0", "1"},
         PwfOutcome::Done,
         -1,
         0,
         true},
        {"bad extra constant", "W\"a|0|1|0.1|0\"k=;\"a\"0", {"0.5", ""}, PwfOutcome::Refused, -1, 18, false},
        {"parameter named like a function",
         "W\"sin|0|1|0.1|0\"\"sin\"0",
         {"0.5", ""},
         PwfOutcome::Refused,
         -1,
         101,
         false},
        {"unknown name in template", "W\"\"\"q*x\"0", {"", ""}, PwfOutcome::Refused, -1, 100, false},
        {"empty template", "W\"\"\"\"0", {"", ""}, PwfOutcome::Refused, -1, 100, false},
        {"constant division by zero", "W\"\"\"1/0\"0", {"", ""}, PwfOutcome::Refused, -1, 104, false},
        {"fields beyond the count unread",
         "W\"a|0|1|0.1|0\"\"a/4\"0",
         {"1", "junk"},
         PwfOutcome::Done,
         -1,
         0,
         true},
    };
    for (const Case& c : cases) {
        fill(std::vector<int16_t>(4096, 7));
        // Drops a and b of the case before, which would otherwise still be known names.
        ClearConstant();
        const PwfDefinition d = definition(c.line);
        PwfEntries entries;
        entries.texts[0] = QString::fromLatin1(c.texts[0]);
        entries.texts[1] = QString::fromLatin1(c.texts[1]);
        const PwfOutcome out = Make_PwfExpr(d, entries, kPwfPreview, target);
        EXPECT_EQ(out.stage, c.stage) << c.name;
        EXPECT_EQ(out.param, c.param) << c.name;
        EXPECT_EQ(out.code, c.code) << c.name;
        const std::vector<int16_t> now = points(0, 4096);
        EXPECT_EQ(now != std::vector<int16_t>(4096, 7), c.touched) << c.name;
    }
}

TEST_F(PwfGenerationTest, NormalizeWave) {
    struct Case {
        const char* name;
        std::vector<int16_t> in;
        std::vector<int16_t> out;
    };
    // The point furthest from 0 goes to 32767 or -32767 and the others follow in proportion: with
    // peak 16000, 8000 becomes 8000*32767/16000 = 16383.5, rounded to 16384. The magnitude of
    // -32768 is 32768, which an int16_t cannot hold, so the peak needs a wider type. A peak of 0
    // gives no factor, and the points stay.
    const Case cases[] = {
        {"minimum -16000 and maximum 8000", {-16000, 8000, 0, 1}, {-32767, 16384, 0, 2}},
        {"maximum leads", {100, -50, 3}, {32767, -16384, 983}},
        {"peak 0 leaves the points", {0, 0, 0}, {0, 0, 0}},
        {"-32768 fits", {-32768, 16384, 32767}, {-32767, 16384, 32766}},
        {"all negative", {-2, -4}, {-16384, -32767}},
        {"full scale unchanged", {32767, -32767, 5}, {32767, -32767, 5}},
    };
    for (const Case& c : cases) {
        fill(std::vector<int16_t>(8, 99));
        fill(c.in);
        Normalize_Wave(target, int32_t(c.in.size()));
        EXPECT_EQ(points(0, int32_t(c.out.size())), c.out) << c.name;
        EXPECT_EQ(W_GetWaveData(target, double(c.in.size()), kWaveBufferPoints), 99)
            << c.name << ": only the count";
    }
    const intptr_t small = W_AllocMemory(2);
    Normalize_Wave(small, 1000000);  // a count beyond the block stays within it
    Normalize_Wave(0, 10);
    W_FreeMemory(small);
}

TEST_F(PwfGenerationTest, PointCountsStayWithinTheTarget) {
    DeviceInfo.MemorySize = 524288;
    EXPECT_EQ(pwfPointCount(kPwfPreview, target), 4096);
    EXPECT_EQ(pwfPointCount(kPwfWhole, target), 524288);
    const intptr_t small = W_AllocMemory(100);
    // The smaller of the wanted count and the block's size wins, and handle 0 counts as size 0.
    EXPECT_EQ(pwfPointCount(kPwfWhole, small), 100);
    EXPECT_EQ(pwfPointCount(kPwfPreview, 0), 0);
    W_FreeMemory(small);
}

TEST_F(PwfGenerationTest, TextIgnoresADecimalCommaLocale) {
    DecimalCommaLocale comma;
    if (!comma.active()) GTEST_SKIP() << "no decimal-comma locale available";
    DeviceInfo.XUnit = 1;
    // Both this value and the entry have decimals, so a number printed or read with the locale's
    // comma would change the text or the points.
    DeviceInfo.Period = 0.0025;
    const PwfDefinition d = definition("W\"a|0|1|0.1|0\"\"a*x\"0");
    PwfEntries entries;
    entries.texts[0] = QStringLiteral("0.5");
    EXPECT_EQ(pwfExpressionText(d, entries, kPwfWhole),
              QStringLiteral("[a=0.5;]((a*(x*(0.0025/1000)))-((1+-1)/2))*(65534/(1--1))"));
    ASSERT_EQ(Make_PwfExpr(d, entries, kPwfWhole, target).stage, PwfOutcome::Done);
    EXPECT_EQ(W_GetWaveData(target, 999, kWaveBufferPoints), 41);  // 0.5 * 0.0025 * 0.999 * 32767
}

// Every shipped definition through the generation, at its defaults, in both modes.
TEST_F(PwfGenerationTest, ShippedDefinitionsGenerate) {
    PwfDefinitionTable table;
    int stored = 0;
    QFile file(QStringLiteral(ONDREL_SOURCE_DIR "/data/pwf.fnc"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    parsePwfDefinitions(file.readAll(), table, &stored);
    DeviceInfo.MemorySize = 524288;
    for (int i = 0; i < stored; ++i) {
        const PwfDefinition& d = table[size_t(i)];
        PwfEntries entries;
        entries.definition = i;
        // Defaults pass through the same text form as typed entries, so a default must still lie
        // in its range after rounding to Step's decimals.
        for (int p = 0; p < d.ParamCount; ++p)
            entries.texts[size_t(p)] = formatPwfValue(d.Params[size_t(p)].Value, d.Params[size_t(p)].Step);
        for (int mode : {kPwfPreview, kPwfWhole}) {
            const PwfOutcome out = Make_PwfExpr(d, entries, mode, target);
            EXPECT_EQ(out.stage, PwfOutcome::Done) << d.Name.toStdString() << " code " << out.code;
        }
        if (i == kPwfScaledDefinition) {
            // Whole mode ran last, so the target holds 524288 points. The larger of the maximum
            // and the negated minimum is the peak, whichever side it is on.
            EXPECT_EQ(std::max(W_GetMaxMin(target, 0, 524288, 1), -W_GetMaxMin(target, 0, 524288, 0)), 32767);
        }
    }
}

}  // namespace
