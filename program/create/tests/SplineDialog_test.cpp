// The interpolation dialog on its real widgets, found by name: the grid and
// its edit box, the buttons, the menus, the fills of the current wave.
#include "create/SplineDialog.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include "SplineTableFixture.h"
#include "brontal.h"
#include "core/Captions.h"
#include "core/EditorState.h"
#include "globalmem.h"
#include "quenor.h"

namespace {

using V = std::vector<int16_t>;
using D = std::vector<double>;

// Runs the dialog on the program's global state: the wave memory, the edit ranges and the spline
// points. The hooks that lead out of the dialog are replaced by counters and lists, so a test can
// tell what the dialog asked for. Each test gets a new dialog and a memory of 1000 samples, the
// number behind the X limits and closing points below.
class SplineDialogTest : public SplinePointsFixture {
protected:
    void SetUp() override {
        SplinePointsFixture::SetUp();
        savedCur_ = CurWave;
        savedRanges_[0] = EditRanges[0];
        savedRanges_[1] = EditRanges[1];
        int32_t size = 0;
        ASSERT_EQ(Alloc_WaveMemory(size), 0);
        DeviceInfo.MemorySize = 1000;
        CurWave = 0;
        EditRanges[0] = {0, 1000};
        Reset_Undo();
        // The program's hooks are kept for TearDown and then emptied, so that just the ones set
        // below are in place while a test runs.
        hooks_ = splineDialogHooks();
        splineDialogHooks() = {};
        // Counts the call and still makes the real copy; without Save_Undo the fill test could not
        // bring the wave back with Toggle_Undo.
        splineDialogHooks().saveUndo = [this] {
            ++undoCopies_;
            Save_Undo();
        };
        splineDialogHooks().refreshMainWindow = [this] { ++refreshes_; };
        splineDialogHooks().mainWindowBack = [this] { ++givenBack_; };
        splineDialogHooks().fileOpen = [this](int16_t kind) { opened_.push_back(kind); };
        splineDialogHooks().fileSave = [this](int16_t kind, int16_t format) {
            saved_.push_back({kind, format});
        };
        dialog_ = new create::SplineDialog;
        grid_ = dialog_->findChild<QTableView*>("flxSpread");
        box_ = dialog_->findChild<QLineEdit*>("txtVal");
        ASSERT_NE(grid_, nullptr);
        ASSERT_NE(box_, nullptr);
    }
    void TearDown() override {
        // The dialog goes first, while the hooks, which capture this fixture, and the wave memory
        // it works on are still there.
        delete dialog_;
        splineDialogHooks() = hooks_;
        Free_WaveMemory();
        Reset_Undo();
        CurWave = savedCur_;
        EditRanges[0] = savedRanges_[0];
        EditRanges[1] = savedRanges_[1];
        SplinePointsFixture::TearDown();
    }

    // The window must be exposed before a test clicks: the cell rectangles and the focus need a
    // window that is laid out and on screen. A failed ASSERT here ends only this helper.
    void open() {
        dialog_->show();
        dialog_->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog_));
    }
    template <class T>
    T* control(const char* name) const {
        T* found = dialog_->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    void click(const char* button) { QTest::mouseClick(control<QPushButton>(button), Qt::LeftButton); }
    // A click on the cell of table row r (point r - 1), column 1 (X) or 2 (Y).
    void clickCell(int row, int col) {
        // Table rows and columns count from 1 and the model's from 0, so row 2, column 1 is index
        // (1, 0), the X of point 1.
        const QModelIndex cell = grid_->model()->index(row - 1, col - 1);
        // visualRect is in viewport coordinates and depends on the scroll position, so the cell is
        // scrolled into view first; the click goes to the viewport because that is the widget that
        // receives an item view's mouse events.
        grid_->scrollTo(cell);
        QTest::mouseClick(grid_->viewport(), Qt::LeftButton, {}, grid_->visualRect(cell).center());
    }
    QString shown(int row, int col) const {
        return grid_->model()->index(row - 1, col - 1).data().toString();
    }
    // The selected rows of the grid, as table rows.
    std::vector<int> selectedRows() const {
        std::vector<int> rows;
        // The selection model's selectedRows() lists a row only when all its columns are selected,
        // so a single selected cell does not count as a row here.
        for (const QModelIndex& i : grid_->selectionModel()->selectedRows()) rows.push_back(i.row() + 1);
        return rows;
    }
    // The refusal as the message box shows it.
    static QString refusal() { return Get_ErrMessage(kRefusedValueMessage); }
    static V wave() {
        GMemLock<int16_t> lock(WaveHandle[CurWave]);
        // The samples are copied out before the lock is released, so the result stays valid when a
        // later fill changes the memory.
        return V(lock.data(), lock.data() + DeviceInfo.MemorySize);
    }
    static void setWave(const std::function<int16_t(int)>& f) {
        GMemLock<int16_t> lock(WaveHandle[CurWave]);
        for (int i = 0; i < DeviceInfo.MemorySize; ++i) lock[static_cast<size_t>(i)] = f(i);
    }

    create::SplineDialog* dialog_ = nullptr;
    QTableView* grid_ = nullptr;
    QLineEdit* box_ = nullptr;
    int undoCopies_ = 0, refreshes_ = 0, givenBack_ = 0;
    std::vector<int16_t> opened_;
    std::vector<std::pair<int16_t, int16_t>> saved_;

private:
    SplineDialogHooks hooks_;
    int16_t savedCur_ = 0;
    EditRange savedRanges_[2];
};

