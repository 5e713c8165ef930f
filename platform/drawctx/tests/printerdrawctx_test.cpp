/*
 * Draws through the function table of a PrinterDrawCtx and checks what arrives on the paint
 * device. Two tests paint into a small white picture with drawn() and compare the pixels that
 * inked() collects from it. Another checks the return values of the pen calls, and the last
 * measures the PDF file that many strokes produce. In each, the painter is built before the
 * context that draws with it, so the context is destroyed first.
 */
#include "printerdrawctx.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QImage>
#include <QPageSize>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <cstdlib>
#include <set>
#include <utility>

namespace {

// Runs during static initialisation, before the test bodies. The final 0 leaves a QT_QPA_PLATFORM
// that is already set in the environment as it is.
const bool kOffscreen = [] { return setenv("QT_QPA_PLATFORM", "offscreen", 0) == 0; }();

using Pixels = std::set<std::pair<int, int>>;

// `colour` receives the last inked pixel in row order, so it speaks for the whole picture only
// when the ink has one colour.
Pixels inked(const QImage& img, QRgb* colour = nullptr) {
    Pixels p;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixel(x, y) != qRgb(255, 255, 255)) {
                p.insert({x, y});
                if (colour) *colour = img.pixel(x, y);
            }
    return p;
}

// Draws through the context into a white picture with a one-pixel pen.
template <typename Draw>
QImage drawn(Draw draw) {
    QImage img(20, 12, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter painter(&img);
    {
        // The inner scope destroys the context before end() closes the painter it draws with.
        PrinterDrawCtx dc(painter, 1.0);
        draw(*dc.ctx());
    }
    painter.end();
    return img;
}

TEST(PrinterDrawCtx, LinesAreBlackWhateverPenIsSelected) {
    QRgb colour = 0;
    const QImage img = drawn([](const DrawCtx& dc) {
        // A non-zero colour: if it reached the painter, the ink checked below would not be black.
        const intptr_t red = dc.CreatePen(dc.self, 0, 1, 0x0000FF);
        EXPECT_NE(dc.SelectObject(dc.self, red), 0);
        dc.MoveToEx(dc.self, 2, 5);
        dc.LineTo(dc.self, 15, 5);
    });
    const Pixels p = inked(img, &colour);
    ASSERT_FALSE(p.empty());
    EXPECT_EQ(colour, qRgb(0, 0, 0));
    // Both ends are allowed but not demanded, so the test passes whether or not the end pixel (15,
    // 5) is inked.
    for (const auto& [x, y] : p) {
        EXPECT_EQ(y, 5) << x;
        EXPECT_GE(x, 2);
        EXPECT_LE(x, 15);
    }
}

TEST(PrinterDrawCtx, MovesLinesAndPolylinesKeepTheirPositions) {
    struct Case {
        const char* name;
        void (*draw)(const DrawCtx&);
        // Pixels that have to be inked; others may be too. The cases stay clear of the far end, as
        // with (9, 8) for a line to (10, 8).
        Pixels mustInk;
        bool empty;
    };
    const Case cases[] = {
        {"LineTo continues from the last end",
         [](const DrawCtx& dc) {
             dc.MoveToEx(dc.self, 1, 1);
             dc.LineTo(dc.self, 1, 8);
             dc.LineTo(dc.self, 10, 8);
         },
         {{1, 1}, {1, 5}, {5, 8}, {9, 8}},
         false},
        {"a polyline joins its points and leaves the position alone",
         [](const DrawCtx& dc) {
             const DrawPoint pts[] = {{3, 2}, {12, 2}, {12, 9}};
             dc.MoveToEx(dc.self, 18, 11);
             dc.Polyline(dc.self, pts, 3);
         },
         {{3, 2}, {8, 2}, {12, 5}},
         false},
        {"a line to its own start draws nothing",
         [](const DrawCtx& dc) {
             dc.MoveToEx(dc.self, 4, 4);
             dc.LineTo(dc.self, 4, 4);
         },
         {},
         true},
        {"a null polyline draws nothing",
         [](const DrawCtx& dc) { dc.Polyline(dc.self, nullptr, 5); },
         {},
         true},
    };
    for (const Case& c : cases) {
        const Pixels p = inked(drawn(c.draw));
        if (c.empty) {
            EXPECT_TRUE(p.empty()) << c.name;
        }
        for (const auto& px : c.mustInk) {
            EXPECT_TRUE(p.count(px)) << c.name << " at " << px.first << "," << px.second;
        }
    }
}

TEST(PrinterDrawCtx, PenHandlesFollowTheWindowSystem) {
    QImage img(4, 4, QImage::Format_RGB32);
    QPainter painter(&img);
    PrinterDrawCtx dc(painter, 1.0);
    const DrawCtx& c = *dc.ctx();
    const intptr_t a = c.CreatePen(c.self, 0, 1, 0);
    const intptr_t b = c.CreatePen(c.self, 0, 1, 0xFFFFFF);
    EXPECT_NE(a, b);
    // SelectObject returns the pen selected until then, so a non-zero result means the context
    // starts out with a pen of its own.
    const intptr_t before = c.SelectObject(c.self, a);
    EXPECT_NE(before, 0);
    EXPECT_EQ(c.SelectObject(c.self, 12345), 0) << "not a pen";
    EXPECT_EQ(c.DeleteObject(c.self, a), 0) << "the selected pen stays";
    // Putting the first pen back releases `a`, which is why the same delete now succeeds.
    EXPECT_EQ(c.SelectObject(c.self, before), a);
    EXPECT_EQ(c.DeleteObject(c.self, a), 1);
}

// A dense wave of vertical strokes stays a small vector file: ten thousand
// strokes take far less room than the inked pixels of the same area would.
TEST(PrinterDrawCtx, ManyStrokesStayASmallPdf) {
    QTemporaryDir dir;
    const QString path = dir.filePath("strokes.pdf");
    {
        QPdfWriter pdf(path);
        pdf.setResolution(1200);
        pdf.setPageSize(QPageSize(QPageSize::A4));
        QPainter painter(&pdf);
        PrinterDrawCtx dc(painter, 2.0);
        const DrawCtx& c = *dc.ctx();
        // The remainders vary the ends: x = 100 runs from 1000 + 3700 % 500 = 1200 to 2500 + 5300
        // % 700 = 2900. Each stroke spans at least 1001 units, from 1499 at the latest to 2500 at
        // the earliest.
        for (int x = 0; x < 9000; ++x) {
            c.MoveToEx(c.self, x, 1000 + (x * 37) % 500);
            c.LineTo(c.self, x, 2500 + (x * 53) % 700);
        }
    }
    // Read only after the block above has destroyed the painter and the writer, which completes
    // the file.
    const qint64 size = QFileInfo(path).size();
    EXPECT_GT(size, 0);
    EXPECT_LT(size, 400 * 1024) << size;
}

}  // namespace
