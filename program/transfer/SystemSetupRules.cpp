/*
 * Works out what the system setup dialog may store from typed entries, arrow clicks and list
 * choices, reading the device record but never changing it. An amplitude or offset is first
 * rounded, then held against its own limits, then tested together with the stored value of the
 * other one. For these two an empty optional covers both a refused entry and one equal to the
 * stored value, so a caller cannot tell them apart by the result alone.
 */
#include "SystemSetupRules.h"

#include <cmath>
#include <string>

#include "core/EngNotation.h"
#include "core/NumberText.h"
#include "core/Rounding.h"
#include "core/UsbtmcIdTable.h"

const char* amplitudeFormat(double amplitude) { return amplitude >= 1.0 ? ".###" : ".####"; }

const char* offsetFormat(double offset) { return std::fabs(offset) >= 0.5 ? ".###" : ".####"; }

// Rounding goes through decimal text, so the result is exactly the number that its written form
// reads back as. An infinite or NaN value comes back unchanged, as does one whose text cannot be
// parsed.
double roundToDecimals(double value, int decimals) {
    if (!std::isfinite(value)) return value;
    std::string pattern = "0.";
    pattern.append(size_t(decimals), '#');
    const std::string text = formatWithPattern(value, pattern);
    const std::optional<double> back = parseStrictNumber(QString::fromStdString(text));
    return back ? *back : value;
}

namespace {

// The output voltage stays within the offset limits: offset +/- half the
// amplitude when double-sided, +/- the amplitude when single-sided.
bool outputWindowFits(double offset, double amplitude, int mode, const DeviceRecord& r) {
    if (mode < 0) return true;
    // An offset of 1 with an amplitude of 4 spans -1 to 3 when double-sided, but -3 to 5 when
    // single-sided.
    const double reach = isSingleSided(mode) ? amplitude : amplitude / 2.0;
    return !(offset - reach < r.OffsetMin || offset + reach > r.OffsetMax);
}

}  // namespace

// The first pass can itself reach the threshold: 0.99996 becomes 1 and is then treated as a
// three-decimal value, while 0.12346 stays at 0.1235.
double amplitudeEntry(double value) {
    value = roundToDecimals(value, 4);
    return value >= 1.0 ? roundToDecimals(value, 3) : value;
}

double offsetEntry(double value) {
    value = roundToDecimals(value, 4);
    return std::fabs(value) >= 0.5 ? roundToDecimals(value, 3) : value;
}

std::optional<double> acceptAmplitude(const DeviceRecord& r, double value, int mode) {
    value = amplitudeEntry(value);
    // The range test is negated so that NaN, which fails both comparisons, is refused as well.
    if (!(value >= r.AmplitudeMin && value <= r.AmplitudeMax) || value == r.Amplitude) return std::nullopt;
    if (mode >= 0 && isSingleSided(mode) && value > r.AmplitudeMax / 2.0) return std::nullopt;
    if (mode >= 0) {
        // In a single-sided mode the fourth decimal is dropped from 0.5 on, half the double-sided
        // threshold: 0.5126 is stored as 0.513.
        if (!isSingleSided(mode) ? value >= 1.0 : value >= 0.5) value = roundToDecimals(value, 3);
    }
    if (!outputWindowFits(r.Offset, value, mode, r)) return std::nullopt;
    return value;
}

std::optional<double> acceptOffset(const DeviceRecord& r, double value, int mode) {
    value = offsetEntry(value);
    if (!(value <= r.OffsetMax) || value == r.Offset || !(value >= r.OffsetMin)) return std::nullopt;
    if (!outputWindowFits(value, r.Amplitude, mode, r)) return std::nullopt;
    return value;
}

std::optional<double> amplitudeForModeChange(double amplitude, int oldMode, int newMode) {
    double next;
    if (isSingleSided(newMode)) {
        if (isSingleSided(oldMode)) return std::nullopt;
        next = amplitude / 2.0;
    } else {
        if (!isSingleSided(oldMode)) return std::nullopt;
        next = amplitude * 2.0;
    }
    return roundToDecimals(next, next >= 1.0 ? 3 : 4);
}

int16_t stepAddress(int16_t address, int16_t min, int16_t max, int16_t controller, bool up) {
    int32_t a;
    if (up) {
        // With limits 0 to 30 and the controller at 0, up from 30 wraps to 0 and moves on to 1.
        // The second limit test is needed because stepping over the controller can itself leave
        // the range.
        a = address < max ? address + 1 : min;
        if (a == controller) {
            ++a;
            if (a > max) a = min;
        }
    } else {
        a = address > min ? address - 1 : max;
        if (a == controller) {
            --a;
            if (a < min) a = max;
        }
    }
    return int16_t(a);
}

int16_t stepMemoryNumber(int16_t number, int16_t min, int16_t max, bool up) {
    if (up) return number < max ? int16_t(number + 1) : number;
    return number > min ? int16_t(number - 1) : number;
}

std::optional<int32_t> wholeNumberEntry(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return 0;
    const std::optional<double> v = parseStrictNumber(t);
    if (!v) return std::nullopt;
    return floorToInt32(*v);
}

QVector<InterfaceEntry> interfaceEntries(int32_t mask, bool simulated, const QString& simulatedName) {
    QVector<InterfaceEntry> entries;
    if (mask & 8) entries.push_back({QStringLiteral("USB(TMC)"), 3});
    // Either bit gives the same single entry. Rows shift with the mask, so an interface is
    // identified by its kind, not by its position.
    if (mask & (1 | 4)) entries.push_back({QStringLiteral("NI GPIB"), 0});
    if (mask & 2) entries.push_back({QStringLiteral("KI GPIB"), 1});
    if (simulated) entries.push_back({simulatedName, 4});
    return entries;
}

int32_t memorySizePoints(const QString& entry) {
    const std::optional<double> v = parseStrictNumber(entry.trimmed());
    return v ? roundHalfEven(*v) : 0;
}

int16_t memorySizeRatio(int32_t memorySize, const QString& entry) {
    const int32_t points = memorySizePoints(entry);
    // Keeps zero out of the division below. A result of 0 can also come from an entry more than
    // twice the memory size.
    if (points <= 0) return 0;
    return roundHalfEven16(double(memorySize) / double(points));
}

int usbSelection(const QStringList& serials, const QString& saved) {
    // Row 0 is returned for an empty list too, so the caller has to know that the list has
    // entries.
    int chosen = 0;
    for (int i = 0; i < serials.size(); ++i)
        if (serials[i] == saved) chosen = i;
    return chosen;
}

QString Find_UsbtmcName(const QString& model) {
    for (const UsbtmcIdEntry& e : UsbtmcIdTable)
        if (e.model == model) return e.identifier;
    return {};
}
