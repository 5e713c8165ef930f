#include "EditorState.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Rounding.h"
#include "globalmem.h"

DeviceRecord DeviceInfo{};
DeviceRecord DeviceInfoSaved{};

intptr_t WaveHandle[3] = {0, 0, 0};
int16_t CurWave = 0;
intptr_t CreateBuffer = 0;
intptr_t WorkBuffer = 0;
intptr_t CtrlPointIndex = 0;
intptr_t CtrlPointValue = 0;
EditRange EditRanges[3] = {};

int16_t ActiveWindowId = kWindowMainOnly;
bool CreateForMain = false;
bool ControlsUpdating = false;

QString WaveFileName = QStringLiteral("Untitled");
QString SystemFileName = QStringLiteral("Untitled");
QString TextFileName = QStringLiteral("Untitled");
QString ExprFileName = QStringLiteral("Untitled");
QString UIFontName;
QString SymbolFontName;
QString SerialNum;
int16_t RC_IntfcType = 3;  // the settings' default until they are read

ViewWindowRange ViewWindow{};
ViewWindowRange ViewWindowSaved{};
int32_t BlockCount = 1;

namespace {

// Block operations over the shared global-memory blocks, with the wave
// library's conventions: ceil() of start and count, sample 0 for an index
// at or beyond the total. Ranges are clamped to the block, which knows its
// length, so no call can reach outside it.
intptr_t allocElements(int32_t n, size_t bytesEach) {
    if (n <= 0) return 0;
    return GMem_Alloc(static_cast<size_t>(n) * bytesEach);
}

intptr_t allocSamples(int32_t n) { return allocElements(n, sizeof(int16_t)); }
intptr_t allocIndexes(int32_t n) { return allocElements(n, sizeof(int32_t)); }

int32_t clearSamples(intptr_t handle, double start, double count) {
    if (!(count > 0)) return 0;
    const GMemLock<int16_t> lock(handle);
    const double length = static_cast<double>(lock.count());
    const double s = std::clamp(std::ceil(std::isnan(start) ? 0.0 : start), 0.0, length);
    const double e = std::clamp(s + std::ceil(count), s, length);
    if (lock.data() != nullptr && e > s)
        std::memset(lock.data() + static_cast<size_t>(s), 0, static_cast<size_t>(e - s) * sizeof(int16_t));
    return 1;
}

intptr_t freeBlock(intptr_t handle) { return GMem_Free(handle); }

int32_t readSample(intptr_t handle, double index, double total) {
    const GMemLock<int16_t> lock(handle);
    if (lock.data() == nullptr || lock.count() == 0) return 0;
    double i = std::isnan(index) ? 0.0 : std::floor(index);
    if (i >= std::floor(total) || i < 0 || i >= static_cast<double>(lock.count())) i = 0;
    return lock.data()[static_cast<size_t>(i)];
}

const WaveMemoryOps kDefaultOps = {allocSamples, allocIndexes, clearSamples,
                                   freeBlock,    freeBlock,    readSample};
WaveMemoryOps currentOps = kDefaultOps;

void defaultFailure() {
    std::fputs("Ondrel: the wave memories cannot be allocated.\n", stderr);
    std::exit(EXIT_FAILURE);
}

std::function<void()>& failureHandler() {
    static std::function<void()> handler = defaultFailure;
    return handler;
}

void clampMarkers(EditRange& range, double memorySize) {
    range.MarkA = std::clamp(std::isnan(range.MarkA) ? 0.0 : range.MarkA, 0.0, memorySize);
    range.MarkB = std::clamp(std::isnan(range.MarkB) ? 0.0 : range.MarkB, range.MarkA, memorySize);
}

}  // namespace

const WaveMemoryOps& waveMemoryOps() { return currentOps; }
const WaveMemoryOps& defaultWaveMemoryOps() { return kDefaultOps; }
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
            return 1;
        }
    }
    return 0;
}

void Clear_WaveMemory(double from) {
    const double size = std::min<double>(DeviceInfo.MemorySize, kWaveBufferPoints);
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
    currentOps.freeMemory32(CtrlPointIndex);
    currentOps.freeMemory(CtrlPointValue);
    WaveHandle[0] = WaveHandle[1] = WaveHandle[2] = 0;
    CreateBuffer = WorkBuffer = CtrlPointIndex = CtrlPointValue = 0;
}

int32_t blockCountFor(int32_t memorySize) {
    if (memorySize < 32769) return 1;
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
