/*
 * Tests how interpolation points are picked, dragged and deleted on the wave picture, at two
 * levels. The first group calls the picking object directly, on a picture whose scale makes pixel
 * and code sums easy; the second sends Qt mouse and key events to the wave of a started main
 * window with the real dialog open. Both work on the same globals (SplineX, SplineY,
 * SplinePointCount, ViewWindow, EditRanges, CurWave), so each fixture sets them before a test and
 * cleans up after it. A gesture runs press, move, release: the press chooses the point, moves
 * update it, and the release stores the final position and sets the table's row.
 */
#include "window/SplinePicking.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <tuple>

#include "core/EditorState.h"
#include "core/UnitConv.h"
#include "core/WindowSeams.h"
#include "create/SplineDialog.h"
#include "create/tests/SplineTableFixture.h"
#include "drawrecorder.h"
#include "globalmem.h"
#include "window/MainEditing.h"
#include "window/tests/StartedMainWindow.h"

namespace {

using V = std::vector<int16_t>;

// A picture 1000 pixels wide over 1000 samples (one sample a pixel) and
// 32767 pixels tall over the 65534 view codes (two codes a pixel): pixel
// row p shows code 32767 - 2p, code c lies at row (32767 - c) / 2.
constexpr int16_t kW = 1000, kH = 32767;
// Odd codes fall on whole rows and convert back without loss: code 10001 gives row 11383, and
// 32767 - 2 * 11383 is 10001 again. The drag tests therefore aim at codes such as 5001 or -3001.
// Code 0 falls between two rows, at 16383.5.
double rowOf(double code) { return (32767 - code) / 2; }

// Saves the view, the edit range, the current wave and the window seams, and puts them back in
// TearDown, because these globals outlive a test. Only EditRanges[0] is saved, which is enough
// while CurWave stays 0.
class SplinePickingTest : public SplinePointsFixture {
protected:
    void SetUp() override {
        SplinePointsFixture::SetUp();
        savedView_ = ViewWindow;
        savedRange_ = EditRanges[0];
        savedCur_ = CurWave;
        int32_t size = 0;
        ASSERT_EQ(Alloc_WaveMemory(size), 0);
        DeviceInfo.MemorySize = 1000;
        ViewWindow = {0, 0, 1000, 65534};
        CurWave = 0;
        EditRanges[0] = {0, 1000};
        picking_.drawWave = [this] { ++draws_; };
        savedSeams_ = windowSeams();
        // The seams are copied whole before this one pointer changes. TearDown restores them while
        // dialog_ still exists, so the global never points at a destroyed dialog.
        windowSeams().spline = &dialog_;
    }
    void TearDown() override {
        windowSeams() = savedSeams_;
        Free_WaveMemory();
        ViewWindow = savedView_;
        EditRanges[0] = savedRange_;
        CurWave = savedCur_;
        SplinePointsFixture::TearDown();
    }
    // Press, move and release in one go.
    void drag(double fromX, double fromY, double toX, double toY, bool ctrl = false) {
        // mouseUp takes two width and height pairs; the tests pass the picture's size for both.
        picking_.mouseDown(fromX, fromY, ctrl, kW, kH);
        picking_.mouseMove(toX, toY, kW, kH);
        picking_.mouseUp(toX, toY, kW, kH, kW, kH);
    }
    // Returns a copy of the 1000 samples set as the memory size, so the lock is released before
    // the caller compares or presses again.
    static V wave() {
        GMemLock<int16_t> lock(WaveHandle[CurWave]);
        return V(lock.data(), lock.data() + 1000);
    }

