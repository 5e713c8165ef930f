// The edit commands on the current wave and the one-level undo over the two
// alternating wave buffers: WaveHandle[CurWave] is the wave on show and
// WaveHandle[1 - CurWave], with its selection, the undo copy. Undo and Redo
// are one command that swaps the two.
//
// Every operation that is about to change the current wave calls Save_Undo
// first. The undo menu command (the QAction named "Menu_Undo" in the window
// given to setUndoMenuWindow) follows the state: disabled while there is no
// copy, "&Undo" after a copy was taken, "&Redo" after a swap.
#pragma once

#include <QPointer>
#include <QWidget>
#include <cstdint>

extern bool UndoState;  // true: the command reads "&Undo"; false: "&Redo"
extern bool UndoEmpty;  // true while no undo copy exists

// The window whose Menu_Undo shows the undo state; nullptr for none.
void setUndoMenuWindow(QWidget* mainWindow);

// Copies the first MemorySize samples and the selection of the current wave
// over the other buffer.
void Save_Undo();
// Swaps the current wave with the undo copy.
void Toggle_Undo();
// Forgets the undo copy; CurWave and both buffers stay.
void Reset_Undo();

// The samples the commands act on: start = ceil(MarkA), count =
// ceil(MarkB - MarkA), kept inside 0..MemorySize (a fractional MarkA with
// MarkB at MemorySize would otherwise reach one sample past it).
struct SampleRange {
    int32_t start = 0;
    int32_t count = 0;
};
SampleRange selectedSamples();

// Puts the selected samples on the clipboard; the message code (0 done).
int32_t Copy_WaveToClipboard();

// The wave side of the Edit commands, without the read-outs and the redraw.
// Each takes the undo copy first. Results are message codes (0 done).
int32_t copySelection();    // undo copy, then the clipboard
int32_t deleteSelection();  // the selected samples removed, the tail moved down
// The clipboard copy; then the deletion, whatever the copy gave. The copy's
// code.
int32_t cutSelection();
// The selection replaced by the clipboard's numbers; MarkB then ends the
// pasted samples. On a failure the wave and markers stay as they were.
int32_t pasteSelection();
