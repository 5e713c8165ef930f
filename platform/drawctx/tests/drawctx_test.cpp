/*
 * Checks on small images which pixels a line touches, and on the recorder which calls it keeps.
 * The image tests draw inside an inner scope or a helper, so that the QtDrawCtx has ended its
 * painter before the pixels are read. Some tests spell out the expected pixels; others send the
 * same strokes both straight into an RGB32 picture and through QPainter, and demand equal results.
 * The painter's route is forced by another image format or by a clip on the painter that the
 * context hands out.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <utility>

#include "drawrecorder.h"
#include "qtdrawctx.h"

namespace {

// These tests draw into images only: they need no display, whatever the
// environment offers (set before main creates the application).
const bool kOffscreen = [] { return setenv("QT_QPA_PLATFORM", "offscreen", 0) == 0; }();

using Pixels = std::set<std::pair<int, int>>;

QImage whiteImage(int w = 12, int h = 10) {
    // RGB32 is the format whose pixels QtDrawCtx writes directly, so tests on this image take that
    // route unless the painter's state rules it out.
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(Qt::white);
    return img;
}

// Every pixel that is not white.
Pixels inked(const QImage& img) {
    // A set ignores order and merges duplicates: it tells which pixels were touched, not how often
    // or from which end.
    Pixels p;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixel(x, y) != qRgb(255, 255, 255)) p.insert({x, y});
    return p;
}

struct LineCase {
    const char* name;
    std::vector<DrawPoint> path;  // MoveTo the first, LineTo the others
    Pixels expected;
};

// ShallowSlope traced: 4 across and 2 down start err at 2, the plotted pixels are (0,0), (1,0),
// (2,1) and (3,1), and the walk stops on reaching (4,2). ClippedOutside asks for rows -3 to 1, of
// which the clamp to the picture keeps 0 and 1.
TEST(QtDrawCtx, LineToLeavesOutItsEndPoint) {
    const LineCase cases[] = {
        {"Down", {{2, 1}, {2, 5}}, {{2, 1}, {2, 2}, {2, 3}, {2, 4}}},
        {"Up", {{2, 5}, {2, 1}}, {{2, 5}, {2, 4}, {2, 3}, {2, 2}}},
        {"Right", {{1, 3}, {4, 3}}, {{1, 3}, {2, 3}, {3, 3}}},
        {"Left", {{4, 3}, {1, 3}}, {{4, 3}, {3, 3}, {2, 3}}},
        {"OnePixel", {{3, 3}, {3, 4}}, {{3, 3}}},
        {"ZeroLength", {{3, 3}, {3, 3}}, {}},
        {"Diagonal", {{0, 0}, {3, 3}}, {{0, 0}, {1, 1}, {2, 2}}},
        {"ShallowSlope", {{0, 0}, {4, 2}}, {{0, 0}, {1, 0}, {2, 1}, {3, 1}}},
        {"ColumnRunThenHold", {{0, 5}, {1, 5}, {1, 2}, {2, 2}}, {{0, 5}, {1, 5}, {1, 4}, {1, 3}, {1, 2}}},
        {"ClippedOutside", {{5, -3}, {5, 2}}, {{5, 0}, {5, 1}}},
    };
    for (const auto& c : cases) {
        QImage img = whiteImage();
        {
            QtDrawCtx dc(img);
            const DrawCtx* ctx = dc.ctx();
            ctx->MoveToEx(ctx->self, c.path[0].x, c.path[0].y);
            // Each LineTo starts on the point the one before left out, so joined lines have no
            // gap. In ColumnRunThenHold the first draws (0,5), the second (1,5) up to (1,3), and
            // the third (1,2).
            for (size_t i = 1; i < c.path.size(); ++i) ctx->LineTo(ctx->self, c.path[i].x, c.path[i].y);
        }
        EXPECT_EQ(inked(img), c.expected) << c.name;
    }
}

TEST(QtDrawCtx, PolylineJoinsAndLeavesOutTheLastPoint) {
    QImage img = whiteImage();
    {
        QtDrawCtx dc(img);
        const DrawPoint pts[] = {{0, 0}, {3, 0}, {3, 3}};
        dc.ctx()->Polyline(dc.ctx()->self, pts, 3);
        dc.ctx()->Polyline(dc.ctx()->self, pts, 1);  // one point draws nothing
    }
    // The corner (3,0) is inked by the second segment, which starts there; (3,3) ends the last
    // segment and stays white.
    EXPECT_EQ(inked(img), Pixels({{0, 0}, {1, 0}, {2, 0}, {3, 0}, {3, 1}, {3, 2}}));
}

TEST(QtDrawCtx, PensAndColours) {
    QImage img = whiteImage();
    {
        QtDrawCtx dc(img);
        const DrawCtx* c = dc.ctx();
        // The low byte is red in 0x00BBGGRR, so 0x0000FF is red and 0xFF0000 is blue.
        const intptr_t red = c->CreatePen(c->self, DRAWCTX_PEN_SOLID, 1, 0x0000FF);
        const intptr_t blue = c->CreatePen(c->self, DRAWCTX_PEN_SOLID, 1, 0xFF0000);
        ASSERT_NE(red, 0);
        const intptr_t own = c->SelectObject(c->self, red);
        EXPECT_NE(own, 0);
        c->MoveToEx(c->self, 0, 0);
        c->LineTo(c->self, 2, 0);
        EXPECT_EQ(c->SelectObject(c->self, blue), red);
        EXPECT_EQ(c->DeleteObject(c->self, blue), 0) << "the selected pen is not deleted";
        // Selecting a pen does not move the position: this line goes on from (2,0) and inks x 2
        // and 3 in blue.
        c->LineTo(c->self, 4, 0);
        EXPECT_EQ(c->SelectObject(c->self, own), blue);
        EXPECT_EQ(c->DeleteObject(c->self, red), 1);
        EXPECT_EQ(c->DeleteObject(c->self, blue), 1);
        // The refused selection leaves the own pen current, so the line below, from (4,0), comes
        // out black.
        EXPECT_EQ(c->SelectObject(c->self, red), 0) << "a deleted pen cannot be selected";
        c->LineTo(c->self, 6, 0);
    }
    EXPECT_EQ(img.pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(img.pixel(1, 0), qRgb(255, 0, 0));
    EXPECT_EQ(img.pixel(2, 0), qRgb(0, 0, 255));
    EXPECT_EQ(img.pixel(4, 0), qRgb(0, 0, 0));
    EXPECT_EQ(img.pixel(6, 0), qRgb(255, 255, 255));
}

TEST(QtDrawCtx, InvertModeComplementsAndUndoes) {
    QImage img = whiteImage();
    img.setPixel(2, 2, qRgb(10, 20, 30));
    const QImage before = img.copy();
    {
        QtDrawCtx dc(img);
        dc.setInvert(true);
        dc.ctx()->MoveToEx(dc.ctx()->self, 2, 0);
        dc.ctx()->LineTo(dc.ctx()->self, 2, 4);
    }
    EXPECT_EQ(img.pixel(2, 0), qRgb(0, 0, 0));
    // Each channel becomes 255 minus itself: 10, 20, 30 turn into 245, 235, 225.
    EXPECT_EQ(img.pixel(2, 2), qRgb(245, 235, 225));
    EXPECT_EQ(img.pixel(2, 4), qRgb(255, 255, 255)) << "end point left out";
    {
        // A new context repeats the same line: the complement of the complement is the old value,
        // for the coloured pixel as well as the white ones.
        QtDrawCtx dc(img);
        dc.setInvert(true);
        dc.ctx()->MoveToEx(dc.ctx()->self, 2, 0);
        dc.ctx()->LineTo(dc.ctx()->self, 2, 4);
    }
    EXPECT_EQ(img, before);
}

TEST(QtDrawCtx, NoAntialiasing) {
    QImage img = whiteImage(40, 40);
    {
        QtDrawCtx dc(img);
        dc.ctx()->MoveToEx(dc.ctx()->self, 1, 1);
        dc.ctx()->LineTo(dc.ctx()->self, 37, 13);
    }
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QRgb p = img.pixel(x, y);
            ASSERT_TRUE(p == qRgb(0, 0, 0) || p == qRgb(255, 255, 255)) << x << "," << y;
        }
    // 36 steps across against 12 down give one pixel in each column from x 1 to 36; the end
    // (37,13) is left out.
    EXPECT_EQ(inked(img).size(), 36u);
}

// Straight runs in RGB32 pictures skip the painter; any other picture, or a
// painter with a clip, goes through it: the pixels must be the same.
TEST(QtDrawCtx, DirectRunsMatchThePainter) {
    auto draw = [](QImage& img, bool clip) {
        QtDrawCtx dc(img);
        // Calling painter() marks it as lent, so its state is read again before each line and the
        // clip is noticed.
        if (clip) dc.painter().setClipRect(QRect(0, 0, 9, 7));
        const DrawCtx* c = dc.ctx();
        const intptr_t red = c->CreatePen(c->self, DRAWCTX_PEN_SOLID, 1, 0x0000FF);
        c->SelectObject(c->self, red);
        c->MoveToEx(c->self, 1, -3);
        // Asks for rows -3 to 11, of which 0 to 9 lie in the picture; the run along row 12 that
        // follows is wholly outside.
        c->LineTo(c->self, 1, 12);  // past both edges
        c->LineTo(c->self, 8, 12);
        c->MoveToEx(c->self, 3, 6);
        c->LineTo(c->self, 3, 1);
        c->LineTo(c->self, 9, 1);
        dc.setInvert(true);
        c->MoveToEx(c->self, 0, 4);
        c->LineTo(c->self, 12, 4);  // crosses the red runs
    };
    QImage direct = whiteImage();
    draw(direct, false);
    // The context keeps no pixel pointer for ARGB32, so the same calls go through QPainter here.
    QImage painted(12, 10, QImage::Format_ARGB32);
    painted.fill(Qt::white);
    draw(painted, false);
    // Converted back first, because QImage's comparison also takes the format into account.
    EXPECT_EQ(direct, painted.convertToFormat(QImage::Format_RGB32));
    EXPECT_EQ(direct.pixel(1, 4), qRgb(0, 255, 255)) << "red inverted";
    EXPECT_EQ(direct.pixel(5, 4), qRgb(0, 0, 0)) << "white inverted";

    QImage clipped = whiteImage();
    draw(clipped, true);
    // The clip is 7 rows high, so the red column at x 1 stops after row 6.
    EXPECT_EQ(clipped.pixel(1, 8), qRgb(255, 255, 255)) << "outside the clip";
    EXPECT_EQ(clipped.pixel(1, 5), qRgb(255, 0, 0));
}

// Every kind of line written straight into the pixels (runs both ways,
// steep and shallow slopes, lines leaving the picture, pens, invert over
// earlier ink) must give the painter's own pixels: a clip that covers the
// whole picture sends the same calls through the painter.
TEST(QtDrawCtx, DirectLinesMatchThePainterOnRandomPaths) {
    constexpr int kW = 23, kH = 17;
    auto draw = [](QImage& img, bool throughPainter, unsigned seed) {
        QtDrawCtx dc(img);
        // This clip cuts nothing off, but hasClipping() is now true, and that alone turns direct
        // writing off.
        if (throughPainter) dc.painter().setClipRect(img.rect());
        const DrawCtx* c = dc.ctx();
        const intptr_t pens[] = {c->CreatePen(c->self, DRAWCTX_PEN_SOLID, 1, 0x0000FF),
                                 c->CreatePen(c->self, DRAWCTX_PEN_SOLID, 1, 0x20C040)};
        // Seeding inside the helper makes each of the three pictures receive the same strokes for
        // a given seed.
        std::srand(seed);
        // For a size of 23 this gives -6 to 28, so lines start, end or pass beyond each edge.
        auto coord = [](int size) { return std::rand() % (size + 12) - 6; };  // some outside
        for (int stroke = 0; stroke < 40; ++stroke) {
            // Kinds 0 and 1 change the pen or the mode and then, like 5 to 7, also draw a
            // polyline.
            const int kind = std::rand() % 8;
            if (kind == 0) c->SelectObject(c->self, pens[std::rand() % 2]);
            if (kind == 1) dc.setInvert(std::rand() % 2 != 0);
            const int x = coord(kW), y = coord(kH);
            if (kind == 2) {
                c->MoveToEx(c->self, x, y);
            } else if (kind == 3) {
                c->LineTo(c->self, x, y);
            } else if (kind == 4) {
                // Straight runs from wherever the pen is.
                const bool vertical = std::rand() % 2 != 0;
                c->LineTo(c->self, vertical ? x : coord(kW), vertical ? coord(kH) : y);
            } else {
                DrawPoint pts[4];
                for (auto& p : pts) p = {coord(kW), coord(kH)};
                // Sharing x makes the first segment vertical and sharing y makes the second
                // horizontal; the third keeps its random slope.
                if (kind == 5) pts[1].x = pts[0].x, pts[2].y = pts[1].y;  // a column and a row
                c->Polyline(c->self, pts, 4);
            }
        }
    };
    for (unsigned seed = 1; seed <= 60; ++seed) {
        QImage direct = whiteImage(kW, kH);
        // A starting pixel that is neither black nor white gives invert mode something less
        // symmetrical to complement.
        direct.setPixel(3, 3, qRgb(10, 200, 30));
        QImage painted = direct.copy();
        QImage argb = direct.convertToFormat(QImage::Format_ARGB32);
        draw(direct, false, seed);
        draw(painted, true, seed);
        draw(argb, false, seed);
        // Stops at the first seed that differs; the message names it so that the case can be
        // replayed.
        ASSERT_EQ(direct, painted) << "seed " << seed;
        ASSERT_EQ(direct, argb.convertToFormat(QImage::Format_RGB32)) << "seed " << seed;
    }
}

// A painter handed out keeps being asked: a clip set through it between
// lines counts for the next line.
TEST(QtDrawCtx, PainterStateChangedBetweenLinesCounts) {
    QImage img = whiteImage();
    {
        QtDrawCtx dc(img);
        QPainter& p = dc.painter();
        const DrawCtx* c = dc.ctx();
        c->MoveToEx(c->self, 1, 0);
        c->LineTo(c->self, 1, 10);
        // Leaves rows 0 to 4 open: the next column asks for rows 0 to 9 but must end at (2,4).
        p.setClipRect(QRect(0, 0, 12, 5));
        c->MoveToEx(c->self, 2, 0);
        c->LineTo(c->self, 2, 10);
        c->LineTo(c->self, 11, 9);
        p.setClipping(false);
        // An opacity other than 1.0 also rules out direct writing. Black over white then gives
        // some grey, so the checks on (6,0) exclude both pure colours instead of fixing a value.
        p.setOpacity(0.5);
        c->MoveToEx(c->self, 4, 0);
        c->LineTo(c->self, 9, 0);
    }
    EXPECT_EQ(img.pixel(1, 9), qRgb(0, 0, 0)) << "before the clip";
    EXPECT_EQ(img.pixel(2, 4), qRgb(0, 0, 0));
    EXPECT_EQ(img.pixel(2, 5), qRgb(255, 255, 255)) << "outside the clip";
    EXPECT_EQ(img.pixel(5, 9), qRgb(255, 255, 255)) << "outside the clip";
    EXPECT_NE(img.pixel(6, 0), qRgb(0, 0, 0)) << "half opaque";
    EXPECT_NE(img.pixel(6, 0), qRgb(255, 255, 255)) << "half opaque";
}

TEST(DrawRecorder, RecordsCallsAndPens) {
    DrawRecorder r;
    const DrawCtx* c = r.ctx();
    const intptr_t p = c->CreatePen(c->self, DRAWCTX_PEN_SOLID, 1, 0x123456);
    // The first selection hands back the pen that was current before it, so a caller can restore
    // it.
    EXPECT_EQ(c->SelectObject(c->self, p), DrawRecorder::kInitialPen);
    c->MoveToEx(c->self, 1, 2);
    c->LineTo(c->self, 3, 4);
    EXPECT_EQ(r.colourOf(p), 0x123456u);
    // The line is the last call made, so back() is its record, stamped with the selected pen.
    EXPECT_EQ(r.ops.back().pen, p);
    // Holds although the recorded line has a pen, because strokes() drops it; the create and
    // select calls are filtered out.
    EXPECT_EQ(r.strokes(), std::vector<DrawOp>({DrawOp::move(1, 2), DrawOp::line(3, 4)}));
}

}  // namespace
