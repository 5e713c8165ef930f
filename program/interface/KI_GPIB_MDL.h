// The CEC GPIB back-end: a CEC IEEE-488 board driven through its driver
// library loaded at run time, mostly with text of the driver's command
// language.
#pragma once

#include <memory>

#include "GP_common.h"
#include "IntfcBackend.h"

class CecGpibBackend : public IntfcBackend {
public:
    CecGpibBackend();
    ~CecGpibBackend() override;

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

    const BackendSettings& settings() const { return settings_; }

    struct Api;

private:
    int16_t transmit(const QByteArray& text);
    int16_t addressBus(int16_t first, int16_t second, const char* checkName);
    QByteArray goToLocal() const;
    int16_t finish(const char* checkName, int16_t status, const QByteArray& line);
    void log(const QByteArray& line, int16_t status) const { Write_GpLog(settings_.LogFile, line, status); }

    std::unique_ptr<Api> api_;
    BackendSettings settings_;
};

// The milliseconds and log text the CEC driver uses for a timeout index.
uint32_t Timeout_CecMs(int16_t index);
const char* Timeout_CecText(int16_t index);
// The DATA text of a command: quoted, with END on the terminator or on the
// last character as `eoiMode` and the terminator suffix ask.
QByteArray Cec_DataText(const QByteArray& command, int16_t eoiMode, const QByteArray& terminatorSuffix);
