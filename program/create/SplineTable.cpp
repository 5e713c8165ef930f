/*
 * Keeps the interpolation points and the cell state of the grid that shows them. A change writes
 * the arrays first and tells the attached grid afterwards, because the grid reads its texts back
 * through cellText(). The rules lean on two conditions: the points are sorted by X, and the ends
 * at 0 and MemorySize share one Y. Edits in a cell keep the order by refusing values, while added
 * points are sorted in. beginBulk() and endBulk() bracket a run of changes so that the grid is
 * drawn once.
 */
#include "SplineTable.h"

#include <qnamespace.h>

#include <QMessageBox>
#include <algorithm>

#include "core/EngNotation.h"
#include "core/Messages.h"
#include "core/UnitConv.h"
#include "core/state.h"
#include "quenor.h"

namespace {

double memorySize() { return static_cast<double>(DeviceInfo.MemorySize); }

int32_t count() { return SplinePointCount; }

void setCount(int32_t n) { SplinePointCount = static_cast<int16_t>(std::clamp(n, 0, kSplineMaxPoints)); }

bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }

}  // namespace

bool beginsWithNumber(QStringView text) {
    qsizetype i = 0;
    while (i < text.size() && (text[i] == u' ' || text[i] == u'\t')) ++i;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) ++i;
    if (i < text.size() && isDigit(text[i])) return true;
    // A sign may come before the point: "-.5" passes, while "-." and "+ 5" do not.
    return i + 1 < text.size() && text[i] == u'.' && isDigit(text[i + 1]);
}

SplineTable& splineTable() {
    static SplineTable table;
    return table;
}

// ---- grid state ----------------------------------------------------------------

void SplineTable::setCurrentCell(int32_t row, int32_t col, int32_t lastCol) {
    row_ = std::clamp(row, 0, kSplineTableRows - 1);
    col_ = std::clamp(col, 0, 2);
    // The lower bound is the column just clamped, so the selection never ends left of the current
    // cell.
    colSel_ = std::clamp(lastCol, col_, 2);
    notifyCurrent();
}

QString SplineTable::cellText(int32_t row, int32_t col) const {
    if (row == 0) {
        if (col == 1) return QStringLiteral("X");
        if (col == 2) return QStringLiteral("Y");
        return {};
    }
    if (row < 0 || row >= kSplineTableRows) return {};
    if (col == 0) return QString::number(row - 1);
    // Rows past the last point keep their label but show no values; leftover array contents stay
    // hidden.
    if (row > count()) return {};
    return col == 1 ? Text_XValue(SplineX[row - 1]) : Text_YValue(SplineY[row - 1]);
}

void SplineTable::notifyRows(int32_t first, int32_t last) {
    first = std::max(first, 0);
    last = std::min(last, kSplineTableRows - 1);
    // Silence during a bulk change loses nothing, since endBulk() has the grid shown anew as a
    // whole.
    if (grid_ != nullptr && !bulk_ && first <= last) grid_->rowsChanged(first, last);
}

void SplineTable::notifyCurrent() {
    if (grid_ != nullptr && !bulk_) grid_->currentCellChanged();
}

void SplineTable::beginBulk() {
    if (grid_ != nullptr) grid_->setRedraw(false);
    bulk_ = true;
    endAnswer_ = EndAnswer::None;
}

void SplineTable::endBulk() {
    bulk_ = false;
    // This also clears what endChangeDeclined() reports, so a caller has to ask before ending the
    // bulk change.
    endAnswer_ = EndAnswer::None;
    if (grid_ != nullptr) grid_->setRedraw(true);
}

bool SplineTable::endChangeAllowed() {
    if (bulk_ && endAnswer_ != EndAnswer::None) return endAnswer_ == EndAnswer::Yes;
    const bool yes = Show_WarningText(Get_ErrMessage(21)) == QMessageBox::Yes;
    if (bulk_) endAnswer_ = yes ? EndAnswer::Yes : EndAnswer::No;
    return yes;
}

SplineTable::Saved SplineTable::save() const {
    Saved saved;
    saved.x.assign(SplineX, SplineX + count());
    saved.y.assign(SplineY, SplineY + count());
    saved.row = row_;
    saved.col = col_;
    saved.colSel = colSel_;
    saved.editRow = EditRow;
    saved.editCol = EditCol;
    return saved;
}

void SplineTable::restore(const Saved& saved) {
    // The old count is needed below: when the restored table is shorter, the rows it no longer
    // fills must be redrawn as blank.
    const int32_t before = count();
    const int32_t n = std::min<int32_t>(static_cast<int32_t>(saved.x.size()), kSplineMaxPoints);
    std::copy_n(saved.x.begin(), n, SplineX);
    std::copy_n(saved.y.begin(), n, SplineY);
    setCount(n);
    EditRow = saved.editRow;
    EditCol = saved.editCol;
    notifyRows(1, std::max(before, n));
    setCurrentCell(saved.row, saved.col, saved.colSel);
}

