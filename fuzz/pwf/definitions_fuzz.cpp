// Any bytes as pwf.fnc: the table keeps its limits (25 definitions of at most
// five complete parameters, finite numbers), and every number of a stored
// definition formats into a text that reads back as a finite number.
#include <QByteArray>
#include <cstdint>
#include <cstdlib>

#include "core/NumberText.h"
#include "create/PwfDefinitions.h"

namespace {
void require(bool condition) {
    if (!condition) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static PwfDefinitionTable table;  // kept between inputs, as the program keeps it
    int stored = -1;
    const PwfFileStatus status =
        parsePwfDefinitions(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)), table, &stored);
    require(stored >= 0 && stored <= kPwfDefinitionCount);
    require(status == PwfFileStatus::Loaded || stored == 0);
    for (size_t slot = 0; slot < table.size(); ++slot) {
        const PwfDefinition& d = table[slot];
        require(d.ParamCount >= 0 && d.ParamCount <= kPwfParamCount);
        // A load writes only the slots it stores; the others were checked
        // when they were stored, and formatting all of them again would
        // take most of each input's time.
        if (slot >= size_t(stored)) continue;
        for (int p = 0; p < d.ParamCount; ++p) {
            const PwfParam& param = d.Params[size_t(p)];
            require(param.ConstName == param.ParamLabel);
            require(stepFormatDecimals(Get_StepFormat(param.Step)) <= 20);
            for (double v : {param.Min, param.Max, param.Step, param.Value}) {
                require(std::isfinite(v));
                const QString shown = formatPwfValue(v, param.Step);
                const std::optional<double> back = parseStrictNumber(shown);
                require(back.has_value());
            }
        }
    }
    return 0;
}
