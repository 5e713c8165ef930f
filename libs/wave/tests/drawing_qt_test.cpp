// Drawing into a real picture: the pixels the user sees.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>

#include "qtdrawctx.h"
#include "test_blocks.h"

namespace {

// These tests draw into images only: they need no display, whatever the
// environment offers (set before main creates the application).
const bool kOffscreen = [] { return setenv("QT_QPA_PLATFORM", "offscreen", 0) == 0; }();

using V = std::vector<int16_t>;

QImage blank(int w, int h) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(Qt::white);
    return img;
}

// The picture as text, one line per row: '#' for ink, '.' for white.
std::string art(const QImage& img) {
    std::string s;
    for (int y = 0; y < img.height(); ++y) {
        for (int x = 0; x < img.width(); ++x) s += img.pixel(x, y) == qRgb(255, 255, 255) ? '.' : '#';
        s += '\n';
    }
    return s;
}

std::string joined(std::initializer_list<const char*> rows) {
    std::string s;
    for (const char* r : rows) (s += r) += '\n';
    return s;
}

TEST(DrawWave2Picture, FlatWaveOnePixelPerColumnButTheFirst) {
    WaveBlock w(V(6, 0));
    QImage img = blank(6, 4);
    {
        QtDrawCtx dc(img);
        W_DrawWave2(dc.ctx(), w.handle(), 0, 0, 6, 65534, 6, 4);
    }
    EXPECT_EQ(art(img), joined({"......", "......", ".#####", "......"}));
}

TEST(DrawWave2Picture, StepAsHoldAndRun) {
    // Two samples over four columns: the old level holds one more column,
    // then a vertical run down to the new level, which is drawn.
    WaveBlock w(V{16383, -16384});
    QImage img = blank(4, 8);
    {
        QtDrawCtx dc(img);
        W_DrawWave2(dc.ctx(), w.handle(), 0, 0, 2, 65534, 4, 8);
    }
    EXPECT_EQ(art(img), joined({"....", "....", ".##.", "..#.", "..#.", "..#.", "..##", "...."}));
}

TEST(DrawWave2Picture, DecimatedColumnsShowTheirRange) {
    // Eight samples into two columns: each column shows its min..max.
    WaveBlock w(V{0, 16383, 0, -16384, 32767, -32767, 0, 0});
    QImage img = blank(2, 8);
    {
        QtDrawCtx dc(img);
        W_DrawWave2(dc.ctx(), w.handle(), 0, 0, 8, 65534, 2, 8);
    }
    // Column 0 runs from row 2 to row 6; column 1 goes from there to its
    // nearer extreme (the bottom, clipped to the last row) first and then
    // up through the whole height.
    EXPECT_EQ(art(img), joined({".#", ".#", "##", "##", "##", "##", "##", ".#"}));
}

TEST(DrawWave2Picture, ClippedRunsReachTheEdges) {
    WaveBlock w(V{0, 30000, -30000});
    QImage img = blank(3, 10);
    {
        QtDrawCtx dc(img);
        W_DrawWave2(dc.ctx(), w.handle(), 0, 20000, 3, 20000, 3, 10);
    }
    EXPECT_EQ(art(img), joined({".##", ".##", ".##", ".##", ".##", ".##", ".##", "..#", "..#", "..#"}));
}

TEST(DrawDigitalPicture, LanesAtTheirRows) {
    // Bits 1 and 0 on 10 rows: unit 2, lane of bit 1 high at row 2, low at
    // row 4; bit 0 high at 6, low at 8.
    WaveBlock w(V{0, 1, 2, 3});
    QImage img = blank(4, 10);
    {
        QtDrawCtx dc(img);
        W_DrawDigital(dc.ctx(), w.handle(), 0, 4, 2, 4, 10);
    }
    EXPECT_EQ(art(img),
              joined({"....", "....", "..#.", "..#.", "###.", "....", ".##.", ".###", "####", "...."}));
}

TEST(DrawDigitalPatternPicture, MarkedRangeInOtherColours) {
    WaveBlock w(V(40, 0));
    QImage img = blank(40, 98);
    {
        QtDrawCtx dc(img);
        W_DrawDigitalPattern(dc.ctx(), w.handle(), 0, 40, 0x0001, 0xFFFF, 10, 20, 40, 98, 0xFF0000, 0x000000,
                             0xFFFF00, 0x008000);
    }
    // Lane of bit 15 low at row 7; of bit 0 low at 3 + 15 * 6 + 4 = 97.
    EXPECT_EQ(img.pixel(5, 7), qRgb(0, 0, 0));
    EXPECT_EQ(img.pixel(15, 7), qRgb(0, 128, 0));
    EXPECT_EQ(img.pixel(25, 7), qRgb(0, 0, 0));
    EXPECT_EQ(img.pixel(5, 97), qRgb(0, 0, 255));
    EXPECT_EQ(img.pixel(15, 97), qRgb(0, 255, 255));
    EXPECT_EQ(img.pixel(25, 97), qRgb(0, 0, 255));
    EXPECT_EQ(img.pixel(5, 3), qRgb(255, 255, 255)) << "low levels leave the high row empty";
}

TEST(DrawGridPicture, InvertedCentreLineUndoesItself) {
    QImage img = blank(5, 10);
    const QImage before = img.copy();
    for (int pass = 0; pass < 2; ++pass) {
        QtDrawCtx dc(img);
        dc.setInvert(true);
        W_DrawGrid(dc.ctx(), 5, 10);
        if (pass == 0) {
            EXPECT_EQ(art(img), joined({".....", ".....", ".....", ".....", ".....", "#####", ".....",
                                        ".....", ".....", "....."}));
        }
    }
    EXPECT_EQ(img, before);
}

}  // namespace
