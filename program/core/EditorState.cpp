/*
 * Owns the editor's global state: the wave memories, the model record, the selections, the view
 * and the undo flags. The globals get their start values while the program loads, the buffers come
 * from Alloc_WaveMemory, and resetEditorStateForStart then derives selections and view from the
 * memory size, so DeviceInfo must be filled before it runs. Undo works on two wave buffers that
 * CurWave selects between, with EditRanges indexed in step.
 */
#include "EditorState.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Rounding.h"
#include "WindowSeams.h"
#include "brontal.h"

// The wave memories belong to Alloc_WaveMemory and Free_WaveMemory.
intptr_t WaveHandle[3] = {0, 0, 0};
intptr_t CreateBuffer = 0;
intptr_t WorkBuffer = 0;
intptr_t CtrlPointIndex = 0;
intptr_t CtrlPointValue = 0;

// Everything else takes its start value from resetEditorGlobals().
DeviceRecord DeviceInfo;
DeviceRecord DeviceInfoSaved;
int16_t CurWave;
EditRange EditRanges[3];
int16_t ActiveWindowId;
bool CreateForMain;
bool ControlsUpdating;
QString WaveFileName, SystemFileName, TextFileName, ExprFileName, PwfFileName;
QString UIFontName;
QString SymbolFontName;
QString SerialNum;
int16_t RC_IntfcType;
ViewWindowRange ViewWindow;
ViewWindowRange ViewWindowSaved;
int32_t BlockCount;
bool UndoState;
bool UndoEmpty;

// The memory handles are left out on purpose of this reset's scope: zeroing them here would lose
// blocks that are still allocated.
void resetEditorGlobals() {
    DeviceInfo = DeviceRecord{};
    DeviceInfoSaved = DeviceRecord{};
    CurWave = 0;
    for (EditRange& range : EditRanges) range = EditRange{};
    ActiveWindowId = kWindowMainOnly;
    CreateForMain = false;
    ControlsUpdating = false;
    WaveFileName = SystemFileName = TextFileName = ExprFileName = PwfFileName = QStringLiteral("Untitled");
    UIFontName.clear();
    SymbolFontName.clear();
    SerialNum.clear();
    RC_IntfcType = 3;  // the settings' default until they are read
    ViewWindow = ViewWindowRange{};
    ViewWindowSaved = ViewWindowRange{};
    BlockCount = 1;
    UndoState = true;
    UndoEmpty = true;
}

namespace {

// The globals above are made before this line runs.
[[maybe_unused]] const bool editorGlobalsAtStart = (resetEditorGlobals(), true);

}  // namespace

namespace {

// The wave library's own block operations: the default for the program.
const WaveMemoryOps kDefaultOps = {W_AllocMemory, W_AllocMemory32, W_ClearMemory,
                                   W_FreeMemory,  W_FreeMemory32,  W_GetWaveData};
WaveMemoryOps currentOps = kDefaultOps;

void defaultFailure() {
    std::fputs("Ondrel: the wave memories cannot be allocated.\n", stderr);
    std::exit(EXIT_FAILURE);
}

// The static is built on first use, so the handler exists however early another initializer asks
// for it.
std::function<void()>& failureHandler() {
    static std::function<void()> handler = defaultFailure;
    return handler;
}

void clampMarkers(EditRange& range, double memorySize) {
    // NaN is replaced first because clamp would pass it through. MarkA must be settled before
    // MarkB, whose lower bound it is: with 1000 points, 1200 and 3000 both become 1000. The size
    // must not be negative, or the bounds would cross.
    range.MarkA = std::clamp(std::isnan(range.MarkA) ? 0.0 : range.MarkA, 0.0, memorySize);
    range.MarkB = std::clamp(std::isnan(range.MarkB) ? 0.0 : range.MarkB, range.MarkA, memorySize);
}

}  // namespace

const WaveMemoryOps& waveMemoryOps() { return currentOps; }
const WaveMemoryOps& defaultWaveMemoryOps() { return kDefaultOps; }
// Exchange the table only while no wave memory is held, or blocks would be freed by other
// functions than those that allocated them. Save_Undo copies through the library directly, not
// through this table.
void setWaveMemoryOps(const WaveMemoryOps& ops) { currentOps = ops; }

void setWaveMemoryFailureHandler(std::function<void()> handler) {
    failureHandler() = handler ? std::move(handler) : std::function<void()>(defaultFailure);
}