TEST_F(SplineDialogTest, EveryCaptionFindsItsControl) {
    open();
    // An empty result means that no caption row was left without its control.
    EXPECT_TRUE(Check_CaptionRows(dialog_, "SplineDialog").isEmpty());
    EXPECT_EQ(control<QPushButton>("Btn_Spline(0)")->text(), "&Linear");
    EXPECT_EQ(control<QPushButton>("Btn_Spline(2)")->text(), "&Cont Spline");
    EXPECT_EQ(control<QAction>("Menu_FileOpen")->text(), "&Open...");
    for (const char* name : {"Btn_Spline(1)", "Btn_Insrt", "Btn_Delete", "Btn_AllClear", "Btn_Exit"})
        EXPECT_FALSE(control<QPushButton>(name)->text().isEmpty()) << name;
}

TEST_F(SplineDialogTest, OpeningShowsTheDefaultPointsAndSelectsTheClosingRow) {
    open();
    // With 1000 samples the default points are the start, the middle at 500 and the closing point
    // at the memory size.
    EXPECT_EQ(currentPoints(), (Points{{0, 0}, {500, 0}, {1000, 0}}));
    // Rows exist for points 0 to 10000, used or not, and the row label shows the point number, one
    // less than the table row.
    EXPECT_EQ(grid_->model()->rowCount(), 10001);
    EXPECT_EQ(grid_->model()->headerData(0, Qt::Horizontal).toString(), "X");
    EXPECT_EQ(grid_->model()->headerData(1, Qt::Horizontal).toString(), "Y");
    EXPECT_EQ(grid_->model()->headerData(10000, Qt::Vertical).toString(), "10000");
    // Numbers fill eight characters, sign and decimal point included: 500.0000, 0.000000 and,
    // further below, -1234.00.
    EXPECT_EQ(shown(2, 1), "500.0000");
    EXPECT_EQ(shown(3, 2), "0.000000");
    EXPECT_EQ(shown(4, 1), "");
    EXPECT_EQ(selectedRows(), std::vector<int>{3});
    EXPECT_GT(refreshes_, 0);
}

