// The edit commands on the current wave: the selection copied, cut, pasted
// and deleted; each that changes the wave first takes an undo copy
// (Save_Undo, core/EditorState.h).
#pragma once

#include <cstdint>

#include "core/EditorState.h"

class QWidget;

// The undo state on a window's undo command (the QAction "Menu_Undo"):
// enabled while an undo copy exists, its caption "&Undo" or "&Redo".
void Show_UndoMenu(QWidget* window);

// The samples the commands act on: start = ceil(MarkA), count =
// ceil(MarkB - MarkA), kept inside 0..MemorySize (a fractional MarkA with
// MarkB at MemorySize would otherwise reach one sample past it).
struct SampleRange {
    int32_t start = 0;
    int32_t count = 0;
};
SampleRange selectedSamples();

// Puts the selected samples on the clipboard; the message code (0 done).
// The Copy command is this alone: it leaves the wave as it is, so it takes
// no undo copy and the one undo copy keeps the last edit.
int32_t Copy_WaveToClipboard();

// The wave side of the Edit commands, without the read-outs and the redraw.
// Results are message codes (0 done).
int32_t deleteSelection();  // the selected samples removed, the tail moved down
// The clipboard copy; then the deletion, whatever the copy gave. The copy's
// code.
int32_t cutSelection();
// The selection replaced by the clipboard's numbers; MarkB then ends the
// pasted samples. On a failure the wave and markers stay as they were.
int32_t pasteSelection();
