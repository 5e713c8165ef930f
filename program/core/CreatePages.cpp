/*
 * Keeps the shared table of create pages and resets, clears, measures and bounds its records. Both
 * resets go through one helper for the fields they have in common. The range functions read the
 * memory size from DeviceInfo at the moment of the call, so a result obtained before a size change
 * no longer holds after it.
 */
#include "CreatePages.h"

#include <algorithm>
#include <cmath>

#include "brontal.h"
#include "state.h"

std::array<CreatePage, kPageCount> PageList;
int16_t CurPage = 1;
intptr_t CreateTarget = 0;

namespace {

// The parameter and text defaults that both page resets share.
void resetPageContent(CreatePage& page) {
    page.Visited = 0;
    page.Effect = 0;
    page.Param[kParamOffset] = 0.0;
    page.Param[kParamAmpl] = 65534.0;  // the full code range peak to peak, not 65535
    page.Param[kParamCycle] = 1.0;
    page.Param[kParamPhase] = 0.0;
    page.Param[kParamSymm] = 50.0;
    page.Param[kParamDuty] = 50.0;
    page.Param[kParamTransition] = 0.0;
    page.ConstText.clear();
    page.ExprText.clear();
}

// ceil(position) within 0..limit; NaN counts as 0.
int32_t ceilWithin(double position, int32_t limit) {
    // The negated test catches NaN along with zero and negatives, and the limit is checked before
    // the cast so that a huge position cannot overflow int32_t.
    if (!(position > 0)) return 0;
    if (position >= double(limit)) return limit;
    return int32_t(std::ceil(position));
}

}  // namespace

void Reset_CreatePages(int first, int last) {
    first = std::max(first, 0);
    last = std::min(last, 201);
    for (int i = first; i <= last; ++i) {
        CreatePage& page = PageList[size_t(i)];
        resetPageContent(page);
        page.WaveKind = kWaveSin;
        page.PageStart = 0.0;
        page.PageEnd = 0.0;
        page.Param[kParamSize] = 0.0;
    }
}

void clearAllPages() {
    W_ClearMemory(CreateTarget, 0, std::max<int32_t>(DeviceInfo.MemorySize, 0));
    Reset_CreatePages(0, 201);
    CurPage = kFirstUserPage;
}

void resetPageKeepingRange(CreatePage& page) { resetPageContent(page); }

QString pageText(const QString& text, qsizetype width) {
    qsizetype b = 0, e = text.size();
    while (b < e && text[b] == QLatin1Char(' ')) ++b;
    while (e > b && text[e - 1] == QLatin1Char(' ')) --e;
    return text.mid(b, std::min(e - b, width));
}

PageSamples pageSamples(const CreatePage& page) {
    const int32_t size = std::max<int32_t>(DeviceInfo.MemorySize, 0);
    PageSamples s;
    s.first = ceilWithin(page.PageStart, size);
    // Rounding both ends up keeps adjoining pages from sharing a sample: 0 to 2.5 covers samples 0
    // to 2, and 2.5 to 5 starts at 3 with count 2.
    const int32_t end = ceilWithin(page.PageEnd, size);
    s.count = std::max(end - s.first, 0);
    return s;
}

void fitPageToMemory(CreatePage& page) {
    const double size = std::max<int32_t>(DeviceInfo.MemorySize, 0);
    // lo .. hi, NaN counting as lo.
    auto within = [](double v, double lo, double hi) { return v >= lo ? std::min(v, hi) : lo; };
    page.PageStart = within(page.PageStart, 0, size);
    // The bounds use the start fitted just above, so the order matters: in 1000 points, 1200 to
    // 1500 becomes 1000 to 1000 and Size becomes 0.
    page.PageEnd = within(page.PageEnd, page.PageStart, size);
    page.Param[kParamSize] = within(page.Param[kParamSize], 0, size - page.PageStart);
}

int countPagesInEffect() {
    int n = 0;
    for (int p = kFirstUserPage; p <= kLastUserPage; ++p)
        if (pageInEffect(PageList[size_t(p)])) ++n;
    return n;
}
