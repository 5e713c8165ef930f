/*
 * Turns system-setup files into device records and back, and tests a file's model name without
 * loading the file. A read goes from the file to a stack image and through Take_FileRecord, which
 * the binary wave load calls as well; a save packs the image first and then writes it. Both the
 * record check and the name test compare against deviceNameSlots, which is built anew from
 * DeviceName on each call.
 */
#include "SetupFiles.h"

#include <fcntl.h>
#include <unistd.h>

#include <QFile>
#include <cstring>

#include "core/DeviceService.h"
#include "core/SystemFileRecord.h"
#include "core/TextEncoding.h"
#include "core/state.h"
#include "pardune.h"
#include "regularfile.h"

QList<QByteArray> deviceNameSlots() {
    QList<QByteArray> names;
    for (const QString& name : DeviceName) names << encodeCp932(name);
    return names;
}

bool Take_FileRecord(const uint8_t* image, size_t length, DeviceRecord& record, int16_t& intfcType) {
    // The check fills a copy, so a refusal part way through leaves the caller's record as it was.
    DeviceRecord loaded = record;
    if (Load_SystemRecord(image, length, deviceNameSlots(), catalogueListCounts(), loaded, intfcType) !=
        SystemRecordFault::None)
        return false;
    loaded.CtrlPointValid = record.CtrlPointValid;
    loaded.CtrlPointCount = record.CtrlPointCount;
    record = loaded;
    return true;
}

int32_t Read_SetupFile(const QString& path, DeviceRecord& record) {
    uint8_t image[kSystemRecordBytes];
    const int32_t result = ReadSystemFile(QFile::encodeName(path).constData(), image);
    if (result != PARDUNE_OK) return result;
    return Take_FileRecord(image, sizeof image, record, RC_IntfcType) ? PARDUNE_OK
                                                                      : PARDUNE_SYSTEM_READ_ERROR;
}

int32_t Save_SetupFile(const QString& path, const DeviceRecord& record) {
    uint8_t image[kSystemRecordBytes];
    Pack_SystemRecord(record, image);
    return SaveSystemFile(QFile::encodeName(path).constData(), image);
}

bool Is_KnownModelFile(const QString& path) {
    // Read-only: a missing file is an error, never a new empty file.
    const int fd = ondrel::regularfile::openForReading(QFile::encodeName(path).constData());
    if (fd < 0) return false;
    constexpr off_t kNameAt = 2;
    uint8_t field[16];
    // pread may deliver fewer than 16 bytes: a 10-byte file gives 8 name bytes from offset 2, and
    // the other 8 stay blank.
    std::memset(field, ' ', sizeof field);
    const ssize_t got = ::pread(fd, field, sizeof field, kNameAt);
    ::close(fd);
    // A file too short for the name reads as blanks where it ends.
    if (got < 0) return false;
    return Is_KnownModelName(field, deviceNameSlots());
}
