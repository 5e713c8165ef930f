/*
 * Saves the create pages to .wfn text files and reads them back, comparing bytes, values and
 * result codes. The tests share the global PageList, CurPage, DeviceInfo and EnglishMode, so pages
 * and units are put in a known state first, then saved, changed or cleared, and read. Positions
 * and amplitudes pass through the unit ranges in the file's header, while the offset stays in
 * codes. A refused read must leave the pages, the current page and the samples as they were; a
 * read that takes a block replaces the pages and makes page 1 current.
 */
#include "create/ExprFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <optional>
#include <string>

#include "CreateFixture.h"
#include "DecimalCommaLocale.h"
#include "MemoryCap.h"
#include "RandomBytes.h"
#include "TestFiles.h"
#include "Unprivileged.h"
#include "core/Language.h"

namespace {

using testfiles::fileBytes;
using testfiles::writeBytes;

class ExprFileTest : public CreateFixture {
protected:
    // A failed assertion here keeps the test body from running, so no test goes on without its
    // folder.
    void SetUp() override {
        CreateFixture::SetUp();
        ASSERT_TRUE(dir_.isValid());
    }
    // Puts the global language back even when an assertion leaves a test in the middle of a
    // Japanese case; later tests expect English headers.
    void TearDown() override {
        EnglishMode = true;
        CreateFixture::TearDown();
    }

    QString path(const char* name) const { return dir_.filePath(QString::fromLatin1(name)); }
    // The sine page 3 from 1000 to 2000 with every default parameter.
    static void sinePage3() {
        // Sets only what differs from a reset page and relies on the defaults for the rest. The
        // size equals the page's length, 2000 - 1000.
        CreatePage& p = PageList[3];
        p.Visited = p.Effect = -1;
        p.WaveKind = kWaveSin;
        p.PageStart = 1000;
        p.PageEnd = 2000;
        p.Param[kParamSize] = 1000;
    }
    int readText(const QByteArray& text) {
        const QString p = path("in.wfn");
        writeBytes(p, text);
        return Read_ExprFile(p);
    }

