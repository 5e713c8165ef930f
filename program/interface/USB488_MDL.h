// The USB488 back-end: a USB488 instrument through the USB488 library. The
// device address is the library's device number; one device is open at a
// time, and an operation naming another one closes it and opens that one.
#pragma once

#include <memory>

#include "GP_common.h"
#include "IntfcBackend.h"

class Usb488Library;

class Usb488Backend : public IntfcBackend {
public:
    Usb488Backend();
    ~Usb488Backend() override;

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
    int32_t UsbDeviceHandle = -1;
    int16_t UsbOpenAddress = 0;

private:
    int16_t Conv_UsbStatus() const;
    int16_t checkAddress(int16_t first, int16_t second);
    void closeDevice();
    int16_t finish(const char* checkName, int16_t status, const QByteArray& line);
    void log(const QByteArray& line, int16_t status) const { Write_GpLog(settings_.LogFile, line, status); }

    std::unique_ptr<Usb488Library> library_;
    bool initialised_ = false;
    BackendSettings settings_;
};
