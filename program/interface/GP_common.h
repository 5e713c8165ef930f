// Services every interface back-end shares: reading the set-up string, status
// checks with the error dialog, the bus-trace log and the conversion of binary
// data into 16-bit words.
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <span>
#include <vector>

#include "IntfcTypes.h"

// The values a back-end keeps between its operations.
struct BackendSettings {
    QString LogFile;             // bus-trace log, empty = none
    bool ViewErrDialog = false;  // error dialog on failures
    int16_t MyAdrs = 0;          // the controller's own primary address
    int16_t RecvSize = 256;      // reply buffer length
    int16_t TimeoutIndex = 0;
    int16_t EoiMode = 0;
    int16_t TermMode = 0;
    QByteArray WriteTerminator;
    int16_t CurrentAddress = 0;  // address of the last addressed operation
};

// --- set-up string ---------------------------------------------------------
// The set-up string is a list of "key = value" items separated by ",". A key
// names a whole item (matched without regard to case, blanks around it
// ignored); the first item of that name counts. Values keep their case.

// The item of `key`, from its key up to the next ","; "" when absent.
QString Get_SetupItem(const QString& setup, const QString& key);
// The text after the first "=" of an item, blanks trimmed; "" without "=".
QString Get_SetupValue(const QString& item);
// Whether an item of that key is present (its value does not matter).
bool Has_SetupItem(const QString& setup, const QString& key);
// A numeric item as a 16-bit integer (rounded half to even), `absent` when the
// key is missing. A value that is not a number in range throws IntfcRuntimeError.
int16_t Get_SetupNumber(const QString& setup, const QString& key, int16_t absent);

// --- status checks and the error dialog -------------------------------------
// True when `status` has none of the bits 1, 2, 4, 8. Otherwise, when `view`,
// shows the error dialog with the first matching text ("Error", "Time Out",
// "Board is Northing", "Buffer Over") and returns false.
bool Check_GpStatus(const QString& operationName, int16_t status, bool view);
// Asks whether to end the program; Yes ends it at once.
void Show_GpErrorDialog(const QString& operationName, const QString& errorText);

// --- bus-trace log -----------------------------------------------------------
// Appends `line` and a status suffix (" Time Out", " Error", " Board does not
// exit", " Buffer over", first matching bit of 1, 2, 4, 8) with CR LF. The file
// is opened and closed for every line; a file that cannot be opened drops the
// line. Nothing happens without a log file.
void Write_GpLog(const QString& logFile, const QByteArray& line, int16_t status);
// Creates or empties the log file; throws IntfcRuntimeError when it cannot.
void Clear_LogFile(const QString& logFile);
// The first min(count, 15) values in decimal, joined by ",".
QByteArray Format_LogValues(const std::vector<int64_t>& values, int64_t count);
// The values of binary data as the back-ends receive it: `count` elements of
// the element type (bytes unsigned, words and long words signed, low byte
// first), at most `limit` of them and never past the data.
std::vector<int64_t> Element_Values(const QByteArray& data, int64_t count, int16_t elementType,
                                    int64_t limit);

// Log lines: "ALL < op", "ALL < op\"text\"", "who < op", "who < op\"text\"";
// `direction` is '<' for output and '>' for input.
QByteArray GpLog_Bus(const char* operation);
QByteArray GpLog_BusQuoted(const char* operation, const QByteArray& text);
QByteArray GpLog_Device(const QByteArray& who, char direction, const char* operation);
QByteArray GpLog_DeviceQuoted(const QByteArray& who, char direction, const char* operation,
                              const QByteArray& text);
QByteArray GpLog_Address(int16_t address);

// --- byte order and packing -------------------------------------------------
// Each routine handles the first n elements, never more than its spans hold.
void Swap_Word16(std::span<int16_t> words, std::size_t n);
void Swap_Word32(std::span<int32_t> longs, std::size_t n);
// words(k) = bytes(2k) + 256 * bytes(2k + 1) for 2k < n; an odd count gives a
// last word with a zero high byte.
void Pack_Bytes_To_Words(std::span<const uint8_t> bytes, std::span<int16_t> words, std::size_t n);
// words(2i) = low 16 bits, words(2i + 1) = high 16 bits of longs(i).
void Split_Longs_To_Words(std::span<const int32_t> longs, std::span<int16_t> words, std::size_t n);

// Binary data of an element type as the bus words the GPIB back-ends send:
// bytes packed low byte first (swap exchanges the bytes of each word), words
// copied (swap exchanges their bytes), long words byte-reversed first when
// swap is set (in `data` itself, as callers expect) and split low word first.
// `count` is clamped to the elements `data` holds; `byteCount` receives the
// bytes to send. An unknown element type gives no words and byteCount 0.
std::vector<int16_t> Convert_ToWords(QByteArray& data, int64_t count, int16_t elementType, bool swap,
                                     int64_t& byteCount);
// A reply as the GPIB and USB back-ends hand it out: `buffer` is the reply
// buffer (blank-filled, the bytes read at its start), `count` the bytes read.
// It ends before the first CR, else before the first LF, else after `count`
// bytes; trailing blanks go. When that leaves nothing, the buffer stays whole.
QByteArray Cut_Reply(const QByteArray& buffer, int64_t count);
// Milliseconds of a timeout index for the USB back-ends (0..5 give 1 ms,
// then 3, 10, 30 ... 1000000; 0 outside 0..17).
uint32_t Timeout_UsbMs(int16_t index);

// The bytes of words, low byte first.
QByteArray Words_ToBytes(const std::vector<int16_t>& words);
