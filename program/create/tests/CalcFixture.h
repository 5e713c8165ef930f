// The set-up of the operation and compress/expand tests: the create tests'
// memory (4096 points in samples and codes), the wave filled with a ramp of
// known codes, and a main window that only counts what the tools ask of it.
#pragma once

#include <vector>

#include "core/WindowSeams.h"
#include "create/tests/CreateFixture.h"

class CountingMainWindow : public MainWindowSeam {
public:
    void Draw_Wave() override { ++draws; }
    void SetText_MarkA() override { ++markTexts; }
    void SetText_MarkB() override { ++markTexts; }
    void Refresh_MainWindow() override { ++refreshes; }
    void Enter_Tool(int16_t tool) override { ActiveWindowId = tool; }
    void Leave_Tool() override { ActiveWindowId = kWindowMainOnly; }
    void Restore_MainWindow() override {
        ++restores;
        Leave_Tool();
    }
    void Show_UndoState() override { ++undoStates; }
    int draws = 0, markTexts = 0, refreshes = 0, restores = 0, undoStates = 0;
};

class CalcFixture : public CreateFixture {
protected:
    void SetUp() override {
        CreateFixture::SetUp();
        savedSeams_ = windowSeams();
        windowSeams() = WindowSeams{};
        windowSeams().main = &main_;
        ActiveWindowId = kWindowMainOnly;
        UndoEmpty = true;
    }
    void TearDown() override {
        windowSeams() = savedSeams_;
        CreateFixture::TearDown();
    }

    // Samples first.. of the current wave set to the values given.
    void setSamples(int first, const Samples& values) {
        auto* p = static_cast<int16_t*>(GMem_Lock(wave()));
        std::copy(values.begin(), values.end(), p + first);
        GMem_Unlock(wave());
    }
    void select(double a, double b) { EditRanges[CurWave] = {a, b}; }

    CountingMainWindow main_;

private:
    WindowSeams savedSeams_;
};
