/*
 * Checks Print_Wave by recording what it asks of the printer and of the wave library. The fixture
 * swaps the library's two drawing functions for fakes that log their arguments in `calls`, while a
 * RecordingPrinter keeps the texts, frame and line, so positions can be compared in exact pixels.
 * Two tests take the fakes out again: one checks that the real library's strokes stay inside the
 * plot, the other prints a PDF and measures its words in millimetres. The drawing functions and
 * `calls` are state shared by all tests, so SetUp resets both and TearDown puts the functions
 * back.
 */
#include "print/WavePrint.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <cmath>
#include <vector>

#include "PrintTestSupport.h"
#include "drawrecorder.h"
#include "print/PrintJob.h"
#include "print/QtPrinterObject.h"
#include "print/RecordingPrinter.h"

namespace {

// One record serves both functions. A field the called function has no argument for holds 0:
// `mask` for W_DrawWave2, `top` and `span` for W_DrawDigital.
struct LibraryCall {
    const char* what;
    const DrawCtx* dc;
    intptr_t wave;
    double start, top, count, span;
    int32_t mask, width, height;
};
// Global because the fakes are plain function pointers and can carry no state of their own. Tests
// that loop over cases and read calls[0] must clear it before each print, or they would see the
// first case's call again.
std::vector<LibraryCall> calls;

intptr_t fakeDrawWave2(const DrawCtx* dc, intptr_t wave, double start, double top, double count, double span,
                       int32_t width, int32_t height) {
    calls.push_back({"W_DrawWave2", dc, wave, start, top, count, span, 0, width, height});
    return wave;
}
intptr_t fakeDrawDigital(const DrawCtx* dc, intptr_t wave, double start, double count, int32_t mask,
                         int32_t width, int32_t height) {
    calls.push_back({"W_DrawDigital", dc, wave, start, 0, count, 0, mask, width, height});
    return wave;
}

// The spaces in wMax, start and end-of-text positions matter: the geometry test expects the labels
// without them. The wave handle is a made-up number that only the fakes can take, so a test with
// the real library must replace it.
WavePrint view() {
    WavePrint d;
    d.wave = 0x1234;
    d.memorySize = 524288;
    d.blockCount = 16;
    d.wMax = " 32767 ";
    d.wOffs = "0";
    d.wMin = "-32767";
    d.dMax = "MSB";
    d.dMin = "LSB";
    d.start = "0.000000 ";
    d.end = "524288.0";
    return d;
}

// Texts by their top-left corner in printer pixels.
struct Placed {
    QString text;
    double x, y;
    bool operator==(const Placed&) const = default;
};
// GoogleTest prints a failed comparison through this operator, so a wrong label shows its text and
// place instead of raw bytes.
std::ostream& operator<<(std::ostream& os, const Placed& p) {
    return os << p.text.toStdString() << " at (" << p.x << ", " << p.y << ")";
}

class WavePrintTest : public ::testing::Test {
protected:
    void SetUp() override {
        calls.clear();
        // The call returns the functions in use until now, which TearDown needs to undo the swap.
        old = setWaveDrawFunctions({&fakeDrawWave2, &fakeDrawDigital});
        font = {"Print Font", 10};  // lines of 50 pixels, characters 20 wide
    }
    void TearDown() override { setWaveDrawFunctions(old); }

    // The plot takes 5/8 of the width in height, so a sheet 1.5 times as high as wide has room for
    // it and the labels below. Millimetres are set so that a test can tell whether Print_Wave puts
    // the caller's scale back.
    std::unique_ptr<RecordingPrinter> printerOfWidth(double widthPx) {
        auto p = std::make_unique<RecordingPrinter>();
        p->setPrintableSizePx(widthPx, widthPx * 1.5);
        p->setFont(font);
        p->setScaleMode(PrinterScale::Millimetres);
        return p;
    }
    // Keeps the order of printing, so comparing the whole vector checks the sequence of the labels
    // as well as their places.
    static std::vector<Placed> placed(const RecordingPrinter& p) {
        std::vector<Placed> out;
        for (const PrintedOp& op : p.ops)
            if (op.kind == PrintedOp::Text) out.push_back({op.text, op.x1, op.y1});
        return out;
    }
    // The pointers lead into p.ops: use them only while the printer lives and records nothing
    // more.
    static std::vector<const PrintedOp*> shapes(const RecordingPrinter& p) {
        std::vector<const PrintedOp*> out;
        for (const PrintedOp& op : p.ops)
            if (op.kind == PrintedOp::Rect || op.kind == PrintedOp::Line) out.push_back(&op);
        return out;
    }

