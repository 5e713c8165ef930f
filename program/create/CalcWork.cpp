#include "CalcWork.h"

#include "brontal.h"
#include "core/UnitConv.h"
#include "core/state.h"

void CalcWork::allocate() {
    Free_CalcMemory();
    selection_ = currentSelectionSamples();
    for (intptr_t& buffer : CalcBuffer) {
        buffer = W_AllocMemory(selection_.count);
        W_ClearMemory(buffer, 0, selection_.count);
    }
}

void CalcWork::Free_CalcMemory() {
    for (intptr_t& buffer : CalcBuffer) {
        if (buffer != 0) W_FreeMemory(buffer);
        buffer = 0;
    }
}

void CalcWork::computeResult(int32_t operation) {
    // The physical span of full scale in the current Y unit.
    double bottom = -32767, top = 32767;
    const double lo = Code_To_YValue(bottom);
    const double hi = Code_To_YValue(top);
    W_CalcWave(WaveHandle[CurWave], operand(), result(), selection_.first, selection_.count, lo, hi,
               operation);
}

void CalcWork::takeClipboard(ClipboardReader read) {
    if (read == nullptr || selection_.count <= 0) return;
    // Start 0 and span = total: the block holds the clipboard's numbers from
    // its first sample and zeros behind the last one.
    int32_t count = 0;
    read(operand(), 0, selection_.count, selection_.count, &count);
}

void CalcWork::putResultIntoWave() const {
    W_CopyMemory(result(), WaveHandle[CurWave], 0, selection_.first, selection_.inside);
}
