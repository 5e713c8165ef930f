/*
 * Lets the mouse pick, drag and store interpolation points that live in the shared SplineX,
 * SplineY and SplinePointCount. A press finds a point and remembers its place, moves write
 * straight into the arrays, and the release puts the old place back and hands the new one to the
 * point table. SplineDragState and SelectedSplinePoint carry the drag between these calls, so they
 * must come in that order. Arrays count points from 0 while table rows count from 1. Drawing also
 * feeds the selection, because it takes the selected point from the table's current row.
 */
#include "SplinePicking.h"

#include <algorithm>
#include <cmath>

#include "PicturePixels.h"
#include "core/UnitConv.h"
#include "core/WindowSeams.h"
#include "core/state.h"
#include "quenor.h"

namespace {

constexpr double kHitPixels = 2;

double memorySize() { return static_cast<double>(DeviceInfo.MemorySize); }

SplineDialogSeam* pointTable() { return windowSeams().spline; }

// Row 0 stands for no table; since point rows begin at 1, it matches no point in the callers'
// checks.
int32_t currentRow() { return pointTable() != nullptr ? pointTable()->CurrentRow() : 0; }

void setCurrentRow(int32_t row) {
    if (SplineDialogSeam* table = pointTable()) table->SetCurrentRow(row);
}

void selectRow(int32_t row) {
    if (SplineDialogSeam* table = pointTable()) table->GridRowSelect(row);
}

// Only points inside the view window are drawn (and can follow a Ctrl drag).
bool inView(int32_t i) {
    // Sample codes grow upward and view codes downward, so the code is turned over first: code
    // 32767 is view code 0, code 0 is 32767. The bottom edge admits one code more than YEnd.
    const double viewCode = 32767.0 - SplineY[i];
    return SplineX[i] >= ViewWindow.XStart && SplineX[i] <= ViewWindow.XEnd &&
           viewCode >= ViewWindow.YStart && viewCode <= ViewWindow.YEnd + 1;
}

}  // namespace

// Compares in picture pixels instead of samples and codes, so the catch distance stays the same at
// any zoom. It clears the drag state and the selection first, so a miss leaves 0 and
// SplinePointCount behind.
int16_t SplinePicking::Change_Spline_Select(double x, double y, int16_t w, int16_t h) {
    SplineDragState = 0;
    SelectedSplinePoint = SplinePointCount;
    double at = x;
    const double px = Index_To_XPixelD(at, w);
    const double py = Code_To_YPixelD(y, h);
    // The search stops at the first hit, so of two points lying within reach the one with the
    // lower index is picked.
    for (int16_t i = 0; i < SplinePointCount; ++i) {
        double pointX = SplineX[i];
        if (std::abs(Index_To_XPixelD(pointX, w) - px) <= kHitPixels &&
            std::abs(Code_To_YPixelD(SplineY[i], h) - py) <= kHitPixels) {
            setCurrentRow(i + 1);
            SplineDragState = 1;
            SelectedSplinePoint = i;
            break;
        }
    }
    const EditRange& range = EditRanges[CurWave];
    Spline_Hokan_Line(WaveHandle[CurWave], range.MarkA, range.MarkB, SplineX, SplineY, SplinePointCount,
                      DeviceInfo.MemorySize, 32767);
    return SplineDragState;
}

// With no point selected the earlier start values stay as they are; mouseUp makes the same index
// check before it reads them.
void SplinePicking::rememberStart() {
    const int16_t i = SelectedSplinePoint;
    if (i < 0 || i >= SplinePointCount) return;
    startX_ = SplineX[i];
    startY_ = SplineY[i];
}

// Change_Spline_Select has already set state 1 on a hit, with or without Ctrl. A plain press that
// misses returns with state 0, which makes mouseMove ignore the moves that follow.
bool SplinePicking::mouseDown(double X, double Y, bool ctrl, int16_t w, int16_t h) {
    const double x = XPixel_To_Index(fixPixel(X), w);
    const double y = YPixel_To_Code(fixPixel(Y), h);
    const int16_t found = Change_Spline_Select(x, y, w, h);
    moved_ = false;
    if (!ctrl) {
        if (found == 0) return false;
        SplineDragState = 1;
        // Has to happen before the first move, which overwrites the point's place in the arrays.
        rememberStart();
        if (drawWave) drawWave();
        return true;
    }
    // Ctrl away from the points: the point selected in the table follows
    // the mouse (Spline_Draw makes it the selected point).
    if (found == 0) {
        // State 2 is set even if no usable row is found below. The press still belongs to the
        // points then, but the moves change nothing.
        SplineDragState = 2;
        SelectedSplinePoint = SplinePointCount;
        // Row 3 names index 2. The row after the last point fails the range check and leaves
        // nothing selected.
        const int32_t row = currentRow();
        if (row >= 1 && row <= SplinePointCount && inView(row - 1))
            SelectedSplinePoint = static_cast<int16_t>(row - 1);
    }
    rememberStart();
    if (drawWave) drawWave();
    return true;
}

