// Picking and dragging the interpolation points on the main window's wave
// picture while the interpolation tool is open, and the points drawn over
// the wave. The main window hands its mouse events on the picture and the
// Backspace key here, and calls Spline_Draw from its overlay.
//
// Positions are picture pixels; w and h are the picture's size. A press
// within 2 pixels (both axes) of a point picks it; the release commits it
// through the interpolation dialog's point table (SplineDialogSeam of the
// window seams; without the dialog nothing is stored). The first point stays at X = 0 and the closing
// point at MemorySize while dragged: only their Y follows the mouse, and the
// release asks (message 21) before both ends take the new Y.
#pragma once

#include <cstdint>
#include <functional>

#include "core/SplinePoints.h"
#include "drawctx.h"

class SplinePicking {
public:
    // Draw_Wave: the main window redraws the wave (and with it the points).
    std::function<void()> drawWave;

    // 0 no drag; 1 a picked point follows the mouse; 2 the point selected in
    // the table follows it (a Ctrl press away from the points).
    int16_t SplineDragState = 0;
    // The selected point; SplinePointCount means none.
    int16_t SelectedSplinePoint = 0;

    // The point near sample x and code y: selects it and its table row. In
    // every case the selected range of the current wave is rebuilt linearly
    // through the points. The result is the new drag state (1 when hit).
    int16_t Change_Spline_Select(double x, double y, int16_t w, int16_t h);

    // A left press without modifiers (ctrl false) or with Ctrl alone. True
    // when the press belongs to the points (no marker drag follows).
    bool mouseDown(double X, double Y, bool ctrl, int16_t w, int16_t h);
    // A move with the button held: the dragged point follows. True when a
    // point is being dragged (the window then does nothing else).
    bool mouseMove(double X, double Y, int16_t w, int16_t h);
    // The release on the picture: the dragged point is stored and sorted
    // into place; without a drag the table's row after the points is chosen.
    void mouseUp(double X, double Y, double scaleWidth, double scaleHeight, int16_t w, int16_t h);
    // Backspace: deletes the selected point unless it is the first or the
    // closing one. True when a point went.
    bool backspace();

    // The points inside the view window as plus signs: red for the point of
    // the table's current row (which becomes the selected point), cyan for
    // the others.
    void Spline_Draw(const DrawCtx* dc, int16_t w, int16_t h);

private:
    void rememberStart();

    // Where the dragged point was when the drag began: it goes back there
    // before the release stores it, so the table's rules (the shared Y of
    // the ends, a point already at the new X) see the point as it was.
    double startX_ = 0, startY_ = 0;
    // A press and release without a move only selects: storing the point at
    // the pixel under the mouse would shift it by the picture's rounding.
    bool moved_ = false;
};

inline constexpr uint32_t kSelectedPointColour = 0x0000FF;  // red, 0x00BBGGRR
inline constexpr uint32_t kPointColour = 0xFFFF00;          // cyan
