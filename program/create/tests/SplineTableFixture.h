// The program-wide points and the model record of the unit tests (1000
// samples over 1 ms, 2 V, X user 10..20, Y user 0..10) set up for a test
// and given back afterwards; X in samples and Y in codes unless a test
// chooses other units; the real message table, scripted message boxes.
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
#include "window/tests/unit_record_fixture.h"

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

class SplinePointsFixture : public UnitRecordTest {
protected:
    void SetUp() override {
        UnitRecordTest::SetUp();
        savedEnglish_ = EnglishMode;
        savedCount_ = SplinePointCount;
        std::copy(SplineX, SplineX + kSplineSlots, savedX_.begin());
        std::copy(SplineY, SplineY + kSplineSlots, savedY_.begin());
        EnglishMode = true;
        Init_ErrMessage();
        DeviceInfo.Frequency = 1000;  // the time unit's range goes by it
        units(0, 0);
        SplinePointCount = 0;
    }
    void TearDown() override {
        EnglishMode = savedEnglish_;
        SplinePointCount = savedCount_;
        std::copy(savedX_.begin(), savedX_.end(), SplineX);
        std::copy(savedY_.begin(), savedY_.end(), SplineY);
        UnitRecordTest::TearDown();
    }
    static void units(int16_t x, int16_t y) {
        DeviceInfo.XUnit = x;
        DeviceInfo.YUnit = y;
    }

    ScriptedMessageService boxes_;
    ScopedMessageService use_{&boxes_};

private:
    bool savedEnglish_ = true;
    int16_t savedCount_ = 0;
    std::array<double, kSplineSlots> savedX_{}, savedY_{};
};
