// The small C interface of the CEC IEEE-488 board driver that the CEC GPIB
// back-end loads at run time. Nearly everything goes to the board as text of
// the driver's command language:
//   UNT, UNL, MTA, MLA, TALK n, LISTEN n, LLO, REN, IFC, SDC, GTL,
//   DATA 'text' (a single quote inside the text is written twice),
//   a decimal number (one data byte), EOI (END goes with the last data byte
//   that follows it in the same text).
// Status bits: 16, 2, 1 error; 8 timeout.
#pragma once

extern "C" {
typedef int (*IeeeBoardPresentFn)(void);
typedef void (*IeeeInitializeFn)(int myAddress, int level);
typedef void (*IeeeTransmitFn)(const char* text, int length, int* status);  // length -1: up to the zero
typedef void (*IeeeReceiveFn)(char* buffer, int maxLength, int* length, int* status);
typedef void (*IeeeTarrayFn)(const void* data, long byteCount, int eoi, int* status);
typedef void (*IeeeSettimeoutFn)(long milliseconds);
typedef void (*IeeeSetinputEOSFn)(int character);
}

constexpr int kIeeeStatusTimeout = 8;
constexpr int kIeeeStatusErrors = 16 | 2 | 1;
