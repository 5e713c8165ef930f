// The wave memories' lifetime and the state changes that go with the memory
// size. The state itself is declared in state.h.
#pragma once

#include <cstdint>
#include <functional>

#include "state.h"

// The sample-block operations the program needs from the wave library. The
// default calls the library; tests replace single entries to see
// allocation failures or count calls.
struct WaveMemoryOps {
    intptr_t (*allocMemory)(int32_t samples);
    intptr_t (*allocMemory32)(int32_t elements);
    int32_t (*clearMemory)(intptr_t handle, double start, double count);
    intptr_t (*freeMemory)(intptr_t handle);
    intptr_t (*freeMemory32)(intptr_t handle);
    // The sample at floor(index); an index at or beyond total reads sample 0.
    int32_t (*getWaveData)(intptr_t handle, double index, double total);
};

const WaveMemoryOps& waveMemoryOps();
const WaveMemoryOps& defaultWaveMemoryOps();
void setWaveMemoryOps(const WaveMemoryOps& ops);

// Runs when a wave memory cannot be allocated. The start-up code installs
// the one that shows the memory error box and ends the program; the default
// writes the error to stderr and ends the program.
void setWaveMemoryFailureHandler(std::function<void()> handler);

// Sets size to 524288 and allocates, in this order, WaveHandle[0],
// WaveHandle[1], CreateBuffer, WorkBuffer (524288 samples each),
// CtrlPointIndex (10000 32-bit elements) and CtrlPointValue (10000 samples).
// A refused allocation runs the failure handler and requests nothing more;
// the result is then 1 (the handler normally does not return), else 0.
int16_t Alloc_WaveMemory(int32_t& size);

// Zeroes samples from ceil(from) up to MemorySize in the four wave buffers;
// nothing when MemorySize is not above from.
void Clear_WaveMemory(double from);

// Frees all six memories and sets their handles to 0.
void Free_WaveMemory();

// Samples per horizontal scroll unit: 1 up to 32768 points, else
// MemorySize / 32768 rounded half to even.
int32_t blockCountFor(int32_t memorySize);
void Calc_BlockCount();

// What follows a memory-size change of the record: BlockCount again and,
// when MemorySize differs from previousSize, the newly used tail cleared,
// the view reset to the whole memory (YStart kept) and the markers of both
// buffers kept within the new size.
void applyMemorySizeChange(int32_t previousSize);

// The view over the whole memory: (0, 0, MemorySize, 65534).
void resetViewWindow();

// The state after the start: CurWave 0, the main window alone, both
// selections (0, MemorySize), the view over the whole memory, BlockCount.
void resetEditorStateForStart();

// ---- the one-level undo over the two alternating wave buffers ----
// WaveHandle[CurWave] is the wave on show and WaveHandle[1 - CurWave], with
// its selection, the undo copy. Undo and Redo are one command that swaps the
// two. Every operation that is about to change the current wave calls
// Save_Undo first. The main window's undo command follows the state (see
// MainWindowSeam::Show_UndoState): disabled while there is no copy, "&Undo"
// after a copy was taken, "&Redo" after a swap.
extern bool UndoState;  // true: the command reads "&Undo"; false: "&Redo"
extern bool UndoEmpty;  // true while no undo copy exists

// Copies the first MemorySize samples and the selection of the current wave
// over the other buffer.
void Save_Undo();
// Swaps the current wave with the undo copy.
void Toggle_Undo();
// Forgets the undo copy; CurWave and both buffers stay.
void Reset_Undo();
