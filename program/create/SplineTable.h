// The interpolation point table: every rule by which points are added,
// moved, edited, deleted and selected, over the program-wide SplineX,
// SplineY and SplinePointCount, with the state of the grid that shows them
// (current cell, selection, the cell last chosen for editing).
//
// The grid has a heading row 0 ("X", "Y") and rows 1 to 10001; row r shows
// point r - 1, column 0 labels it r - 1, column 1 its X in the current X
// unit, column 2 its Y in the current Y unit. The texts are made from the
// arrays when asked, so the table never shows stale values. The window that
// shows the grid attaches a SplineGrid to hear about changes; without one
// (tests, the file readers while the dialog is closed) the table works
// alone.
#pragma once

#include <QString>
#include <QStringView>
#include <cstdint>
#include <functional>
#include <vector>

#include "core/SplinePoints.h"

// Heading row plus one row for each point the table can hold.
inline constexpr int32_t kSplineTableRows = kSplineMaxPoints + 1;
// GridRowSelect goes no further down than this row.
inline constexpr int32_t kSplineLastSelectRow = 10000;
// The message that refuses a value typed into a cell.
inline constexpr int kRefusedValueMessage = 23;

// What the grid that shows the table hears.
class SplineGrid {
public:
    virtual ~SplineGrid() = default;
    // The texts of rows first..last (inclusive) may have changed.
    virtual void rowsChanged(int32_t first, int32_t last) = 0;
    // The current cell or the selection moved.
    virtual void currentCellChanged() = 0;
    // Redrawing off during a bulk change; on again afterwards, when the
    // whole grid is to be shown anew.
    virtual void setRedraw(bool on) = 0;
};

// True when the text begins with a number (after blanks): an optional sign,
// then digits, or a "." followed by a digit. A text that holds no number is
// refused by the editing and ends a file's points, instead of reading as 0.
bool beginsWithNumber(QStringView text);

class SplineTable {
public:
    enum class ClickResult {
        Nothing,      // nothing to edit there
        EditCell,     // lay the edit box over the current cell
        RowSelected,  // the whole row was highlighted; the edit box hides
    };

    // ---- the grid's state ----
    int32_t row() const { return row_; }
    int32_t col() const { return col_; }
    // The last column of the selection (the selection stays in the current row).
    int32_t selectionLastCol() const { return colSel_; }
    // The current cell as a click leaves it; lastCol > col when the click
    // selected several columns (a click on the label column selects the row).
    void setCurrentCell(int32_t row, int32_t col, int32_t lastCol);
    QString cellText(int32_t row, int32_t col) const;

    int32_t EditRow = 0;  // the cell last chosen for editing
    int32_t EditCol = 0;

    void attachGrid(SplineGrid* grid) { grid_ = grid; }
    SplineGrid* grid() const { return grid_; }
    // Refresh_MainWindow: the main window redraws the wave with the points.
    std::function<void()> refreshMainWindow;

    // ---- the public operations ----
    // x, y in the current units; stores the point through Spline_Update's
    // full form.
    void Update_PointXY(double x, double y, bool append);
    // Sets or adds one point (X in samples, Y in codes). False when nothing
    // changed: message 21 answered No, no room, or no point to replace.
    bool Spline_Update(double X, double Y, bool gridOnly, bool append);
    void Spline_AllClear();
    void InitSplineData();
    void setXmaxYmaxData();
    // Cuts a row past the last selectable one and hands the cut value back.
    void GridRowSelect(int32_t& row);
    void GridRowSelect(int32_t&& row) { GridRowSelect(row); }

    // Deletes the point of the current row unless it is the first or the
    // closing point; true when one went.
    bool deleteCurrentPoint();
    // Adds a point halfway between the current row's point and the one
    // above it, Y 0 in the current unit; true when one was added.
    bool insertBeforeCurrentPoint();
    // The grid's cell click for the current cell.
    ClickResult flxSpread_Click();
    // The edit box's text for the cell (EditRow, EditCol); true when the
    // value is refused: a text that is not one whole number, an X outside
    // the unit's range or not strictly between its neighbours, a Y outside
    // the unit's range (the box keeps the focus; the dialog shows
    // kRefusedValueMessage).
    bool txtVal_Validate(QStringView text);
    // A key of the edit box moves the edited cell (Qt key codes: Return,
    // Enter, Up, Down, Left, Right), then clicks the new cell.
    ClickResult Move_Grid_Cell(int key);

    // The full form's display without a new point: the points sorted by X,
    // every row shown anew and the remembered row selected.
    void sortAndShow();

    // At every opening: the default points when there are none, points
    // beyond a shrunk memory dropped, the closing point at MemorySize.
    void fitToMemorySize();

    bool full() const { return SplinePointCount >= kSplineMaxPoints; }
    // Bulk changes (a file load): the grid's redrawing is off in between,
    // and Spline_Update asks message 21 at most once: after Yes the ends
    // take every later Y without a question, after No every later change of
    // the ends' Y is refused too and endChangeDeclined() says so.
    void beginBulk();
    void endBulk();
    bool endChangeDeclined() const { return endAnswer_ == EndAnswer::No; }

    // The points and the grid's state, kept to put the table back as it was
    // (a load the user declined).
    struct Saved {
        std::vector<double> x, y;
        int32_t row = 0, col = 0, colSel = 0, editRow = 0, editCol = 0;
    };
    Saved save() const;
    void restore(const Saved& saved);

private:
    enum class EndAnswer { None, Yes, No };

    void notifyRows(int32_t first, int32_t last);
    void notifyCurrent();
    // Message 21 before the ends' shared Y changes; true for Yes.
    bool endChangeAllowed();

    SplineGrid* grid_ = nullptr;
    int32_t row_ = 0, col_ = 0, colSel_ = 0;
    bool bulk_ = false;
    EndAnswer endAnswer_ = EndAnswer::None;
};

// The program's one point table (the interpolation dialog shows it).
SplineTable& splineTable();
