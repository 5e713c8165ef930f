/*
 * Keeps the numbers of one compress/expand run and rebuilds the wave from them. open comes first,
 * as it measures the selection and fills the undo page; then entries and fit buttons change the
 * New values and call Apply_Elastic, and close keeps the result or puts the start back. The work
 * runs on shared program state: the two waves of WaveHandle, their EditRanges, and WorkBuffer,
 * whose last result also serves the read-outs and Btn_Ampl_Click.
 */
#include "ElasticSession.h"

#include <cmath>

#include "brontal.h"
#include "core/EditorState.h"
#include "core/EngNotation.h"
#include "core/UnitConv.h"
#include "core/WindowSeams.h"
#include "core/state.h"
#include "create/SelectionSamples.h"

namespace {

constexpr double kFullScale = 32767;

int32_t memorySize() { return DeviceInfo.MemorySize > 0 ? DeviceInfo.MemorySize : 0; }
intptr_t currentWave() { return WaveHandle[CurWave]; }
intptr_t undoPage() { return WaveHandle[1 - CurWave]; }

void showUndoState() {
    if (MainWindowSeam* main = windowSeams().main) main->Show_UndoState();
}

// The smallest (which 0) or largest sample of the current selection of
// WorkBuffer, within the memory in use.
int32_t selectionExtreme(int32_t which) {
    const SelectionSamples s = currentSelectionSamples();
    return W_GetMaxMin(WorkBuffer, s.first, s.inside, which);
}

}  // namespace

void rescaleElasticLevel(intptr_t wave, int32_t first, int32_t count, int16_t mode, double newMax,
                         double newMin, double amplitude, double offset) {
    if (mode != ElasticSession::kModeAmpOff) {
        // Equal levels would flatten the range: the level stays.
        if (newMax != newMin) W_CompYMaxMin(wave, first, count, newMax, newMin);
    } else {
        W_CompYAmpOff(wave, first, count, amplitude, offset);
    }
}

void ElasticSession::open() {
    const int32_t size = memorySize();
    W_CopyMemory(currentWave(), WorkBuffer, 0, 0, size);
    const EditRange& r = EditRanges[CurWave];
    NewMarkA = r.MarkA;
    NewMarkB = r.MarkB;
    // WorkBuffer must hold the wave by now, as the extremes are read from it. A maximum of 12000
    // and a minimum of -4000 give amplitude 16000 and offset 4000.
    NewMin = selectionExtreme(0);
    NewMax = selectionExtreme(1);
    NewAmplitude = NewMax - NewMin;
    NewOffset = (NewMax + NewMin) / 2;
    Save_Undo();
    showUndoState();
    MaxMinMode = kModeAmpOff;
    RestoreOnClose = true;
}

void ElasticSession::Apply_Elastic() {
    const int32_t size = memorySize();
    W_CopyMemory(undoPage(), WorkBuffer, 0, 0, size);
    EditRange& range = EditRanges[CurWave];
    // The range goes back together with the wave: the old length must be that of the starting
    // wave, not of the last result.
    range = EditRanges[1 - CurWave];
    const double oldLength = range.MarkB - range.MarkA;
    const double newLength = std::fabs(NewMarkB - NewMarkA);
    if (oldLength > 0 && newLength > 0) {
        // With a range of 1000 to 2000 and a new start of 1500, the target is 500 samples from
        // 1500. A start beyond the end makes the target length negative, and the range is put in
        // order afterwards. If either length is 0, the starting wave and range stay as they are.
        W_CompWaveX(WorkBuffer, range.MarkA, oldLength, size, NewMarkA, NewMarkB - NewMarkA);
        range.MarkA = std::min(NewMarkA, NewMarkB);
        range.MarkB = std::max(NewMarkA, NewMarkB);
        // A range of one sample is moved but keeps its level.
        if (range.MarkB - range.MarkA > 1) {
            const SelectionSamples s = currentSelectionSamples();
            rescaleElasticLevel(WorkBuffer, s.first, s.inside, MaxMinMode, NewMax, NewMin, NewAmplitude,
                                NewOffset);
        }
    }
    // The maximum and minimum pair counts for one build only. The next position entry rescales by
    // amplitude and offset, so these have to be kept in step with the pair.
    MaxMinMode = kModeAmpOff;
    W_CopyMemory(WorkBuffer, currentWave(), 0, 0, size);
    if (MainWindowSeam* main = windowSeams().main) main->Refresh_MainWindow();
}