bool SplinePicking::mouseMove(double X, double Y, int16_t w, int16_t h) {
    if (SplineDragState == 0) return false;
    moved_ = true;
    // A drag with nothing selected moves nothing: the spare slot after the
    // points is no point.
    const int16_t i = SelectedSplinePoint;
    if (i >= 0 && i < SplinePointCount) {
        const double N = memorySize();
        // The ends are recognised by exact comparison, which keeps working during the drag because
        // a pinned X is not written. A first point at any other X moves freely.
        const bool firstEnd = i == 0 && SplineX[0] == 0;
        const bool closingEnd = i == SplinePointCount - 1 && SplineX[i] == N;
        // The new X is not held between the neighbours, so the arrays can be out of order until
        // the release.
        if (!firstEnd && !closingEnd) SplineX[i] = XPixel_To_Index(fixPixel(X), w);
        SplineY[i] = YPixel_To_Code(fixPixel(Y), h);
    }
    if (drawWave) drawWave();
    return true;
}

// Tells three cases apart: a press without a move selects the table row, a real drag stores the
// point, and a release without a drag chooses the row for a new point. A Ctrl drag that had no
// point to move matches none of them and just ends.
void SplinePicking::mouseUp(double X, double Y, double scaleWidth, double scaleHeight, int16_t w, int16_t h) {
    X = std::min(X, scaleWidth);
    Y = std::min(Y, scaleHeight);
    // Rounds down where the press and the moves cut toward zero; the two differ left of or above
    // the picture, where -0.5 becomes -1 here and 0 there.
    const double x = XPixel_To_Index(floorPixel(X), w);
    double y = YPixel_To_Code(floorPixel(Y), h);
    const int16_t i = SelectedSplinePoint;
    if (SplineDragState != 0 && !moved_ && i >= 0 && i < SplinePointCount) {
        selectRow(i + 1);
    } else if (SplineDragState != 0 && i >= 0 && i < SplinePointCount) {
        // The dragged point is the one replaced, also after a Ctrl drag
        // (whose table row would name the point after it).
        const double N = memorySize();
        // A pinned end is stored at exactly 0 or MemorySize, not at the sample under the mouse.
        double storeX = SplineX[i] == 0 && i == 0 ? 0 : x;
        if (i == SplinePointCount - 1 && SplineX[i] == N) storeX = N;
        // Done before the table is looked up, so without a table the point simply returns to where
        // the drag began.
        SplineX[i] = startX_;
        SplineY[i] = startY_;
        setCurrentRow(i);
        if (SplineDialogSeam* table = pointTable())
            table->Update_PointXY(Index_To_XValue(storeX), Code_To_YValue(y), false);
        // Storing may give the point another index, so it is searched again by position. The state
        // test comes first: after a Ctrl drag the search is skipped, and with it the rebuilding of
        // the line.
        if (SplineDragState == 1 && Change_Spline_Select(storeX, y, w, h) != 0)
            selectRow(SelectedSplinePoint + 1);
    } else if (SplineDragState == 0) {
        // With 5 points this is row 6; a full table stays on its last row.
        setCurrentRow(std::min<int32_t>(SplinePointCount + 1, kSplineMaxPoints));
    }
    SplineDragState = 0;
    if (drawWave) drawWave();
}

bool SplinePicking::backspace() {
    SplineDialogSeam* table = pointTable();
    if (table == nullptr || SelectedSplinePoint < 0 || SelectedSplinePoint >= SplinePointCount) return false;
    const int16_t before = SplinePointCount;
    table->Btn_Delete_Click();
    // The click reports nothing back, so the point count tells whether the deletion took place.
    return SplinePointCount < before;
}

void SplinePicking::Spline_Draw(const DrawCtx* dc, int16_t w, int16_t h) {
    if (dc == nullptr) return;
    const intptr_t selectedPen = dc->CreatePen(dc->self, DRAWCTX_PEN_SOLID, 1, kSelectedPointColour);
    const intptr_t pen = dc->CreatePen(dc->self, DRAWCTX_PEN_SOLID, 1, kPointColour);
    const intptr_t before = dc->SelectObject(dc->self, pen);
    const int32_t row = currentRow();
    for (int16_t i = 0; i < SplinePointCount; ++i) {
        if (!inView(i)) continue;
        double at = SplineX[i];
        const int32_t px = Index_To_XPixel(at, w);
        const int32_t py = Code_To_YPixel(SplineY[i], h);
        const bool selected = i + 1 == row;
        // Picks up a row chosen in the table since the last drawing. If that row's point is out of
        // view, the earlier selection stays.
        if (selected) SelectedSplinePoint = i;
        dc->SelectObject(dc->self, selected ? selectedPen : pen);
        dc->MoveToEx(dc->self, px, py - 3);
        // With a LineTo that leaves out its end point, as GDI's does, the + 4 makes both arms
        // equal: around 50 the line covers 47 to 53.
        dc->LineTo(dc->self, px, py + 4);
        dc->MoveToEx(dc->self, px - 3, py);
        dc->LineTo(dc->self, px + 4, py);
    }
    // The earlier pen goes back in first, because a pen must not be deleted while it is selected.
    dc->SelectObject(dc->self, before);
    dc->DeleteObject(dc->self, selectedPen);
    dc->DeleteObject(dc->self, pen);
}