TEST_F(SplineDialogTest, ClickTypeAndRefuseAnEdit) {
    setPoints({{0, 0}, {300, 10}, {600, 20}, {1000, 0}});
    open();
    clickCell(2, 1);
    ASSERT_TRUE(box_->isVisible());
    EXPECT_EQ(box_->text(), "300.0000");
    // The edit box is a widget of its own laid over the cell, so its geometry tells which cell is
    // being edited.
    EXPECT_EQ(box_->geometry(), grid_->visualRect(grid_->model()->index(1, 0)));
    box_->selectAll();
    // The suffix k multiplies by 1000, so 0.25k is 250, which lies between the neighbours 0 and
    // 600 and is taken.
    QTest::keyClicks(box_, "0.25k");
    QTest::keyClick(box_, Qt::Key_Return);
    EXPECT_EQ(SplineX[1], 250);
    EXPECT_EQ(shown(2, 1), "250.0000");
    // Enter moved the edit box down a row.
    EXPECT_EQ(box_->text(), "600.0000");
    EXPECT_EQ(box_->geometry(), grid_->visualRect(grid_->model()->index(2, 0)));

    // 100 lies before the point above: refused, the box keeps its text selected.
    box_->selectAll();
    QTest::keyClicks(box_, "100");
    QTest::keyClick(box_, Qt::Key_Return);
    EXPECT_EQ(SplineX[2], 600);
    EXPECT_TRUE(box_->isVisible());
    EXPECT_EQ(box_->selectedText(), "100");
    EXPECT_EQ(shown(3, 1), "600.0000");
    EXPECT_EQ(boxes_.shownTexts(), QStringList{refusal()});

    // The Y cell beside it, by the arrow key.
    box_->selectAll();
    // 700 lies between 250 and the closing 1000; leaving by the arrow key hands the value over
    // just as Enter does, then opens the Y of the same point.
    QTest::keyClicks(box_, "700");
    QTest::keyClick(box_, Qt::Key_Right);
    EXPECT_EQ(SplineX[2], 700);
    EXPECT_EQ(box_->text(), "20.00000");
    box_->selectAll();
    // Codes are 16-bit samples with a full scale of 32767, so 40000 cannot be stored; the point
    // keeps 20 and the box keeps the text.
    QTest::keyClicks(box_, "40000");
    QTest::keyClick(box_, Qt::Key_Return);
    EXPECT_EQ(SplineY[2], 20) << "a code beyond full scale is refused";
    EXPECT_EQ(box_->selectedText(), "40000");
    EXPECT_EQ(boxes_.shownTexts(), (QStringList{refusal(), refusal()}));
}

// From the keyboard alone: the arrow keys choose a cell, Enter or F2 edits
// it as a click does, Escape gives the edit up.
TEST_F(SplineDialogTest, EnterOrF2OnTheCurrentCellEditsIt) {
    struct Case {
        const char* name;
        Qt::Key key;
    };
    for (const Case& c : {Case{"enter", Qt::Key_Return}, Case{"f2", Qt::Key_F2}}) {
        SCOPED_TRACE(c.name);
        setPoints({{0, 0}, {300, 10}, {600, 20}, {1000, 0}});
        open();
        // Keyboard focus belongs to the active window, so the dialog is made active before the
        // grid is given the focus.
        QApplication::setActiveWindow(dialog_);
        grid_->setFocus();
        // The closing point is in row 4 here; two steps up reach row 2, the point at 300, and
        // Right moves on to its Y.
        QTest::keyClick(grid_, Qt::Key_Up);  // from the closing row to point 2
        QTest::keyClick(grid_, Qt::Key_Up);
        QTest::keyClick(grid_, Qt::Key_Right);
        QTest::keyClick(grid_, c.key);
        ASSERT_TRUE(box_->isVisible());
        EXPECT_EQ(box_->geometry(), grid_->visualRect(grid_->model()->index(1, 1)));
        EXPECT_EQ(box_->selectedText(), "10.00000");
        // No selectAll is needed: the box opens with its text selected, so the typed characters
        // replace 10.00000.
        QTest::keyClicks(box_, "-7");
        QTest::keyClick(box_, Qt::Key_Return);
        EXPECT_EQ(SplineY[1], -7);
        // Enter has moved the box to the next row, so there is still an edit open for Escape to
        // end; the dialog itself must stay.
        QTest::keyClick(box_, Qt::Key_Escape);
        EXPECT_TRUE(box_->isHidden());
        EXPECT_TRUE(dialog_->isVisible());
        EXPECT_TRUE(boxes_.shown().empty());
        dialog_->close();
    }
}

TEST_F(SplineDialogTest, ARefusedValueKeepsTheFocusWhenTheUserLeaves) {
    setPoints({{0, 0}, {300, 10}, {600, 20}, {1000, 0}});
    open();
    QApplication::setActiveWindow(dialog_);
    clickCell(2, 2);
    ASSERT_TRUE(box_->isVisible());
    box_->selectAll();
    QTest::keyClicks(box_, "99999");
    // This click takes the focus and picks another cell at the same time, two occasions to hand
    // over the value, yet the refusal may be shown only once.
    clickCell(3, 1);  // the click that would leave the box
    // The events are run twice so that whatever the first round posts, such as the focus going
    // back to the box, is also done before the checks.
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_TRUE(box_->hasFocus());
    EXPECT_EQ(box_->selectedText(), "99999");
    EXPECT_EQ(SplineY[1], 10);
    EXPECT_EQ(box_->geometry(), grid_->visualRect(grid_->model()->index(1, 1))) << "the box stayed";
    EXPECT_EQ(boxes_.shownTexts(), QStringList{refusal()}) << "once, with its message";
}

