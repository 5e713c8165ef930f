/*
 * Converts between memory indexes or wave codes and the values, pixels and texts shown to the
 * user. DeviceInfo.XUnit and YUnit choose raw, physical or user scaling on each call, and nothing
 * is cached, so a changed record takes effect at once. Position conversions include the offset or
 * range start, while span and delta conversions leave it out. ViewWindow supplies the visible part
 * for pixels and grid texts, and EditRanges with CurWave supplies the marks.
 */
#include "UnitConv.h"

#include <algorithm>
#include <cmath>

#include "DeviceInfo.h"
#include "EditorState.h"
#include "EngNotation.h"
#include "Rounding.h"
#include "state.h"

namespace {

constexpr double kCodeSteps = 65534.0;  // -32767..+32767
constexpr double kCodeTop = 32767.0;

// num / den, or 0 when den is 0: a record or view that is not set up yet
// must not turn every later value into an infinity.
double ratioOrZero(double num, double den) {
    if (den == 0.0 || std::isnan(den)) return 0.0;
    return num / den;
}

double memorySize() { return static_cast<double>(DeviceInfo.MemorySize); }

// Sets x to the nearer limit when outside lo..hi (NaN counts as below).
bool clampInto(double& x, double lo, double hi) {
    // NaN needs its own test because comparisons with it are false. The result is true only when x
    // was already inside the limits.
    if (std::isnan(x) || x < lo) {
        x = lo;
        return false;
    }
    if (x > hi) {
        x = hi;
        return false;
    }
    return true;
}

// With OffsetSwitch 0 the offset applies regardless of OffsetOn; otherwise it applies only while
// OffsetOn is not 0.
double voltOffset() {
    return (DeviceInfo.OffsetSwitch == 0 || DeviceInfo.OffsetOn != 0) ? DeviceInfo.Offset : 0.0;
}

double yUserStep() { return (DeviceInfo.YUserMax - DeviceInfo.YUserMin) / kCodeSteps; }

// The upper time limit comes from Frequency, whereas Calc_TimeStep uses Period, so the two fields
// must describe the same cycle.
double xUnitUpperTime() { return ratioOrZero(1.0, DeviceInfo.Frequency); }

EditRange& currentRange() { return EditRanges[CurWave == 1 ? 1 : 0]; }

// Raw values get one digit more than scaled ones: n = 7 formats an index with 8 digits.
QString textInXUnit(double value, int16_t n) {
    return DeviceInfo.XUnit != kUnitRaw ? EngStr_Digits(value, n)
                                        : Format_Digits(value, static_cast<int16_t>(n + 1));
}

QString textInYUnit(double value) {
    return DeviceInfo.YUnit != kUnitRaw ? EngStr_Digits(value, 7) : Format_Digits(value, 8);
}

}  // namespace

// Ties go upwards for negative values too: 2.5 gives 3, and -2.5 gives -2.
int32_t Round_Half_Up(double x) { return floorToInt32(x + 0.5); }

int32_t Round_Up(double x) { return truncToInt32(std::ceil(x)); }

double Get_MarkScope() {
    const EditRange& r = currentRange();
    return r.MarkB - r.MarkA;
}

double Calc_TimeStep() { return ratioOrZero(DeviceInfo.Period, memorySize()); }

double Calc_XUserStep() { return ratioOrZero(DeviceInfo.XUserMax - DeviceInfo.XUserMin, memorySize()); }

// Amplitude is the full span from lowest to highest code: with 10, code 32767 lies 5 above the
// offset and -32767 lies 5 below it.
double Calc_VoltStep() { return DeviceInfo.Amplitude / kCodeSteps; }

double Index_To_Time(double i) { return Calc_TimeStep() * i; }

double Time_To_Index(double t) { return ratioOrZero(t, Calc_TimeStep()); }

// With a user range of -10 to 10 and 1000 points the step is 0.02, so index 250 gives -5.
double Index_To_XUser(double i) { return Calc_XUserStep() * i + DeviceInfo.XUserMin; }

double XUser_To_Index(double x) { return ratioOrZero(x - DeviceInfo.XUserMin, Calc_XUserStep()); }

// The memory size itself is a permitted index, one past the last point, so that the end of the
// axis can be shown. An unknown unit gives 0.
double Index_To_XValue(double i) {
    clampInto(i, 0.0, memorySize());
    switch (DeviceInfo.XUnit) {
        case kUnitRaw:
            return i;
        case kUnitPhysical:
            return Index_To_Time(i);
        case kUnitUser:
            return Index_To_XUser(i);
        default:
            return 0.0;
    }
}

