/*
 * Calls SplineTable directly and reads the outcome from the program-wide SplineX, SplineY and
 * SplinePointCount, and from the table's own cell selection, EditRow and EditCol. Many tests run a
 * list of cases through one loop: set the points, set the current or the edited cell, make one
 * call, compare the points with the expected list. Grid row 1 shows point 0, so the row of a point
 * is its index plus one. Point 0 and the closing point at DeviceInfo.MemorySize share one Y, and
 * several cases turn on what a change to either end does to both.
 */
#include "create/SplineTable.h"

#include <gtest/gtest.h>
#include <qnamespace.h>

#include "SplineTableFixture.h"

namespace {

// Each test gets a new table, while the points are globals that the base fixture empties before
// the test and restores after it. A test therefore has to call setPoints itself before it relies
// on any row.
class SplineTableTest : public SplinePointsFixture {
protected:
    SplineTable table_;
    // Compared as a whole, with the carriage return at its end. It matches only in English, which
    // the fixture switches on before it fills the message table.
    const QString msg21_ =
        QStringLiteral("Cannot create two Spline point on same X. Do you want continue?\r");
};

// The closing point lies at the memory size itself, 1000, not at the last sample 999.
const Points kDefault{{0, 0}, {500, 0}, {1000, 0}};

// SetUp leaves no points, so the first call has to create the default three. EditRow 3 afterwards
// is the row of the closing point.
TEST_F(SplineTableTest, DefaultPointsAndOpening) {
    table_.fitToMemorySize();
    EXPECT_EQ(currentPoints(), kDefault);
    EXPECT_EQ(table_.EditRow, 3);
    // An odd size gives 999 / 2 = 499.5, which a whole-number division would turn into 499.
    DeviceInfo.MemorySize = 999;
    SplinePointCount = 0;
    table_.InitSplineData();
    EXPECT_EQ(SplineX[1], 499.5) << "the middle point is not rounded";
}

TEST_F(SplineTableTest, SplineUpdateCases) {
    using B = QMessageBox::StandardButton;
    // Both ends already have Y 100, so writing (0, 100) changes nothing and needs no question,
    // while writing another Y to an end does.
    const Points corners{{0, 100}, {500, 0}, {1000, 100}};
    // row is the current cell's row, X to append are the arguments of Spline_Update, changed is
    // its return value. The answers are used up in order, one for each question, and boxes counts
    // the questions asked.
    struct Case {
        const char* name;
        Points start;
        int32_t row;
        double X, Y;
        bool gridOnly, append;
        std::vector<B> answers;
        bool changed;
        Points expected;
        int boxes;
    };
    // An X that a point already has only sets that point's Y, whatever the row and append say.
    // Without append, the row number itself is the index of the point to replace: row 2 replaces
    // (600, 2), the point at index 2, and row 3 of three points replaces nothing. Index 0 and the
    // closing index keep their X: row 0 with (300, 50) drops the 300 and, after Yes, writes 50 to
    // both ends. Answering No leaves the points alone and returns false.
    const Case cases[] = {
        {"SameXSetsOnlyY", kDefault, 3, 500, 7, false, true, {}, true, {{0, 0}, {500, 7}, {1000, 0}}, 0},
        {"SameXSetsOnlyYWithoutAppend",
         kDefault,
         0,
         500,
         7,
         false,
         false,
         {},
         true,
         {{0, 0}, {500, 7}, {1000, 0}},
         0},
        {"AppendSortsIntoPlace",
         kDefault,
         3,
         250,
         -9,
         false,
         true,
         {},
         true,
         {{0, 0}, {250, -9}, {500, 0}, {1000, 0}},
         0},
        {"GridOnlyAppendsUnsorted",
         kDefault,
         3,
         250,
         -9,
         true,
         true,
         {},
         true,
         {{0, 0}, {500, 0}, {1000, 0}, {250, -9}},
         0},
        {"ReplacesThePointOfTheCurrentRowIndex",
         {{0, 0}, {300, 1}, {600, 2}, {1000, 0}},
         2,
         700,
         5,
         false,
         false,
         {},
         true,
         {{0, 0}, {300, 1}, {700, 5}, {1000, 0}},
         0},
        {"StartYesChangesBothEnds",
         kDefault,
         3,
         0,
         100,
         false,
         false,
         {B::Yes},
         true,
         {{0, 100}, {500, 0}, {1000, 100}},
         1},
        {"StartNoChangesNothing", kDefault, 3, 0, 100, false, true, {B::No}, false, kDefault, 1},
        {"ClosingYesChangesBothEnds",
         kDefault,
         3,
         1000,
         -5,
         false,
         true,
         {B::Yes},
         true,
         {{0, -5}, {500, 0}, {1000, -5}},
         1},
        {"ClosingNoChangesNothing", corners, 3, 1000, -5, false, true, {B::No}, false, corners, 1},
        {"EndWithTheSameYAsksNothing", corners, 3, 0, 100, false, true, {}, true, corners, 0},
        {"RowPastThePointsReplacesNothing", kDefault, 3, 700, 5, false, false, {}, false, kDefault, 0},
        {"RowOfPointZeroKeepsItAtZero",
         kDefault,
         0,
         300,
         50,
         false,
         false,
         {B::Yes},
         true,
         {{0, 50}, {500, 0}, {1000, 50}},
         1},
        {"RowOfTheClosingPointKeepsItAtMemorySize",
         kDefault,
         2,
         700,
         60,
         false,
         false,
         {B::Yes},
         true,
         {{0, 60}, {500, 0}, {1000, 60}},
         1},
        {"RowOfPointZeroAnsweredNo", kDefault, 0, 300, 50, false, false, {B::No}, false, kDefault, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        boxes_.clear();
        for (B b : c.answers) boxes_.answer(b);
        setPoints(c.start);
        table_.setCurrentCell(c.row, 0, 2);
        // A full update ends by selecting EditRow, so it is given a known row here, apart from the
        // current row under test.
        table_.EditRow = 1;
        EXPECT_EQ(table_.Spline_Update(c.X, c.Y, c.gridOnly, c.append), c.changed);
        EXPECT_EQ(currentPoints(), c.expected);
        ASSERT_EQ(static_cast<int>(boxes_.shown().size()), c.boxes);
        for (const auto& box : boxes_.shown()) {
            EXPECT_EQ(box.request.text, msg21_);
            EXPECT_EQ(box.request.buttons, QMessageBox::Yes | QMessageBox::No);
        }
        // An answer left over would mean that an expected question was not asked.
        EXPECT_EQ(boxes_.pendingAnswers(), 0u);
        // The grid-only form leaves the selection on the first empty row: with four points in rows
        // 1 to 4 that is row 5.
        if (c.gridOnly) {
            EXPECT_EQ(table_.row(), SplinePointCount + 1);
        }
    }
}

// EditRow decides the row selected afterwards, and columns 0 to 2 are selected together, which
// marks the whole row.
TEST_F(SplineTableTest, FullFormSelectsTheRememberedRow) {
    setPoints(kDefault);
    table_.EditRow = 2;
    table_.Spline_Update(250, 1, false, true);
    EXPECT_EQ(table_.row(), 2);
    EXPECT_EQ(table_.col(), 0);
    EXPECT_EQ(table_.selectionLastCol(), 2);
}

TEST_F(SplineTableTest, CapacityHoldsTenThousandAndOnePoints) {
    // 10001 points over 1000000 lie exactly 100 apart. 12345.5 thus falls between 12300 and 12400
    // and would need a slot of its own, while full[7] is the point at 700 and needs none.
    setPoints(evenPoints(kSplineMaxPoints, 1000000, 3));
    DeviceInfo.MemorySize = 1000000;
    const Points full = currentPoints();
    EXPECT_FALSE(table_.Spline_Update(12345.5, 9, false, true)) << "a new point past the capacity";
    EXPECT_EQ(currentPoints(), full);
    EXPECT_TRUE(table_.Spline_Update(full[7].first, 9, false, true)) << "an existing X still takes the Y";
    EXPECT_EQ(SplineY[7], 9);
    EXPECT_EQ(SplinePointCount, kSplineMaxPoints);

    // Insert adds nothing either.
    table_.setCurrentCell(5, 1, 1);
    // Row 5 lies between the ends, so only the full table can be what stops the insert.
    EXPECT_FALSE(table_.insertBeforeCurrentPoint());
    EXPECT_EQ(SplinePointCount, kSplineMaxPoints);

    // One below the capacity the last point still goes in.
    setPoints(evenPoints(kSplineMaxPoints - 1, 1000000));
    EXPECT_TRUE(table_.Spline_Update(12345.5, 9, false, true));
    EXPECT_EQ(SplinePointCount, kSplineMaxPoints);
    // Strictly rising X proves two things at once: the new point was sorted into place and no two
    // points share an X.
    for (int i = 1; i < SplinePointCount; ++i) ASSERT_LT(SplineX[i - 1], SplineX[i]);
}

// GridRowSelect takes its row by reference and writes back the row it used, cut to 0..10000.
// Callers that go on with the variable get the cut value.
TEST_F(SplineTableTest, GridRowSelectCutsAndHandsBack) {
    struct Case {
        int32_t row, expected;
    } cases[] = {{5, 5}, {10000, 10000}, {10001, 10000}, {20000, 10000}, {0, 0}, {-3, 0}};
    for (const auto& c : cases) {
        int32_t row = c.row;
        // Starts on a single cell in column 1, so that the selection from column 0 to 2 can only
        // come from the call.
        table_.setCurrentCell(1, 1, 1);
        table_.GridRowSelect(row);
        EXPECT_EQ(row, c.expected) << c.row;
        EXPECT_EQ(table_.row(), c.expected) << c.row;
        EXPECT_EQ(table_.col(), 0);
        EXPECT_EQ(table_.selectionLastCol(), 2);
    }
}

// Row r removes the point at index r - 1: row 3 removes (200, 3). The first and the closing row
// are refused, as are the heading and rows below the points, because the curve must keep both its
// ends.
TEST_F(SplineTableTest, DeleteOnlyBetweenTheEnds) {
    const Points five{{0, 1}, {100, 2}, {200, 3}, {300, 4}, {1000, 1}};
    struct Case {
        const char* name;
        int32_t row;
        Points expected;
    } cases[] = {
        {"FirstPoint", 1, five},
        {"ClosingPoint", 5, five},
        {"HeadingRow", 0, five},
        {"PastThePoints", 6, five},
        {"Middle", 3, {{0, 1}, {100, 2}, {300, 4}, {1000, 1}}},
        {"SecondRow", 2, {{0, 1}, {200, 3}, {300, 4}, {1000, 1}}},
        {"LastMiddle", 4, {{0, 1}, {100, 2}, {200, 3}, {1000, 1}}},
    };
    int refreshes = 0;
    table_.refreshMainWindow = [&] { ++refreshes; };
    for (const auto& c : cases) {
        setPoints(five);
        table_.setCurrentCell(c.row, 0, 2);
        const int before = refreshes;
        EXPECT_EQ(table_.deleteCurrentPoint(), c.expected != five) << c.name;
        EXPECT_EQ(currentPoints(), c.expected) << c.name;
        // A deletion refreshes the main window exactly once, and a refused one not at all.
        EXPECT_EQ(refreshes - before, c.expected != five ? 1 : 0) << c.name;
        if (c.expected != five) {
            // The row number stays, so the row now shows the point that followed the deleted one.
            // Five points have become four, which empties row 5.
            EXPECT_EQ(table_.row(), c.row) << c.name;
            EXPECT_TRUE(table_.cellText(6, 1).isEmpty());
            EXPECT_TRUE(table_.cellText(5, 2).isEmpty()) << "the old last row is empty";
        }
    }
}

// The new point goes between the current row and the row above it: row 2 of the default takes the
// texts 0 and 500 and gives 250. Row 1 has no row above, and a row without a point has nothing to
// halve, so neither inserts.
TEST_F(SplineTableTest, InsertHalfwayFromTheShownTexts) {
    struct Case {
        const char* name;
        int16_t xUnit, yUnit;
        Points start;
        int32_t row;
        Points expected;
    };
    // In time units the X texts carry 7 digits: 1/3 of a millisecond shows
    // as 333.333u, and the new point lies halfway between the texts.
    const double third = 1000.0 / 3;
    const Case cases[] = {
        {"SecondRowOfTheDefault", 0, 0, kDefault, 2, {{0, 0}, {250, 0}, {500, 0}, {1000, 0}}},
        {"ThirdRow", 0, 0, kDefault, 3, {{0, 0}, {500, 0}, {750, 0}, {1000, 0}}},
        {"FirstRowHasNoPointAbove", 0, 0, kDefault, 1, kDefault},
        {"RowPastThePoints", 0, 0, kDefault, 4, kDefault},
        {"HeadingRow", 0, 0, kDefault, 0, kDefault},
        {"YZeroInVolts", 0, 1, {{0, 0}, {1000, 0}}, 2, {{0, 0}, {500, 0}, {1000, 0}}},
        {"TimeTextsRounded",
         1,
         0,
         {{0, 0}, {third, 0}, {1000, 0}},
         2,
         {{0, 0}, {333.333 / 2 * 1000 / 1000, 0}, {third, 0}, {1000, 0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        units(c.xUnit, c.yUnit);
        setPoints(c.start);
        table_.setCurrentCell(c.row, 1, 1);
        table_.insertBeforeCurrentPoint();
        const Points got = currentPoints();
        ASSERT_EQ(got.size(), c.expected.size());
        for (size_t i = 0; i < got.size(); ++i) {
            // The tolerance is tight enough to tell the two sources apart: half of the text
            // 333.333 is 166.6665, half of the stored X is 166.66667.
            EXPECT_NEAR(got[i].first, c.expected[i].first, 1e-9) << i;
            EXPECT_NEAR(got[i].second, c.expected[i].second, 1e-9) << i;
        }
    }
}

// txtVal_Validate returns true when it refuses the text, and the points must then be untouched.
// EditRow and EditCol name the edited cell, with column 1 for X and 2 for Y.
TEST_F(SplineTableTest, EditValidation) {
    const Points four{{0, 10}, {300, 20}, {600, 30}, {1000, 10}};
    struct Case {
        const char* name;
        int16_t xUnit, yUnit;
        int32_t row, col;
        const char* text;
        bool refused;
        Points expected;
    };
    // A new X must lie strictly between its neighbours: row 2 sits between 0 and 600, so both 0
    // and 600 are refused. Values are typed in the chosen unit and converted: 200u is 200 samples
    // of 1 us, 17 on the user scale 10..20 is 0.7 of 1000 samples, and 0.5 V at 2 V / 65534 for
    // each code is 16383.5, kept unrounded. The whole text has to be one number with an optional
    // prefix, so anything behind it refuses the entry.
    const Case cases[] = {
        {"XBetweenNeighbours", 0, 0, 2, 1, "450", false, {{0, 10}, {450, 20}, {600, 30}, {1000, 10}}},
        {"XWithPrefix", 0, 0, 2, 1, "0.4k", false, {{0, 10}, {400, 20}, {600, 30}, {1000, 10}}},
        {"XEqualToTheNextIsRefused", 0, 0, 2, 1, "600", true, four},
        {"XEqualToThePreviousIsRefused", 0, 0, 2, 1, "0", true, four},
        {"XBeyondTheNextIsRefused", 0, 0, 2, 1, "800", true, four},
        {"XOutsideTheUnitIsRefused", 0, 0, 2, 1, "5000", true, four},
        {"NegativeXIsRefused", 0, 0, 3, 1, "-1", true, four},
        {"BlanksAroundAndBeforeThePrefix", 0, 0, 2, 1, " 0.4 k ", false, {{0, 10}, {400, 20}, {600, 30}, {1000, 10}}},
        {"XWithAnExponent", 0, 0, 2, 1, "4.5E2", false, {{0, 10}, {450, 20}, {600, 30}, {1000, 10}}},
        {"TextAfterTheNumberIsRefused", 0, 0, 3, 2, "30.00000-5", true, four},
        {"SecondPointIsRefused", 0, 0, 2, 1, "4.5.1", true, four},
        {"UnknownSuffixIsRefused", 0, 0, 3, 2, "5x", true, four},
        {"XInTimeUnits", 1, 0, 2, 1, "200u", false, {{0, 10}, {200, 20}, {600, 30}, {1000, 10}}},
        {"XInUserUnits", 2, 0, 3, 1, "17", false, {{0, 10}, {300, 20}, {700, 30}, {1000, 10}}},
        {"YInRange", 0, 0, 3, 2, "-123", false, {{0, 10}, {300, 20}, {600, -123}, {1000, 10}}},
        {"YOutsideTheUnitIsRefused", 0, 0, 3, 2, "40000", true, four},
        {"YInVolts", 0, 1, 2, 2, "0.5", false, {{0, 10}, {300, 16383.5}, {600, 30}, {1000, 10}}},
        {"VoltsOutsideTheRangeAreRefused", 0, 1, 2, 2, "1.5", true, four},
        {"PointZeroYCopiedToTheClosingPoint",
         0,
         0,
         1,
         2,
         "77",
         false,
         {{0, 77}, {300, 20}, {600, 30}, {1000, 77}}},
        {"TextWithoutANumberIsRefused", 0, 0, 3, 2, "abc", true, four},
        {"EmptyTextIsRefused", 0, 0, 2, 1, "", true, four},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        boxes_.clear();
        units(c.xUnit, c.yUnit);
        setPoints(four);
        table_.EditRow = c.row;
        table_.EditCol = c.col;
        EXPECT_EQ(table_.txtVal_Validate(QString::fromUtf8(c.text)), c.refused);
        const Points got = currentPoints();
        ASSERT_EQ(got.size(), c.expected.size());
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_NEAR(got[i].first, c.expected[i].first, 1e-6) << i;
            EXPECT_NEAR(got[i].second, c.expected[i].second, 1e-6) << i;
        }
        // This covers the Y of point 0 too: 77 goes to both ends without the question that
        // Spline_Update asks. A refusal is reported by the return value alone.
        EXPECT_TRUE(boxes_.shown().empty()) << "editing asks nothing";
    }
}

// With five points the X column can be edited in rows 2 to 4 and the Y column in rows 1 to 4,
// since the X of point 0 is fixed and the closing row is not edited. A key that would leave this
// area keeps the cell where it is and still returns EditCell.
TEST_F(SplineTableTest, KeyMoves) {
    struct Case {
        const char* name;
        int32_t row, col;
        int key;
        int32_t expectedRow, expectedCol;
        SplineTable::ClickResult result;
    };
    using R = SplineTable::ClickResult;
    // Five points: rows 1 to 5, row 5 the closing point.
    const Case cases[] = {
        {"EnterMovesDown", 2, 1, Qt::Key_Return, 3, 1, R::EditCell},
        {"KeypadEnterMovesDown", 2, 2, Qt::Key_Enter, 3, 2, R::EditCell},
        {"DownOnTheLastEditableRowStays", 4, 1, Qt::Key_Down, 4, 1, R::EditCell},
        {"UpInTheXColumn", 3, 1, Qt::Key_Up, 2, 1, R::EditCell},
        {"UpFromRowTwoInTheXColumnStays", 2, 1, Qt::Key_Up, 2, 1, R::EditCell},
        {"UpFromRowTwoInTheYColumn", 2, 2, Qt::Key_Up, 1, 2, R::EditCell},
        {"UpFromRowOneStays", 1, 2, Qt::Key_Up, 1, 2, R::EditCell},
        {"LeftToX", 3, 2, Qt::Key_Left, 3, 1, R::EditCell},
        {"LeftOnRowOneStays", 1, 2, Qt::Key_Left, 1, 2, R::EditCell},
        {"LeftInTheXColumnStays", 3, 1, Qt::Key_Left, 3, 1, R::EditCell},
        {"RightToY", 3, 1, Qt::Key_Right, 3, 2, R::EditCell},
        {"RightInTheYColumnStays", 3, 2, Qt::Key_Right, 3, 2, R::EditCell},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        setPoints({{0, 0}, {100, 0}, {200, 0}, {300, 0}, {1000, 0}});
        table_.EditRow = c.row;
        table_.EditCol = c.col;
        EXPECT_EQ(table_.Move_Grid_Cell(c.key), c.result);
        EXPECT_EQ(table_.EditRow, c.expectedRow);
        EXPECT_EQ(table_.EditCol, c.expectedCol);
        // The grid's current cell has to follow EditRow and EditCol, or the edit box and the
        // selection would name different cells.
        EXPECT_EQ(table_.row(), c.expectedRow);
        EXPECT_EQ(table_.col(), c.expectedCol);
    }
}

// A click on the closing point returns Nothing yet still moves EditRow to its row 3. The other
// clicks that return Nothing leave EditRow as it was.
TEST_F(SplineTableTest, CellClicks) {
    using R = SplineTable::ClickResult;
    struct Case {
        const char* name;
        int32_t row, col, lastCol;
        R result;
        int32_t editRow;  // 0: unchanged
    } cases[] = {
        {"XCell", 2, 1, 1, R::EditCell, 2},           {"YCellOfPointZero", 1, 2, 2, R::EditCell, 1},
        {"XCellOfPointZero", 1, 1, 1, R::Nothing, 0}, {"ClosingPoint", 3, 2, 2, R::Nothing, 3},
        {"PastThePoints", 4, 1, 1, R::Nothing, 0},    {"LabelSelectsTheRow", 2, 0, 2, R::RowSelected, 2},
        {"Heading", 0, 1, 1, R::Nothing, 0},
    };
    int refreshes = 0;
    table_.refreshMainWindow = [&] { ++refreshes; };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        setPoints(kDefault);
        // Row 0 is the heading and no click here sets it, so a 0 afterwards shows that EditRow was
        // not touched.
        table_.EditRow = 0;
        table_.setCurrentCell(c.row, c.col, c.lastCol);
        EXPECT_EQ(table_.flxSpread_Click(), c.result);
        EXPECT_EQ(table_.EditRow, c.editRow);
        if (c.result == R::RowSelected) {
            EXPECT_EQ(table_.selectionLastCol(), 2);
        }
    }
    EXPECT_GT(refreshes, 0);
}

// Column 0 carries the point's index, one less than the row, and does so even for rows without a
// point: row 10001 reads 10000 with three points set. The X and Y texts are empty below the last
// point.
TEST_F(SplineTableTest, CellTexts) {
    setPoints({{0, -32767}, {500.5, 12.25}, {1000, -32767}});
    EXPECT_EQ(table_.cellText(0, 1), "X");
    EXPECT_EQ(table_.cellText(0, 2), "Y");
    EXPECT_EQ(table_.cellText(0, 0), "");
    EXPECT_EQ(table_.cellText(1, 0), "0");
    EXPECT_EQ(table_.cellText(10001, 0), "10000");
    EXPECT_EQ(table_.cellText(2, 1), "500.5000");
    EXPECT_EQ(table_.cellText(2, 2), "12.25000");
    EXPECT_EQ(table_.cellText(1, 2), "-32767.0");
    EXPECT_EQ(table_.cellText(4, 1), "");
    // Clearing puts EditRow on the first point row but the current cell on the heading row, so the
    // two differ here.
    table_.Spline_AllClear();
    EXPECT_EQ(SplinePointCount, 0);
    EXPECT_EQ(table_.cellText(1, 1), "");
    EXPECT_EQ(table_.EditRow, 1);
    EXPECT_EQ(table_.row(), 0);
}

TEST_F(SplineTableTest, OpeningFitsTheMemorySize) {
    struct Case {
        const char* name;
        Points start;
        int32_t memorySize;
        Points expected;
    };
    // When the memory grew, the old closing point stays as an ordinary one and a new one is added
    // at 2000. When it shrank to 500, the points at 700 and 1000 go and (500, 5) closes the curve.
    // A point that lies just on the new end keeps its X but takes the Y of point 0, so (400, 1)
    // becomes (400, 5).
    const Case cases[] = {
        {"NoPoints", {}, 1000, kDefault},
        {"Unchanged", {{0, 5}, {400, 1}, {1000, 5}}, 1000, {{0, 5}, {400, 1}, {1000, 5}}},
        {"Grew", {{0, 5}, {400, 1}, {1000, 5}}, 2000, {{0, 5}, {400, 1}, {1000, 5}, {2000, 5}}},
        {"Shrank", {{0, 5}, {400, 1}, {700, 2}, {1000, 5}}, 500, {{0, 5}, {400, 1}, {500, 5}}},
        {"ShrankOntoAPoint", {{0, 5}, {400, 1}, {1000, 5}}, 400, {{0, 5}, {400, 5}}},
        {"ShrankPastEveryPointButTheFirst", {{0, 5}, {400, 1}, {1000, 5}}, 100, {{0, 5}, {100, 5}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        setPoints(c.start);
        DeviceInfo.MemorySize = c.memorySize;
        table_.fitToMemorySize();
        EXPECT_EQ(currentPoints(), c.expected);
    }
}

TEST_F(SplineTableTest, AFullTableGivesItsLastSlotToTheClosingPoint) {
    setPoints(evenPoints(kSplineMaxPoints, 1000000, 4));
    // Differs from the 4 of the other points, so the closing point's 8 can only have come from
    // point 0.
    SplineY[0] = 8;
    DeviceInfo.MemorySize = 2000000;
    table_.fitToMemorySize();
    EXPECT_EQ(SplinePointCount, kSplineMaxPoints);
    EXPECT_EQ(SplineX[kSplineMaxPoints - 1], 2000000);
    EXPECT_EQ(SplineY[kSplineMaxPoints - 1], 8);
    // With no slot free, the old closing point at 1000000 gives way, and the point before it, at
    // 999900, is now the last but one.
    EXPECT_LT(SplineX[kSplineMaxPoints - 2], 1000000);
}

}  // namespace
