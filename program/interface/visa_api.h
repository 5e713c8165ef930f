// The calls of the VISA library the USBTMC back-end uses, as the published
// VISA interface defines them (types and values for 64-bit Linux). The fake
// VISA library of the tests implements the same declarations.
#pragma once

#include <cstdint>

extern "C" {
using ViStatus = int32_t;
using ViSession = uint32_t;
using ViFindList = uint32_t;
using ViAttr = uint32_t;
using ViAttrState = uint64_t;

// Pointer types instead of prototypes, so including this header creates no link dependency on a
// VISA library.
typedef ViStatus (*ViOpenDefaultRMFn)(ViSession* rm);
// The description buffer belongs to the caller and needs kViFindBufLen bytes. It receives the
// first match; the list then yields the others through ViFindNextFn.
typedef ViStatus (*ViFindRsrcFn)(ViSession rm, const char* expression, ViFindList* list, uint32_t* count,
                                 char* description);
typedef ViStatus (*ViFindNextFn)(ViFindList list, char* description);
// The timeout is in milliseconds.
typedef ViStatus (*ViOpenFn)(ViSession rm, const char* resource, uint32_t accessMode, uint32_t openTimeout,
                             ViSession* session);
// Takes find lists as well as sessions; both are 32-bit handles here.
typedef ViStatus (*ViCloseFn)(ViSession object);
// The value is passed as 64 bits even for attributes that are narrower.
typedef ViStatus (*ViSetAttributeFn)(ViSession object, ViAttr attribute, ViAttrState value);
typedef ViStatus (*ViGpibControlRENFn)(ViSession session, uint16_t mode);
typedef ViStatus (*ViWriteFromFileFn)(ViSession session, const char* fileName, uint32_t count,
                                      uint32_t* written);
typedef ViStatus (*ViReadToFileFn)(ViSession session, const char* fileName, uint32_t count, uint32_t* read);
// The data is not null-terminated; only the count in read tells how much of the buffer is valid.
typedef ViStatus (*ViReadFn)(ViSession session, unsigned char* buffer, uint32_t count, uint32_t* read);
typedef ViStatus (*ViWriteFn)(ViSession session, const unsigned char* buffer, uint32_t count,
                              uint32_t* written);
typedef ViStatus (*ViClearFn)(ViSession session);
}

constexpr ViStatus kViSuccess = 0;
// Error codes have the top bit set, so as a signed status they are negative: 0xBFFF0015 becomes
// -1073807339. A test for status < 0 therefore catches errors and lets success and warning codes
// through.
constexpr ViStatus kViErrorTmo = static_cast<ViStatus>(0xBFFF0015u);
constexpr ViStatus kViErrorRsrcNFound = static_cast<ViStatus>(0xBFFF0011u);
constexpr ViStatus kViErrorInvObject = static_cast<ViStatus>(0xBFFF000Eu);
constexpr ViAttr kViAttrTmoValue = 0x3FFF001Au;
// Takes effect on reads only while kViAttrTermcharEn is switched on.
constexpr ViAttr kViAttrTermchar = 0x3FFF0018u;
constexpr ViAttr kViAttrTermcharEn = 0x3FFF0038u;
constexpr ViAttr kViAttrSendEndEn = 0x3FFF0016u;
constexpr uint16_t kViGpibRenAssert = 1;
constexpr uint16_t kViGpibRenDeassertGtl = 2;
constexpr uint16_t kViGpibRenAssertAddressLlo = 5;
// A find-resource description buffer holds 256 characters.
constexpr uint32_t kViFindBufLen = 256;
