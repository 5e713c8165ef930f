/*
 * Builds one expression text from a definition and the typed field texts, and has the evaluator
 * fill a 16-bit wave memory with it. Make_PwfExpr drives the rest: field check, trial of the
 * constant block alone, evaluation of the whole text, then rescaling for the scaled definition. A
 * fault at one stage ends the run before the next. The mode picks both the point count and the way
 * x is inserted, so one call passes the same mode throughout.
 */
#include "PwfGeneration.h"

#include <algorithm>
#include <cstdlib>

#include "ExpressionText.h"
#include "core/NumberText.h"
#include "core/Rounding.h"
#include "core/TextEncoding.h"
#include "core/state.h"
#include "globalmem.h"
#include "vellix.h"

namespace {

// Strips only the space character; a text of nothing but spaces comes back empty.
QString withoutLeadingBlanks(const QString& text) {
    qsizetype i = 0;
    while (i < text.size() && text[i] == u' ') {
        ++i;
    }
    return text.mid(i);
}

QByteArray evaluatorText(const QString& text) { return encodeCp932(text); }

}  // namespace

PwfUnitChange forcePwfUserUnits(DeviceRecord& record) {
    PwfUnitChange change;
    // The differences must be taken before the record is overwritten below, or they would all read
    // as false.
    change.xUnit = record.XUnit != 2;
    change.yUnit = record.YUnit != 2;
    change.ranges =
        record.XUserMin != 0 || record.XUserMax != 1 || record.YUserMin != -1 || record.YUserMax != 1;
    record.XUnit = 2;
    record.YUnit = 2;
    record.XUserMin = 0;
    record.XUserMax = 1;
    record.YUserMin = -1;
    record.YUserMax = 1;
    return change;
}

int32_t pwfPointCount(int mode, intptr_t target) {
    const int32_t wanted = mode == kPwfPreview ? kPwfPreviewPoints : DeviceInfo.MemorySize;
    // Bytes become 16-bit points here: 6000 bytes hold 3000 points, so a preview wanting 4096 gets
    // 3000. A negative wish becomes 0.
    const auto held = static_cast<int64_t>(GMem_Size(target) / sizeof(int16_t));
    return static_cast<int32_t>(std::clamp<int64_t>(wanted, 0, held));
}

PwfEntryFault checkPwfEntries(const PwfDefinition& definition, const PwfEntries& entries) {
    for (int p = 0; p < definition.ParamCount; ++p) {
        switch (checkPwfField(definition.Params[size_t(p)], entries.texts[size_t(p)])) {
            case PwfFieldFault::NotNumber:
                return {PwfEntryFault::NotNumber, p};
            case PwfFieldFault::OutOfRange:
                return {PwfEntryFault::OutOfRange, p};
            case PwfFieldFault::None:
                break;
        }
    }
    return {};
}

// Texts "3" and " 4" for constants A and B give "[A=3;B=4;", then the extra constants and "]".
QString pwfConstantBlock(const PwfDefinition& definition, const PwfEntries& entries) {
    QString block = QStringLiteral("[");
    for (int p = 0; p < definition.ParamCount; ++p) {
        block += definition.Params[size_t(p)].ConstName + u'=' +
                 withoutLeadingBlanks(entries.texts[size_t(p)]) + u';';
    }
    // Ypk is read here, so Make_PwfExpr sets it before the first block is built.
    if (entries.definition == kPwfScaledDefinition) {
        block += QStringLiteral("Ypk=") + numberQText(entries.Ypk) + u';';
    }
    return block + definition.ExtraConst + u']';
}

QString pwfExpressionPart(const PwfDefinition& definition, int mode) {
    const QString e = Insert_x_Rnd(Wrap_YUnit(definition.ExprTemplate.trimmed())).toLower();
    return mode == kPwfPreview ? Insert_x_PWF(e) : Insert_x(e);
}

QString pwfExpressionText(const PwfDefinition& definition, const PwfEntries& entries, int mode) {
    return (pwfConstantBlock(definition, entries) + pwfExpressionPart(definition, mode)).toLower();
}

int16_t Check_PwfExpr(const PwfDefinition& definition, const PwfEntries& entries, int mode) {
    const QString block = pwfConstantBlock(definition, entries).trimmed();
    const int32_t n = mode == kPwfPreview ? kPwfPreviewPoints : DeviceInfo.MemorySize;
    int32_t scratch = 0;
    int16_t end = 0;
    // The block needs an expression behind it, so a plain number follows: "[...]0", then
    // "[...]4096" for the preview. With so simple a tail, a failure points to the block. The
    // temporary byte array lives until EvalOneL returns.
    for (const QString& tail : {QStringLiteral("0"), QString::number(n)}) {
        if (EvalOneL(evaluatorText(block + tail).constData(), &scratch, &end) != 0) {
            return 18;
        }
    }
    return 0;
}

void Normalize_Wave(intptr_t target, int32_t count) {
    auto* points = static_cast<int16_t*>(GMem_Lock(target));
    // Without a lock there is nothing to scale and nothing to unlock.
    if (points == nullptr) {
        return;
    }
    const auto n = static_cast<int32_t>(
        std::min<int64_t>(std::max(count, 0), static_cast<int64_t>(GMem_Size(target) / sizeof(int16_t))));
    int32_t hi = 0;
    int32_t lo = 0;
    if (n > 0) {
        const auto [mn, mx] = std::minmax_element(points, points + n);
        hi = *mx;
        lo = *mn;
    }
    // The larger magnitude wins: hi 100 and lo -200 give 200. In 32 bits, lo -32768 can be negated
    // to 32768, which 16 bits could not hold.
    const int32_t peak = hi < std::abs(lo) ? -lo : hi;
    // A peak of 0 would divide by zero. With peak 16384 the factor is just under 2, and -16384
    // becomes -32767.
    if (peak > 0) {
        const double factor = 32767.0 / peak;
        for (int32_t i = 0; i < n; ++i) {
            points[i] = roundHalfEven16(points[i] * factor);
        }
    }
    GMem_Unlock(target);
}

// The entries are not const because the scaled definition's Ypk is stored in them, once the fields
// have passed.
PwfOutcome Make_PwfExpr(const PwfDefinition& definition, PwfEntries& entries, int mode, intptr_t target) {
    const PwfEntryFault fault = checkPwfEntries(definition, entries);
    if (fault.kind == PwfEntryFault::NotNumber) {
        return {PwfOutcome::NotNumber, fault.param, 0};
    }
    if (fault.kind == PwfEntryFault::OutOfRange) {
        return {PwfOutcome::OutOfRange, fault.param, 0};
    }
    if (entries.definition == kPwfScaledDefinition) {
        entries.Ypk = 2;
    }
    if (const int16_t code = Check_PwfExpr(definition, entries, mode); code != 0) {
        return {PwfOutcome::Refused, -1, code};
    }
    const QByteArray text = evaluatorText(pwfExpressionText(definition, entries, mode));
    // The count is limited to what the target holds, unlike the one used in the trial of the
    // block.
    const int32_t n = pwfPointCount(mode, target);
    int16_t end = 0;
    int16_t r = EvalArray1(0, n, target, &end, text.constData());
    // The evaluator's -1 is reported under the same code 18 as a refused constant block.
    if (r == -1) {
        r = 18;
    }
    if (r != 0) {
        return {PwfOutcome::Refused, -1, r};
    }
    // Only a result of this evaluation is rescaled: after a refusal the
    // target still holds what was there before, which is no one's to change.
    if (entries.definition == kPwfScaledDefinition) {
        Normalize_Wave(target, n);
    }
    return {};
}