void ElasticSession::Btn_Length_Click() {
    NewMarkA = 0;
    NewMarkB = memorySize();
    Apply_Elastic();
}

void ElasticSession::Btn_Peak_Click() {
    NewMax = kFullScale;
    NewMin = -kFullScale;
    MaxMinMode = kModeFit;
    Apply_Elastic();
    // The build above used the pair; amplitude 65534 and offset 0 are for the ones that follow.
    NewAmplitude = NewMax - NewMin;
    NewOffset = (NewMax + NewMin) / 2;
}

void ElasticSession::Btn_Ampl_Click() {
    // The peak of the larger magnitude goes to full scale, the other moves
    // as far the other way: the centre stays.
    const double mn = selectionExtreme(0);
    const double mx = selectionExtreme(1);
    // A range from -10000 to 4000 becomes -32767 to 26767; the centre is -3000 before and after.
    if (std::fabs(mn) > std::fabs(mx)) {
        NewMin = -kFullScale;
        NewMax = mx + (kFullScale - std::fabs(mn));
    } else {
        NewMax = kFullScale;
        NewMin = mn - (kFullScale - mx);
    }
    NewAmplitude = NewMax - NewMin;
    MaxMinMode = kModeFit;
    Apply_Elastic();
}

bool ElasticSession::Text_X_Entered(int index, const QString& text) {
    // The unit conversion brings the value into the unit's range first.
    const double v = XValue_To_Index(EngVal(text));
    // The negated test refuses NaN as well; a position equal to the memory size is allowed.
    if (!(v >= 0 && v <= memorySize())) return false;
    double& stored = index == 0 ? NewMarkA : NewMarkB;
    if (v == stored) return false;
    stored = v;
    Apply_Elastic();
    return true;
}

bool ElasticSession::Text_Y_Entered(int index, const QString& text) {
    const double typed = EngVal(text);
    // An amplitude is a difference between two levels and needs the delta conversion; the other
    // three are levels themselves.
    const double v = index == 2 ? YDelta_To_CodeDelta(typed) : YValue_To_CodeRaw(typed);
    if (!std::isfinite(v)) return false;
    double* const stored[4] = {&NewMax, &NewMin, &NewAmplitude, &NewOffset};
    if (index < 0 || index > 3 || v == *stored[index]) return false;
    switch (index) {
        case 0:
        case 1:
            // A new maximum or minimum: the pair gives amplitude and offset.
            (index == 0 ? NewMax : NewMin) = v;
            NewAmplitude = NewMax - NewMin;
            NewOffset = (NewMax + NewMin) / 2;
            MaxMinMode = index == 0 ? kModeMaxEntered : kModeMinEntered;
            break;
        case 2:
            NewAmplitude = v;
            // Offset 1000 and amplitude 6000 give maximum 4000 and minimum -2000. The mode is
            // still kModeAmpOff from the last build, so amplitude and offset drive the change.
            NewMax = v / 2 + NewOffset;
            NewMin = NewMax - v;
            break;
        default:
            NewOffset = v;
            NewMax = NewAmplitude / 2 + v;
            NewMin = NewMax - NewAmplitude;
            break;
    }
    Apply_Elastic();
    return true;
}

void ElasticSession::close() {
    // The flag is false after OK, before open and after a first close; then nothing is restored
    // and the undo step is left alone.
    if (!RestoreOnClose) return;
    RestoreOnClose = false;
    // Wave and range are copied back before Reset_Undo, since the undo page is their source.
    W_CopyMemory(undoPage(), currentWave(), 0, 0, memorySize());
    EditRanges[CurWave] = EditRanges[1 - CurWave];
    Reset_Undo();
    showUndoState();
}

QString ElasticSession::xText(int index) const {
    switch (index) {
        case 0:
            return Text_XValueLong(NewMarkA);
        case 1:
            return Text_XValueLong(NewMarkB);
        default:
            // The result's sample at the new start or end; a position at
            // the memory's end reads sample 0.
            return Text_YValue(W_GetWaveData(WorkBuffer, index == 2 ? NewMarkA : NewMarkB, memorySize()));
    }
}

QString ElasticSession::yText(int index) const {
    switch (index) {
        case 0:
            return Text_YValueRaw(NewMax);
        case 1:
            return Text_YValueRaw(NewMin);
        case 2:
            return Text_YDelta2(NewAmplitude);
        default:
            return Text_YValueRaw(NewOffset);
    }
}
