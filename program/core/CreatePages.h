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
    QString ConstText;  // at most 944 characters; lines separated by CR LF
    QString ExprText;   // at most 1024 characters
};

inline constexpr int kPageCount = 203;
inline constexpr int kFirstUserPage = 1;
inline constexpr int kLastUserPage = 200;
inline constexpr int kOperandPage = 0;
inline constexpr qsizetype kConstTextChars = 944;
inline constexpr qsizetype kExprTextChars = 1024;

enum WaveKindValue : int16_t {
    kWaveSin = 0,
    kWaveTriangle = 1,
    kWaveSquare = 2,
    kWaveNoise = 3,
    kWaveDC = 4,
    kWaveExpression = 5,
};

enum PageParam : int {
    kParamOffset = 0,
    kParamSize = 1,
    kParamAmpl = 2,
    kParamCycle = 3,
    kParamPhase = 4,
    kParamSymm = 5,
    kParamDuty = 6,
    kParamTransition = 7,
};

extern std::array<CreatePage, kPageCount> PageList;
extern int16_t CurPage;        // the page the create dialog shows: 0 operand, 1..200 main window
extern intptr_t CreateTarget;  // where pages are generated: CreateBuffer or the operand buffer

// Pages first..last (within 0..201) back to the page defaults: Sin over an
// empty range, amplitude 65534, one cycle, symmetry and duty 50, no texts.
// Param(8) keeps its value.
void Reset_CreatePages(int first = 0, int last = 201);

// Every page to the defaults, the create target cleared over the memory
// size and page 1 current: the data part of All Page Clear.
void clearAllPages();

// One page back to the defaults except its function, its range and its Size
// (what clearing a single page keeps).
void resetPageKeepingRange(CreatePage& page);

// The text as a page stores it: outer blanks removed, cut to the width.
QString pageText(const QString& text, qsizetype width);

// The samples a page covers: ceil(PageStart) .. ceil(PageEnd) - 1, kept
// within 0..MemorySize. first is where they start in the wave; count may be 0.
struct PageSamples {
    int32_t first = 0;
    int32_t count = 0;
};
PageSamples pageSamples(const CreatePage& page);

// The page's range brought within the memory size: 0 <= PageStart <=
// PageEnd <= MemorySize (an end below the start rises to it) and 0 <= Size
// <= MemorySize - PageStart; a range already inside stays exactly as it is.
// After the memory size shrank, a page shows, generates and marks only
// samples that exist.
void fitPageToMemory(CreatePage& page);

// A page is in effect when its flag is set at all: the count, the All Page
// OK run and the printout all ask this one question.
inline bool pageInEffect(const CreatePage& page) { return page.Effect != 0; }

// Number of pages 1..200 in effect.
int countPagesInEffect();