int16_t Alloc_WaveMemory(int32_t& size) {
    size = kWaveBufferPoints;
    struct Slot {
        intptr_t* handle;
        bool indexes;
        int32_t count;
    };
    const Slot memories[] = {
        {&WaveHandle[0], false, kWaveBufferPoints},  {&WaveHandle[1], false, kWaveBufferPoints},
        {&CreateBuffer, false, kWaveBufferPoints},   {&WorkBuffer, false, kWaveBufferPoints},
        {&CtrlPointIndex, true, kCtrlPointCapacity}, {&CtrlPointValue, false, kCtrlPointCapacity},
    };
    for (const Slot& slot : memories) {
        *slot.handle =
            slot.indexes ? currentOps.allocMemory32(slot.count) : currentOps.allocMemory(slot.count);
        if (*slot.handle == 0) {
            failureHandler()();
            // Reached when the handler returns; blocks obtained before the refusal keep their
            // handles.
            return 1;
        }
    }
    return 0;
}

void Clear_WaveMemory(double from) {
    const double size = std::min<double>(DeviceInfo.MemorySize, kWaveBufferPoints);
    // Also the way out after a shrink, when no new tail exists. Growing from 1000 to 4096 points
    // goes on and clears 3096 samples from 1000.
    if (std::isnan(from) || !(size > from)) return;
    const double start = std::max(from, 0.0);
    for (intptr_t handle : {WaveHandle[0], WaveHandle[1], CreateBuffer, WorkBuffer})
        currentOps.clearMemory(handle, start, size - start);
}

void Free_WaveMemory() {
    currentOps.freeMemory(WaveHandle[0]);
    currentOps.freeMemory(WaveHandle[1]);
    currentOps.freeMemory(CreateBuffer);
    currentOps.freeMemory(WorkBuffer);
    // The index block was allocated as 32-bit elements and needs the matching free function.
    currentOps.freeMemory32(CtrlPointIndex);
    currentOps.freeMemory(CtrlPointValue);
    WaveHandle[0] = WaveHandle[1] = WaveHandle[2] = 0;
    CreateBuffer = WorkBuffer = CtrlPointIndex = CtrlPointValue = 0;
}

int32_t blockCountFor(int32_t memorySize) {
    if (memorySize < 32769) return 1;
    // Halves go to the even neighbour: 49152 points give 1.5 and so 2, while 81920 give 2.5 and
    // also 2.
    return roundHalfEven(static_cast<double>(memorySize) / 32768.0);
}

void Calc_BlockCount() { BlockCount = blockCountFor(DeviceInfo.MemorySize); }

void resetViewWindow() {
    ViewWindow.XStart = 0;
    ViewWindow.YStart = 0;
    ViewWindow.XEnd = DeviceInfo.MemorySize;
    ViewWindow.YEnd = kViewCodeBottom;
}

void applyMemorySizeChange(int32_t previousSize) {
    // Done before the early return, so BlockCount is refreshed even when the size stayed the same.
    Calc_BlockCount();
    if (DeviceInfo.MemorySize == previousSize) return;
    Clear_WaveMemory(previousSize);
    ViewWindow.XStart = 0;
    ViewWindow.XEnd = DeviceInfo.MemorySize;
    ViewWindow.YEnd = kViewCodeBottom;
    const double size = std::max<double>(DeviceInfo.MemorySize, 0.0);
    clampMarkers(EditRanges[0], size);
    clampMarkers(EditRanges[1], size);
}

void resetEditorStateForStart() {
    CurWave = 0;
    ActiveWindowId = kWindowMainOnly;
    EditRanges[0] = EditRange{0.0, static_cast<double>(DeviceInfo.MemorySize)};
    EditRanges[1] = EditRanges[0];
    EditRanges[2] = EditRange{};
    resetViewWindow();
    Calc_BlockCount();
}

// ---- undo ----

namespace {

void showUndoState() {
    // Without a main window the flags still change and the display step is skipped.
    if (MainWindowSeam* main = windowSeams().main) main->Show_UndoState();
}

}  // namespace

void Save_Undo() {
    // Relies on CurWave being 0 or 1. The copy overwrites whatever the other buffer held, which is
    // why there is a single undo level.
    const int16_t other = static_cast<int16_t>(1 - CurWave);
    W_CopyMemory(WaveHandle[CurWave], WaveHandle[other], 0, 0,
                 std::clamp(DeviceInfo.MemorySize, 0, kWaveBufferPoints));
    EditRanges[other] = EditRanges[CurWave];
    UndoState = true;
    UndoEmpty = false;
    showUndoState();
}

void Toggle_Undo() {
    UndoState = false;
    // No samples move: changing the index swaps wave and selection together, 0 to 1 and back to 0.
    // UndoEmpty is not tested here, so a copy must exist before the call.
    CurWave = static_cast<int16_t>(1 - CurWave);
    showUndoState();
}

void Reset_Undo() {
    UndoEmpty = true;
    UndoState = true;
    showUndoState();
}
