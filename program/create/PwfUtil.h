// The PWF dialog's helpers that need no window: reading pwf.fnc with its
// message, and the arithmetic of the parameter scroll bar.
#pragma once

#include <QString>
#include <cstdint>

#include "PwfDefinitions.h"

// The path of "pwf.fnc" in the program's folder, or the one set (tests).
QString pwfDefinitionsPath();
void setPwfDefinitionsPath(const QString& path);  // empty: the program's folder

// Reads pwf.fnc beside the program into PwfDefinitions. A missing file, or
// one without "[definition]", is reported once as "[path] " and message 71
// and leaves the table as it was.
void Load_PwfDefinitions();
// The same from another file.
void Load_PwfDefinitions(const QString& path);

// The scroll bar of one parameter: one position per step while the range
// holds no more than 15000 steps (30000 when Min is negative), else as many
// positions spread over it. A step that is 0, negative or not finite, or a
// range without width, gives no bar.
struct PwfScrollRange {
    bool enabled = false;
    int32_t minimum = 0;
    int32_t maximum = 0;
};
PwfScrollRange pwfScrollRange(const PwfParam& param);

// The position that shows the parameter's value (limited to the bar).
int32_t pwfScrollPosition(const PwfParam& param, const PwfScrollRange& range);

// The value at a position, kept within Min..Max.
double pwfValueAtPosition(const PwfParam& param, const PwfScrollRange& range, int32_t position);
