// The compress/expand tool's work without a window. The wave as it was when
// the tool opened is kept in the undo page; every change is built afresh
// from it in WorkBuffer (resampled to NewMarkA..NewMarkB, its level rescaled)
// and copied over the current wave, so entries never accumulate. OK keeps
// the result (Undo gives the starting wave back); every other way of closing
// restores the starting wave and withdraws the undo step.
//
// The main window is reached through the window seams (marker read-outs,
// redraw, undo menu); without a main window nothing is called.
#pragma once

#include <QString>
#include <cstdint>

class ElasticSession {
public:
    // What drives the next level change: the amplitude and offset pair, or
    // (any other value) the maximum and minimum pair. The fit buttons set
    // kModeFit, the maximum entry kModeMaxEntered, the minimum entry
    // kModeMinEntered.
    enum LevelMode : int16_t { kModeAmpOff = 0, kModeFit = 2, kModeMinEntered = 3, kModeMaxEntered = 4 };

    // The opening: the starting values from the current selection, the
    // undo step taken.
    void open();

    // Builds the result from the starting wave with the current values and
    // puts it into the current wave.
    void Apply_Elastic();

    // The three fit buttons.
    void Btn_Length_Click();
    void Btn_Peak_Click();
    void Btn_Ampl_Click();

    // An X entry (0 start, 1 end) in the current X unit, a level entry (0
    // maximum, 1 minimum, 2 amplitude, 3 offset) in the current Y unit. True
    // when the value was taken and applied; false when it was refused or
    // unchanged, and the field only shows its stored value again.
    bool Text_X_Entered(int index, const QString& text);
    bool Text_Y_Entered(int index, const QString& text);

    // The close, whatever closed the tool: the starting wave back unless OK
    // was pressed.
    void close();

    // The texts of Text_X(0..3) and Text_Y(0..3) from the values.
    QString xText(int index) const;
    QString yText(int index) const;

    double NewMax = 0, NewMin = 0;
    double NewMarkA = 0, NewMarkB = 0;
    double NewAmplitude = 0, NewOffset = 0;
    int16_t MaxMinMode = kModeAmpOff;
    bool RestoreOnClose = false;
};

// The level change of Apply_Elastic for a range of `count` samples at
// `first` of `wave`: by the maximum and minimum pair when `mode` is not 0
// (nothing when they are equal), else by amplitude and offset.
void rescaleElasticLevel(intptr_t wave, int32_t first, int32_t count, int16_t mode, double newMax,
                         double newMin, double amplitude, double offset);