// The value is limited in its own unit before conversion, so an entry beyond the axis ends up at
// the nearer end.
double XValue_To_Index(double x) {
    Limit_XValueByUnit(x, DeviceInfo.XUnit);
    switch (DeviceInfo.XUnit) {
        case kUnitRaw:
            return x;
        case kUnitPhysical:
            return Time_To_Index(std::max(x, 0.0));
        case kUnitUser:
            return XUser_To_Index(x);
        default:
            return 0.0;
    }
}

// The user unit scales without adding XUserMin: over -10 to 10 with 1000 points, a span of 250
// gives 5, not the position -5.
double IndexSpan_To_XSpan(double span) {
    clampInto(span, 0.0, memorySize());
    switch (DeviceInfo.XUnit) {
        case kUnitRaw:
            return span;
        case kUnitPhysical:
            return Index_To_Time(span);
        case kUnitUser:
            return Calc_XUserStep() * span;
        default:
            return 0.0;
    }
}

double XSpan_To_IndexSpan(double span) {
    switch (DeviceInfo.XUnit) {
        case kUnitRaw:
            clampInto(span, 0.0, memorySize());
            return span;
        case kUnitPhysical:
            clampInto(span, 0.0, xUnitUpperTime());
            return Time_To_Index(span);
        case kUnitUser: {
            const double width = DeviceInfo.XUserMax - DeviceInfo.XUserMin;
            // The width is negative when XUserMax is below XUserMin. Ordering the limits keeps lo
            // below hi for clampInto, and the equally negative step then gives a positive index
            // span.
            clampInto(span, std::min(0.0, width), std::max(0.0, width));
            return ratioOrZero(span, Calc_XUserStep());
        }
        default:
            return 0.0;
    }
}

double Code_To_Volt(double c) { return Calc_VoltStep() * c + voltOffset(); }

double Volt_To_Code(double v) {
    const double step = Calc_VoltStep();
    // Without an amplitude no code can be derived. The result is then 65534, unlike the user-unit
    // conversion, which gives 0 for a zero step.
    if (step == 0.0) return kCodeSteps;
    return (v - voltOffset()) / step;
}

double CodeDelta_To_VoltDelta(double d) { return Calc_VoltStep() * d; }

double VoltDelta_To_CodeDelta(double d) {
    const double step = Calc_VoltStep();
    if (step == 0.0) return kCodeSteps;
    return d / step;
}

// Code 0 lies at the middle of the user range: for 0 to 10 it gives 5, and code 32767 gives 10.
double Code_To_YUser(double c) { return yUserStep() * c + (DeviceInfo.YUserMin + DeviceInfo.YUserMax) / 2.0; }

double YUser_To_Code(double y) {
    return ratioOrZero(y - (DeviceInfo.YUserMin + DeviceInfo.YUserMax) / 2.0, yUserStep());
}

double CodeDelta_To_YUserDelta(double d) { return yUserStep() * d; }

double YUserDelta_To_CodeDelta(double d) { return ratioOrZero(d, yUserStep()); }

// The limited code is written back through the reference, so the caller's variable may change.
// Code_To_YValueRaw converts without limiting.
double Code_To_YValue(double& c) {
    clampInto(c, -kCodeTop, kCodeTop);
    return Code_To_YValueRaw(c);
}

double Code_To_YValueRaw(double c) {
    switch (DeviceInfo.YUnit) {
        case kUnitRaw:
            return c;
        case kUnitPhysical:
            return Code_To_Volt(c);
        case kUnitUser:
            return Code_To_YUser(c);
        default:
            return 0.0;
    }
}

// Limits the value before converting it; YValue_To_CodeRaw is the variant for values that may lie
// outside the range.
double YValue_To_Code(double y) {
    Limit_YValueByUnit(y, DeviceInfo.YUnit);
    return YValue_To_CodeRaw(y);
}

double YValue_To_CodeRaw(double y) {
    switch (DeviceInfo.YUnit) {
        case kUnitRaw:
            return y;
        case kUnitPhysical:
            return Volt_To_Code(y);
        case kUnitUser:
            return YUser_To_Code(y);
        default:
            return 0.0;
    }
}

