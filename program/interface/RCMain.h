// The dispatcher: each operation reads `RC_IntfcType` at the moment of the
// call and forwards the call unchanged to the back-end of that kind
// (0 NI GPIB, 1 CEC GPIB, 2 USB488, 3 USBTMC, 4 simulated instrument). Any
// other selector gives status 2 and touches no back-end.
#pragma once

#include <memory>

#include "IntfcBackend.h"

// The program-wide back-end selector RC_IntfcType (default 3, USBTMC) is
// kept with the program's shared state.
#include "core/state.h"

// Initialises the selected back-end. A back-end that cannot start at all
// (driver library missing, bad set-up item, log file not creatable) gives -1,
// and its description lands in `runtimeFailure` when given.
int16_t RC_Init(const QString& setup, QString* runtimeFailure = nullptr);
int16_t RC_End();
int16_t RC_Send_Str(int16_t address, const QByteArray& command);
int16_t RC_Receive_Str(int16_t address, QByteArray& reply);
int16_t RC_LLO();
int16_t RC_REN(bool on);
int16_t RC_IFC();
int16_t RC_SDC(int16_t address);
int16_t RC_Time_Out(int16_t timeoutIndex);
int16_t RC_MTerm(int16_t termMode);
int16_t RC_EOI(bool on);
int16_t RC_Send_Binary_Data(QByteArray& data, int16_t address, int32_t count, int16_t elementType, bool swap,
                            bool lastBlockEnd);
int16_t RC_Send_AsciiBinary_Data(const QByteArray& header, QByteArray& data, int16_t address, int32_t count,
                                 int16_t elementType, bool swap, bool reserved);
// Number of instruments found (USBTMC); -1 on the kinds that offer no search.
int16_t RC_Get_DeviceList(QByteArray& pattern);
int16_t RC_Receive_Binary_Data(int16_t address, const QString& filePath, int32_t byteCount,
                               int32_t& received);

// The back-end bound to a kind (0..4); nullptr outside. Until a driver
// back-end is installed, kinds 0..3 answer as with their driver missing.
IntfcBackend* RC_Backend(int16_t kind);
// Replaces the back-end of a kind (the driver back-ends, test doubles); a null
// pointer puts the default back. Returns false for a kind outside 0..4.
bool RC_SetBackend(int16_t kind, std::unique_ptr<IntfcBackend> backend);

// A back-end whose driver library cannot be loaded: initialisation fails at
// run time with `loaderText`; operations that would call the driver report
// the board absent (4); those that never call it keep their fixed results.
class AbsentDriverBackend : public IntfcBackend {
public:
    AbsentDriverBackend(int16_t kind, QString loaderText);

    int16_t GP_Init(const QString& setup) override;
    int16_t GP_End() override;
    int16_t GP_Send_Str(int16_t address, const QByteArray& command) override;
    int16_t GP_Receive_Str(int16_t address, QByteArray& reply) override;
    int16_t GP_LLO() override;
    int16_t GP_REN(bool on) override;
    int16_t GP_IFC() override;
    int16_t GP_SDC(int16_t address) override;
    int16_t GP_Time_Out(int16_t timeoutIndex) override;
    int16_t GP_MTerm(int16_t termMode) override;
    int16_t GP_EOI(bool on) override;
    int16_t GP_Send_Binary_Data(QByteArray& data, int16_t address, int32_t count, int16_t elementType,
                                bool swap, bool lastBlockEnd) override;
    int16_t GP_Send_AsciiBinary_Data(const QByteArray& header, QByteArray& data, int16_t address,
                                     int32_t count, int16_t elementType, bool swap, bool reserved) override;
    int16_t GP_Get_DeviceList(QByteArray& pattern) override;
    int16_t GP_Receive_Binary_Data(int16_t address, const QString& filePath, int32_t byteCount,
                                   int32_t& received) override;

private:
    int16_t kind_;
    QString loaderText_;
};
