// Conversions between picture pixels, sample indexes and codes, and the
// user's units, with the clamps of entered values and the texts of values.
//
// A position is a sample index (0..MemorySize), a level a sample code
// (-32767..+32767). X shows as index, time (s) or a user unit; Y as code,
// volts or a user unit, by the XUnit and YUnit modes of DeviceInfo. Every
// conversion reads DeviceInfo, ViewWindow, EditRanges and CurWave at the
// moment of the call. A zero divisor (a record or view not yet set up)
// gives 0 rather than an infinity, except where a value is named for it.
#pragma once

#include <QString>
#include <cstdint>

// ---- the two other rounding rules of positions ----
int32_t Round_Half_Up(double x);  // floor(x + 0.5)
int32_t Round_Up(double x);       // the ceiling

// ---- marker span and steps ----
double Get_MarkScope();   // MarkB - MarkA of the current buffer
double Calc_TimeStep();   // seconds per sample: Period / MemorySize
double Calc_XUserStep();  // X user units per sample
double Calc_VoltStep();   // volts per code: Amplitude / 65534

// ---- X: index to unit and back ----
double Index_To_Time(double i);
double Time_To_Index(double t);
double Index_To_XUser(double i);
double XUser_To_Index(double x);
double Index_To_XValue(double i);  // i limited to 0..MemorySize, then by XUnit
double XValue_To_Index(double x);  // x limited to the X unit's range, then by XUnit

// A span of samples in the current X unit and back: like a position, but a
// user-unit span carries no XUserMin.
double IndexSpan_To_XSpan(double span);
double XSpan_To_IndexSpan(double span);

// ---- Y: code to unit and back (the delta forms leave offset and centre out) ----
double Code_To_Volt(double c);
double Volt_To_Code(double v);  // 65534 when the volt step is 0
double CodeDelta_To_VoltDelta(double d);
double VoltDelta_To_CodeDelta(double d);  // 65534 when the volt step is 0
double Code_To_YUser(double c);
double YUser_To_Code(double y);
double CodeDelta_To_YUserDelta(double d);
double YUserDelta_To_CodeDelta(double d);
double Code_To_YValue(double& c);  // c limited to -32767..32767 in the caller's variable
double Code_To_YValueRaw(double c);
double YValue_To_Code(double y);  // y limited to the Y unit's range first
double YValue_To_CodeRaw(double y);
double CodeDelta_To_YDelta(double d);
double YDelta_To_CodeDelta(double d);

// ---- pixels over the view window ----
// i limited to 0..MemorySize in the caller's variable; rounded half to even.
int32_t Index_To_XPixel(double& i, int16_t width);
double Index_To_XPixelD(double& i, int16_t width);
double XPixel_To_Index(int16_t p, int16_t width);
double YPixel_To_Code(int16_t p, int16_t height);
int32_t Code_To_YPixel(double c, int16_t height);  // floored; c not limited
double Code_To_YPixelD(double c, int16_t height);

// ---- texts in the current unit (engineering notation, or a plain number in mode 0) ----
QString Text_XValue(double i);
QString Text_XValueLong(double i);
QString Text_XSpan(double span);  // a marker span; see IndexSpan_To_XSpan
QString Text_YValue(double c);
QString Text_YValueRaw(double c);
QString Text_YDelta(double d);
QString Text_YDelta2(double d);
QString XGrid_Text(int16_t i, int16_t n);  // X text at step i of n across the view
QString YGrid_Text(int16_t i, int16_t n);  // Y text at step i of n down the view

QString Get_XUnitName();  // "Word", "sec" or the trimmed XUnitName
QString Get_YUnitName();  // "", "V" or the trimmed YUnitName

// ---- clamps of entered values ----
// True when the value lay in the range (limits inside); else it is set to
// the nearer limit and the result is false. A unit outside 0..2 leaves the
// value alone (true). The Limit forms do the same without a result; the Y
// checking clamp admits code -32768, the Y limit does not.
bool Clamp_XValueByUnit(double& x, int16_t unit);
bool Clamp_XValue(double& x);
void Limit_XValueByUnit(double& x, int16_t unit);
bool Clamp_YValueByUnit(double& y, int16_t unit);
bool Clamp_YValue(double& y);
void Limit_YValueByUnit(double& y, int16_t unit);

// ---- the main window's axis read-outs ----
struct XAxisTexts {
    QString unit;       // Label_Unit_X(2) and Label_Unit_X(5)
    QString start;      // Txt_Start_X: marker A
    QString end;        // Txt_End_X: marker B
    QString scope;      // Txt_Scope: the span B - A
    QString axisStart;  // Label_Start(0) and (1): index 0 followed by the unit
    QString axisEnd;    // Label_End(0) and (1): MemorySize followed by the unit
};

struct YAxisTexts {
    QString unit;    // Label_Unit_Y(2)
    QString start;   // Txt_Start_Y: the sample at marker A
    QString end;     // Txt_End_Y: the sample at marker B
    QString top;     // Label_W_Max: code 32767 followed by the unit
    QString bottom;  // Label_W_Min: code -32767 followed by the unit
    QString centre;  // Label_W_Offs: code 0 followed by the unit
};

// The X read-outs; the current buffer's markers beyond MemorySize are set to
// it first. While ControlsUpdating is set nothing changes and the result is
// false.
bool makeXAxisTexts(XAxisTexts& out);

// The Y read-outs, reading the samples at the markers of the current wave.
// While ControlsUpdating is set the result is false.
bool makeYAxisTexts(YAxisTexts& out);
