/* The model record as it crosses between the program and the catalogue.
 *
 * `DeviceRecord` holds the 53 members of the current model record in their
 * order, with fixed widths; its byte image is 352 bytes, little-endian, text
 * members as fixed single-byte character fields (not necessarily
 * NUL-terminated). The image is always packed and unpacked field by field.
 * Both the catalogue library and the program use this one definition.
 */
#ifndef ONDREL_DEVICE_RECORD_H
#define ONDREL_DEVICE_RECORD_H

#include <stdint.h>
#include <string.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The size equals the end of the last field: AmplitudeMode starts at byte 350 and takes 2. There
   is no spare room, so another member means raising this number and extending both
   DeviceRecord_Pack and DeviceRecord_Unpack. */
#define DEVICE_RECORD_IMAGE_SIZE 352

/* The byte offsets live only in DeviceRecord_Pack and DeviceRecord_Unpack, not in this struct,
   whose padding is left to the compiler. A member that is moved or changes width must get the same
   new offset and width in both functions, and so must every field behind it. */
typedef struct DeviceRecord {
    char ModelName[16];
    int16_t DeviceIndex;
    int16_t DeviceAddress;
    int16_t DeviceAddressMin;
    int16_t DeviceAddressMax;
    char MemorySizeOption[64];
    char MemoryName[32];
    int32_t MemorySize;
    int32_t MaxCode;
    int16_t DataMin;
    int16_t DataMax;
    uint32_t DataBitMask;
    int16_t MemoryNumberVariable;
    int16_t MemoryNumber;
    int16_t MemoryNumberMin;
    int16_t MemoryNumberMax;
    int16_t MemoryNameEditable;
    int16_t MemorySizeIndex;
    int16_t ChannelSelectable;
    int16_t ChannelIndex;
    double Frequency;
    double FrequencyMin;
    double FrequencyMax;
    double FrequencyReso;
    double Period;
    /* The maximum comes before the minimum here, unlike in the Frequency, Amplitude and Offset
       groups. The image keeps that order, with PeriodMax at 192 and PeriodMin at 200, so sorting
       these two to match the others would swap the limits for whoever reads the image. */
    double PeriodMax;
    double PeriodMin;
    double PeriodReso;
    double Amplitude;
    double AmplitudeMin;
    double AmplitudeMax;
    double AmplitudeReso;
    double Offset;
    double OffsetMin;
    double OffsetMax;
    double OffsetReso;
    int16_t OffsetSwitch;
    int16_t OffsetOn;
    int16_t XUnit;
    int16_t YUnit;
    double XUserMin;
    double XUserMax;
    double YUserMin;
    double YUserMax;
    int16_t OutputState;
    int16_t RangeIndex;
    int16_t XExp;
    /* The two unit names sit at offsets 326 and 334, which are not multiples of 8. As plain
       characters they need no alignment, and their 16 bytes together with CtrlPointValid bring
       CtrlPointCount to 344. */
    char XUnitName[8];
    char YUnitName[8];
    int16_t CtrlPointValid;
    int32_t CtrlPointCount;
    int16_t MemorySizeRatio;
    int16_t AmplitudeMode;
} DeviceRecord;

/* Little-endian store and load of 2, 4 or 8 bytes, whatever the host order. */
static inline void DeviceRecord_Put(uint8_t* dst, const void* src, int width) {
    /* Starting from zero keeps the bytes that a 2 or 4 byte source does not fill defined. Integers
       and doubles both go through here as raw bits, without any numeric conversion. */
    uint64_t v = 0;
    memcpy(&v, src, (size_t)width); /* value bits in host order */
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    /* On a big-endian host the copied bytes land at the high end of v, so they are moved down to
       the low end: by 48 bits for width 2, by 32 for width 4 and by none for width 8. */
    v >>= (8 - width) * 8;
#endif
    /* The lowest byte goes first. An int16_t of 258 (0x0102) is stored as 02 01, and -2 (0xFFFE)
       as FE FF. */
    for (int i = 0; i < width; ++i) dst[i] = (uint8_t)(v >> (8 * i));
}

/* Reverses DeviceRecord_Put: it gathers the bytes into an integer and copies exactly `width` bytes
   to dst, so width must match the size of the member behind dst. */
static inline void DeviceRecord_Get(void* dst, const uint8_t* src, int width) {
    uint64_t v = 0;
    /* The cast must come before the shift. A bare uint8_t would be promoted to int, and shifting
       that by 32 or more for the upper half of a double is undefined. */
    for (int i = 0; i < width; ++i) v |= (uint64_t)src[i] << (8 * i);
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    /* Moves the value back to the high end, because on a big-endian host the first `width` bytes
       of v are its highest ones. */
    v <<= (8 - width) * 8;
#endif
    /* Signed members need no sign extension, since their own bit pattern is restored: FE FF
       becomes 0xFFFE in v and reads as -2 in an int16_t. */
    memcpy(dst, &v, (size_t)width);
}

