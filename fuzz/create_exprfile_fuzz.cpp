// Any bytes as an expression list read into the create pages: the read never
// crashes, and afterwards every page lies within the memory (0 <= start <=
// end <= MemorySize, 0 <= Size <= MemorySize - start) with finite values and
// texts within their widths. The first byte picks the memory size and units.
#include <cmath>
#include <cstdlib>

#include "core/CreatePages.h"
#include "core/DeviceInfo.h"
#include "core/state.h"
#include "create/ExprFile.h"
#include "fuzz_file.h"

namespace {

void require(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    static const int32_t kSizes[] = {4096, 16384, 524288, 1000};
    DeviceInfo_Clear(DeviceInfo);
    DeviceInfo.MemorySize = kSizes[data[0] & 3];
    DeviceInfo.XUnit = int16_t((data[0] >> 2) % 3);
    DeviceInfo.YUnit = int16_t((data[0] >> 4) % 3);
    DeviceInfo.Period = 0.001;
    DeviceInfo.Frequency = 1000;
    DeviceInfo.Amplitude = 10;
    DeviceInfo.XUserMin = -2;
    DeviceInfo.XUserMax = 3;
    DeviceInfo.YUserMin = -1;
    DeviceInfo.YUserMax = 7;
    CreateTarget = 0;  // nothing to clear: the pages are what counts
    // A refused file leaves the pages as they were, and page 202 is never
    // reset by a read: pages left by an earlier input at another memory
    // size are no finding of this one.
    Reset_CreatePages(0, 201);
    PageList[202] = CreatePage{};
    FuzzFile file(data + 1, size - 1);
    Read_ExprFile(QString::fromLocal8Bit(file.path()));
    const double memory = DeviceInfo.MemorySize;
    for (const CreatePage& p : PageList) {
        require(p.PageStart >= 0 && p.PageStart <= p.PageEnd && p.PageEnd <= memory);
        require(p.Param[kParamSize] >= 0 && p.Param[kParamSize] <= memory - p.PageStart);
        for (double v : p.Param) require(std::isfinite(v));
        require(p.ConstText.size() <= kConstTextChars && p.ExprText.size() <= kExprTextChars);
        const PageSamples s = pageSamples(p);
        require(s.first >= 0 && s.count >= 0 && s.first + s.count <= DeviceInfo.MemorySize);
    }
    return 0;
}
