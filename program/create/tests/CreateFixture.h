// The set-up the create tests share: a 4096-point memory in samples and
// codes with the wave memories allocated, the pages at their defaults, the
// markers over the whole memory and a scripted message service.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "core/CreatePages.h"
#include "core/DeviceInfo.h"
#include "core/EditorState.h"
#include "core/Language.h"
#include "core/MessageService.h"
#include "core/Messages.h"
#include "core/ScriptedMessageService.h"
#include "core/state.h"
#include "globalmem.h"

using Samples = std::vector<int16_t>;

// Samples first .. first+count-1 of a wave memory.
inline Samples samplesOf(intptr_t handle, int first, int count) {
    // The pointer is used only between lock and unlock, and the caller gets a copy. The range
    // isn't checked and must lie within the block.
    const auto* p = static_cast<const int16_t*>(GMem_Lock(handle));
    Samples out(p + first, p + first + count);
    GMem_Unlock(handle);
    return out;
}

// Sets samples first .. first+count-1. Tests use it to lay a known value under and around a page,
// so that stray writes show.
inline void fillSamples(intptr_t handle, int first, int count, int16_t value) {
    auto* p = static_cast<int16_t*>(GMem_Lock(handle));
    std::fill(p + first, p + first + count, value);
    GMem_Unlock(handle);
}

// Puts the global editor state into a known condition before each test and gives back the device
// record afterwards.
class CreateFixture : public ::testing::Test {
protected:
    void SetUp() override {
        savedRecord_ = DeviceInfo;
        EnglishMode = true;
        Init_ErrMessage();
        // Clears the record before the fields are set, or the values below would be lost.
        DeviceInfo_Clear(DeviceInfo);
        DeviceInfo.MemorySize = 4096;
        DeviceInfo.Frequency = 1000;
        DeviceInfo.Period = 0.001;
        DeviceInfo.Amplitude = 10;
        DeviceInfo.OffsetSwitch = 0;
        DeviceInfo.XUserMin = 10;
        DeviceInfo.XUserMax = 20;
        DeviceInfo.YUserMin = -1;
        DeviceInfo.YUserMax = 1;
        int32_t size = 0;
        Alloc_WaveMemory(size);
        CurWave = 0;
        // The end marker is exclusive: 0 to 4096 covers samples 0 to 4095.
        EditRanges[0] = {0, 4096};
        EditRanges[1] = {0, 4096};
        ControlsUpdating = false;
        CreateForMain = true;
        // Covers page 0, which an operand uses, as well as the numbered pages.
        Reset_CreatePages(0, 201);
        CurPage = 1;
        CreateTarget = CreateBuffer;
        operand_ = GMem_Alloc(kWaveBufferPoints * sizeof(int16_t));
    }
    void TearDown() override {
        GMem_Free(operand_);
        Free_WaveMemory();
        Reset_CreatePages(0, 201);
        DeviceInfo = savedRecord_;
    }

    // The wave being edited; the tests use the other one, 1 - CurWave, as the undo copy.
    intptr_t wave() const { return WaveHandle[CurWave]; }

    ScriptedMessageService boxes_;
    ScopedMessageService useBoxes_{&boxes_};
    intptr_t operand_ = 0;

private:
    DeviceRecord savedRecord_{};
};