// ---- public operations -----------------------------------------------------------

void SplineTable::Update_PointXY(double x, double y, bool append) {
    Spline_Update(XValue_To_Index(x), YValue_To_Code(y), false, append);
}

bool SplineTable::Spline_Update(double X, double Y, bool gridOnly, bool append) {
    const double N = memorySize();
    int32_t n = count();

    // Both ends share one Y: setting either asks first when the Y changes.
    if (n > 0 && ((X == 0 && SplineX[n - 1] == N) || (X == N && SplineX[0] == 0))) {
        // With MemorySize 1000 and ends (0, 5) and (1000, 5), setting (1000, 7) asks first, then
        // writes 7 to both ends. A No leaves before anything is written.
        if (Y != SplineY[0] && !endChangeAllowed()) return false;
        if (SplineX[0] == 0) SplineY[0] = Y;
        if (SplineX[n - 1] == N) SplineY[n - 1] = Y;
    }

    bool found = false;
    // An X already in the table gets the new Y even when append is set, so no second point arises
    // at the same X and the count stays.
    for (int32_t i = 0; i < n; ++i) {
        if (SplineX[i] == X) {
            SplineY[i] = Y;
            found = true;
            break;
        }
    }
    if (!found) {
        if (append) {
            if (n >= kSplineMaxPoints) return false;  // the table is full
            SplineX[n] = X;
            SplineY[n] = Y;
            setCount(++n);
        } else {
            // The point shown in the current row is replaced; a row past the
            // points replaces nothing.
            const int32_t index = row_;
            if (index < 0 || index >= n) return false;
            // The ends stay at 0 and MemorySize: moving one only sets the
            // ends' Y, through the rule above.
            if (index == 0 && SplineX[0] == 0 && X != 0) return Spline_Update(0, Y, gridOnly, append);
            // The nested call cannot come back here: its X is that of an existing end, which the
            // search above finds.
            if (index == n - 1 && SplineX[index] == N && X != N) return Spline_Update(N, Y, gridOnly, append);
            SplineX[index] = X;
            SplineY[index] = Y;
        }
    }

    // The short form neither sorts nor notifies, it only moves the row below the last point (3
    // points give row 4). After a run of such calls sortAndShow() has to put the points in order.
    if (gridOnly) {
        row_ = std::min(n + 1, kSplineLastSelectRow);
        return true;
    }
    sortAndShow();
    return true;
}

void SplineTable::sortAndShow() {
    const int32_t n = count();
    if (n > 1) Q_Sort(SplineX, SplineY, 0, n - 1);
    notifyRows(1, n);
    // EditRow goes in by reference, so the remembered row itself is cut to the selectable range.
    GridRowSelect(EditRow);
}

void SplineTable::Spline_AllClear() {
    const int32_t before = count();
    setCount(0);
    EditRow = 1;
    notifyRows(0, before);
    GridRowSelect(0);
}

void SplineTable::InitSplineData() {
    const double N = memorySize();
    SplineX[0] = 0;
    SplineY[0] = 0;
    SplineX[1] = N / 2;
    SplineY[1] = 0;
    SplineX[2] = N;
    SplineY[2] = 0;
    // Read before setCount(), so that rows of a longer earlier table are redrawn as blank.
    const int32_t before = count();
    setCount(3);
    EditRow = 3;
    notifyRows(1, std::max(before, 3));
}

// Appends the closing point with point 0's Y, without sorting or comparing. Points beyond
// MemorySize must be gone already, as fitToMemorySize() sees to. With 3 points it fills slot 3,
// shown in row 4.
void SplineTable::setXmaxYmaxData() {
    // A full table gives its last slot to the closing point.
    const int32_t index = std::min(count(), kSplineMaxPoints - 1);
    SplineX[index] = memorySize();
    SplineY[index] = SplineY[0];
    setCount(index + 1);
    notifyRows(index + 1, index + 1);
}

void SplineTable::GridRowSelect(int32_t& row) {
    row = std::clamp(row, 0, kSplineLastSelectRow);
    row_ = row;
    col_ = 0;
    colSel_ = 2;
    notifyCurrent();
}

bool SplineTable::deleteCurrentPoint() {
    const int32_t n = count();
    int32_t r = row_;
    if (r < 2 || r > n - 1) return false;
    // Row r shows point r - 1, so the points from r on move down one slot. With 5 points and row
    // 3, point 2 goes, points 3 and 4 become 2 and 3, and rows 3 to 5 are redrawn, the last now
    // blank.
    std::copy(SplineX + r, SplineX + n, SplineX + r - 1);
    std::copy(SplineY + r, SplineY + n, SplineY + r - 1);
    setCount(n - 1);
    notifyRows(r, n);
    GridRowSelect(r);
    if (refreshMainWindow) refreshMainWindow();
    return true;
}

