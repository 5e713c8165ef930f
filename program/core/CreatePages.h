// The create pages that every creation tool shares: 203 page records, page 0
// the operand page of the operation dialog, pages 1 to 200 the user's, page
// 201 reset with the others but never shown, page 202 neither.
#pragma once

#include <QString>
#include <array>
#include <cstdint>

struct CreatePage {
    int16_t Visited = 0;   // -1 true, 0 false
    int16_t Effect = 0;    // -1 true, 0 false
    int16_t WaveKind = 0;  // 0 Sin, 1 Triangle, 2 Square, 3 Noise, 4 DC, 5 Expression
    double PageStart = 0.0;
    double PageEnd = 0.0;
    // 0 Offset, 1 Size, 2 Ampl, 3 Cycle, 4 Phase, 5 Symm, 6 Duty, 7 Transition.
    std::array<double, 9> Param{};
    QString ConstText;  // at most 944 characters
    QString ExprText;   // at most 1024 characters
};

inline constexpr int kPageCount = 203;
extern std::array<CreatePage, kPageCount> PageList;

// Pages first..last (within 0..201) back to the page defaults: Sin over an
// empty range, amplitude 65534, one cycle, symmetry and duty 50, no texts.
// Param(8) keeps its value.
void Reset_CreatePages(int first = 0, int last = 201);
