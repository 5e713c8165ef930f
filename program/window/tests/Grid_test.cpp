/*
 * Draws grids into a recorder and compares the lines, their colours and their order with lists
 * worked out by hand. Each recorded drawing is also checked for its pens: the caller's pen must be
 * back and as many pens deleted as created. A last test paints on a real image through Qt and
 * looks at single pixels, which ties the recorded colour values to visible ones.
 */
#include "window/Grid.h"

#include <gtest/gtest.h>

#include <QWidget>
#include <cstdlib>

#include "drawrecorder.h"
#include "qtdrawctx.h"

namespace {

// These tests draw into images only: they need no display, whatever the
// environment offers (set before main creates the application).
const bool kOffscreen = [] { return setenv("QT_QPA_PLATFORM", "offscreen", 0) == 0; }();

struct Line {
    uint32_t colour;
    int x1, y1, x2, y2;
    bool operator==(const Line&) const = default;
    // Lets a failed comparison print its lines readably. The stream goes back to decimal after the
    // colour, or the coordinates would come out in hex.
    friend std::ostream& operator<<(std::ostream& os, const Line& l) {
        return os << std::hex << l.colour << std::dec << " (" << l.x1 << "," << l.y1 << ")-(" << l.x2 << ","
                  << l.y2 << ")";
    }
};

// The lines the grid drew, each with the colour of the pen it was drawn in.
std::vector<Line> linesOf(const DrawRecorder& r) {
    // The start of a line is the point of the last Move. A Line does not change it, so this relies
    // on the grid moving before each line it draws.
    std::vector<Line> out;
    int mx = 0, my = 0;
    for (const auto& op : r.ops) {
        if (op.kind == DrawOp::Move) mx = op.x, my = op.y;
        if (op.kind == DrawOp::Line) out.push_back({r.colourOf(op.pen), mx, my, op.x, op.y});
    }
    return out;
}

std::vector<Line> drown(const Grid& g, double w, double h) {
    DrawRecorder r;
    g.Drow(r.ctx(), w, h);
    EXPECT_EQ(r.currentPen(), DrawRecorder::kInitialPen) << "the caller's pen is restored";
    int created = 0, deleted = 0;
    for (const auto& op : r.ops) {
        created += op.kind == DrawOp::Create;
        deleted += op.kind == DrawOp::Delete;
    }
    EXPECT_EQ(created, deleted) << "every pen made is deleted";
    return linesOf(r);
}

// All three bytes are equal, so this grey reads the same in either byte order.
constexpr uint32_t kGrey = 0xD0D0D0;

// The cells are 50 pixels both ways: 400 / 8 and 500 / 10. Horizontal lines come first, then
// vertical ones, and each centre line follows its group, drawn again over the division line
// already there.
TEST(Grid, DefaultsOn500By400) {
    Grid g;
    EXPECT_EQ(g.XCount(), 10);
    EXPECT_EQ(g.YCount(), 8);
    EXPECT_EQ(g.XCenterColor(), kGrey);
    EXPECT_EQ(g.YCenterColor(), kGrey);
    std::vector<Line> expected;
    for (int i = 1; i < 8; ++i) expected.push_back({kGrey, 0, 50 * i, 500, 50 * i});
    expected.push_back({kGrey, 0, 200, 500, 200});
    for (int i = 1; i < 10; ++i) expected.push_back({kGrey, 50 * i, 0, 50 * i, 400});
    expected.push_back({kGrey, 250, 0, 250, 400});
    EXPECT_EQ(drown(g, 500, 400), expected);
}

// A count of n gives n - 1 lines, and an even count adds the centre line. Positions round halves
// to even: 125 / 2 = 62.5 goes to 62, while 3 * 250 / 4 = 187.5 goes to 188.
TEST(Grid, CountsAndCentreLines) {
    struct Case {
        const char* name;
        int16_t xCount, yCount;
        double w, h;
        std::vector<Line> expected;
    } cases[] = {
        {"OddCountNoCentre",
         5,
         1,
         100,
         30,
         {{kGrey, 20, 0, 20, 30}, {kGrey, 40, 0, 40, 30}, {kGrey, 60, 0, 60, 30}, {kGrey, 80, 0, 80, 30}}},
        {"CountOneDrawsNothing", 1, 1, 100, 30, {}},
        {"CountBelowOneDrawsNothing", 0, -2, 100, 30, {}},
        {"HalvesRoundToEven", 2, 1, 125, 30, {{kGrey, 62, 0, 62, 30}, {0x00FF00, 62, 0, 62, 30}}},
        {"HalfUpToEven",
         4,
         1,
         250,
         10,
         {{kGrey, 62, 0, 62, 10},
          {kGrey, 125, 0, 125, 10},
          {kGrey, 188, 0, 188, 10},
          {0x00FF00, 125, 0, 125, 10}}},
        {"FractionalSize", 1, 2, 99.5, 40.5, {{kGrey, 0, 20, 100, 20}, {0x0000FF, 0, 20, 100, 20}}},
    };
    for (const auto& c : cases) {
        Grid g;
        g.setXCount(c.xCount);
        g.setYCount(c.yCount);
        // The two centre colours differ from each other and from the grey, so a mix-up of the
        // directions would show.
        g.setXCenterColor(0x00FF00);
        g.setYCenterColor(0x0000FF);
        EXPECT_EQ(drown(g, c.w, c.h), c.expected) << c.name;
    }
}

TEST(Grid, DrawsOnThePictureInItsColours) {
    QWidget picture;
    picture.resize(40, 20);
    QImage img(40, 20, QImage::Format_RGB32);
    img.fill(Qt::black);
    Grid g;
    g.setXCount(4);
    g.setYCount(2);
    g.setXCenterColor(0x0000FF);  // red
    {
        // The inner block ends the painting on img before its pixels are read.
        QtDrawCtx dc(img);
        g.Drow(dc.ctx(), picture);
    }
    EXPECT_EQ(img.pixel(10, 5), qRgb(208, 208, 208)) << "division line";
    EXPECT_EQ(img.pixel(20, 5), qRgb(255, 0, 0)) << "centre line drawn last";
    // This centre line keeps the default grey, as only the X centre colour was set.
    EXPECT_EQ(img.pixel(5, 10), qRgb(208, 208, 208)) << "horizontal centre";
    EXPECT_EQ(img.pixel(5, 9), qRgb(0, 0, 0));
    EXPECT_EQ(img.pixel(11, 5), qRgb(0, 0, 0));
}

}  // namespace
