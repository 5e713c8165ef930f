// The create dialog's preview picture: the drawing of a page's segment and
// the drag editing of its parameters with the left mouse button. Both work in
// pixels of the picture and need no widget.
#pragma once

#include <Qt>
#include <cstdint>

#include "core/CreatePages.h"

class QImage;

// Black picture, white centre line, the Size samples of the target from
// `start` across the whole width and the code range 32767..-32767 across the
// whole height, in blue.
void Draw_Wave_Create(QImage& picture, intptr_t target, double start, double size);

// Where the press lands decides what a drag changes: the top and bottom
// quarters (borders included) Cycle and Amplitude; the middle band Phase and
// Offset, or on its right half Symmetry (Triangle) or Duty and Transition
// together (Square).
class PreviewDrag {
public:
    enum Mode : int16_t { kNone = 0, kCycleAmpl = 1, kPhaseOffset = 2, kShape = 3 };
    enum class Pointer { Arrow, SizeFDiag, SizeHor, SizeAll, Unchanged };

    // The pointer over the picture of size w x h on a page of this kind.
    static Pointer pointerAt(float x, float y, float w, float h, int waveKind);

    // A press: only the left button without Shift, Ctrl or Alt, on a page
    // that is not an expression, inside a picture with an area, starts a drag.
    bool press(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, float x, float y, float w, float h,
               int waveKind);
    // A move during a drag changes the page's parameters; the result has bit
    // i set for every Param(i) whose field must show the new value (0 when
    // no drag is running).
    unsigned move(float x, float y, CreatePage& page);
    void release() { Dragging = false; }

    bool Dragging = false;
    int16_t DragMode = kNone;
    float DragX = 0, DragY = 0;
    double DragStepX = 0, DragStepY = 0;

private:
    int waveKind_ = 0;
};
