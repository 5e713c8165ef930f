// Values shared by every back-end of the instrument interface and its callers.
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <stdexcept>

// Result bits of every bus operation (0 = success).
enum : int16_t {
    kStatusOk = 0,
    kStatusTimeout = 1,
    kStatusError = 2,
    kStatusAbsent = 4,  // interface board or device absent
    kStatusOverflow = 8,
    kStatusNotOffered = -1,  // operation not offered, or set-up failed at run time
};

// Values of the `RC_IntfcType` selector.
enum : int16_t {
    kIntfcNiGpib = 0,
    kIntfcCecGpib = 1,
    kIntfcUsb488 = 2,
    kIntfcUsbtmc = 3,
    kIntfcSimulated = 4,
    kIntfcKindCount = 5,
};

// Element widths of binary data.
enum : int16_t { kElementByte = 0, kElementWord = 1, kElementLong = 2 };

constexpr int16_t kTimeoutIndexMax = 17;

// Log text of a timeout index ("NONE", "10us" ... "1000s"); "" outside 0..17.
const char* Timeout_Text(int16_t index);
// Nominal seconds of a timeout index (0 for NONE and outside 0..17).
double Timeout_Seconds(int16_t index);
// Log text of a terminator mode ("NONE", "LF", "CR", "CRLF"); "" outside 0..3.
const char* TermMode_Text(int16_t mode);
// Bytes of a terminator mode ("", LF, CR, CR LF); "" outside 0..3.
QByteArray TermMode_Bytes(int16_t mode);

// A failure that stops a back-end's initialisation outright (driver library
// missing, a numeric set-up item that is no number, a log file that cannot be
// created). The dispatcher turns it into status -1 and its text.
class IntfcRuntimeError : public std::runtime_error {
public:
    explicit IntfcRuntimeError(const QString& text) : std::runtime_error(text.toStdString()) {}
    QString text() const { return QString::fromStdString(what()); }
};
