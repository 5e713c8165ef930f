// The arithmetic of the system setup dialog that needs no window: entry
// rounding, the limits of the oscillator entries and the output window they
// keep, the amplitude-mode change, the address and memory-number arrows,
// the interface list of a model, and the memory-size ratio.
#pragma once

#include <QString>
#include <QStringList>
#include <QVector>
#include <cstdint>
#include <optional>

#include "device_record.h"

// Mantissa formats of the oscillator and user-unit texts.
inline constexpr char kFrequencyFormat[] = ".##############";           // fourteen #
inline constexpr char kFrequencyFromPeriodFormat[] = ".#############";  // thirteen #
inline constexpr char kPeriodFormat[] = ".#############";
inline constexpr char kEntryFormat[] = ".####";  // amplitude and offset after an entry
inline constexpr char kXUserFormat[] = ".######";
inline constexpr char kYUserFormat[] = ".###";
inline constexpr char kXUserShownFormat[] = ".000000";
inline constexpr char kYUserShownFormat[] = ".000";

// The amplitude as the dialog fills it: ".###" from 1 V, else ".####".
const char* amplitudeFormat(double amplitude);
// The offset likewise, by its magnitude from 0.5 V.
const char* offsetFormat(double offset);

// The value written with at most `decimals` decimals, halves away from zero,
// and read back.
double roundToDecimals(double value, int decimals);

// Amplitude modes 0..5: mode % 3 == 0 is double-sided (peak to peak), the
// others single-sided (peak).
inline bool isSingleSided(int mode) { return mode % 3 != 0; }

// An amplitude entry against the record: the value to store, or nothing when
// it is refused (outside the limits, unchanged, above half the maximum in a
// single-sided mode, or an output window beyond the offset limits). `mode`
// is the selected amplitude mode, -1 when none is selected (no window test).
std::optional<double> acceptAmplitude(const DeviceRecord& r, double value, int mode);
// An offset entry likewise.
std::optional<double> acceptOffset(const DeviceRecord& r, double value, int mode);
// An amplitude or offset entry rounded as the checks above compare it with
// the stored value: 4 decimals, 3 from 1 V (an offset: from 0.5 V either way).
double amplitudeEntry(double value);
double offsetEntry(double value);

// The amplitude after the mode changes from `oldMode` to `newMode`: halved
// into a single-sided mode, doubled back into a double-sided one, rounded to
// 3 decimals from 1 V and to 4 below; nothing when the shape stays.
std::optional<double> amplitudeForModeChange(double amplitude, int oldMode, int newMode);

// The address after an arrow click: wraps round within min..max and steps
// over the controller's address.
int16_t stepAddress(int16_t address, int16_t min, int16_t max, int16_t controller, bool up);
// The memory number after an arrow click: stops at the limits.
int16_t stepMemoryNumber(int16_t number, int16_t min, int16_t max, bool up);

// A whole-number entry of the address and memory-number fields: the
// fraction dropped toward minus infinity; nothing for a text that is no
// number (a pasted word). An empty text reads 0.
std::optional<int32_t> wholeNumberEntry(const QString& text);

struct InterfaceEntry {
    QString text;
    int16_t kind;  // the RC_IntfcType value
};
// The interface list of a model's interface mask, in the order USBTMC,
// NI GPIB, CEC GPIB; with `simulated` the simulated instrument last, under
// `simulatedName`.
QVector<InterfaceEntry> interfaceEntries(int32_t mask, bool simulated, const QString& simulatedName);

// MemorySize divided by the points of a memory-size entry, halves to even;
// 0 for an entry that is no positive number.
int16_t memorySizeRatio(int32_t memorySize, const QString& entry);

// The points of a memory-size entry ("65536"); 0 when it is no number.
int32_t memorySizePoints(const QString& entry);

// The USB identifier of the first line of the identifier table whose model
// name equals `model` exactly; empty when none.
QString Find_UsbtmcName(const QString& model);

// The entry of a refreshed USB instrument list to select: the last whose
// text equals the saved serial number, else 0.
int usbSelection(const QStringList& serials, const QString& saved);
