// The editing state that every window and tool of the program shares: the
// current model record, the wave memories and the current buffer, the
// selected range of each buffer, the view window and the program-wide flags.
// Defined in EditorState.cpp; the wave-memory lifetime is in EditorState.h.
#pragma once

#include <QString>
#include <cstdint>

#include "device_record.h"

// Every wave buffer has the largest memory size of any model; a model with a
// smaller memory uses the first MemorySize samples.
inline constexpr int32_t kWaveBufferPoints = 524288;
inline constexpr int32_t kCtrlPointCapacity = 10000;
// View codes run from 0 (code +32767, the top) to 65534 (code -32767).
inline constexpr int32_t kViewCodeBottom = 65534;

// The selected range of one wave buffer, in samples (may hold fractions).
// Invariant: 0 <= MarkA <= MarkB <= MemorySize.
struct EditRange {
    double MarkA = 0.0;
    double MarkB = 0.0;
};

// The displayed part of the wave: sample indexes at the left and right edge,
// view codes (32767 - code) at the top and bottom edge.
struct ViewWindowRange {
    int32_t XStart = 0;
    int32_t YStart = 0;
    int32_t XEnd = 0;
    int32_t YEnd = kViewCodeBottom;
};

// Which tool window is active.
enum ActiveWindow : int16_t {
    kWindowCreate = 0,
    kWindowCompress = 1,
    kWindowInterpolation = 2,
    kWindowOperation = 3,
    kWindowPwf = 4,
    kWindowSystemSetup = 5,
    kWindowMainOnly = 6,
};

extern DeviceRecord DeviceInfo;       // the current model record
extern DeviceRecord DeviceInfoSaved;  // taken before the system setup opens, for its Cancel

extern intptr_t WaveHandle[3];   // 0 and 1 alternate as current wave and undo copy; 2 stays 0
extern int16_t CurWave;          // 0 or 1: WaveHandle[CurWave] is the current wave
extern intptr_t CreateBuffer;    // where the create and PWF dialogs generate for the main window
extern intptr_t WorkBuffer;      // scratch of the text import and the compress/expand dialog
extern intptr_t CtrlPointIndex;  // 10000 32-bit sample indexes of the control points
extern intptr_t CtrlPointValue;  // 10000 samples: the values of the control points
extern EditRange EditRanges[3];  // by buffer; EditRanges[CurWave] is the current selection

extern int16_t ActiveWindowId;  // an ActiveWindow value
extern bool CreateForMain;      // the create dialog works for the main window (not an operand)
extern bool ControlsUpdating;   // the program fills controls itself: handlers return at once

extern QString WaveFileName, SystemFileName, TextFileName, ExprFileName;  // "Untitled" when none
extern QString PwfFileName;  // the PWF parameter file; "Untitled" when none
extern QString UIFontName, SymbolFontName;  // the controls' and the operator list's fonts (Set_FontNames)
extern QString SerialNum;
extern int16_t RC_IntfcType;  // interface back-end: 0 NI GPIB .. 4 simulated instrument

extern ViewWindowRange ViewWindow;
extern ViewWindowRange ViewWindowSaved;
extern int32_t BlockCount;  // samples per horizontal scroll unit

// ControlsUpdating set for the length of a scope, and put back to what it was
// however the scope is left (an error inside included).
class ControlsUpdatingScope {
public:
    ControlsUpdatingScope() : before_(ControlsUpdating) { ControlsUpdating = true; }
    ~ControlsUpdatingScope() { ControlsUpdating = before_; }
    ControlsUpdatingScope(const ControlsUpdatingScope&) = delete;
    ControlsUpdatingScope& operator=(const ControlsUpdatingScope&) = delete;

private:
    bool before_;
};
