// A model record for the tests of texts in units: 1000 samples over 1 ms,
// 2 V peak to peak around 0 V, X user unit 10..20, Y user unit 0..10. The
// record the test found is put back afterwards.
#pragma once

#include <gtest/gtest.h>

#include "core/DeviceInfo.h"
#include "core/state.h"

class UnitRecordTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = DeviceInfo;
        DeviceInfo_Clear(DeviceInfo);
        DeviceInfo.MemorySize = 1000;
        DeviceInfo.Period = 0.001;
        DeviceInfo.Amplitude = 2;
        DeviceInfo.XUserMin = 10;
        DeviceInfo.XUserMax = 20;
        DeviceInfo.YUserMin = 0;
        DeviceInfo.YUserMax = 10;
    }
    void TearDown() override { DeviceInfo = saved_; }

private:
    DeviceRecord saved_{};
};