/* Writes all 352 bytes: each field starts where the one before it ends, so the image needs no
   clearing first. The array bound in the parameter is only a pointer to the compiler, so the
   caller must really provide that many bytes. */
static inline void DeviceRecord_Pack(const DeviceRecord* r, uint8_t image[DEVICE_RECORD_IMAGE_SIZE]) {
    /* Text members are copied at full width, including whatever follows a terminator, so those
       bytes must be initialised in the record as well. */
    memcpy(image + 0, r->ModelName, 16);
    DeviceRecord_Put(image + 16, &r->DeviceIndex, 2);
    DeviceRecord_Put(image + 18, &r->DeviceAddress, 2);
    DeviceRecord_Put(image + 20, &r->DeviceAddressMin, 2);
    DeviceRecord_Put(image + 22, &r->DeviceAddressMax, 2);
    memcpy(image + 24, r->MemorySizeOption, 64);
    memcpy(image + 88, r->MemoryName, 32);
    DeviceRecord_Put(image + 120, &r->MemorySize, 4);
    DeviceRecord_Put(image + 124, &r->MaxCode, 4);
    DeviceRecord_Put(image + 128, &r->DataMin, 2);
    DeviceRecord_Put(image + 130, &r->DataMax, 2);
    DeviceRecord_Put(image + 132, &r->DataBitMask, 4);
    DeviceRecord_Put(image + 136, &r->MemoryNumberVariable, 2);
    DeviceRecord_Put(image + 138, &r->MemoryNumber, 2);
    DeviceRecord_Put(image + 140, &r->MemoryNumberMin, 2);
    DeviceRecord_Put(image + 142, &r->MemoryNumberMax, 2);
    DeviceRecord_Put(image + 144, &r->MemoryNameEditable, 2);
    DeviceRecord_Put(image + 146, &r->MemorySizeIndex, 2);
    DeviceRecord_Put(image + 148, &r->ChannelSelectable, 2);
    DeviceRecord_Put(image + 150, &r->ChannelIndex, 2);
    /* Sixteen doubles run from here without a break, at 152 + 8 * n, up to OffsetReso at 272. The
       next field therefore starts at 280. */
    DeviceRecord_Put(image + 152, &r->Frequency, 8);
    DeviceRecord_Put(image + 160, &r->FrequencyMin, 8);
    DeviceRecord_Put(image + 168, &r->FrequencyMax, 8);
    DeviceRecord_Put(image + 176, &r->FrequencyReso, 8);
    DeviceRecord_Put(image + 184, &r->Period, 8);
    DeviceRecord_Put(image + 192, &r->PeriodMax, 8);
    DeviceRecord_Put(image + 200, &r->PeriodMin, 8);
    DeviceRecord_Put(image + 208, &r->PeriodReso, 8);
    DeviceRecord_Put(image + 216, &r->Amplitude, 8);
    DeviceRecord_Put(image + 224, &r->AmplitudeMin, 8);
    DeviceRecord_Put(image + 232, &r->AmplitudeMax, 8);
    DeviceRecord_Put(image + 240, &r->AmplitudeReso, 8);
    DeviceRecord_Put(image + 248, &r->Offset, 8);
    DeviceRecord_Put(image + 256, &r->OffsetMin, 8);
    DeviceRecord_Put(image + 264, &r->OffsetMax, 8);
    DeviceRecord_Put(image + 272, &r->OffsetReso, 8);
    DeviceRecord_Put(image + 280, &r->OffsetSwitch, 2);
    DeviceRecord_Put(image + 282, &r->OffsetOn, 2);
    DeviceRecord_Put(image + 284, &r->XUnit, 2);
    DeviceRecord_Put(image + 286, &r->YUnit, 2);
    DeviceRecord_Put(image + 288, &r->XUserMin, 8);
    DeviceRecord_Put(image + 296, &r->XUserMax, 8);
    DeviceRecord_Put(image + 304, &r->YUserMin, 8);
    DeviceRecord_Put(image + 312, &r->YUserMax, 8);
    DeviceRecord_Put(image + 320, &r->OutputState, 2);
    DeviceRecord_Put(image + 322, &r->RangeIndex, 2);
    DeviceRecord_Put(image + 324, &r->XExp, 2);
    memcpy(image + 326, r->XUnitName, 8);
    memcpy(image + 334, r->YUnitName, 8);
    DeviceRecord_Put(image + 342, &r->CtrlPointValid, 2);
    DeviceRecord_Put(image + 344, &r->CtrlPointCount, 4);
    DeviceRecord_Put(image + 348, &r->MemorySizeRatio, 2);
    DeviceRecord_Put(image + 350, &r->AmplitudeMode, 2);
}