// Neither offset nor range centre enters, and nothing is limited, so a negative difference stays
// negative.
double CodeDelta_To_YDelta(double d) {
    switch (DeviceInfo.YUnit) {
        case kUnitRaw:
            return d;
        case kUnitPhysical:
            return CodeDelta_To_VoltDelta(d);
        case kUnitUser:
            return CodeDelta_To_YUserDelta(d);
        default:
            return 0.0;
    }
}

double YDelta_To_CodeDelta(double d) {
    switch (DeviceInfo.YUnit) {
        case kUnitRaw:
            return d;
        case kUnitPhysical:
            return VoltDelta_To_CodeDelta(d);
        case kUnitUser:
            return YUserDelta_To_CodeDelta(d);
        default:
            return 0.0;
    }
}

// Also limits the caller's index to the memory, but not to the view, so the pixel may lie outside
// 0..width. With width 500 and a view of 200 to 1200, index 400 gives 0.5 * 200 = 100. An empty
// view gives 0.
double Index_To_XPixelD(double& i, int16_t width) {
    clampInto(i, 0.0, memorySize());
    const double span = static_cast<double>(ViewWindow.XEnd) - ViewWindow.XStart;
    const double r = ratioOrZero(width, span);
    return r * (i - ViewWindow.XStart);
}

int32_t Index_To_XPixel(double& i, int16_t width) { return roundHalfEven(Index_To_XPixelD(i, width)); }

// Inverse of Index_To_XPixelD, but without limiting: in that same view, pixel 100 gives 100 * 2 +
// 200 = 400.
double XPixel_To_Index(int16_t p, int16_t width) {
    const double span = static_cast<double>(ViewWindow.XEnd) - ViewWindow.XStart;
    const double r = ratioOrZero(span, width);
    return p * r + ViewWindow.XStart;
}

// Pixels and the view's YStart and YEnd count downwards from the top code, while codes grow
// upwards. For a view of 0 to 65534 and height 200, pixel 100 gives 32767 - 100 * 327.67 = 0.
double YPixel_To_Code(int16_t p, int16_t height) {
    const double span = static_cast<double>(ViewWindow.YEnd) - ViewWindow.YStart;
    const double r = ratioOrZero(span, height);
    return kCodeTop - p * r - ViewWindow.YStart;
}

double Code_To_YPixelD(double c, int16_t height) {
    const double span = static_cast<double>(ViewWindow.YEnd) - ViewWindow.YStart;
    const double r = ratioOrZero(height, span);
    return (kCodeTop - c - ViewWindow.YStart) * r;
}

// Rounds down, whereas Index_To_XPixel rounds to nearest with ties to even.
int32_t Code_To_YPixel(double c, int16_t height) { return floorToInt32(Code_To_YPixelD(c, height)); }

QString Text_XValue(double i) { return textInXUnit(Index_To_XValue(i), 7); }

QString Text_XValueLong(double i) { return textInXUnit(Index_To_XValue(i), 10); }

QString Text_XSpan(double span) { return textInXUnit(IndexSpan_To_XSpan(span), 7); }

QString Text_YValue(double c) {
    // Code_To_YValue writes the limited code back, so it gets a separate variable.
    double copy = c;
    return textInYUnit(Code_To_YValue(copy));
}

// Differs from Text_YValue in showing codes beyond 32767 as they are.
QString Text_YValueRaw(double c) {
    if (DeviceInfo.YUnit == kUnitRaw) return Format_Digits(c, 8);
    return EngStr_Digits(Code_To_YValueRaw(c), 7);
}

// Not limited to the code range, because two codes can differ by up to 65534, twice the highest
// code.
QString Text_YDelta(double d) {
    if (DeviceInfo.YUnit == kUnitRaw) return Format_Digits(d, 8);
    return EngStr_Digits(CodeDelta_To_YDelta(d), 7);
}

QString Text_YDelta2(double d) { return Text_YDelta(d); }

QString XGrid_Text(int16_t i, int16_t n) {
    const double span = static_cast<double>(ViewWindow.XEnd) - ViewWindow.XStart;
    return Text_XValue(i * ratioOrZero(span, n) + ViewWindow.XStart);
}

QString YGrid_Text(int16_t i, int16_t n) {
    const double span = static_cast<double>(ViewWindow.YEnd) - ViewWindow.YStart;
    return Text_YValue(kCodeTop - i * ratioOrZero(span, n) - ViewWindow.YStart);
}

