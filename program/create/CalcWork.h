// The operation tool's work without a window: its two buffers over the
// selection of the current wave (CalcBuffer(0) the operand, CalcBuffer(1) the
// result), the result of one operator, the operand from the clipboard text,
// and the result put in place of the selection.
#pragma once

#include <array>
#include <cstdint>

#include "create/SelectionSamples.h"

// Reads the clipboard's numbers into `wave` (GetClipBoard of the window
// folder's clipboard text; tests hand in their own). Returns 0 or a message
// code; *count receives the number of samples read.
using ClipboardReader = int32_t (*)(intptr_t wave, int32_t start, int32_t span, int32_t total,
                                    int32_t* count);

// Operator codes, the order of Comb_Comp.
enum CalcOperation : int32_t { kCalcAdd = 0, kCalcSubtract = 1, kCalcMultiply = 2, kCalcDivide = 3 };

class CalcWork {
public:
    CalcWork() = default;
    ~CalcWork() { Free_CalcMemory(); }
    CalcWork(const CalcWork&) = delete;
    CalcWork& operator=(const CalcWork&) = delete;

    // Both buffers over ceil(MarkB - MarkA) samples of the current
    // selection, zero-filled; an empty selection gives the handles 0, so
    // every later step does nothing.
    void allocate();
    void Free_CalcMemory();

    intptr_t operand() const { return CalcBuffer[0]; }
    intptr_t result() const { return CalcBuffer[1]; }
    // The selection the buffers were made for.
    const SelectionSamples& selection() const { return selection_; }

    // Btn_Result: source sample ceil(MarkA) + i with operand sample i, in
    // the physical values of the current Y unit, into the result.
    void computeResult(int32_t operation);
    // Btn_Cut: the clipboard's numbers fill the operand from its first
    // sample, zeros behind the last one; a clipboard without text leaves it.
    void takeClipboard(ClipboardReader read);
    // Btn_OK's copy: the result into the current wave where the selection's
    // samples start, ceil(MarkA), never behind MemorySize. The undo copy is
    // the caller's.
    void putResultIntoWave() const;

    std::array<intptr_t, 2> CalcBuffer{};

private:
    SelectionSamples selection_;
};