/* Sets every member, so the record may be uninitialised beforehand, as it is in onRecord of
   exports.cpp. Values are taken over unchecked: an index outside its limits or a NaN arrives as it
   stands in the image. The offsets and widths must stay line for line those of DeviceRecord_Pack. */
static inline void DeviceRecord_Unpack(DeviceRecord* r, const uint8_t image[DEVICE_RECORD_IMAGE_SIZE]) {
    memcpy(r->ModelName, image + 0, 16);
    DeviceRecord_Get(&r->DeviceIndex, image + 16, 2);
    DeviceRecord_Get(&r->DeviceAddress, image + 18, 2);
    DeviceRecord_Get(&r->DeviceAddressMin, image + 20, 2);
    DeviceRecord_Get(&r->DeviceAddressMax, image + 22, 2);
    memcpy(r->MemorySizeOption, image + 24, 64);
    memcpy(r->MemoryName, image + 88, 32);
    DeviceRecord_Get(&r->MemorySize, image + 120, 4);
    DeviceRecord_Get(&r->MaxCode, image + 124, 4);
    DeviceRecord_Get(&r->DataMin, image + 128, 2);
    DeviceRecord_Get(&r->DataMax, image + 130, 2);
    DeviceRecord_Get(&r->DataBitMask, image + 132, 4);
    DeviceRecord_Get(&r->MemoryNumberVariable, image + 136, 2);
    DeviceRecord_Get(&r->MemoryNumber, image + 138, 2);
    DeviceRecord_Get(&r->MemoryNumberMin, image + 140, 2);
    DeviceRecord_Get(&r->MemoryNumberMax, image + 142, 2);
    DeviceRecord_Get(&r->MemoryNameEditable, image + 144, 2);
    DeviceRecord_Get(&r->MemorySizeIndex, image + 146, 2);
    DeviceRecord_Get(&r->ChannelSelectable, image + 148, 2);
    DeviceRecord_Get(&r->ChannelIndex, image + 150, 2);
    /* The image is read byte by byte, so its address needs no alignment, even for the doubles. */
    DeviceRecord_Get(&r->Frequency, image + 152, 8);
    DeviceRecord_Get(&r->FrequencyMin, image + 160, 8);
    DeviceRecord_Get(&r->FrequencyMax, image + 168, 8);
    DeviceRecord_Get(&r->FrequencyReso, image + 176, 8);
    DeviceRecord_Get(&r->Period, image + 184, 8);
    DeviceRecord_Get(&r->PeriodMax, image + 192, 8);
    DeviceRecord_Get(&r->PeriodMin, image + 200, 8);
    DeviceRecord_Get(&r->PeriodReso, image + 208, 8);
    DeviceRecord_Get(&r->Amplitude, image + 216, 8);
    DeviceRecord_Get(&r->AmplitudeMin, image + 224, 8);
    DeviceRecord_Get(&r->AmplitudeMax, image + 232, 8);
    DeviceRecord_Get(&r->AmplitudeReso, image + 240, 8);
    DeviceRecord_Get(&r->Offset, image + 248, 8);
    DeviceRecord_Get(&r->OffsetMin, image + 256, 8);
    DeviceRecord_Get(&r->OffsetMax, image + 264, 8);
    DeviceRecord_Get(&r->OffsetReso, image + 272, 8);
    DeviceRecord_Get(&r->OffsetSwitch, image + 280, 2);
    DeviceRecord_Get(&r->OffsetOn, image + 282, 2);
    DeviceRecord_Get(&r->XUnit, image + 284, 2);
    DeviceRecord_Get(&r->YUnit, image + 286, 2);
    DeviceRecord_Get(&r->XUserMin, image + 288, 8);
    DeviceRecord_Get(&r->XUserMax, image + 296, 8);
    DeviceRecord_Get(&r->YUserMin, image + 304, 8);
    DeviceRecord_Get(&r->YUserMax, image + 312, 8);
    DeviceRecord_Get(&r->OutputState, image + 320, 2);
    DeviceRecord_Get(&r->RangeIndex, image + 322, 2);
    DeviceRecord_Get(&r->XExp, image + 324, 2);
    memcpy(r->XUnitName, image + 326, 8);
    memcpy(r->YUnitName, image + 334, 8);
    DeviceRecord_Get(&r->CtrlPointValid, image + 342, 2);
    DeviceRecord_Get(&r->CtrlPointCount, image + 344, 4);
    DeviceRecord_Get(&r->MemorySizeRatio, image + 348, 2);
    DeviceRecord_Get(&r->AmplitudeMode, image + 350, 2);
}

#ifdef __cplusplus
}
#endif

#endif
