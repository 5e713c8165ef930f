// The operation set every interface back-end implements. Only GP_Init may
// throw (IntfcRuntimeError, when the back-end cannot start at all); every other
// operation reports through its StatusWord.
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>

#include "IntfcTypes.h"

class IntfcBackend {
public:
    virtual ~IntfcBackend() = default;

    virtual int16_t GP_Init(const QString& setup) = 0;
    virtual int16_t GP_End() = 0;
    virtual int16_t GP_Send_Str(int16_t address, const QByteArray& command) = 0;
    virtual int16_t GP_Receive_Str(int16_t address, QByteArray& reply) = 0;
    virtual int16_t GP_LLO() = 0;
    virtual int16_t GP_REN(bool on) = 0;
    virtual int16_t GP_IFC() = 0;
    virtual int16_t GP_SDC(int16_t address) = 0;
    virtual int16_t GP_Time_Out(int16_t timeoutIndex) = 0;
    virtual int16_t GP_MTerm(int16_t termMode) = 0;
    virtual int16_t GP_EOI(bool on) = 0;
    // `data` holds `count` elements of `elementType`, low byte first; a
    // back-end may change it in place (long words reversed for swapping).
    virtual int16_t GP_Send_Binary_Data(QByteArray& data, int16_t address, int32_t count, int16_t elementType,
                                        bool swap, bool lastBlockEnd) = 0;
    virtual int16_t GP_Send_AsciiBinary_Data(const QByteArray& header, QByteArray& data, int16_t address,
                                             int32_t count, int16_t elementType, bool swap,
                                             bool reserved) = 0;
    // Offered by the USBTMC back-end only.
    virtual int16_t GP_Get_DeviceList(QByteArray& /*pattern*/) { return kStatusNotOffered; }
    virtual int16_t GP_Receive_Binary_Data(int16_t /*address*/, const QString& /*filePath*/,
                                           int32_t /*byteCount*/, int32_t& /*received*/) {
        return kStatusNotOffered;
    }
};
