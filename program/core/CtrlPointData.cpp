/*
 * Reduces the current wave to control points through one call whose count carries samples in and
 * points out.
 */
#include "CtrlPointData.h"

#include <algorithm>

#include "brontal.h"
#include "state.h"

bool Make_CtrlPointData() {
    int32_t count = DeviceInfo.MemorySize;
    const bool done = ConvCPdata(WaveHandle[CurWave], CtrlPointIndex, CtrlPointValue, &count) == 0;
    DeviceInfo.CtrlPointValid = done ? 1 : 0;
    DeviceInfo.CtrlPointCount = done ? std::clamp(count, 0, kCtrlPointCapacity) : 0;
    return done;
}