    // The real point table behind the dialog's seam, the dialog not shown.
    create::SplineDialog dialog_;
    SplineTable& table_ = splineTable();
    SplinePicking picking_;
    int draws_ = 0;

private:
    WindowSeams savedSeams_;
    ViewWindowRange savedView_{};
    EditRange savedRange_{};
    int16_t savedCur_ = 0;
};

// All points share code 0, so a Y stored by mistake shows up in a comparison. The closing point's
// X of 1000 is one past the last pixel column, 999, which is why tests pick it at 999.
const Points kFive{{0, 0}, {200, 0}, {500, 0}, {700, 0}, {1000, 0}};

// Pins the reach on both axes: a press at column 502 still picks the point at 500, one at 503 does
// not, and three rows down misses as well.
TEST_F(SplinePickingTest, APressWithinTwoPixelsPicksThePoint) {
    struct Case {
        const char* name;
        double x, y;
        int hit;  // -1: none
    } cases[] = {
        {"OnThePoint", 500, rowOf(0), 2},
        {"TwoPixelsRight", 502, rowOf(0), 2},
        {"TwoPixelsLeftAndUp", 498, rowOf(0) - 1.5, 2},
        {"ThreePixelsRight", 503, rowOf(0), -1},
        {"ThreePixelsDown", 500, rowOf(0) + 3, -1},
        {"TheFirstPoint", 1, rowOf(0), 0},
        {"TheClosingPoint", 999, rowOf(0), 4},
        {"Nowhere", 350, 100, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        setPoints(kFive);
        // Starts from the row after the five points, so a hit has to move the row and a miss has
        // to leave it. Table rows count from 1 for the points: row 6 means index 5, one past the
        // last point, and that is the selection expected after a miss.
        table_.setCurrentCell(6, 0, 2);
        EXPECT_EQ(picking_.mouseDown(c.x, c.y, false, kW, kH), c.hit >= 0);
        EXPECT_EQ(picking_.SplineDragState, c.hit >= 0 ? 1 : 0);
        EXPECT_EQ(picking_.SelectedSplinePoint, c.hit >= 0 ? c.hit : 5);
        EXPECT_EQ(table_.row(), c.hit >= 0 ? c.hit + 1 : 6);
        // Ends the drag, so that no case starts with the state of the one before.
        picking_.mouseUp(c.x, c.y, kW, kH, kW, kH);
    }
}

// The range is half open: with {300, 500} the samples 299 and 500 keep their value and 300 to 499
// are rebuilt. A press that hits no point rebuilds too.
TEST_F(SplinePickingTest, EveryPressRebuildsTheRangeLinearly) {
    {
        // The fill value differs from the Y of every point, so untouched samples can be told from
        // rebuilt ones. The block drops the lock before the press writes the wave.
        GMemLock<int16_t> lock(WaveHandle[0]);
        for (size_t i = 0; i < 1000; ++i) lock[i] = 777;
    }
    setPoints({{0, 0}, {400, 8000}, {1000, 0}});
    EditRanges[0] = {300, 500};
    picking_.mouseDown(900, 50, false, kW, kH);  // away from every point
    const V got = wave();
    EXPECT_EQ(got[299], 777);
    EXPECT_EQ(got[500], 777);
    EXPECT_EQ(got[400], 8000);
    // The point at X = 0 lies before the range, so the line starts from the sample already at 300.
    // From 777 there to 8000 at 400 the middle is 4388.5, stored as 4389.
    EXPECT_EQ(got[350], (777 + 8000 + 1) / 2) << "halfway from the sample at 300 to the point";
}

// The point at index 2 is dragged past its neighbour at 200, so sorting gives it index 1 and the
// table row 2. A middle point moves without a message box.
TEST_F(SplinePickingTest, ADraggedPointIsStoredSortedAndSelected) {
    setPoints(kFive);
    drag(500, rowOf(0), 100, rowOf(10001));
    EXPECT_EQ(currentPoints(), (Points{{0, 0}, {100, 10001}, {200, 0}, {700, 0}, {1000, 0}}));
    EXPECT_EQ(table_.row(), 2) << "the row of the point at its new place";
    EXPECT_EQ(picking_.SplineDragState, 0);
    EXPECT_GT(draws_, 0);
    EXPECT_TRUE(boxes_.shown().empty());
}

TEST_F(SplinePickingTest, AClickWithoutAMoveOnlySelects) {
    for (double x : {0.0, 500.0, 999.0}) {
        SCOPED_TRACE(x);
        setPoints(kFive);
        // The press is one row off the point, still within reach. Converting that row back would
        // give a code other than 0, so a click that stored its position would change the points.
        picking_.mouseDown(x, rowOf(0) + 1, false, kW, kH);
        picking_.mouseUp(x, rowOf(0) + 1, kW, kH, kW, kH);
        EXPECT_EQ(currentPoints(), kFive) << "no point takes the rounded pixel position";
        EXPECT_EQ(table_.row(), picking_.SelectedSplinePoint + 1);
        EXPECT_TRUE(boxes_.shown().empty());
    }
}

// Without a press a move returns false and changes nothing. During a drag the globals change at
// each move, before the release; X = 650 stays between 500 and 1000, so the point keeps index 3.
TEST_F(SplinePickingTest, TheMouseFollowsOnlyWhileDragging) {
    setPoints(kFive);
    EXPECT_FALSE(picking_.mouseMove(300, 300, kW, kH));
    EXPECT_EQ(currentPoints(), kFive);
    picking_.mouseDown(700, rowOf(0), false, kW, kH);
    EXPECT_TRUE(picking_.mouseMove(650, rowOf(-3001), kW, kH));
    EXPECT_EQ(SplineX[3], 650);
    EXPECT_EQ(SplineY[3], -3001);
}

TEST_F(SplinePickingTest, ACtrlDragMovesTheSelectedPointNotItsNeighbour) {
    setPoints(kFive);
    table_.setCurrentCell(3, 0, 2);  // point 2, X = 500
    picking_.mouseDown(600, rowOf(5001), true, kW, kH);
    // State 2 marks a drag begun with Ctrl, where the table's row names the point; a plain hit
    // gives state 1. The press at 600 is 100 pixels from the nearest points, so it could not have
    // picked one by position.
    EXPECT_EQ(picking_.SplineDragState, 2);
    picking_.mouseMove(600, rowOf(5001), kW, kH);
    EXPECT_EQ(SplineX[2], 600) << "the selected point follows";
    // The release lands a pixel beside the last move.
    picking_.mouseUp(610, rowOf(4001), kW, kH, kW, kH);
    // The position of the release counts, not that of the last move: 610 and 4001 replace 600 and
    // 5001.
    EXPECT_EQ(currentPoints(), (Points{{0, 0}, {200, 0}, {610, 4001}, {700, 0}, {1000, 0}}));
}

TEST_F(SplinePickingTest, ACtrlDragWithoutASelectedPointMovesNothing) {
    setPoints(kFive);
    // Row 6 stands for index 5, which no point has, so the Ctrl drag has nothing to move.
    table_.setCurrentCell(6, 0, 2);  // the row after the points
    drag(600, rowOf(5001), 600, rowOf(5001), true);
    EXPECT_EQ(currentPoints(), kFive);
}

// The first and closing points are tied together: Yes gives the new Y to both, whichever was
// dragged, and No brings back the points as they were before the drag. The question comes once for
// each drag.
TEST_F(SplinePickingTest, TheEndsKeepTheirPositionsAndAskBeforeTakingANewY) {
    using B = QMessageBox::StandardButton;
    struct Case {
        const char* name;
        double fromX;
        B answer;
        Points expected;
    } cases[] = {
        {"FirstPointYes", 0, B::Yes, {{0, 2001}, {200, 0}, {500, 0}, {700, 0}, {1000, 2001}}},
        {"FirstPointNo", 0, B::No, kFive},
        {"ClosingPointYes", 999, B::Yes, {{0, 2001}, {200, 0}, {500, 0}, {700, 0}, {1000, 2001}}},
        {"ClosingPointNo", 999, B::No, kFive},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the boxes of the previous case, so that the count below is for this drag alone.
        boxes_.clear();
        boxes_.answer(c.answer);
        setPoints(kFive);
        picking_.mouseDown(c.fromX, rowOf(0), false, kW, kH);
        // Column 300 lies beyond the neighbour at 200, so an end that followed the mouse in X
        // would be seen at once.
        picking_.mouseMove(300, rowOf(2001), kW, kH);
        EXPECT_EQ(SplineX[c.fromX == 0 ? 0 : 4], c.fromX == 0 ? 0 : 1000) << "the end stays in place";
        picking_.mouseUp(300, rowOf(2001), kW, kH, kW, kH);
        EXPECT_EQ(currentPoints(), c.expected);
        EXPECT_EQ(boxes_.shown().size(), 1u);
    }
}

// With five points the row after them is 6. The release replaces the row 3 chosen before.
TEST_F(SplinePickingTest, ReleaseAwayFromThePointsChoosesTheRowAfterThem) {
    setPoints(kFive);
    table_.setCurrentCell(3, 0, 2);
    picking_.mouseDown(350, 100, false, kW, kH);
    picking_.mouseUp(350, 100, kW, kH, kW, kH);
    EXPECT_EQ(table_.row(), 6);
    EXPECT_EQ(currentPoints(), kFive);
}

TEST_F(SplinePickingTest, BackspaceDeletesOnlyMiddlePoints) {
    struct Case {
        const char* name;
        double x;  // where the point is picked; < 0: no point picked
        Points expected;
    } cases[] = {
        {"Middle", 500, {{0, 0}, {200, 0}, {700, 0}, {1000, 0}}},
        {"First", 0, kFive},
        {"Closing", 1000, kFive},
        {"NoneSelected", -1, kFive},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        setPoints(kFive);
        // Column 350 is 150 pixels from the nearest point, so nothing is picked. The closing point
        // at 1000 is pressed at 999, the last column.
        const double x = c.x < 0 ? 350 : std::min(c.x, 999.0);
        picking_.mouseDown(x, rowOf(0), false, kW, kH);
        picking_.mouseUp(x, rowOf(0), kW, kH, kW, kH);
        // backspace() reports whether it deleted a point, so it must be true exactly where the
        // expected list differs from kFive.
        EXPECT_EQ(picking_.backspace(), c.expected != kFive);
        EXPECT_EQ(currentPoints(), c.expected);
    }
}

TEST_F(SplinePickingTest, PointsDrawnAsPlusSignsSelectedInRed) {
    setPoints({{0, 0}, {200, 1000}, {500, -1000}, {1000, 0}});
    // 500 samples over 500 pixels keep one sample a pixel, now counted from 100: the point at 200
    // lands on column 100 and the one at 500 on column 400.
    ViewWindow = {100, 0, 600, 65534};  // points 0 and 3 lie outside
    // Row 3 is the point at index 2. No press happens in this test, so the red sign and
    // SelectedSplinePoint must follow from the table's row.
    table_.setCurrentCell(3, 0, 2);
    DrawRecorder rec;
    picking_.Spline_Draw(rec.ctx(), 500, kH);
    // X: one pixel a sample from 100; Y as before.
    const int32_t x1 = 100, y1 = static_cast<int32_t>(std::floor(rowOf(1000)));
    const int32_t x2 = 400, y2 = static_cast<int32_t>(std::floor(rowOf(-1000)));
    // (kind, x, y) of the moves and lines, and the colour of each line.
    using Stroke = std::tuple<int, int32_t, int32_t>;
    std::vector<Stroke> strokes;
    std::vector<uint32_t> colours;
    for (const DrawOp& op : rec.ops) {
        if (op.kind == DrawOp::Move || op.kind == DrawOp::Line) strokes.emplace_back(op.kind, op.x, op.y);
        // Colours are collected for lines alone, two for each sign, so the two visible points give
        // four entries.
        if (op.kind == DrawOp::Line) colours.push_back(rec.colourOf(op.pen));
    }
    const int M = DrawOp::Move, L = DrawOp::Line;
    EXPECT_EQ(strokes, (std::vector<Stroke>{{M, x1, y1 - 3},
                                            {L, x1, y1 + 4},
                                            {M, x1 - 3, y1},
                                            {L, x1 + 4, y1},
                                            {M, x2, y2 - 3},
                                            {L, x2, y2 + 4},
                                            {M, x2 - 3, y2},
                                            {L, x2 + 4, y2}}));
    EXPECT_EQ(colours, (std::vector<uint32_t>{kPointColour, kPointColour, kSelectedPointColour,
                                              kSelectedPointColour}));
    EXPECT_EQ(picking_.SelectedSplinePoint, 2);
    EXPECT_EQ(rec.currentPen(), DrawRecorder::kInitialPen) << "the caller's pen is selected again";
}

}  // namespace

// ---- on the real main window, with the interpolation dialog of the program ----

namespace {

// 100 samples a pixel across; the codes over the picture's height.
constexpr int kSamplesPerPixel = 100;

// Runs the same gestures through the window's own event handling. At 100 samples a pixel, column
// 200 means X = 20000, so expected positions are the column times 100.
class PointsOnTheWave : public StartedMainWindow {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(startWindow());
        window_->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window_));
        DeviceInfo.XUnit = 0;
        DeviceInfo.YUnit = 0;
        // The closing point and the edit range below are written for this memory size, so another
        // size must stop the setup here.
        ASSERT_EQ(DeviceInfo.MemorySize, 524288);
        wave_ = control<QWidget>("Pict_Wave");
        ViewWindow = {0, 0, wave_->width() * kSamplesPerPixel, 65534};
        EditRanges[CurWave] = {0, 524288};
        // Points at the columns 0, 100, 200, 300 and the memory's end, all on
        // the row of code 0.
        const double N = 524288;
        // The globals are filled before a test opens the tool, whose table then shows them.
        SplinePointCount = 0;
        for (double x : {0.0, 10000.0, 20000.0, 30000.0, N}) {
            SplineX[SplinePointCount] = x;
            SplineY[SplinePointCount] = 0;
            ++SplinePointCount;
        }
    }
    void TearDown() override {
        // The points are globals that outlive the window; without this the next test would start
        // with them.
        SplinePointCount = 0;
        StartedMainWindow::TearDown();
    }

    // Uses the program's own conversion, since the picture's height depends on the window's
    // layout. The row may have a fraction.
    double rowOf(double code) const { return Code_To_YPixelD(code, static_cast<int16_t>(wave_->height())); }
    // Follows Qt's convention: `button` is the one that changed, none for a move, and `buttons`
    // are those held after the event, none for the release. sendEvent delivers at once, so the
    // effects can be checked on return.
    void send(QEvent::Type type, QPointF pos, Qt::MouseButton button, Qt::MouseButtons buttons,
              Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QMouseEvent event(type, pos, wave_->mapToGlobal(pos), button, buttons, mods);
        QApplication::sendEvent(wave_, &event);
    }
    void drag(QPointF from, QPointF to, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        // A move with no button held comes first, as when the pointer travels to the point before
        // the press.
        send(QEvent::MouseMove, from, Qt::NoButton, Qt::NoButton);
        send(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton, mods);
        send(QEvent::MouseMove, (from + to) / 2, Qt::NoButton, Qt::LeftButton, mods);
        send(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton, mods);
        send(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton, mods);
    }
    void openTool() {
        control<QAction>("Menu_Spline")->trigger();
        ASSERT_EQ(ActiveWindowId, kWindowInterpolation);
        ASSERT_TRUE(splineDialog()->isVisible());
    }

    QWidget* wave_ = nullptr;
};