    WaveDrawFunctions old;
    PrinterFont font;
};

TEST_F(WavePrintTest, GeometryFollowsThePrintableWidth) {
    struct Case {
        const char* name;
        double width;
        double wx, hy, centre;
        int32_t plotW, plotH;
    };
    // The plot is 50 pixels narrower than the page, at most 32767, and its height is 5/8 of the
    // page width, even when the width is capped. A width of 32818 would give 32768, one over the
    // limit, so 32767 is expected; the height is 20511.25, its half is cut to 10255 for the centre
    // line, and the library gets 20511.
    const Case cases[] = {
        {"4800 pixels", 4800, 4750, 3000, 1500, 4750, 3000},
        {"a small page", 500, 450, 312.5, 156, 450, 312},
        {"a very wide page keeps the plot width", 40000, 32767, 25000, 12500, 32767, 25000},
        {"just above the width limit", 32818, 32767, 20511.25, 10255, 32767, 20511},
    };
    for (const Case& c : cases) {
        calls.clear();
        auto p = printerOfWidth(c.width);
        Print_Wave(view(), *p, {});
        const auto s = shapes(*p);
        ASSERT_EQ(s.size(), 2u) << c.name;
        EXPECT_EQ(s[0]->kind, PrintedOp::Rect) << c.name;
        EXPECT_DOUBLE_EQ(s[0]->x1, 1) << c.name;
        EXPECT_DOUBLE_EQ(s[0]->y1, 1) << c.name;
        EXPECT_DOUBLE_EQ(s[0]->x2, c.wx) << c.name;
        EXPECT_DOUBLE_EQ(s[0]->y2, c.hy) << c.name;
        EXPECT_EQ(s[1]->kind, PrintedOp::Line) << c.name;
        EXPECT_DOUBLE_EQ(s[1]->x1, 0) << c.name;
        EXPECT_DOUBLE_EQ(s[1]->y1, c.centre) << c.name;
        EXPECT_DOUBLE_EQ(s[1]->x2, c.wx) << c.name;
        EXPECT_DOUBLE_EQ(s[1]->y2, c.centre) << c.name;
        ASSERT_EQ(calls.size(), 1u) << c.name;
        EXPECT_EQ(calls[0].width, c.plotW) << c.name;
        EXPECT_EQ(calls[0].height, c.plotH) << c.name;
        const double below = std::trunc(c.hy) + 1;
        const double th = 50;
        // At 4800 pixels the lower limit stands at 3000 - 50 - 1 = 2949, one line height above the
        // frame's bottom, and the offset at 1502, just under the centre line. The end label has 8
        // characters of 20 pixels, so it starts at 4750 - 160 - 4 = 4586.
        EXPECT_EQ(placed(*p), (std::vector<Placed>{{"32767", 1, 1},
                                                   {"-32767", 1, std::trunc(c.hy - th - 1)},
                                                   {"0", 1, std::trunc(c.hy / 2 + 2)},
                                                   {"0.000000", 1, below},
                                                   {"524288.0", std::trunc(c.wx - 8 * 20 - 4), below}}))
            << c.name;
        EXPECT_EQ(p->scaleMode(), PrinterScale::Millimetres) << c.name << ": the scale is put back";
        EXPECT_EQ(p->pages(), 1) << c.name;
    }
}

TEST_F(WavePrintTest, TheLibraryDrawsWhatTheMainWindowShows) {
    struct Case {
        const char* name;
        int32_t memorySize, zoomX, zoomY, blockCount, hScroll, vScroll;
        double start, top, count, span;
    };
    // The count is the memory size over the X zoom and the span is 65534 over the Y zoom. A
    // horizontal scroll unit is blockCount samples, so 1000 units of 16 start at 16000. A vertical
    // unit is 2 levels at either Y zoom tried: 8000 gives 16000 at zoom 2, and 32000 gives 64000
    // at zoom 256.
    const Case cases[] = {
        {"zoom 1 shows the whole wave", 524288, 1, 1, 16, 0, 0, 0, 0, 524288, 65534},
        {"X zoom 4 scrolled over 512k points", 524288, 4, 1, 16, 1000, 0, 16000, 0, 131072, 65534},
        {"Y zoom 2 scrolled down", 524288, 1, 2, 16, 0, 8000, 0, 16000, 524288, 32767},
        {"a small memory steps one sample a scroll unit", 8192, 256, 256, 1, 77, 32000, 77, 64000, 32,
         65534.0 / 256},
    };
    for (const Case& c : cases) {
        calls.clear();
        auto p = printerOfWidth(4800);
        WavePrint d = view();
        d.memorySize = c.memorySize;
        d.zoomX = c.zoomX;
        d.zoomY = c.zoomY;
        d.blockCount = c.blockCount;
        d.hScroll = c.hScroll;
        d.vScroll = c.vScroll;
        Print_Wave(d, *p, {});
        ASSERT_EQ(calls.size(), 1u) << c.name;
        const LibraryCall& call = calls[0];
        EXPECT_STREQ(call.what, "W_DrawWave2") << c.name;
        EXPECT_EQ(call.dc, p->deviceContext()) << c.name;
        EXPECT_EQ(call.wave, 0x1234) << c.name;
        EXPECT_DOUBLE_EQ(call.start, c.start) << c.name;
        EXPECT_DOUBLE_EQ(call.top, c.top) << c.name;
        EXPECT_DOUBLE_EQ(call.count, c.count) << c.name;
        EXPECT_DOUBLE_EQ(call.span, c.span) << c.name;
    }
}

TEST_F(WavePrintTest, TheDigitalViewPrintsAllLanesOfTheWholeMemory) {
    auto p = printerOfWidth(4800);
    WavePrint d = view();
    d.digitalView = true;
    // Zoom and scroll are set only to show that they have no effect here: the start stays 0 and
    // the count the full 524288.
    d.zoomX = 8;
    d.hScroll = 500;
    Print_Wave(d, *p, {});
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_STREQ(calls[0].what, "W_DrawDigital");
    EXPECT_DOUBLE_EQ(calls[0].start, 0);
    EXPECT_DOUBLE_EQ(calls[0].count, 524288);
    EXPECT_EQ(calls[0].mask, 0xFFFF);
    EXPECT_EQ(calls[0].width, 4750);
    EXPECT_EQ(calls[0].height, 3000);
    const auto s = shapes(*p);
    ASSERT_EQ(s.size(), 1u) << "a frame and no centre line";
    EXPECT_EQ(s[0]->kind, PrintedOp::Rect);
    EXPECT_EQ(placed(*p), (std::vector<Placed>{{"MSB", 1, 1},
                                               {"LSB", 1, 3000 - 50 - 1},
                                               {"0.000000", 1, 3001},
                                               {"524288.0", 4750 - 160 - 4, 3001}}));
}

TEST_F(WavePrintTest, TheEndLabelEndsFourPixelsInsideTheFrameAtAnyLength) {
    // The empty text is still printed, at 4746, so back() finds it and not the start label. The 60
    // characters take 1200 pixels and start at 3546.
    for (const QString& end : {QString("1"), QString("524288.0 Word"), QString(60, 'x'), QString()}) {
        auto p = printerOfWidth(4800);
        WavePrint d = view();
        d.end = end;
        Print_Wave(d, *p, {});
        const Placed last = placed(*p).back();
        EXPECT_EQ(last.text, end);
        EXPECT_DOUBLE_EQ(last.x + end.size() * 20, 4750 - 4) << end.toStdString();
    }
}

TEST_F(WavePrintTest, TheRealLibraryDrawsInsideThePlot) {
    // Empty functions take out the fakes SetUp installed, so the drawing reaches the real library.
    setWaveDrawFunctions({});
    const intptr_t wave = W_AllocMemory(4096);
    ASSERT_NE(wave, 0);
    W_MakeSin(wave, 0, 4096, 0, 30000, 3, 0);
    auto p = printerOfWidth(1000);
    WavePrint d = view();
    d.wave = wave;
    d.memorySize = 4096;
    d.blockCount = 1;
    Print_Wave(d, *p, {});
    const auto strokes = p->drawing().strokes();
    // The lower bound keeps the loop below from passing on an empty drawing. A page of 1000 pixels
    // has a plot of 950 by 625, and both edges count as inside.
    EXPECT_GT(strokes.size(), 500u);
    for (const DrawOp& op : strokes) {
        EXPECT_GE(op.x, 0);
        EXPECT_LE(op.x, 950);
        EXPECT_GE(op.y, 0);
        EXPECT_LE(op.y, 625);
    }
    W_FreeMemory(wave);
}

TEST_F(WavePrintTest, ThePdfCarriesTheLabelsWhereTheyBelong) {
    if (!printtest::havePdfTools()) GTEST_SKIP() << "pdftotext missing";
    setWaveDrawFunctions({});
    const intptr_t wave = W_AllocMemory(65536);
    ASSERT_NE(wave, 0);
    W_MakeNoise(wave, 0, 65536, 0, 60000);
    QTemporaryDir dir;
    const QString path = dir.filePath("wave.pdf");
    QtPrinterObject qt;
    qt.qprinter()->setOutputFileName(path);
    WavePrint d = view();
    d.wave = wave;
    d.memorySize = 65536;
    d.blockCount = 2;
    d.wMax = "10.0000V";
    d.wOffs = "0.00000V";
    d.wMin = "-10.0000V";
    d.start = "0.000000sec";
    d.end = "1.00000msec";
    PrintSetup setup;
    setup.font = {"DejaVu Sans", 10};
    ASSERT_TRUE(runPrintJob(qt, setup, "DejaVu Sans",
                            [&](PrinterObject& p, const PrintSetup& s) { Print_Wave(d, p, s); }));
    W_FreeMemory(wave);

    // Asked of the printer after the job, so the rectangles are those of the page as it was
    // printed.
    const QRectF page = qt.qprinter()->pageRect(QPrinter::Millimeter);
    const double mmPerPx = 1 / qt.pixelsPerMm();
    const WavePlotSize plot = wavePlotSize(qt.qprinter()->pageRect(QPrinter::DevicePixel).width());
    const auto words = printtest::pdfWords(path);
    struct Expect {
        const char* text;
        double x, y;  // millimetres on the sheet; y is the text's top
    };
    const double below = page.top() + (std::trunc(plot.height) + 1) * mmPerPx;
    const Expect expected[] = {
        {"10.0000V", page.left() + mmPerPx, page.top() + mmPerPx},
        {"0.00000V", page.left() + mmPerPx, page.top() + (plot.height / 2 + 2) * mmPerPx},
        {"0.000000sec", page.left() + mmPerPx, below},
    };
    for (const Expect& e : expected) {
        const printtest::PdfWord* w = printtest::findWord(words, e.text);
        ASSERT_TRUE(w) << e.text;
        EXPECT_NEAR(w->x, e.x, 0.6) << e.text;
        EXPECT_NEAR(w->y, e.y, 1.0) << e.text;
    }
    // Checked by its bottom edge, because its top depends on the line height of the real font. The
    // end label is likewise checked by its right edge, as its width depends on the font.
    const printtest::PdfWord* min = printtest::findWord(words, "-10.0000V");
    ASSERT_TRUE(min);
    EXPECT_NEAR(min->bottom, page.top() + plot.height * mmPerPx, 1.5) << "at the bottom of the frame";
    const printtest::PdfWord* end = printtest::findWord(words, "1.00000msec");
    ASSERT_TRUE(end);
    EXPECT_NEAR(end->right, page.left() + (plot.width - 4) * mmPerPx, 0.6)
        << "right-aligned inside the frame";
    EXPECT_NEAR(end->y, below, 1.0);
}

}  // namespace
