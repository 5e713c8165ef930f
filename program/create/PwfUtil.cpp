/*
 * Finds and loads the definitions file, and converts between a parameter's value and its scroll
 * bar position. The range from pwfScrollRange has to be passed, with the same parameter, to both
 * conversions, which undo each other up to rounding.
 */
#include "PwfUtil.h"

#include <QCoreApplication>
#include <QDir>
#include <algorithm>
#include <cmath>

#include "core/Messages.h"
#include "core/Rounding.h"

namespace {
QString definitionsPathSet;
}  // namespace

void setPwfDefinitionsPath(const QString& path) { definitionsPathSet = path; }

QString pwfDefinitionsPath() {
    if (!definitionsPathSet.isEmpty()) {
        return definitionsPathSet;
    }
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("pwf.fnc"));
}

void Load_PwfDefinitions() { Load_PwfDefinitions(pwfDefinitionsPath()); }

void Load_PwfDefinitions(const QString& path) {
    const PwfFileStatus status = loadPwfDefinitionsFile(path, PwfDefinitions);
    // Only these two outcomes bring a message; any other status returns silently.
    if (status == PwfFileStatus::Unreadable || status == PwfFileStatus::NoDefinitionLine) {
        Show_FileErrMessage(path, 71);
    }
}

PwfScrollRange pwfScrollRange(const PwfParam& param) {
    PwfScrollRange range;
    const double span = param.Max - param.Min;
    // Written as negated comparisons so that a NaN step or span is refused too.
    if (!(param.Step > 0) || !std::isfinite(param.Step) || !(span > 0) || !std::isfinite(span)) {
        return range;
    }
    const double steps = span / param.Step;
    const double most = param.Min < 0 ? 30000.0 : 15000.0;
    // k thins out the positions: 0 to 100 in steps of 0.001 is 100000 steps, so k is about 6.67
    // and the bar ends at 15000.
    const double k = steps > most ? steps / most : 1.0;
    range.minimum = roundHalfEven(param.Min / param.Step / k);
    range.maximum = roundHalfEven(param.Max / param.Step / k);
    // Limits far beyond the bar's integers can meet after saturation.
    range.enabled = range.maximum > range.minimum;
    return range;
}

int32_t pwfScrollPosition(const PwfParam& param, const PwfScrollRange& range) {
    if (!range.enabled) {
        return 0;
    }
    const double bar = double(range.maximum) - double(range.minimum);
    // Positions count from value 0, not from Min: for -1 to 1 in steps of 0.01 the bar runs -100
    // to 100, and 0.5 lands on 50.
    const int32_t position = roundHalfEven(param.Value * bar / (param.Max - param.Min));
    return std::clamp(position, range.minimum, range.maximum);
}

double pwfValueAtPosition(const PwfParam& param, const PwfScrollRange& range, int32_t position) {
    // Without a bar the parameter keeps its present value, whatever the position.
    if (!range.enabled) {
        return param.Value;
    }
    const double bar = double(range.maximum) - double(range.minimum);
    // Rounding the limits to whole positions can put the ends a little
    // outside the parameter's range; the bar never gives such a value.
    return std::clamp(position * (param.Max - param.Min) / bar, param.Min, param.Max);
}
