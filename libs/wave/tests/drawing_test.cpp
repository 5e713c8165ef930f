// Drawing calls as the device context receives them.
#include <gtest/gtest.h>

#include <map>

#include "drawrecorder.h"
#include "test_blocks.h"

namespace {

using V = std::vector<int16_t>;
using Ops = std::vector<DrawOp>;
DrawOp M(int x, int y) { return DrawOp::move(x, y); }
DrawOp L(int x, int y) { return DrawOp::line(x, y); }

TEST(DrawWave2, NothingToDraw) {
    WaveBlock w(V(8, 0));
    DrawRecorder r;
    EXPECT_EQ(W_DrawWave2(r.ctx(), w.handle(), 0, 0, 0, 65534, 4, 10), 0);
    EXPECT_EQ(W_DrawWave2(r.ctx(), w.handle(), 0, 0, -1, 65534, 4, 10), 0);
    EXPECT_EQ(W_DrawWave2(nullptr, w.handle(), 0, 0, 8, 65534, 4, 10), 0);
    EXPECT_EQ(W_DrawWave2(r.ctx(), 0, 0, 0, 8, 65534, 4, 10), 0);
    EXPECT_TRUE(r.ops.empty());
}

struct WaveCase {
    const char* name;
    V samples;
    double start, top, count, span;
    int width, height;
    Ops expected;
    friend void PrintTo(const WaveCase& c, std::ostream* os) { *os << c.name; }
};

class DrawWave2 : public ::testing::TestWithParam<WaveCase> {};

TEST_P(DrawWave2, Strokes) {
    const auto& c = GetParam();
    WaveBlock w(c.samples);
    DrawRecorder r;
    EXPECT_EQ(W_DrawWave2(r.ctx(), w.handle(), c.start, c.top, c.count, c.span, c.width, c.height),
              w.handle());
    EXPECT_EQ(r.strokes(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DrawWave2,
    ::testing::Values(
        // Code 0 on 10 rows of full scale lies on row 5; column 0 only places the pen.
        WaveCase{"FlatOnePixelPerColumn",
                 V(4, 0),
                 0,
                 0,
                 4,
                 65534,
                 4,
                 10,
                 {M(0, 5), M(1, 5), L(1, 6), M(2, 5), L(2, 6), M(3, 5), L(3, 6)}},
        // Two samples a column: a run from the nearer extreme to the other.
        WaveCase{"TwoSamplesPerColumn",
                 {0, 0, 32767, -32767, -32767, 32767},
                 0,
                 0,
                 6,
                 65534,
                 3,
                 10,
                 {M(0, 5), M(1, 5), L(1, -1), M(1, 0), L(1, 10), M(2, 9), L(2, 10), M(2, 9), L(2, -1)}},
        // Half a sample a column: hold at the old level, then the vertical run.
        WaveCase{"HoldThenRun",
                 {32767, -32767},
                 0,
                 0,
                 2,
                 65534,
                 4,
                 10,
                 {M(0, 0), M(1, 0), L(1, 1), M(2, 0), L(2, 1), M(2, 0), L(2, 10), M(3, 9), L(3, 10)}},
        // Above the view after a sample inside: a line up to row 0; then
        // below the view: a line through the whole height.
        WaveCase{"ClippedAboveThenBelow",
                 {0, 30000, -30000},
                 0,
                 20000,
                 3,
                 20000,
                 3,
                 10,
                 {M(0, 6), M(1, 6), L(1, -1), M(2, 0), L(2, 10)}},
        // Above the view twice: the second only moves the pen.
        WaveCase{"StaysAbove",
                 {30000, 30000, 0},
                 0,
                 20000,
                 3,
                 20000,
                 3,
                 10,
                 {M(0, 0), M(1, -9), M(1, 0), M(2, 0), L(2, 7)}},
        WaveCase{
            "StartIsCeiled", {32767, 0, 0, -32767}, 0.2, 0, 2, 65534, 2, 10, {M(0, 5), M(1, 5), L(1, 6)}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DrawWave2, ViewPastTheBlockReadsOnlyTheBlock) {
    WaveBlock w(V(4, 0));
    DrawRecorder r;
    EXPECT_EQ(W_DrawWave2(r.ctx(), w.handle(), 2, 0, 524288, 65534, 100, 10), w.handle());
    for (const auto& op : r.strokes()) EXPECT_EQ(op.kind == DrawOp::Line ? op.y : 6, 6);
}

TEST(DrawWave3, Layouts) {
    // Codes +32767 and -32767 over two columns of a 10-row picture.
    struct Case {
        int layout;
        int yTop, yBottom;  // stored y of +32767 and of -32767
    } cases[] = {{1, 0, 5}, {2, 5, 10}, {3, 10, 0}, {4, 5, 0}, {5, 10, 5}, {9, 0, 10}, {0, 0, 10}};
    for (const auto& c : cases) {
        WaveBlock w(V{32767, -32767});
        DrawRecorder r;
        EXPECT_EQ(W_DrawWave3(r.ctx(), w.handle(), 0, 0, 2, 65534, 2, 10, c.layout), w.handle());
        const auto s = r.strokes();
        ASSERT_GE(s.size(), 3u) << c.layout;
        EXPECT_EQ(s[0], M(0, std::clamp(c.yTop, 0, 9))) << "layout " << c.layout;
        // The second column's run ends one short of the second code's row.
        const int y2 = c.yBottom, y1 = c.yTop;
        const DrawOp end = y2 >= 10 ? L(1, 10) : L(1, y1 > y2 ? y2 - 1 : y2 + 1);
        EXPECT_EQ(s.back(), end) << "layout " << c.layout;
    }
}

TEST(DrawWave, FullScalePolyline) {
    WaveBlock w(V{32767, 0, -32767, 0, 0});
    DrawRecorder r;
    // step (5 - 1) / 2 = 2: columns take samples 0..1 and 2..3.
    EXPECT_EQ(W_DrawWave(r.ctx(), w.handle(), 0, 5, 2, 10), w.handle());
    ASSERT_EQ(r.ops.size(), 1u);
    EXPECT_EQ(r.ops[0].kind, DrawOp::Poly);
    // Bottom code lands on row 10, shown on the last row 9.
    const std::vector<DrawPoint> expected{{0, 0}, {0, 5}, {1, 5}, {1, 9}};
    ASSERT_EQ(r.ops[0].points.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(r.ops[0].points[i].x, expected[i].x) << i;
        EXPECT_EQ(r.ops[0].points[i].y, expected[i].y) << i;
    }
    EXPECT_EQ(W_DrawWave(r.ctx(), w.handle(), 0, 0, 2, 10), 0);
}

TEST(DrawWaveForPrint, CentreLineThenShiftedPolyline) {
    WaveBlock w(V{32767, -32767, 0});
    DrawRecorder r;
    EXPECT_EQ(W_DrawWaveForPrint(r.ctx(), w.handle(), 2, 4, 10, 100, 50), w.handle());
    ASSERT_EQ(r.ops.size(), 3u);
    EXPECT_EQ(r.strokes(), Ops({M(100, 55), L(104, 55)}));
    // step 1/4: every column after the first starts with a hold point.
    const std::vector<DrawPoint> expected{{100, 50}, {101, 50}, {101, 50}, {102, 50},
                                          {102, 59}, {103, 59}, {103, 59}};
    const auto& pts = r.ops[2].points;
    ASSERT_EQ(pts.size(), expected.size());
    for (size_t i = 0; i < pts.size(); ++i) {
        EXPECT_EQ(pts[i].x, expected[i].x) << i;
        EXPECT_EQ(pts[i].y, expected[i].y) << i;
    }
}

TEST(DrawWaveForPrint, OffsetsNearTheIntegerLimitSaturate) {
    WaveBlock w(V{0, 0});
    DrawRecorder r;
    EXPECT_EQ(W_DrawWaveForPrint(r.ctx(), w.handle(), 2, 300, 10, INT32_MAX - 5, INT32_MAX - 2), w.handle());
    for (const auto& op : r.ops) {
        for (const auto& p : op.points) EXPECT_GE(p.x, INT32_MAX - 5);
        if (op.kind == DrawOp::Line) {
            EXPECT_EQ(op.x, INT32_MAX);
        }
    }
}

TEST(DrawGrid, CentreLines) {
    DrawRecorder r;
    EXPECT_EQ(W_DrawGrid(r.ctx(), 300, 10), 0);
    EXPECT_EQ(W_DrawGrid2(r.ctx(), 16383.5, 32767, 300, 200), 0);
    EXPECT_EQ(W_DrawGrid2(r.ctx(), 0, 65534, 300, 7), 0);
    EXPECT_EQ(r.strokes(), Ops({M(0, 5), L(300, 5), M(0, 100), L(300, 100), M(0, 3), L(300, 3)}));
}

TEST(DrawDigital, LanesFromTheHighestBitOfTheMask) {
    WaveBlock w(V{0x0100, 0x0001, 0x0101});
    struct Case {
        int32_t mask;
        int lanes;
    } cases[] = {{0x0100, 9}, {0x0001, 1}, {0x8000, 16}, {0x10000, 0}, {0, 0}, {-1, 0}};
    for (const auto& c : cases) {
        DrawRecorder r;
        const intptr_t got = W_DrawDigital(r.ctx(), w.handle(), 0, 3, c.mask, 3, 19);
        EXPECT_EQ(got, c.lanes ? w.handle() : 0) << std::hex << c.mask;
        int moves = 0;
        for (const auto& op : r.ops) moves += op.kind == DrawOp::Move;
        EXPECT_EQ(moves, c.lanes) << std::hex << c.mask;
    }
}

TEST(DrawDigital, RowsAndLevelChanges) {
    // 9 lanes on 19 rows: unit 1, lane of bit 8 high at row 1, low at row 2,
    // each lane 2 rows lower; bit 0 high at 17, low at 18.
    WaveBlock w(V{0x0100, 0x0001, 0x0101});
    DrawRecorder r;
    W_DrawDigital(r.ctx(), w.handle(), 0, 3, 0x0100, 3, 19);
    const Ops s = r.strokes();
    const Ops expected8{M(0, 1), L(0, 1), L(1, 1), L(1, 2), L(2, 2), L(2, 1)};
    const Ops got8(s.begin(), s.begin() + 6);
    EXPECT_EQ(got8, expected8);
    const Ops expected0{M(0, 18), L(0, 18), L(1, 18), L(1, 17), L(2, 17)};
    const Ops got0(s.end() - 5, s.end());
    EXPECT_EQ(got0, expected0);
}

TEST(DrawDigital, ReadsNoSamplePastItsRange) {
    // 2 samples over 8 columns: rounding the last columns' positions would
    // reach sample 2, which lies behind the range and is set here.
    WaveBlock w(V{0, 0, 1});
    DrawRecorder r;
    W_DrawDigital(r.ctx(), w.handle(), 0, 2, 1, 8, 3);
    for (const auto& op : r.strokes()) EXPECT_EQ(op.y, r.strokes()[0].y) << op;
}

TEST(DrawDigitalPattern, PensAreRestoredAndDeleted) {
    WaveBlock w(V(40, 0));
    DrawRecorder r;
    EXPECT_EQ(W_DrawDigitalPattern(r.ctx(), w.handle(), 0, 40, 0x00FF, 0xFFFF, 10, 20, 40, 98, 0xFF0000, 0,
                                   0xFFFF00, 0x008000),
              w.handle());
    int created = 0, deleted = 0;
    for (const auto& op : r.ops) {
        created += op.kind == DrawOp::Create;
        deleted += op.kind == DrawOp::Delete;
    }
    EXPECT_EQ(created, 4);
    EXPECT_EQ(deleted, 4);
    EXPECT_EQ(r.currentPen(), DrawRecorder::kInitialPen);
    EXPECT_EQ(W_DrawDigitalPattern(r.ctx(), w.handle(), 0, 0, 0, 0, 0, 0, 40, 98, 0, 0, 0, 0), 0);
}

TEST(DrawDigitalPattern, MarkedColumnsUseMarkPens) {
    // 40 flat samples over 40 columns: every column is a one-pixel line on
    // the low row, in the pen chosen after the previous column.
    WaveBlock w(V(40, 0));
    DrawRecorder r;
    W_DrawDigitalPattern(r.ctx(), w.handle(), 0, 40, 0x00FF, 0x0F0F, 10, 20, 40, 98, 1, 2, 3, 4);
    // colour of the line of column c in lane l (bit 15 - l)
    std::map<std::pair<int, int>, uint32_t> colour;
    int lane = -1;
    int lastX = 0;
    for (const auto& op : r.ops) {
        if (op.kind == DrawOp::Move && op.x == 0 && lastX != 0) ++lane;
        if (op.kind == DrawOp::Move && lane < 0) lane = 0;
        if (op.kind == DrawOp::Move) lastX = op.x;
        if (op.kind == DrawOp::Line) colour[{lane, op.x - 1}] = r.colourOf(op.pen);
    }
    struct Case {
        int bit, column;
        uint32_t expected;
    } cases[] = {
        {0, 9, 1},   {0, 10, 3}, {0, 19, 3}, {0, 20, 1},  // data lane, marked
        {4, 10, 1},                                       // data lane, not in the mark mask
        {8, 9, 2},   {8, 10, 4}, {8, 19, 4}, {8, 20, 2},  // other lane, marked
        {15, 15, 2},                                      // other lane, not in the mark mask
        {0, 0, 1},                                        // first column: normal pen
    };
    for (const auto& c : cases)
        EXPECT_EQ((colour[{15 - c.bit, c.column}]), c.expected) << "bit " << c.bit << " column " << c.column;
}

// Columns of 100 samples: a bit that changes inside a column draws an edge
// there, and the sample where it first changes decides whether the pen
// after that column is the mark pen. Each case puts one change of bit 0 and
// one of bit 1 at other places in column 1 (samples 100..199) and marks
// only the sample of bit 0's change.
TEST(DrawDigitalPattern, ChangesInsideLongColumnsAreFoundWhereTheyAre) {
    struct Case {
        const char* name;
        int length;  // of the block; the view always shows 300 samples
        int bit0At, bit1At;
    } cases[] = {
        {"SecondSampleOfTheColumn", 300, 101, 150},
        {"BothOnOneSample", 300, 133, 133},
        {"Bit1First", 300, 160, 117},
        {"AroundSixteenSampleSteps", 300, 116, 132},
        {"AroundSixteenSampleStepsToo", 300, 117, 131},
        {"LastSampleOfTheColumn", 300, 199, 198},
        {"LastSampleOfTheBlock", 180, 179, 104},
    };
    constexpr int kWidth = 3, kHeight = 98;  // lanes 4 rows from high to low
    for (const auto& c : cases) {
        V v(static_cast<size_t>(c.length), 0);
        v[static_cast<size_t>(c.bit0At)] |= 1;
        v[static_cast<size_t>(c.bit1At)] |= 2;
        WaveBlock w(v);
        DrawRecorder r;
        W_DrawDigitalPattern(r.ctx(), w.handle(), 0, 300, 0xFFFF, 0x0003, c.bit0At, c.bit0At + 1, kWidth,
                             kHeight, 1, 2, 3, 4);
        // Each lane: a move to its start, then per column a move and a line.
        struct Stroke {
            DrawOp move, line;
            uint32_t colour;
        };
        std::map<std::pair<int, int>, Stroke> columns;  // (bit, column)
        int moves = 0;
        DrawOp lastMove = DrawOp::move(0, 0);
        for (const auto& op : r.ops) {
            if (op.kind == DrawOp::Move) {
                ++moves;
                lastMove = op;
            }
            if (op.kind == DrawOp::Line)
                columns[{15 - (moves - 1) / (kWidth + 1), lastMove.x}] = {lastMove, op, r.colourOf(op.pen)};
        }
        for (int bit = 0; bit < 2; ++bit) {
            const Stroke& col1 = columns[{bit, 1}];
            EXPECT_EQ(col1.line.x, 1) << c.name << " bit " << bit << ": an edge in column 1";
            EXPECT_EQ(col1.line.y - col1.move.y, 5) << c.name << " bit " << bit;  // from high to low + 1
            const uint32_t expected = (bit == 0 || c.bit1At == c.bit0At) ? 3 : 1;
            EXPECT_EQ((columns[{bit, 2}].colour), expected)
                << c.name << " bit " << bit << ": pen after column 1";
        }
    }
}

}  // namespace
