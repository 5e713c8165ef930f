// Random definitions through the expression builder and the evaluator. The
// first byte chooses the X and Y units and the mode, the second whether the
// definition is the rescaled one; the rest is a definition line after its
// name (parameters, extra constants, template, number), then optional field
// texts on the following lines. A refusal before the evaluation leaves the
// target as it was; the evaluator never writes past the points of the mode.
#include <QByteArray>
#include <QList>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "brontal.h"
#include "core/state.h"
#include "create/PwfGeneration.h"
#include "globalmem.h"
#include "vellix.h"

namespace {

void require(bool condition) {
    if (!condition) std::abort();
}

constexpr int32_t kPoints = 8192;
constexpr int16_t kMark = 12345;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    static const intptr_t target = W_AllocMemory(kPoints + 16);
    const uint8_t units = data[0];
    DeviceInfo.XUnit = int16_t(units % 3);
    DeviceInfo.YUnit = int16_t((units / 3) % 3);
    const int mode = (units & 0x80) != 0 ? kPwfWhole : kPwfPreview;
    DeviceInfo.MemorySize = kPoints;
    DeviceInfo.Period = 0.001;
    DeviceInfo.Amplitude = 10;
    DeviceInfo.XUserMin = (units & 0x40) != 0 ? -3 : 0;
    DeviceInfo.XUserMax = 1;
    DeviceInfo.YUserMin = -1;
    DeviceInfo.YUserMax = 1;

    const QList<QByteArray> lines =
        QByteArray(reinterpret_cast<const char*>(data + 2), qsizetype(size - 2)).split('\n');
    PwfDefinitionTable table;
    int stored = 0;
    parsePwfDefinitions("PWF \nVER=\nNUM=\n[definition]\nF\"" + lines[0], table, &stored);
    if (stored == 0) return 0;
    const PwfDefinition& d = table[0];
    PwfEntries entries;
    entries.definition = (data[1] & 1) != 0 ? kPwfScaledDefinition : 0;
    for (int p = 0; p < kPwfParamCount; ++p) {
        const qsizetype line = p + 1;
        entries.texts[size_t(p)] = line < lines.size()
                                       ? QString::fromLatin1(lines[line])
                                       : formatPwfValue(d.Params[size_t(p)].Value, d.Params[size_t(p)].Step);
    }

    auto* points = static_cast<int16_t*>(GMem_Lock(target));
    std::fill(points, points + kPoints + 16, kMark);
    GMem_Unlock(target);
    ClearConstant();
    const PwfOutcome out = Make_PwfExpr(d, entries, mode, target);
    ClearConstant();

    points = static_cast<int16_t*>(GMem_Lock(target));
    const int32_t n = mode == kPwfPreview ? kPwfPreviewPoints : kPoints;
    for (int32_t i = n; i < kPoints + 16; ++i) require(points[i] == kMark);
    if (out.stage == PwfOutcome::NotNumber || out.stage == PwfOutcome::OutOfRange ||
        (out.stage == PwfOutcome::Refused && out.code == 18)) {
        for (int32_t i = 0; i < n; ++i) require(points[i] == kMark);
    }
    if (out.stage == PwfOutcome::Done && entries.definition == kPwfScaledDefinition) {
        int32_t peak = 0;
        for (int32_t i = 0; i < n; ++i) peak = std::max(peak, std::abs(int32_t(points[i])));
        require(peak == 0 || peak == 32767);
    }
    GMem_Unlock(target);
    return 0;
}
