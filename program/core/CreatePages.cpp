#include "CreatePages.h"

#include <algorithm>

std::array<CreatePage, kPageCount> PageList;

void Reset_CreatePages(int first, int last) {
    first = std::max(first, 0);
    last = std::min(last, 201);
    for (int i = first; i <= last; ++i) {
        CreatePage& page = PageList[size_t(i)];
        page.Visited = 0;
        page.Effect = 0;
        page.WaveKind = 0;
        page.PageStart = 0.0;
        page.PageEnd = 0.0;
        page.Param[0] = 0.0;
        page.Param[1] = 0.0;
        page.Param[2] = 65534.0;
        page.Param[3] = 1.0;
        page.Param[4] = 0.0;
        page.Param[5] = 50.0;
        page.Param[6] = 50.0;
        page.Param[7] = 0.0;
        page.ConstText.clear();
        page.ExprText.clear();
    }
}
