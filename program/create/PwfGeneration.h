// The generation of a parameter-variable waveform: one expression text from
// the chosen definition and the parameter fields' texts (a constant block
// giving each parameter its value, then the template wrapped into the
// current Y unit with x in the current X unit), evaluated into a wave
// memory. Plain functions over the entries, so the dialog, the tests, the
// fuzz target and the benchmarks share them; messages are the caller's.
#pragma once

#include <QString>
#include <array>
#include <cstdint>

#include "PwfDefinitions.h"
#include "device_record.h"

// 0: the 4096-point preview; 1: the whole memory.
inline constexpr int kPwfPreview = 0;
inline constexpr int kPwfWhole = 1;
inline constexpr int32_t kPwfPreviewPoints = 4096;

// The units the definitions are written for: x in the user unit over 0..1,
// values in the user unit over -1..1. Sets them in the record and says
// what was different.
struct PwfUnitChange {
    bool xUnit = false;
    bool yUnit = false;
    bool ranges = false;
};
PwfUnitChange forcePwfUserUnits(DeviceRecord& record);

// What the generation reads of the dialog.
struct PwfEntries {
    int definition = 0;                         // IsWaveIdx
    std::array<QString, kPwfParamCount> texts;  // Text(0) .. Text(4), as typed
    double Ypk = 0.0;                           // set to 2 for the scaled definition
};

// The points of a mode: 4096, or MemorySize; never more than the target holds.
int32_t pwfPointCount(int mode, intptr_t target);

struct PwfEntryFault {
    enum Kind { None, NotNumber, OutOfRange } kind = None;
    int param = -1;  // the first field at fault
};

// Each of the definition's fields must hold a number within Min..Max.
PwfEntryFault checkPwfEntries(const PwfDefinition& definition, const PwfEntries& entries);

// "[" name=text; ... ("Ypk=2;" for the scaled definition) extra constants "]",
// each text without its leading blanks; not lower-cased.
QString pwfConstantBlock(const PwfDefinition& definition, const PwfEntries& entries);

// The template without outer blanks, in the current Y unit, with its first
// rnd call given x, lower-cased, and x in the X unit of the mode.
QString pwfExpressionPart(const PwfDefinition& definition, int mode);

// The whole text the evaluator runs: block and expression, lower-cased.
QString pwfExpressionText(const PwfDefinition& definition, const PwfEntries& entries, int mode);

// Evaluates the constant block alone at 0 and at the mode's point count;
// 0 when both succeed, else 18 (the block's constants are left defined).
int16_t Check_PwfExpr(const PwfDefinition& definition, const PwfEntries& entries, int mode);

// Scales the first count points so that the largest magnitude becomes 32767
// (halves to even). Works wider than 16 bits, so -32768 scales too; all
// points 0 stay as they are.
void Normalize_Wave(intptr_t target, int32_t count);

struct PwfOutcome {
    enum Stage {
        NotNumber,   // a field holds no number: nothing done, no message
        OutOfRange,  // a field lies outside Min..Max: the caller selects it
        Refused,     // code 18 from the constant block, or the evaluator's code
        Done,
    } stage = Done;
    int param = -1;
    int16_t code = 0;  // message code when Refused
};

// Checks the entries, builds the text and evaluates it into points 0 .. N-1
// of target (N by the mode); the scaled definition's result is then
// normalised. A refusal of the entries or of the constant block leaves the
// target as it was.
PwfOutcome Make_PwfExpr(const PwfDefinition& definition, PwfEntries& entries, int mode, intptr_t target);