bool SplineTable::insertBeforeCurrentPoint() {
    // Only between two shown points: the row above must show a point too.
    const int32_t r = row_;
    if (r < 2 || r > count() || full()) return false;
    // The X values are read from the shown texts because Update_PointXY() takes current units, not
    // samples.
    const double x1 = EngVal(cellText(r, 1));
    const double x0 = EngVal(cellText(r - 1, 1));
    const int32_t before = count();
    Update_PointXY((x0 + x1) / 2, 0, true);
    if (refreshMainWindow) refreshMainWindow();
    // Update_PointXY() returns nothing, so the count tells whether a point was added.
    return count() > before;
}

SplineTable::ClickResult SplineTable::flxSpread_Click() {
    const int32_t n = count();
    if (row_ > n) return ClickResult::Nothing;
    if (row_ == 1 && col_ == 1) return ClickResult::Nothing;  // point 0 stays at X = 0
    ClickResult result = ClickResult::Nothing;
    if (row_ != 0) {
        // Remembered before the closing point is turned away below, so EditRow can name that row
        // though no edit box opens there.
        EditCol = col_;
        EditRow = row_;
        if (colSel_ == col_) {
            // The closing point follows MemorySize and point 0's Y.
            if (row_ == n) return ClickResult::Nothing;
            result = col_ == 0 ? ClickResult::Nothing : ClickResult::EditCell;
        } else {
            GridRowSelect(row_);
            result = ClickResult::RowSelected;
        }
    }
    if (refreshMainWindow) refreshMainWindow();
    return result;
}

bool SplineTable::txtVal_Validate(QStringView text) {
    const int32_t n = count();
    const int32_t p = EditRow - 1;
    // Only a whole number is taken: reading the start of "0.5-1" would store
    // a value the user never typed.
    if (p < 0 || p >= n || !isEngNumberText(text)) return true;
    double v = EngVal(text);
    if (EditCol == 1) {
        // A position outside the unit's range lies outside the memory.
        if (!Clamp_XValue(v)) return true;
        const double i = XValue_To_Index(v);
        // The index checks come first, which keeps both neighbour reads inside the points and the
        // two ends fixed. With X at 0, 100 and 200, the middle point takes 1 to 199 but not 200;
        // the order therefore holds without a sort.
        if (p < 1 || p + 1 >= n || !(SplineX[p - 1] < i && i < SplineX[p + 1])) return true;
        SplineX[p] = i;
    } else if (EditCol == 2) {
        if (!Clamp_YValue(v)) return true;
        SplineY[p] = YValue_To_Code(v);
        // The closing point shares point 0's Y.
        if (p == 0 && n > 1) {
            // Point 0's new Y is copied here without message 21, unlike in Spline_Update().
            SplineY[n - 1] = SplineY[0];
            notifyRows(n, n);
        }
    } else {
        return true;
    }
    notifyRows(EditRow, EditRow);
    setCurrentCell(EditRow, EditCol, EditCol);
    return false;
}

SplineTable::ClickResult SplineTable::Move_Grid_Cell(int key) {
    const int32_t n = count();
    switch (key) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Down:
            // The closing row is never entered: with 5 points the move down stops at row 4.
            if (EditRow < n - 1) ++EditRow;
            break;
        case Qt::Key_Up:
            // In the X column the move up stops at row 2, since point 0's X is fixed; in the Y
            // column it reaches row 1.
            if (EditRow >= (EditCol == 1 ? 3 : 2)) --EditRow;
            break;
        case Qt::Key_Left:
            if (EditCol == 2 && EditRow != 1) --EditCol;
            break;
        case Qt::Key_Right:
            if (EditCol < 2) ++EditCol;
            break;
        default:
            break;
    }
    setCurrentCell(EditRow, EditCol, EditCol);
    return flxSpread_Click();
}

void SplineTable::fitToMemorySize() {
    if (count() == 0) InitSplineData();
    const double N = memorySize();
    // The points keep their order; those past a shrunk memory go.
    int32_t n = count();
    while (n > 0 && SplineX[n - 1] > N) --n;
    if (n != count()) {
        const int32_t before = count();
        setCount(n);
        notifyRows(n + 1, before);
    }
    if (n == 0) {
        InitSplineData();
    } else if (SplineX[n - 1] != N) {
        setXmaxYmaxData();
    } else if (n > 1 && SplineX[0] == 0 && SplineY[n - 1] != SplineY[0]) {
        SplineY[n - 1] = SplineY[0];
        notifyRows(n, n);
    }
}
