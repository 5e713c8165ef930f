/*
 * Applies the edit commands to the wave chosen by CurWave. selectedSamples turns the fractional
 * markers into whole samples inside the memory, and copy, delete and paste all take their range
 * from it; cut is the copy followed by the deletion. Delete and paste call Save_Undo before they
 * touch the wave, because the undo copy has to hold the samples as they were before the edit.
 */
#include "EditCommands.h"

#include <QAction>
#include <QWidget>
#include <algorithm>

#include "ClipboardText.h"
#include "brontal.h"
#include "core/Captions.h"
#include "core/UnitConv.h"
#include "core/state.h"
#include "pardune.h"

namespace {

int32_t memorySize() { return std::clamp(DeviceInfo.MemorySize, 0, kWaveBufferPoints); }

}  // namespace

void Show_UndoMenu(QWidget* window) {
    if (window == nullptr) return;
    Set_UndoMenuText(window, UndoState ? -1 : 0);
    for (QAction* action : window->findChildren<QAction*>(QStringLiteral("Menu_Undo")))
        action->setEnabled(!UndoEmpty);
}

SampleRange selectedSamples() {
    const EditRange& r = EditRanges[CurWave];
    const int32_t size = memorySize();
    SampleRange out;
    out.start = std::clamp(Round_Up(r.MarkA), 0, size);
    // The room left after start limits the count: with MarkA 2.5, MarkB 10 and a memory of 10
    // samples, start is 3, the span 7.5 rounds up to 8 and the limit makes it 7.
    out.count = std::clamp(Round_Up(r.MarkB - r.MarkA), 0, size - out.start);
    return out;
}

int32_t Copy_WaveToClipboard() {
    const SampleRange range = selectedSamples();
    return SetClipBoard(WaveHandle[CurWave], range.start, range.count);
}

int32_t deleteSelection() {
    Save_Undo();
    const SampleRange range = selectedSamples();
    if (range.count > 0) W_DeleteWave(WaveHandle[CurWave], range.start, range.count, memorySize());
    return 0;
}

int32_t cutSelection() {
    const int32_t copied = Copy_WaveToClipboard();
    deleteSelection();
    return copied;
}

int32_t pasteSelection() {
    Save_Undo();
    // A text with no number in it holds no samples: nothing is pasted and
    // the selection stays, as when the clipboard holds no text.
    if (!ClipBoard_HoldsNumbers()) return PARDUNE_NO_CLIP_TEXT;
    const SampleRange range = selectedSamples();
    int32_t count = 0;
    const int32_t result = GetClipBoard(WaveHandle[CurWave], range.start, range.count, memorySize(), &count);
    if (result > 0) return result;
    EditRanges[CurWave].MarkB = range.start + count;
    return 0;
}