// Every way of handing a value over takes it or refuses it with the
// message; a refused value stays in the box, selected, and no point moves.
TEST_F(SplineDialogTest, AValueIsTakenOrRefusedWithItsMessage) {
    const Points four{{0, 0}, {300, 10}, {600, 20}, {1000, 0}};
    struct Case {
        const char* name;
        int row, col;
        const char* typed;
        const char* how;  // "enter", "tab", "cell" (a click on another cell), "insert", "fill"
        Points after;     // four when refused
    };
    // The limits follow from the points: X of point 1 must lie between 0 and 600, so 700 passes
    // its neighbour and 5000 leaves the 1000 samples altogether. A taken -2.5k is stored as -2500.
    const Case cases[] = {
        {"no_number_by_enter", 2, 2, "abc", "enter", four},
        {"two_points_by_tab", 2, 1, "1.2.3", "tab", four},
        {"unknown_suffix_by_a_click_elsewhere", 3, 2, "5x", "cell", four},
        {"x_outside_the_unit_by_enter", 2, 1, "5000", "enter", four},
        {"x_past_its_neighbour_by_tab", 2, 1, "700", "tab", four},
        {"y_beyond_full_scale_before_insert", 2, 2, "40000", "insert", four},
        {"no_number_before_a_fill", 3, 2, "-", "fill", four},
        {"good_x_by_tab", 2, 1, "250", "tab", {{0, 0}, {250, 10}, {600, 20}, {1000, 0}}},
        {"good_y_by_a_click_elsewhere", 3, 2, "-2.5k", "cell", {{0, 0}, {300, 10}, {600, -2500}, {1000, 0}}},
        {"good_y_before_a_fill", 2, 2, "77", "fill", {{0, 0}, {300, 77}, {600, 20}, {1000, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setPoints(four);
        boxes_.clear();
        undoCopies_ = 0;
        open();
        QApplication::setActiveWindow(dialog_);
        clickCell(c.row, c.col);
        ASSERT_TRUE(box_->isVisible());
        box_->selectAll();
        QTest::keyClicks(box_, QString::fromLatin1(c.typed));
        const std::string how = c.how;
        // Apart from Enter and Tab, the value is handed over by the focus leaving the box; with a
        // button, that has to happen before the button's own command runs.
        if (how == "enter") QTest::keyClick(box_, Qt::Key_Return);
        if (how == "tab") QTest::keyClick(box_, Qt::Key_Tab);
        if (how == "cell") clickCell(1, 2);
        if (how == "insert") click("Btn_Insrt");
        if (how == "fill") click("Btn_Spline(0)");
        QApplication::processEvents();
        QApplication::processEvents();
        EXPECT_EQ(currentPoints(), c.after);
        // Refusal is read from the expected points, so a case whose value is to be taken must
        // change at least one of them.
        const bool refused = c.after == four;
        EXPECT_EQ(boxes_.shownTexts(), refused ? QStringList{refusal()} : QStringList{});
        if (refused) {
            EXPECT_TRUE(box_->isVisible());
            EXPECT_TRUE(box_->hasFocus());
            EXPECT_EQ(box_->selectedText(), QString::fromLatin1(c.typed));
            EXPECT_EQ(undoCopies_, 0) << "the command after a refusal does not run";
            // Closing the dialog hands over an open edit, so a refused text left in the box would
            // be refused a second time by close() below; Escape drops it first.
            QTest::keyClick(box_, Qt::Key_Escape);  // the edit given up
        }
        // Only a fill saves an undo copy, and only when the value typed before it was taken.
        EXPECT_EQ(undoCopies_, how == "fill" && !refused ? 1 : 0);
        dialog_->close();
        EXPECT_EQ(boxes_.shownTexts().size(), refused ? 1 : 0) << "closing adds nothing";
    }
}

// Escape in the edit box ends that edit and nothing else; however the
// dialog closes, no edit box outlives it, and the next typing lands in the
// cell the user chose.
TEST_F(SplineDialogTest, EscapeEndsTheEditAndNoEditBoxOutlivesTheDialog) {
    setPoints({{0, 0}, {300, 10}, {600, 20}, {1000, 0}});
    open();
    QApplication::setActiveWindow(dialog_);
    clickCell(2, 2);
    box_->selectAll();
    QTest::keyClicks(box_, "123");
    QTest::keyClick(box_, Qt::Key_Escape);
    EXPECT_TRUE(dialog_->isVisible()) << "Escape closed the dialog";
    EXPECT_EQ(givenBack_, 0);
    EXPECT_TRUE(box_->isHidden());
    EXPECT_EQ(SplineY[1], 10) << "the edit was given up";
    EXPECT_TRUE(grid_->hasFocus());
    EXPECT_TRUE(boxes_.shown().empty());

    struct Case {
        const char* name;
        const char* typed;
        const char* close;  // "box" the close box, "tab_escape" Tab out then Escape, "exit" its button
        double y;           // point 1's Y afterwards
    };
    // Each case writes a different Y, 55, 66 and -88, because point 1 keeps its value from round
    // to round; a value that was not taken would show as the previous one.
    const Case cases[] = {
        {"close_box_takes_the_value", "55", "box", 55},
        {"tab_then_escape", "66", "tab_escape", 66},
        {"exit_button", "-88", "exit", -88},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // In the first round the dialog is still open from the Escape check above; later rounds
        // find it closed.
        if (!dialog_->isVisible()) open();
        QApplication::setActiveWindow(dialog_);
        clickCell(2, 2);
        ASSERT_TRUE(box_->isVisible());
        box_->selectAll();
        QTest::keyClicks(box_, QString::fromLatin1(c.typed));
        const std::string close = c.close;
        if (close == "box") dialog_->close();
        if (close == "tab_escape") {
            // Tab hands 66 over and moves the focus out of the box, so the Escape that follows
            // reaches another widget and closes the dialog instead of ending an edit.
            QTest::keyClick(box_, Qt::Key_Tab);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        }
        if (close == "exit") click("Btn_Exit");
        QApplication::processEvents();
        ASSERT_FALSE(dialog_->isVisible());
        EXPECT_EQ(SplineY[1], c.y);
        EXPECT_TRUE(boxes_.shown().empty());

        // Reopening shows whether the closed dialog left its edit box behind, visible or with the
        // focus, where it could catch typing meant for another cell.
        open();
        QApplication::setActiveWindow(dialog_);
        EXPECT_TRUE(box_->isHidden()) << "the edit box came back with the dialog";
        EXPECT_NE(QApplication::focusWidget(), box_);
        clickCell(3, 2);
        ASSERT_TRUE(box_->isVisible());
        box_->selectAll();
        QTest::keyClicks(box_, "-7");
        QTest::keyClick(box_, Qt::Key_Return);
        EXPECT_EQ(currentPoints(), (Points{{0, 0}, {300, c.y}, {600, -7}, {1000, 0}}))
            << "the value lands where the user typed it";
        // Puts point 2 back to 20, so that the -7 of the next round is again a change that can be
        // seen.
        SplineY[2] = 20;
        dialog_->close();
    }
}

// A click into the open edit box puts the cursor there, as in any text box;
// what is typed then joins the text, and the joined text is refused with
// the message rather than read as its first number.
TEST_F(SplineDialogTest, AClickIntoTheEditBoxThenTypingIsRefusedNotReadAsItsStart) {
    setPoints({{0, 0}, {300, 10}, {600, 20}, {1000, 0}});
    open();
    QApplication::setActiveWindow(dialog_);
    clickCell(2, 2);
    ASSERT_EQ(box_->text(), "10.00000");
    // The point two pixels from the right edge lies past the end of the text, so the click drops
    // the selection and sets the cursor behind the last digit.
    QTest::mouseClick(box_, Qt::LeftButton, {}, QPoint(box_->width() - 2, box_->height() / 2));
    QTest::keyClicks(box_, "-5");
    // Read only as far as it makes a number, this text would pass as 10 and the mistake would go
    // unnoticed; the whole text has to be a number.
    ASSERT_EQ(box_->text(), "10.00000-5");
    QTest::keyClick(box_, Qt::Key_Return);
    EXPECT_EQ(boxes_.shownTexts(), QStringList{refusal()});
    EXPECT_EQ(SplineY[1], 10);
    EXPECT_TRUE(box_->isVisible());
    EXPECT_EQ(box_->selectedText(), "10.00000-5");
    // Typing again replaces the selected text.
    QTest::keyClicks(box_, "-5");
    QTest::keyClick(box_, Qt::Key_Return);
    EXPECT_EQ(SplineY[1], -5);
    // Still the one message from the joined text; the good value adds none.
    EXPECT_EQ(boxes_.shownTexts().size(), 1);
}

TEST_F(SplineDialogTest, PointZeroYGoesToTheClosingPointWithoutAsking) {
    open();
    clickCell(1, 2);
    ASSERT_TRUE(box_->isVisible());
    box_->selectAll();
    QTest::keyClicks(box_, "-1234");
    QTest::keyClick(box_, Qt::Key_Return);
    // Point 0 and the closing point share one Y, as the wave runs round from its end to its start,
    // so -1234 appears in both rows while the middle point stays at 0.
    EXPECT_EQ(currentPoints(), (Points{{0, -1234}, {500, 0}, {1000, -1234}}));
    EXPECT_EQ(shown(3, 2), "-1234.00");
    EXPECT_TRUE(boxes_.shown().empty());
}

TEST_F(SplineDialogTest, CellsThatCannotBeEdited) {
    open();
    // An editable cell is opened first, so that the click on the label has a visible box to hide.
    clickCell(2, 1);
    EXPECT_TRUE(box_->isVisible());
    // A click on the row's label selects the row and hides the box.
    QHeaderView* labels = grid_->verticalHeader();
    // Section 1 is the label of table row 2; five pixels below its upper edge is inside the label
    // and clear of the border between two rows.
    QTest::mouseClick(labels->viewport(), Qt::LeftButton, {},
                      QPoint(labels->width() / 2, labels->sectionViewportPosition(1) + 5));
    EXPECT_FALSE(box_->isVisible());
    EXPECT_EQ(selectedRows(), std::vector<int>{2});
    struct Case {
        const char* name;
        int row, col;
    } cases[] = {{"XOfPointZero", 1, 1}, {"ClosingX", 3, 1}, {"ClosingY", 3, 2}, {"PastThePoints", 4, 1}};
    // With the three default points row 3 is the closing point and row 4 the first empty one. X of
    // point 0 is fixed at 0, and the closing point follows the memory size and point 0.
    for (const auto& c : cases) {
        QTest::qWait(QApplication::doubleClickInterval() + 10);  // separate clicks
        clickCell(c.row, c.col);
        EXPECT_FALSE(box_->isVisible()) << c.name;
    }
}

// Keys typed on a cell that opens no editor go nowhere: the table does not
// take them as a search that moves the selection to a row whose text begins
// with them, so a following Enter still acts on the row the user chose.
TEST_F(SplineDialogTest, TypingOnACellWithoutAnEditorKeepsTheSelection) {
    struct Case {
        const char* name;
        int row, col;
        const char* typed;  // each would find a row above as the start of its text
    } cases[] = {{"ClosingX", 3, 1, "0.25"}, {"ClosingY", 3, 2, "0"}, {"PastThePoints", 4, 1, "5"}};
    // An item view normally searches for typed text: from the empty row 4, typing 5 would jump to
    // row 2, whose X reads 500.0000, and Enter would then edit that point.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open();
        QTest::qWait(QApplication::doubleClickInterval() + 10);  // separate clicks
        clickCell(c.row, c.col);
        ASSERT_TRUE(box_->isHidden());
        const auto cell = [this] {
            return std::pair{grid_->currentIndex().row() + 1, grid_->currentIndex().column() + 1};
        };
        ASSERT_EQ(cell(), std::pair(c.row, c.col));
        QTest::keyClicks(grid_, QString::fromLatin1(c.typed));
        // Both row and column are compared, since a search that found a match would move the
        // current cell along with the selection.
        EXPECT_EQ(cell(), std::pair(c.row, c.col)) << "typed " << c.typed;
        QTest::keyClick(grid_, Qt::Key_Return);
        EXPECT_TRUE(box_->isHidden()) << "Enter on the same cell opens no editor";
        EXPECT_EQ(currentPoints(), (Points{{0, 0}, {500, 0}, {1000, 0}}));
        EXPECT_TRUE(boxes_.shown().empty());
    }
}

TEST_F(SplineDialogTest, InsertDeleteAndDeleteAll) {
    open();
    clickCell(2, 1);
    // The new point goes in before the selected one, halfway to its predecessor: between 0 and 500
    // that is 250. The rows below move down by one.
    click("Btn_Insrt");
    EXPECT_FALSE(box_->isVisible());
    EXPECT_EQ(currentPoints(), (Points{{0, 0}, {250, 0}, {500, 0}, {1000, 0}}));
    EXPECT_EQ(shown(2, 1), "250.0000");
    EXPECT_EQ(shown(4, 1), "1000.000");

    // Row 3 holds the point at 500 after the insert, so this is the point that Delete removes; the
    // row left over at the end must be cleared.
    clickCell(3, 1);
    click("Btn_Delete");
    EXPECT_EQ(currentPoints(), (Points{{0, 0}, {250, 0}, {1000, 0}}));
    EXPECT_EQ(shown(4, 1), "") << "the old last row is empty";
    clickCell(1, 2);
    click("Btn_Delete");
    EXPECT_EQ(SplinePointCount, 3) << "the first point stays";

    setPoints({{0, 7}, {100, 1}, {200, 2}, {300, 3}, {1000, 7}});
    // Deleting all does not leave an empty table: the three default points come back, and the Y of
    // 7 at both ends is gone too.
    click("Btn_AllClear");
    EXPECT_EQ(currentPoints(), (Points{{0, 0}, {500, 0}, {1000, 0}}));
    EXPECT_EQ(shown(4, 1), "");
}

TEST_F(SplineDialogTest, AFillChangesOnlyTheSelectedSamplesAndUndoBringsThemBack) {
    open();
    // The slope gives neighbouring samples different values, from -3000 to 3993, so a sample moved
    // or overwritten outside the range would be noticed.
    setWave([](int i) { return static_cast<int16_t>(i * 7 - 3000); });
    const V before = wave();
    setPoints({{0, 0}, {200, 5000}, {400, -5000}, {1000, 0}});
    // The limits fall between samples: the first whole sample after 100.5 is 101 and the last
    // before 300.5 is 300, so samples 101 to 300 may change.
    EditRanges[0] = {100.5, 300.5};
    click("Btn_Spline(0)");
    EXPECT_EQ(undoCopies_, 1);
    const V after = wave();
    for (int i = 0; i < 1000; ++i) {
        if (i < 101 || i > 300) {
            ASSERT_EQ(after[i], before[i]) << "sample " << i << " outside the range";
        }
    }
    // The range's ends join the samples there; the points lie between.
    EXPECT_EQ(after[200], 5000);
    // The first sample in the range keeps its old value, 101 * 7 - 3000 = -2293, so the new
    // stretch joins the wave without a jump.
    EXPECT_EQ(after[101], before[101]);
    EXPECT_NE(after[150], before[150]);
    EXPECT_NE(after[250], before[250]);
    // Undo swaps back the copy made by the saveUndo hook, and the comparison covers the whole
    // memory, not just the range.
    Toggle_Undo();
    EXPECT_EQ(wave(), before);
}

TEST_F(SplineDialogTest, TheMarkersChooseThePeriodicOrTheContinuedSpline) {
    open();
    const Points points{{0, 3000}, {150, -9000}, {420, 12000}, {700, -2000}, {1000, 3000}};
    // Calculates the wave directly with Spline_Hokan_Spline in memory of its own, so the test
    // checks which mode and range the button passes on. It begins with a copy of `start`, because
    // the samples outside the range stay and those at its ends take part in the result.
    auto expected = [&](int mode, double a, double b, const V& start) {
        const intptr_t h = W_AllocMemory(1000);
        {
            GMemLock<int16_t> lock(h);
            std::copy(start.begin(), start.end(), lock.data());
        }
        D X, Y;
        for (const auto& p : points) X.push_back(p.first), Y.push_back(p.second);
        Spline_Hokan_Spline(mode, h, a, b, X.data(), Y.data(), static_cast<int32_t>(X.size()), 1000, 32767);
        V out;
        {
            GMemLock<int16_t> lock(h);
            out.assign(lock.data(), lock.data() + 1000);
        }
        W_FreeMemory(h);
        return out;
    };
    // Mode 2 is expected only when the markers span the whole memory from 0 to 1000; moving the
    // first one to 1 is enough for mode 1.
    struct Case {
        const char* name;
        double a, b;
        int mode;
    } cases[] = {{"WholeMemoryIsPeriodic", 0, 1000, 2},
                 {"FromOneContinues", 1, 1000, 1},
                 {"InnerRangeContinues", 100, 800, 1}};
    std::vector<V> results;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A sawtooth from 0 to 1960 gives the range something to continue from; on a flat zero
        // wave the samples at its ends would say little.
        setWave([](int i) { return static_cast<int16_t>((i % 50) * 40); });
        setPoints(points);
        // Read before the click, since the fill overwrites the very samples that the expected wave
        // has to start from.
        const V start = wave();
        EditRanges[0] = {c.a, c.b};
        click("Btn_Spline(2)");
        EXPECT_EQ(wave(), expected(c.mode, c.a, c.b, start));
        results.push_back(wave());
    }
    EXPECT_NE(results[0], results[1]) << "the two modes must differ for the choice to show";
    // Button 1 is the natural spline.
    setWave([](int) { return static_cast<int16_t>(0); });
    EditRanges[0] = {0, 1000};
    click("Btn_Spline(1)");
    EXPECT_EQ(wave(), expected(0, 0, 1000, V(1000, 0)));
}

TEST_F(SplineDialogTest, NoPointsNoFill) {
    open();
    setWave([](int i) { return static_cast<int16_t>(i); });
    const V before = wave();
    // Called directly, this leaves no points at all, unlike Btn_AllClear, which puts the default
    // points back.
    dialog_->Spline_AllClear();
    click("Btn_Spline(1)");
    EXPECT_EQ(boxes_.shownTexts(), QStringList{"No Spline point.\r"});
    // The points are checked before the undo copy is made, so a refused fill does not replace the
    // copy from an earlier change.
    EXPECT_EQ(undoCopies_, 0);
    EXPECT_EQ(wave(), before);
}

TEST_F(SplineDialogTest, TheClosingPointFollowsTheMemorySizeAtEveryOpening) {
    setPoints({{0, 11}, {400, 1}, {700, 2}, {1000, 11}});
    // Changed while the dialog is closed, because the points are fitted to the memory when it
    // opens.
    DeviceInfo.MemorySize = 2000;
    open();
    // The old closing point at 1000 becomes an ordinary point, and a new one is added at 2000 with
    // the Y of point 0.
    EXPECT_EQ(currentPoints(), (Points{{0, 11}, {400, 1}, {700, 2}, {1000, 11}, {2000, 11}}));
    EXPECT_EQ(shown(5, 1), "2000.000");
    EXPECT_EQ(selectedRows(), std::vector<int>{5});
    click("Btn_Exit");
    EXPECT_FALSE(dialog_->isVisible());

    // Going down to 500 drops the points at 700, 1000 and 2000, which now lie at or beyond the
    // end, and closes at 500 with Y 11 again; the point at 400 stays.
    DeviceInfo.MemorySize = 500;
    open();
    EXPECT_EQ(currentPoints(), (Points{{0, 11}, {400, 1}, {500, 11}}));
    EXPECT_EQ(shown(4, 1), "");
    EXPECT_EQ(selectedRows(), std::vector<int>{3});
}

TEST_F(SplineDialogTest, MenusAndClosing) {
    open();
    control<QAction>("Menu_FileOpen")->trigger();
    control<QAction>("Menu_FileSave")->trigger();
    // The menus only pass the request on through the hooks; 2 is the kind both must hand over, and
    // saving adds format 0.
    EXPECT_EQ(opened_, std::vector<int16_t>{2});
    EXPECT_EQ(saved_, (std::vector<std::pair<int16_t, int16_t>>{{2, 0}}));
    dialog_->close();
    EXPECT_EQ(givenBack_, 1);
    EXPECT_FALSE(dialog_->isVisible());
    // Every way of closing gives the main window back once per opening.
    open();
    // The count goes from 1 to 2, so the exit button must not announce the closing both for the
    // click and for the window that closes.
    click("Btn_Exit");
    EXPECT_EQ(givenBack_, 2);
}

}  // namespace
