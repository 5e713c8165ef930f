// The program-wide points and the model record set up for a test and given
// back afterwards: 1000 samples, X in samples and Y in codes unless a test
// chooses other units, the real message table, scripted message boxes.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

#include "core/DeviceInfo.h"
#include "core/Language.h"
#include "core/Messages.h"
#include "core/ScriptedMessageService.h"
#include "core/SplinePoints.h"
#include "core/state.h"

using Points = std::vector<std::pair<double, double>>;

inline void setPoints(const Points& points) {
    SplinePointCount = static_cast<int16_t>(points.size());
    for (size_t i = 0; i < points.size(); ++i) {
        SplineX[i] = points[i].first;
        SplineY[i] = points[i].second;
    }
}

inline Points currentPoints() {
    Points out;
    for (int i = 0; i < SplinePointCount; ++i) out.emplace_back(SplineX[i], SplineY[i]);
    return out;
}

// n points: 0 .. size - 1 spread evenly, the last at size, all Y = y.
inline Points evenPoints(int n, double size, double y = 0) {
    Points out;
    for (int i = 0; i < n; ++i) out.emplace_back(i == n - 1 ? size : i * (size / (n - 1)), y);
    return out;
}

class SplinePointsFixture : public ::testing::Test {
protected:
    void SetUp() override {
        savedRecord_ = DeviceInfo;
        savedEnglish_ = EnglishMode;
        savedCount_ = SplinePointCount;
        std::copy(SplineX, SplineX + kSplineSlots, savedX_.begin());
        std::copy(SplineY, SplineY + kSplineSlots, savedY_.begin());
        EnglishMode = true;
        Init_ErrMessage();
        DeviceInfo_Clear(DeviceInfo);
        DeviceInfo.MemorySize = 1000;
        DeviceInfo.Frequency = 1000;
        DeviceInfo.Period = 0.001;
        DeviceInfo.Amplitude = 2;
        DeviceInfo.Offset = 0;
        DeviceInfo.XUserMin = 10;
        DeviceInfo.XUserMax = 20;
        DeviceInfo.YUserMin = 0;
        DeviceInfo.YUserMax = 10;
        units(0, 0);
        SplinePointCount = 0;
    }
    void TearDown() override {
        DeviceInfo = savedRecord_;
        EnglishMode = savedEnglish_;
        SplinePointCount = savedCount_;
        std::copy(savedX_.begin(), savedX_.end(), SplineX);
        std::copy(savedY_.begin(), savedY_.end(), SplineY);
    }
    static void units(int16_t x, int16_t y) {
        DeviceInfo.XUnit = x;
        DeviceInfo.YUnit = y;
    }

    ScriptedMessageService boxes_;
    ScopedMessageService use_{&boxes_};

private:
    DeviceRecord savedRecord_{};
    bool savedEnglish_ = true;
    int16_t savedCount_ = 0;
    std::array<double, kSplineSlots> savedX_{}, savedY_{};
};