QString Get_XUnitName() {
    switch (DeviceInfo.XUnit) {
        case kUnitRaw:
            return QStringLiteral("Word");
        case kUnitPhysical:
            return QStringLiteral("sec");
        case kUnitUser:
            return deviceTextTrimmed(DeviceInfo.XUnitName);
        default:
            return QString();
    }
}

// Raw codes have no unit name and give an empty text, unlike the X axis with its "Word".
QString Get_YUnitName() {
    switch (DeviceInfo.YUnit) {
        case kUnitPhysical:
            return QStringLiteral("V");
        case kUnitUser:
            return deviceTextTrimmed(DeviceInfo.YUnitName);
        default:
            return QString();
    }
}

// Changes x in place and returns false when it had to be moved. An unknown unit leaves x alone and
// returns true.
bool Clamp_XValueByUnit(double& x, int16_t unit) {
    switch (unit) {
        case kUnitRaw:
            return clampInto(x, 0.0, memorySize());
        case kUnitPhysical:
            return clampInto(x, 0.0, xUnitUpperTime());
        case kUnitUser:
            return clampInto(x, DeviceInfo.XUserMin, DeviceInfo.XUserMax);
        default:
            return true;
    }
}

bool Clamp_XValue(double& x) { return Clamp_XValueByUnit(x, DeviceInfo.XUnit); }

void Limit_XValueByUnit(double& x, int16_t unit) { (void)Clamp_XValueByUnit(x, unit); }

namespace {

// lowestCode matters in the raw unit only. The physical limits are converted from the end codes
// and so include the offset: amplitude 10 with offset 1 allows -4 to 6.
bool clampYByUnit(double& y, int16_t unit, double lowestCode) {
    switch (unit) {
        case kUnitRaw:
            return clampInto(y, lowestCode, kCodeTop);
        case kUnitPhysical:
            return clampInto(y, Code_To_Volt(-kCodeTop), Code_To_Volt(kCodeTop));
        case kUnitUser:
            return clampInto(y, DeviceInfo.YUserMin, DeviceInfo.YUserMax);
        default:
            return true;
    }
}

}  // namespace

// Accepts raw code -32768, the lowest 16-bit value, whereas Limit_YValueByUnit stops at -32767.
bool Clamp_YValueByUnit(double& y, int16_t unit) { return clampYByUnit(y, unit, -32768.0); }

bool Clamp_YValue(double& y) { return Clamp_YValueByUnit(y, DeviceInfo.YUnit); }

void Limit_YValueByUnit(double& y, int16_t unit) { (void)clampYByUnit(y, unit, -kCodeTop); }

bool makeXAxisTexts(XAxisTexts& out) {
    // While the controls are being updated, out stays untouched and the caller must not use it.
    if (ControlsUpdating) return false;
    EditRange& r = currentRange();
    const double size = memorySize();
    // Lowers the stored marks themselves, not copies, so they stay within the memory after its
    // size has shrunk.
    if (r.MarkA > size) r.MarkA = size;
    if (r.MarkB > size) r.MarkB = size;

    out.unit = Get_XUnitName();
    out.start = Text_XValue(r.MarkA);
    out.end = Text_XValue(r.MarkB);
    out.scope = Text_XSpan(Get_MarkScope());
    out.axisStart = Text_XValue(0) + out.unit;
    out.axisEnd = Text_XValue(size) + out.unit;
    return true;
}

// Reads the wave at both marks and formats the codes found there. The marks are used as they
// stand; makeXAxisTexts is what pulls them back to the memory size.
bool makeYAxisTexts(YAxisTexts& out) {
    if (ControlsUpdating) return false;
    const EditRange& r = currentRange();
    const intptr_t wave = WaveHandle[CurWave == 1 ? 1 : 0];
    const double total = memorySize();
    const int32_t atA = waveMemoryOps().getWaveData(wave, r.MarkA, total);
    const int32_t atB = waveMemoryOps().getWaveData(wave, r.MarkB, total);

    out.unit = Get_YUnitName();
    out.start = Text_YValue(atA);
    out.end = Text_YValue(atB);
    // The axis texts follow from fixed codes, not from the wave: a user range of 0 to 10 gives 10,
    // 0 and 5 for top, bottom and centre.
    out.top = Text_YValue(kCodeTop) + out.unit;
    out.bottom = Text_YValue(-kCodeTop) + out.unit;
    out.centre = Text_YValue(0) + out.unit;
    return true;
}