    QTemporaryDir dir_;
};

// The header for XUnit 0 and YUnit 0 with 4096 samples. The reader needs the 'XX and 'YY lines,
// the ranges that the file's values are mapped from; a file with just those two as its header is
// read as well.
const char kHeaderSamplesCodes[] =
    "'+++++++++++++++\r\n"
    "'<Unit Setup>\r\n"
    "'[X-Axis Unit]\r\n"
    "'X-Axis Unit\tAddress\r\n"
    "'Name\tWord\r\n"
    "'Min to Max\t\r\n"
    "'XX\t0,4096\r\n"
    "'[Y-Axis Unit]\r\n"
    "'Y-Axis Unit\tData\r\n"
    "'Name\t\r\n"
    "'Min to Max\t\r\n"
    "'YY\t-32767,32767\r\n"
    "'+++++++++++++++\r\n";

// Everything behind the type line, for page 3 with default parameters. It holds no translated
// text, so the English and Japanese cases share it. An empty expression or constant text is
// written as None.
const char kSineBlockTail[] =
    "1000\t\t'Start\r\n"
    "2000\t\t'End\r\n"
    "0\t\t'Offset\r\n"
    "1000\t\t'Size\r\n"
    "65534\t\t'Ampl\r\n"
    "1\t\t'Cycle\r\n"
    "0\t\t'Phase\r\n"
    "50\t\t'Symm\r\n"
    "50\t\t'Duty\r\n"
    "0\t\t'Transition\r\n"
    "\t\t'Y=\r\n"
    "None\r\n"
    "\t\t'Const\r\n"
    "None\r\n"
    "EndPage\r\n"
    "'----------------\r\n";

TEST_F(ExprFileTest, WriterBytes) {
    struct Case {
        const char* name;
        // A function, because it must run after the loop has reset pages, units and language, not
        // while the table is being built.
        std::function<void()> setUp;
        QByteArray expected;
    };
    const Case cases[] = {
        {"one_page_samples_codes_english", [] { sinePage3(); },
         QByteArray(kHeaderSamplesCodes) + "StartPage\r\n3\t\t'Page\r\n0\t\t'Type  Sin\r\n" + kSineBlockTail},
        {"one_page_samples_codes_japanese",
         [] {
             // The header texts and the type name follow the language; StartPage, EndPage and the
             // labels behind the values stay the same.
             EnglishMode = false;
             sinePage3();
         },
         QByteArray("'+++++++++++++++\r\n"
                    "'<\x92"
                    "P\x88\xCA\x90\xDD\x92\xE8>\r\n"
                    "'[X\x8E\xB2\x92"
                    "P\x88\xCA]\r\n"
                    "'\x92"
                    "P\x88\xCA\t\xB1\xC4\xDE\xDA\xBD\r\n"
                    "'\xD5\xB0\xBB\xDE\x92"
                    "P\x88\xCA\x96\xBC\x8F\xCC\tWord\r\n"
                    "'\x8D\xC5\x8F\xAC\x92"
                    "l\x81`\x8D\xC5\x91\xE5\x92"
                    "l\t\r\n"
                    "'XX\t0,4096\r\n"
                    "'[Y\x8E\xB2\x92"
                    "P\x88\xCA]\r\n"
                    "'\x92"
                    "P\x88\xCA\t\xC3\xDE\xB0\xC0\r\n"
                    "'\xD5\xB0\xBB\xDE\x92"
                    "P\x88\xCA\x96\xBC\x8F\xCC\t\r\n"
                    "'\x8D\xC5\x8F\xAC\x92"
                    "l\x81`\x8D\xC5\x91\xE5\x92"
                    "l\t\r\n"
                    "'YY\t-32767,32767\r\n"
                    "'+++++++++++++++\r\n"
                    "StartPage\r\n3\t\t'Page\r\n"
                    "0\t\t'Type  \x90\xB3\x8C\xB7\x94g\r\n") +
             kSineBlockTail},
        {"time_and_volts",
         [] {
             DeviceInfo.XUnit = 1;
             DeviceInfo.YUnit = 1;
             CreatePage& p = PageList[1];
             p.Visited = p.Effect = -1;
             p.WaveKind = kWaveSquare;
             p.PageStart = 1024;
             p.PageEnd = 2048;
             // The values stand in the order of the file, offset to transition; the ninth is not
             // written. 1024 of 4096 samples in 0.001 s is 0.00025, and 32767 of the 65534 codes
             // that make 10 V is 5. The offset is not converted and stays -100.
             p.Param = {-100, 1024, 32767, 2.5, -90, 50, 25, 10, 0};
         },
         QByteArray("'+++++++++++++++\r\n"
                    "'<Unit Setup>\r\n"
                    "'[X-Axis Unit]\r\n"
                    "'X-Axis Unit\tTime\r\n"
                    "'Name\tsec\r\n"
                    "'Min to Max\t\r\n"
                    "'XX\t0,0.001\r\n"
                    "'[Y-Axis Unit]\r\n"
                    "'Y-Axis Unit\tVoltage\r\n"
                    "'Name\tV\r\n"
                    "'Min to Max\t\r\n"
                    "'YY\t-5,5\r\n"
                    "'+++++++++++++++\r\n"
                    "StartPage\r\n"
                    "1\t\t'Page\r\n"
                    "2\t\t'Type  Square\r\n"
                    "0.00025\t\t'Start\r\n"
                    "0.0005\t\t'End\r\n"
                    "-100\t\t'Offset\r\n"
                    "0.00025\t\t'Size\r\n"
                    "5\t\t'Ampl\r\n"
                    "2.5\t\t'Cycle\r\n"
                    "-90\t\t'Phase\r\n"
                    "50\t\t'Symm\r\n"
                    "25\t\t'Duty\r\n"
                    "10\t\t'Transition\r\n"
                    "\t\t'Y=\r\n"
                    "None\r\n"
                    "\t\t'Const\r\n"
                    "None\r\n"
                    "EndPage\r\n"
                    "'----------------\r\n")},
        {"expression_page_with_two_constant_lines_and_a_second_page",
         [] {
             // Page 7 is filled before page 2, yet the file lists page 2 first: the writer goes by
             // page number.
             CreatePage& p = PageList[7];
             p.Visited = p.Effect = -1;
             p.WaveKind = kWaveExpression;
             p.PageStart = 0;
             p.PageEnd = 4096;
             p.Param[kParamSize] = 4096;
             p.ConstText = QStringLiteral("a=1;\r\nb=2;");
             p.ExprText = QStringLiteral("a*sin(x) + b");
             CreatePage& q = PageList[2];
             // Effect alone puts a page into the file; Visited is not set here. The offset 1.5e-7
             // pins the exponent form, a capital E and two digits.
             q.Effect = -1;
             q.WaveKind = kWaveDC;
             q.Param[kParamOffset] = 1.5e-7;
         },
         QByteArray(kHeaderSamplesCodes) +
             "StartPage\r\n2\t\t'Page\r\n4\t\t'Type  DC Volts\r\n0\t\t'Start\r\n0\t\t'End\r\n"
             "1.5E-07\t\t'Offset\r\n0\t\t'Size\r\n65534\t\t'Ampl\r\n1\t\t'Cycle\r\n0\t\t'Phase\r\n"
             "50\t\t'Symm\r\n50\t\t'Duty\r\n0\t\t'Transition\r\n\t\t'Y=\r\nNone\r\n\t\t'Const\r\nNone\r\n"
             "EndPage\r\n'----------------\r\n"
             "StartPage\r\n7\t\t'Page\r\n5\t\t'Type  Expression\r\n0\t\t'Start\r\n4096\t\t'End\r\n"
             "0\t\t'Offset\r\n4096\t\t'Size\r\n65534\t\t'Ampl\r\n1\t\t'Cycle\r\n0\t\t'Phase\r\n"
             "50\t\t'Symm\r\n50\t\t'Duty\r\n0\t\t'Transition\r\n\t\t'Y=\r\na*sin(x) + b\r\n\t\t'Const\r\n"
             "a=1;\r\nb=2;\r\nEndPage\r\n'----------------\r\n"},
        {"constant_lines_with_mixed_breaks_written_with_crlf",
         [] {
             CreatePage& p = PageList[4];
             p.Visited = p.Effect = -1;
             p.WaveKind = kWaveExpression;
             p.PageStart = 0;
             p.PageEnd = 4096;
             p.Param[kParamSize] = 4096;
             // A lone CR, a lone LF and a CR LF pair each end one line. Taking the pair as two
             // breaks would put a blank line between c=3; and d=4;.
             p.ConstText = QStringLiteral("a=1;\rb=2;\nc=3;\r\nd=4;");
             p.ExprText = QStringLiteral("a+b+c+d");
         },
         QByteArray(kHeaderSamplesCodes) +
             "StartPage\r\n4\t\t'Page\r\n5\t\t'Type  Expression\r\n0\t\t'Start\r\n4096\t\t'End\r\n"
             "0\t\t'Offset\r\n4096\t\t'Size\r\n65534\t\t'Ampl\r\n1\t\t'Cycle\r\n0\t\t'Phase\r\n"
             "50\t\t'Symm\r\n50\t\t'Duty\r\n0\t\t'Transition\r\n\t\t'Y=\r\na+b+c+d\r\n\t\t'Const\r\n"
             "a=1;\r\nb=2;\r\nc=3;\r\nd=4;\r\nEndPage\r\n'----------------\r\n"},
    };
    for (const Case& c : cases) {
        Reset_CreatePages(0, 201);
        // The volts case leaves both units at 1 and the Japanese case leaves EnglishMode off, so
        // these are put back before the next setUp.
        DeviceInfo.XUnit = DeviceInfo.YUnit = 0;
        EnglishMode = true;
        c.setUp();
        const QString p = path("out.wfn");
        ASSERT_EQ(Save_ExprFile(p), kExprFileDone) << c.name;
        EXPECT_EQ(fileBytes(p).toStdString(), c.expected.toStdString()) << c.name;
    }
}

TEST_F(ExprFileTest, NoPageInEffectWritesNothing) {
    const QString fresh = path("fresh.wfn");
    EXPECT_EQ(Save_ExprFile(fresh), kExprFileNothingToSave);
    EXPECT_FALSE(QFile::exists(fresh));
    const QString old = path("old.wfn");
    // The old file must keep its bytes, so a save with no page in effect may not open it for
    // writing, which would empty it.
    writeBytes(old, "old contents");
    EXPECT_EQ(Save_ExprFile(old), kExprFileNothingToSave);
    EXPECT_EQ(fileBytes(old), QByteArray("old contents"));
}

TEST_F(ExprFileTest, FailedSavesKeepTheOldFile) {
    sinePage3();
    EXPECT_EQ(Save_ExprFile(path("missing/folder/a.wfn")), kExprFileWriteError);
    QDir(dir_.path()).mkdir(QStringLiteral("adir.wfn"));
    EXPECT_EQ(Save_ExprFile(path("adir.wfn")), kExprFileWriteError);
    unprivileged::ScratchDir scratch;
    ASSERT_TRUE(scratch.isValid()) << scratch.error();
    const QString locked = QFile::decodeName(scratch.filePath("locked").c_str());
    ASSERT_TRUE(QDir().mkdir(locked));
    const QString old = locked + "/old.wfn";
    // The old file is written while the folder still allows it. Mode 0555 then keeps new files out
    // of the folder, and 0755 comes back afterwards so that its contents can be deleted again.
    writeBytes(old, "old contents");
    ::chmod(QFile::encodeName(locked).constData(), 0555);
    // Without root, as a user saves: root writes into any folder.
    const auto answer = unprivileged::runUnprivileged([&] { return std::to_string(Save_ExprFile(old)); });
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(*answer, std::to_string(kExprFileWriteError));
    ::chmod(QFile::encodeName(locked).constData(), 0755);
    EXPECT_EQ(fileBytes(old), QByteArray("old contents"));
}

TEST_F(ExprFileTest, RoundTripsInEveryUnitPair) {
    for (int16_t xUnit = 0; xUnit <= 2; ++xUnit) {
        for (int16_t yUnit = 0; yUnit <= 2; ++yUnit) {
            const std::string name = "x" + std::to_string(xUnit) + "_y" + std::to_string(yUnit);
            DeviceInfo.XUnit = xUnit;
            DeviceInfo.YUnit = yUnit;
            Reset_CreatePages(0, 201);
            struct Page {
                int n;
                int16_t kind;
                double start, end, ampl;
            };
            // The pages cover the start of the memory, a single sample with a negative amplitude,
            // fractional positions, and a page of no length at the memory's end.
            const Page pages[] = {{1, kWaveSin, 0, 1000, 65534},
                                  {2, kWaveTriangle, 1000, 1001, -12345.5},
                                  {150, kWaveNoise, 123.25, 4095.5, 7},
                                  {200, kWaveDC, 4096, 4096, 1}};
            for (const Page& pg : pages) {
                CreatePage& p = PageList[size_t(pg.n)];
                p.Visited = p.Effect = -1;
                p.WaveKind = pg.kind;
                p.PageStart = pg.start;
                p.PageEnd = pg.end;
                p.Param = {-321, pg.end - pg.start, pg.ampl, 3.25, -45, 12.5, 87.5, 3, 0};
            }
            const QString p = path("trip.wfn");
            ASSERT_EQ(Save_ExprFile(p), kExprFileDone) << name;
            // Cleared between writing and reading, so that the values checked below must come from
            // the file.
            Reset_CreatePages(0, 201);
            ASSERT_EQ(Read_ExprFile(p), kExprFileDone) << name;
            int inEffect = 0;
            for (int n = 0; n < kPageCount; ++n) inEffect += PageList[size_t(n)].Effect ? 1 : 0;
            EXPECT_EQ(inEffect, 4) << name;
            for (const Page& pg : pages) {
                const CreatePage& r = PageList[size_t(pg.n)];
                EXPECT_TRUE(r.Visited && r.Effect) << name;
                EXPECT_EQ(r.WaveKind, pg.kind) << name;
                // Whole positions come back exactly, fractional ones within
                // the rounding of the text; the page covers the same samples.
                EXPECT_NEAR(r.PageStart, pg.start, 1e-9) << name << " page " << pg.n;
                EXPECT_NEAR(r.PageEnd, pg.end, 1e-9) << name << " page " << pg.n;
                EXPECT_NEAR(r.Param[kParamSize], pg.end - pg.start, 1e-9) << name << " page " << pg.n;
                if (pg.start == std::floor(pg.start)) {
                    EXPECT_EQ(r.PageStart, pg.start) << name;
                }
                // The samples of a page follow from its start and end. Working them out from the
                // written positions too shows that a rounding error in 123.25 or 4095.5 shifts
                // neither the first sample nor the count.
                CreatePage written;
                written.PageStart = pg.start;
                written.PageEnd = pg.end;
                EXPECT_EQ(pageSamples(r).first, pageSamples(written).first) << name << " page " << pg.n;
                EXPECT_EQ(pageSamples(r).count, pageSamples(written).count) << name << " page " << pg.n;
                // The amplitude passes through the Y unit, so its tolerance is relative: 1e-8 of
                // 65534 is about 0.0007 codes. The parameters below are not converted and come
                // back exactly.
                EXPECT_NEAR(r.Param[kParamAmpl], pg.ampl, 1e-8 * std::fabs(pg.ampl)) << name;
                EXPECT_EQ(r.Param[kParamOffset], -321) << name;
                EXPECT_EQ(r.Param[kParamCycle], 3.25) << name;
                EXPECT_EQ(r.Param[kParamPhase], -45) << name;
                EXPECT_EQ(r.Param[kParamSymm], 12.5) << name;
                EXPECT_EQ(r.Param[kParamDuty], 87.5) << name;
                EXPECT_EQ(r.Param[kParamTransition], 3) << name;
            }
            EXPECT_EQ(CurPage, 1) << name;
        }
    }
}

TEST_F(ExprFileTest, PositionsScaleWithTheMemorySizeAndTheUnits) {
    struct Case {
        const char* name;
        int16_t xUnit;
        std::function<void()> change;  // between writing and reading
        double start, end, size;
    };
    // A position is taken as its share of the 'XX range in the file and then scaled to the present
    // memory: 1000 / 4096 * 8192 = 2000. A new period or user range moves nothing, since the file
    // carries the range it was written with.
    const Case cases[] = {
        {"samples_4096_to_8192", 0, [] { DeviceInfo.MemorySize = 8192; }, 2000, 4000, 2000},
        {"samples_4096_to_2048", 0, [] { DeviceInfo.MemorySize = 2048; }, 500, 1000, 500},
        {"time_other_period", 1,
         [] {
             DeviceInfo.Period = 0.004;
             DeviceInfo.Frequency = 250;
         },
         1000, 2000, 1000},
        {"user_unit_other_range", 2,
         [] {
             DeviceInfo.XUserMin = -3;
             DeviceInfo.XUserMax = 100;
         },
         1000, 2000, 1000},
    };
    for (const Case& c : cases) {
        // The change made by the case before is still in force, so the device settings are put
        // back first.
        DeviceInfo.MemorySize = 4096;
        DeviceInfo.Period = 0.001;
        DeviceInfo.Frequency = 1000;
        DeviceInfo.XUserMin = 10;
        DeviceInfo.XUserMax = 20;
        DeviceInfo.XUnit = c.xUnit;
        Reset_CreatePages(0, 201);
        sinePage3();
        const QString p = path("scale.wfn");
        ASSERT_EQ(Save_ExprFile(p), kExprFileDone) << c.name;
        c.change();
        ASSERT_EQ(Read_ExprFile(p), kExprFileDone) << c.name;
        EXPECT_DOUBLE_EQ(PageList[3].PageStart, c.start) << c.name;
        EXPECT_DOUBLE_EQ(PageList[3].PageEnd, c.end) << c.name;
        EXPECT_DOUBLE_EQ(PageList[3].Param[kParamSize], c.size) << c.name;
    }
}

TEST_F(ExprFileTest, VoltsHeaderMapsTheAmplitude) {
    DeviceInfo.YUnit = 1;  // codes -32767 and 32767 are -5 V and 5 V
    sinePage3();
    const QString p = path("volts.wfn");
    ASSERT_EQ(Save_ExprFile(p), kExprFileDone);
    const QByteArray bytes = fileBytes(p);
    EXPECT_TRUE(bytes.contains("'YY\t-5,5\r\n"));
    // The amplitude is a span, not a level: 65534 codes cover all of -5..5 V, so the file holds
    // 10, and reading turns 10 / 10 * 65534 back into codes.
    EXPECT_TRUE(bytes.contains("\r\n10\t\t'Ampl\r\n"));
    EXPECT_TRUE(bytes.contains("\r\n0\t\t'Offset\r\n")) << "the offset stays in codes";
    ASSERT_EQ(Read_ExprFile(p), kExprFileDone);
    EXPECT_DOUBLE_EQ(PageList[3].Param[kParamAmpl], 65534);
}

// A block as the writer gives it, with the lines that a case replaces.
QByteArray block(const char* page, const char* start = "100", const char* end = "200",
                 const char* size = "100", const char* kind = "0", bool withConst = true) {
    // The type text is always Sin; the number before it decides the kind. Phase, symmetry, duty
    // and transition are left out, which shows what the reader does with values that are not
    // given.
    QByteArray b = QByteArray("StartPage\r\n") + page + "\t\t'Page\r\n" + kind + "\t\t'Type  Sin\r\n" +
                   start + "\t\t'Start\r\n" + end + "\t\t'End\r\n7\t\t'Offset\r\n" + size +
                   "\t\t'Size\r\n1000\t\t'Ampl\r\n2\t\t'Cycle\r\n\t\t'Y=\r\nsin(x) + 1\r\n";
    if (withConst) b += "\t\t'Const\r\nk = 1;\r\nm=2;\r\n";
    return b + "EndPage\r\n'----------------\r\n";
}

TEST_F(ExprFileTest, ReadingBlocks) {
    const QByteArray header(kHeaderSamplesCodes);
    struct Case {
        const char* name;
        QByteArray text;
        std::vector<int> pages;  // in effect afterwards
    };
    // Refused files: the pages as they were, page 50 in effect and current.
    const std::vector<int> kept{50};
    // A page number outside 0..202 ends the reading, but blocks completed before it count: 3 stays
    // and 9 is not reached. A block without a constant section is not completed by its EndPage, so
    // the next block's values go over it, and at the end of the file it is dropped. Equal range
    // ends leave no width to divide by, so no position could be mapped.
    const Case cases[] = {
        {"header_alone_is_refused", header, kept},
        {"missing_yy_line_is_refused", QByteArray("'XX\t0,4096\r\n") + block("3"), kept},
        {"two_blocks", header + block("3") + block("9"), {3, 9}},
        {"page_minus_1_ends_the_reading", header + block("3") + block("-1") + block("9"), {3}},
        {"page_beyond_202_ends_the_reading", header + block("3") + block("203") + block("9"), {3}},
        {"block_without_const_merges_into_the_next",
         header + block("3", "100", "200", "100", "0", false) + block("9"),
         {9}},
        {"block_without_const_at_the_end_is_lost",
         header + block("3") + block("9", "1", "2", "1", "0", false),
         {3}},
        {"equal_x_values_are_refused", QByteArray("'XX\t5,5\r\n'YY\t-32767,32767\r\n") + block("3"), kept},
        {"equal_y_values_are_refused", QByteArray("'XX\t0,4096\r\n'YY\t1,1\r\n") + block("3"), kept},
    };
    for (const Case& c : cases) {
        Reset_CreatePages(0, 201);
        PageList[50].Effect = -1;  // a read that takes a block starts from cleared pages
        // A successful read makes page 1 current, so 50 tells a kept state from a new one.
        CurPage = 50;
        const bool refused = c.pages == kept;
        ASSERT_EQ(readText(c.text), refused ? kExprFileReadError : kExprFileDone) << c.name;
        std::vector<int> inEffect;
        for (int n = 0; n < kPageCount; ++n)
            if (PageList[size_t(n)].Effect) inEffect.push_back(n);
        EXPECT_EQ(inEffect, c.pages) << c.name;
        EXPECT_EQ(CurPage, refused ? 50 : 1) << c.name;
    }
    // The merged block keeps the values of the later block.
    readText(header + block("3", "100", "200", "100", "0", false) + block("9", "300", "400", "100", "1"));
    EXPECT_EQ(PageList[9].PageStart, 300);
    EXPECT_EQ(PageList[9].WaveKind, 1);
    // Whole trimmed lines: inner blanks stay; constants joined with CR LF.
    EXPECT_EQ(PageList[9].ExprText, QStringLiteral("sin(x) + 1"));
    EXPECT_EQ(PageList[9].ConstText, QStringLiteral("k = 1;\r\nm=2;"));
    EXPECT_EQ(PageList[9].Param[kParamOffset], 7);
    // A reset page has symmetry 50, so the 0 shows that a block's values start from zero and not
    // from the page defaults.
    EXPECT_EQ(PageList[9].Param[kParamSymm], 0) << "a value the block does not give is 0";
}

// A read keeps one block per page, however often the file gives a page: a
// file of the same block over and over is read in a child that could not
// hold a copy of each.
TEST_F(ExprFileTest, APageGivenAgainKeepsOnlyItsLastBlock) {
    const QByteArray header(kHeaderSamplesCodes);
    // Page n starts at 10 * n, so page 5 must report 50 while all 203 pages are in effect.
    QByteArray everyPage = header;
    for (int n = 0; n < kPageCount; ++n)
        everyPage += block(std::to_string(n).c_str(), std::to_string(10 * n).c_str());
    QByteArray onePage = header;
    // The block is 44 bytes long, so 200000 of them make a file of 8.8 million bytes, which by
    // itself still fits under the 16 MiB cap. The block added after the loop differs only in its
    // start, 300, and must win.
    const QByteArray smallBlock("StartPage\n5\t'Page\n100\t'Start\n'Const\nEndPage\n");
    onePage.reserve(onePage.size() + 200000 * smallBlock.size() + 64);
    for (int i = 0; i < 200000; ++i) onePage += smallBlock;
    onePage += "StartPage\n5\t'Page\n300\t'Start\n'Const\nEndPage\n";
    struct Case {
        const char* name;
        QByteArray text;
        std::string answer;  // the result, the pages in effect, where page 5 starts
    };
    const Case cases[] = {
        {"every_page_once", everyPage, "0 203 50"},
        {"page_5_in_200000_blocks", onePage, "0 1 300"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reset_CreatePages(0, 201);
        const QString p = path("in.wfn");
        writeBytes(p, c.text);
        const std::optional<std::string> answer = memorycap::runWithMemoryCap(size_t{16} << 20, [&] {
            const int result = Read_ExprFile(p);
            int inEffect = 0;
            for (const CreatePage& page : PageList) inEffect += page.Effect ? 1 : 0;
            // What the child reads does not reach this process, so the child boils its pages down
            // to three numbers in a text.
            return std::to_string(result) + " " + std::to_string(inEffect) + " " +
                   QString::number(PageList[5].PageStart).toStdString();
        });
        ASSERT_TRUE(answer.has_value());
        EXPECT_EQ(*answer, c.answer);
    }
}

TEST_F(ExprFileTest, HostileValuesStayWithinTheMemory) {
    const QByteArray header(kHeaderSamplesCodes);
    struct Case {
        const char* name;
        QByteArray text;
        double start, end, size;
        int16_t kind;
    };
    // Start and end are held to 0..4096, and an end below the start rises to it. The size is held
    // to what lies behind the start, 4096 - 4000 = 96, but not to the page: 300 stays for the page
    // 0..200. Infinity lands on the nearer bound and text that is no number gives 0. On a range of
    // 1e-300 the value 1 maps far past the memory, hence 4096.
    const Case cases[] = {
        {"negative_start", header + block("3", "-100", "200", "300"), 0, 200, 300, 0},
        {"end_beyond_memory", header + block("3", "100", "99999", "50"), 100, 4096, 50, 0},
        {"end_below_start_rises", header + block("3", "300", "200", "10"), 300, 300, 10, 0},
        {"size_beyond_the_memory_behind_the_start", header + block("3", "4000", "4096", "5000"), 4000, 4096,
         96, 0},
        {"huge_values", header + block("3", "1e308", "1e999", "-1e999"), 4096, 4096, 0, 0},
        {"no_numbers", header + block("3", "abc", "x", "?"), 0, 0, 0, 0},
        {"kind_outside_the_list_is_kept", header + block("3", "1", "2", "1", "9"), 1, 2, 1, 9},
        {"tiny_x_range", QByteArray("'XX\t0,1e-300\r\n'YY\t-1,1\r\n") + block("3", "1", "2", "1"), 4096, 4096,
         0, 0},
    };
    for (const Case& c : cases) {
        Reset_CreatePages(0, 201);
        ASSERT_EQ(readText(c.text), kExprFileDone) << c.name;
        const CreatePage& p = PageList[3];
        EXPECT_EQ(p.PageStart, c.start) << c.name;
        EXPECT_EQ(p.PageEnd, c.end) << c.name;
        EXPECT_EQ(p.Param[kParamSize], c.size) << c.name;
        EXPECT_EQ(p.WaveKind, c.kind) << c.name;
        // An infinity or a NaN in a parameter would spread into whatever is computed from it, so
        // every one is checked, not just the size.
        for (double v : p.Param) EXPECT_TRUE(std::isfinite(v)) << c.name;
    }
}

TEST_F(ExprFileTest, LineEnds) {
    QByteArray crlf = QByteArray(kHeaderSamplesCodes) + block("3", "100", "200", "100", "2");
    QByteArray lf = crlf;
    lf.replace("\r\n", "\n");
    // With CR alone, a reader that splits at LF would see the whole file as a single line.
    QByteArray cr = crlf;
    cr.replace("\r\n", "\r");
    for (const QByteArray& text : {crlf, lf, cr}) {
        Reset_CreatePages(0, 201);
        ASSERT_EQ(readText(text), kExprFileDone);
        EXPECT_TRUE(PageList[3].Effect);
        EXPECT_EQ(PageList[3].WaveKind, 2);
        EXPECT_EQ(PageList[3].PageEnd, 200);
        EXPECT_EQ(PageList[3].ConstText, QStringLiteral("k = 1;\r\nm=2;"));
    }
}

// What a refused read must leave alone: every page, the current page and
// the create target's samples.
struct PagesState {
    std::vector<QString> pages;
    int16_t current = 0;
    Samples target;
    // The defaulted comparison takes in every member, so a member added later is compared without
    // a change here.
    bool operator==(const PagesState&) const = default;
};

PagesState pagesState() {
    PagesState s;
    for (const CreatePage& p : PageList) {
        QString text = QStringLiteral("%1 %2 %3 %4 %5").arg(p.Visited).arg(p.Effect).arg(p.WaveKind);
        // 17 significant digits tell any two different doubles apart, so the text hides no small
        // change. The bars keep the constant and expression texts from running together.
        text = text.arg(p.PageStart, 0, 'g', 17).arg(p.PageEnd, 0, 'g', 17);
        for (double v : p.Param) text += u' ' + QString::number(v, 'g', 17);
        s.pages.push_back(text + u'|' + p.ConstText + u'|' + p.ExprText);
    }
    s.current = CurPage;
    s.target = samplesOf(CreateTarget, 0, 4096);
    return s;
}

TEST_F(ExprFileTest, AFileThatIsNoExpressionListChangesNoPage) {
    const QByteArray header(kHeaderSamplesCodes);
    // The cut cases shorten this text, one inside the amplitude line and one just before EndPage.
    // In both the first block stays incomplete, so there is nothing to replace the pages with.
    const QByteArray whole = header + block("3");
    struct Case {
        const char* name;
        QByteArray text;
    } cases[] = {
        {"empty", ""},
        {"one_byte", "'"},
        {"header_alone", header},
        {"cut_in_the_first_block", whole.left(whole.indexOf("'Ampl") + 3)},
        {"cut_before_the_end_page", whole.left(whole.indexOf("EndPage"))},
        {"random_bytes", randomBytes(3000)},
        {"another_file_kind", "0.000000000,-100.000\r\n250.5000000,16383.50\r\n"},
        {"first_page_out_of_range", header + block("203") + block("9")},
        {"first_page_negative", header + block("-4")},
        {"page_that_is_no_number", header + block("x3")},
        {"ranges_that_cannot_be_mapped", QByteArray("'XX\t7,7\r\n'YY\t-1,1\r\n") + block("3")},
    };
    // This state differs from a reset one in two pages, an expression, the current page and the
    // samples, so a reader that clears the pages before it refuses the file would be noticed.
    sinePage3();
    PageList[120].Effect = -1;
    PageList[120].ExprText = QStringLiteral("x*2");
    CurPage = 120;
    fillSamples(CreateTarget, 0, 4096, 1234);
    const PagesState before = pagesState();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(readText(c.text), kExprFileReadError);
        // Nothing is reset between the cases: each refusal must leave the state that the next one
        // is compared with.
        EXPECT_TRUE(pagesState() == before);
    }
    ASSERT_TRUE(QDir(dir_.path()).mkdir(QStringLiteral("folder.wfn")));
    // One name does not exist and the other is a folder, so neither gives any text to parse.
    for (const char* name : {"nothing-here.wfn", "folder.wfn"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(Read_ExprFile(path(name)), kExprFileReadError);
        EXPECT_TRUE(pagesState() == before);
    }
    EXPECT_TRUE(boxes_.shown().empty()) << "the file command shows the message";
}

TEST_F(ExprFileTest, AFileWithoutReadPermissionChangesNoPage) {
    unprivileged::ScratchDir scratch;
    ASSERT_TRUE(scratch.isValid()) << scratch.error();
    const QString p = QFile::decodeName(scratch.filePath("locked.wfn").c_str());
    writeBytes(p, QByteArray(kHeaderSamplesCodes) + block("3"));
    // Mode 0200 leaves the owner write permission only, so opening the file for reading fails.
    ASSERT_EQ(::chmod(QFile::encodeName(p).constData(), 0200), 0);
    sinePage3();
    CurPage = 3;
    fillSamples(CreateTarget, 0, 4096, 1234);
    const PagesState before = pagesState();
    // Read without root, so that the permission refuses as it does for a user.
    const std::optional<std::string> answer = unprivileged::runUnprivileged([&] {
        // The state is compared inside the callback, right after the read, and the verdict goes
        // back as text beside the result code.
        const int result = Read_ExprFile(p);
        return std::to_string(result) + (pagesState() == before ? " kept" : " changed");
    });
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(*answer, "71 kept");
}

TEST_F(ExprFileTest, DecimalCommaLocaleChangesNothing) {
    DeviceInfo.XUnit = 1;
    DeviceInfo.YUnit = 1;
    sinePage3();
    PageList[3].Param[kParamCycle] = 2.5;
    // The reference is taken before the locale changes. With a decimal comma 2.5 would turn into
    // 2,5, and the pair 0,0.001 of the 'XX line could no longer be split at its one comma.
    const QByteArray plain = exprFileBytes();
    DecimalCommaLocale comma;
    // Without such a locale the comparison would show nothing, so the test reports a skip instead
    // of a pass.
    if (!comma.active()) GTEST_SKIP() << "no decimal-comma locale available";
    EXPECT_EQ(exprFileBytes(), plain);
    const QString p = path("comma.wfn");
    // Writing and reading both run under the comma locale; a reader that stopped at the point
    // would bring the cycle back as 2.
    ASSERT_EQ(Save_ExprFile(p), kExprFileDone);
    ASSERT_EQ(Read_ExprFile(p), kExprFileDone);
    EXPECT_EQ(PageList[3].PageStart, 1000);
    EXPECT_EQ(PageList[3].Param[kParamCycle], 2.5);
}

}  // namespace
