// The digital view's editing: which of the 16 lanes a point lies in, the row
// selection, dragging one lane onto another and the pattern buttons over the
// selected range. Row r (0 at the top) shows data bit 15 - r; a row mask with
// bit r for row r becomes a sample bit mask by reverse_bit. Nothing here
// touches a widget; the controller in MainEditing.h calls it.
#pragma once

#include <QCursor>
#include <QString>
#include <cstdint>
#include <functional>

#include "MarkerEdit.h"
#include "core/state.h"

inline constexpr int kDigitalRows = 16;

// The row at height y of a picture `height` pixels high, or -1 when the
// point lies above the first lane, below the last or the picture is too low
// to hold lanes. The pitch matches the lane drawing: unit u = height / 49,
// rows Int(3u) apart from ceil(u).
int digitalRowAt(double y, double height);

// The sample bits of a row mask (row r -> bit 15 - r).
uint16_t rowsToBitMask(uint32_t rows);

// The bit mask of the selected rows in upper-case hexadecimal without
// leading zeros: rows 0 and 1 give "C000", row 15 gives "1".
QString digitalMaskText(uint32_t selectedRows);

// The pattern text a button runs: 0 clears, 1 sets, 2 inverts the selected
// bits ("Mask $C000 0L"); 3 runs the typed text. Empty when the button has
// nothing to do (no row selected for 0..2, an empty text for 3).
QString patternButtonText(int index, uint32_t selectedRows, const QString& typed);

// The row selection of the view and the row picked up for a drag.
struct DigitalRows {
    uint32_t SelectedRows = 0;   // bit r: row r selected
    uint32_t DragSourceRow = 0;  // 2^r of the row picked up, 0 when none
};

// What a press did to the view.
struct RowPress {
    bool redraw = false;  // the lanes need drawing again (selection changed or cleared)
    PicturePointer pointer = PicturePointer::Keep;
};

// A plain left press at (x, y): within 10 pixels of the marked range (columns
// xA..xB) on a lane, that row alone is selected and can be dragged; anywhere
// else the selection is cleared.
RowPress pickRow(DigitalRows& rows, double x, double y, int32_t xA, int32_t xB, double height);

// A Ctrl press at sample position `index`: strictly between the markers it
// toggles the row under the pointer; elsewhere the selection is cleared.
RowPress toggleRow(DigitalRows& rows, double index, double y, double height, const EditRange& range);

// The release of a lane drag at sample position `index` (rounded to a whole
// sample here) and height y: dropped strictly between the markers on another
// lane, that lane's bit becomes a copy of the dragged lane's bit in every
// sample of the range, after saveUndo; the selection moves to the target.
// The drag ends in every case. True when the wave changed.
bool dropRow(DigitalRows& rows, double index, double y, double height, const EditRange& range, intptr_t wave,
             const std::function<void()>& saveUndo);

struct PatternOutcome {
    bool ran = false;   // the pattern was run (the undo copy was taken)
    int16_t error = 0;  // 0, or the message code 110..118 to show
};

// A pattern button over the range: nothing when the span is 0 or the button
// has no text; otherwise saveUndo, then the pattern runs from MarkA for the
// span (both rounded halves to even, kept within the memory). An error of
// the pattern language is 110..118; any other failure is reported as 118.
PatternOutcome applyPatternButton(int index, const DigitalRows& rows, const QString& typed,
                                  const EditRange& range, intptr_t wave, int32_t memorySize,
                                  const std::function<void()>& saveUndo);

// The pointer shown while a lane is dragged: a 32 x 32 image kept with the
// program (an arrow carrying a small lane).
QCursor digitalDragCursor();
