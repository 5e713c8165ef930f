/*
 * Checks how Make_CtrlPointData reduces the current wave to control points. The fixture allocates
 * the shared wave memories, and the test writes each wave into WaveHandle[CurWave], runs the
 * reduction and reads the outcome from DeviceInfo and the CtrlPointIndex and CtrlPointValue
 * memories. The wave is unlocked again before the reduction runs.
 */
#include "core/CtrlPointData.h"

#include <gtest/gtest.h>

#include "core/DeviceInfo.h"
#include "core/EditorState.h"
#include "core/state.h"
#include "globalmem.h"

namespace {

class CtrlPoints : public ::testing::Test {
protected:
    void SetUp() override {
        int32_t size = 0;
        ASSERT_EQ(Alloc_WaveMemory(size), 0);
        DeviceInfo_Clear(DeviceInfo);
        DeviceInfo.MemorySize = 16384;
        // Page 1 rather than the start value 0, so the reduction has to follow CurWave to find the
        // wave.
        CurWave = 1;
    }
    void TearDown() override {
        Free_WaveMemory();
        DeviceInfo_Clear(DeviceInfo);
        CurWave = 0;
    }
    static int16_t* wave() { return static_cast<int16_t*>(GMem_Lock(WaveHandle[CurWave])); }
};

TEST_F(CtrlPoints, ReductionOfTheCurrentWave) {
    struct Case {
        const char* name;
        int16_t (*sample)(int i);
        bool reduced;
    };
    // The triangle climbs by 3 a sample to (16384 - 8192) * 3 = 24576 at index 8192, within
    // int16_t; the noise stays between -10005 and 10005.
    const Case cases[] = {
        {"TriangleToItsCorners",
         [](int i) { return static_cast<int16_t>(i < 8192 ? i * 3 : (16384 - i) * 3); }, true},
        {"NoiseNeedsTooManyPoints", [](int i) { return static_cast<int16_t>((i * 7919) % 20011 - 10005); },
         false},
    };
    for (const Case& c : cases) {
        int16_t* w = wave();
        for (int i = 0; i < 16384; ++i) w[i] = c.sample(i);
        GMem_Unlock(WaveHandle[CurWave]);
        // Flag and count start at values the call has to change: a stale flag or the 77 would fail
        // the checks below.
        DeviceInfo.CtrlPointValid = c.reduced ? 0 : 1;
        DeviceInfo.CtrlPointCount = 77;
        EXPECT_EQ(Make_CtrlPointData(), c.reduced) << c.name;
        EXPECT_EQ(DeviceInfo.CtrlPointValid, c.reduced ? 1 : 0) << c.name;
        if (!c.reduced) {
            EXPECT_EQ(DeviceInfo.CtrlPointCount, 0) << c.name;
            continue;
        }
        ASSERT_GE(DeviceInfo.CtrlPointCount, 2) << c.name;
        EXPECT_LT(DeviceInfo.CtrlPointCount, 10) << c.name;
        const auto* index = static_cast<const int32_t*>(GMem_Lock(CtrlPointIndex));
        const auto* value = static_cast<const int16_t*>(GMem_Lock(CtrlPointValue));
        EXPECT_EQ(index[0], 0) << c.name;
        bool peak = false;
        for (int k = 0; k < DeviceInfo.CtrlPointCount; ++k)
            peak = peak || (index[k] == 8192 && value[k] == 24576);
        EXPECT_TRUE(peak) << c.name;
        GMem_Unlock(CtrlPointIndex);
        GMem_Unlock(CtrlPointValue);
    }
}

}  // namespace
