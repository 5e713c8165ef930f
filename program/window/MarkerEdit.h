// The marker arithmetic of the main window's mouse and keyboard editing: the
// hover test that decides which marker a press grabs, dragging a marker with
// or without the span lock, and the typed positions and span. Nothing here
// touches a widget; the controller in MainEditing.h calls it.
//
// Every result keeps 0 <= MarkA <= MarkB <= memorySize: a dragged or typed
// position outside the memory is brought inside it, and a locked span is
// never longer than the memory.
#pragma once

#include <QString>
#include <QStringView>
#include <cstdint>
#include <optional>

#include "core/state.h"

// The marker a drag moves.
inline constexpr int16_t kMarkerA = 0;
inline constexpr int16_t kMarkerB = 1;

// The mouse pointers of the two pictures.
enum class PicturePointer : int8_t {
    Keep,     // leave the pointer as it is
    Arrow,    // the default
    Cross,    // interpolation mode
    SizeWE,   // over a marker: the horizontal two-headed sizing arrow
    RowDrag,  // a digital row is being dragged
};

struct HoverInput {
    double x = 0.0, y = 0.0;  // the pointer in picture pixels
    int32_t xA = 0, xB = 0;   // the markers' columns (Index_To_XPixel, rounded to nearest)
    int32_t scaleWidth = 0;   // the picture's width in pixels
    bool rowDragging = false;
    bool markerDragging = false;
    bool interpolationMode = false;
};

struct HoverResult {
    PicturePointer pointer = PicturePointer::Keep;
    int16_t draggedMarker = -1;  // kMarkerA, kMarkerB, or -1 to leave it
};

// The hover test. A marker is grabbed on its line (one column left as well
// when the line is drawn on the last column) and in a flag zone at the top:
// 10 pixels right of B, 10 pixels left of A. When both markers sit at the
// right edge, A is taken so that the range can still be opened leftwards.
HoverResult Check_Marker_Cursor(const HoverInput& in);

// What a marker edit changed, so the caller rewrites the right read-outs.
struct MarkerChange {
    bool moved = false;       // the range changed
    bool otherMoved = false;  // the marker not grabbed/typed moved too (the lock)
};

// Drag of one marker to whole sample p. Without the lock a marker never
// passes the other one (the move is refused) and the span is recorded in
// lockedSpan; with the lock the other marker follows at lockedSpan, and the
// pair stops at 0 or at memorySize keeping the span.
MarkerChange dragMarker(EditRange& range, int16_t marker, double p, bool spanLock, double& lockedSpan,
                        double memorySize);

// A typed marker A / marker B at sample position `index` (already within
// 0..memorySize). Unlocked, A beyond B (or B before A) is refused: moved is
// false and the caller shows the stored value again.
MarkerChange enterMarkA(EditRange& range, double index, bool spanLock, double& lockedSpan, double memorySize);
MarkerChange enterMarkB(EditRange& range, double index, bool spanLock, double& lockedSpan, double memorySize);

// A typed span in samples: cut to the memory and to what fits after A; B
// follows, A never moves. lockedSpan becomes the span.
void enterSpan(EditRange& range, double span, double& lockedSpan, double memorySize);

// The sample position of a typed marker text in the current X unit, or
// nothing when the value lies outside the unit's range (the caller then
// restores the text). Engineering suffixes are accepted; not rounded.
std::optional<double> markerTextToIndex(QStringView text);

// The span in samples of a typed span text in the current X unit. A user-unit
// span carries no X user minimum, the same as its read-out.
double spanTextToIndex(QStringView text);

// The whole sample that a drag to pixel column x lands on (halves to even).
double dragPosition(double x, int16_t width);