// Each case opens the tool afresh, so a way out that left it open or the menus locked would fail
// here and not in the next case.
TEST_F(PointsOnTheWave, ToolsInterpolateAndTheToolButtonOpenTheSameTool) {
    struct Case {
        const char* name;
        std::function<void()> open;
        std::function<void()> close;
    };
    const Case cases[] = {
        {"ToolsMenuThenExit", [this] { control<QAction>("Menu_Spline")->trigger(); },
         [] { QTest::mouseClick(splineDialog()->findChild<QPushButton*>("Btn_Exit"), Qt::LeftButton); }},
        {"ToolButtonThenCloseBox", [this] { control<QToolButton>("Opt_DlgSel(2)")->click(); },
         [] { splineDialog()->close(); }},
        {"ToolButtonThenEscape", [this] { control<QToolButton>("Opt_DlgSel(2)")->click(); },
         [] { QTest::keyClick(splineDialog(), Qt::Key_Escape); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.open();
        QApplication::processEvents();
        EXPECT_EQ(ActiveWindowId, kWindowInterpolation);
        ASSERT_TRUE(splineDialog()->isVisible());
        EXPECT_EQ(wave_->cursor().shape(), Qt::CrossCursor);
        for (const char* menu : {"Menu_File", "Menu_Edit", "Menu_Tools", "Menu_Set"})
            EXPECT_FALSE(control<QAction>(menu)->isEnabled()) << menu;
        auto* grid = splineDialog()->findChild<QTableView*>("flxSpread");
        // The model counts rows from 0, so row 1 is the second point, X = 10000. CurrentRow of the
        // dialog's seam counts from 1 instead.
        EXPECT_EQ(grid->model()->index(1, 0).data().toString(), "10000.00");
        c.close();
        QApplication::processEvents();
        EXPECT_FALSE(splineDialog()->isVisible());
        EXPECT_EQ(ActiveWindowId, kWindowMainOnly);
        for (const char* menu : {"Menu_File", "Menu_Edit", "Menu_Tools", "Menu_Set"})
            EXPECT_TRUE(control<QAction>(menu)->isEnabled()) << menu;
        EXPECT_TRUE(control<QWidget>("Panel_Dlg")->isEnabled());
        EXPECT_FALSE(control<QToolButton>("Opt_DlgSel(2)")->isChecked());
    }
}

TEST_F(PointsOnTheWave, AHitPointIsDraggedAndItsRowSelected) {
    openTool();
    drag({200, rowOf(0)}, {250, rowOf(0) - 40});
    // The mouse row is rounded down to a whole pixel before it becomes a code, so the expected Y
    // takes the same two steps.
    const double y = YPixel_To_Code(static_cast<int16_t>(std::floor(rowOf(0) - 40)),
                                    static_cast<int16_t>(wave_->height()));
    // Column 250 is still left of the neighbour at column 300, so the point keeps index 2 and row
    // 3.
    EXPECT_EQ(SplineX[2], 25000);
    EXPECT_EQ(SplineY[2], y);
    EXPECT_EQ(windowSeams().spline->CurrentRow(), 3);
    EXPECT_EQ(SplinePointCount, 5);
    EXPECT_EQ(wave_->cursor().shape(), Qt::CrossCursor);
}

TEST_F(PointsOnTheWave, ACtrlDragMovesThePointOfTheSelectedRow) {
    openTool();
    int32_t row = 3;  // the point at column 200
    windowSeams().spline->GridRowSelect(row);
    // Away from every point; the release a pixel beside the last move.
    const QPointF from(260, rowOf(0) - 60), to(265, rowOf(0) - 60);
    send(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton, Qt::ControlModifier);
    send(QEvent::MouseMove, from, Qt::NoButton, Qt::LeftButton, Qt::ControlModifier);
    send(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton, Qt::ControlModifier);
    // 265 * 100, from the release; the last move would have given 26000.
    EXPECT_EQ(SplineX[2], 26500);
    EXPECT_EQ(SplineX[3], 30000) << "the neighbour stays";
    EXPECT_EQ(SplinePointCount, 5);
}

TEST_F(PointsOnTheWave, BackspaceDeletesTheSelectedMiddlePointOnly) {
    openTool();
    // The cases build on one another: the points are not reset between them, so the one that
    // deletes comes last and takes the count from 5 to 4.
    struct Case {
        const char* name;
        double column;
        int16_t countAfter;
    } cases[] = {{"First", 0, 5}, {"Closing", wave_->width() - 1.0, 5}, {"Middle", 100, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        send(QEvent::MouseButtonPress, {c.column, rowOf(0)}, Qt::LeftButton, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, {c.column, rowOf(0)}, Qt::LeftButton, Qt::NoButton);
        QTest::keyClick(wave_, Qt::Key_Backspace);
        EXPECT_EQ(SplinePointCount, c.countAfter);
    }
    // The point at 10000 is gone and the one at 20000 has moved up to index 1.
    EXPECT_EQ(SplineX[1], 20000);
    // With no point selected Backspace does nothing.
    send(QEvent::MouseButtonPress, {150, 20}, Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, {150, 20}, Qt::LeftButton, Qt::NoButton);
    QTest::keyClick(wave_, Qt::Key_Backspace);
    EXPECT_EQ(SplinePointCount, 4);
}

TEST_F(PointsOnTheWave, APressRebuildsTheSelectedRangeLinearly) {
    openTool();
    // Changes the global directly, with the tool already open; the press below must build the wave
    // from this value although it hits no point.
    SplineY[2] = 9000;
    EditRanges[CurWave] = {10000, 30000};
    send(QEvent::MouseButtonPress, {150, 20}, Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, {150, 20}, Qt::LeftButton, Qt::NoButton);
    GMemLock<int16_t> lock(WaveHandle[CurWave]);
    EXPECT_EQ(lock[20000], 9000);
    // Halfway between the points at 10000 (code 0) and 20000 (code 9000).
    EXPECT_EQ(lock[15000], 4500);
    EXPECT_EQ(lock[30000], 0) << "B itself is not written";
}

}  // namespace
