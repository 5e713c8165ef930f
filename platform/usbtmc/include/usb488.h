// The USB488 library: device handles, text and binary transfers and the
// USB488 bus services, with the status of the last call kept for
// UsbGetStatus/UsbGetErrorCode/UsbGetDataCount. Status bits: 0x8000 error,
// 0x4000 timeout. A missing device reports error code 0. Bus services asked
// of no device (handle -1) succeed without acting; transfers need a device.
#pragma once

#include <cstdint>
#include <memory>

#include "usbtmc_port.h"

class Usb488Library {
public:
    static constexpr int16_t kStatusError = static_cast<int16_t>(0x8000);
    static constexpr int16_t kStatusTimeout = 0x4000;

    explicit Usb488Library(std::shared_ptr<UsbtmcPort> port);

    void UsbInitialize();
    void UsbFinalize();
    // A handle, or -1 with the error bit set.
    int32_t UsbOpenDevice(int16_t deviceNumber);
    void UsbCloseDevice(int32_t handle);
    // The text as one message with END.
    void UsbSendTextData(int32_t handle, const char* text, int32_t length);
    // Up to `maxLength` bytes of one reply; UsbGetDataCount tells how many.
    void UsbReceiveTextData(int32_t handle, char* buffer, int32_t maxLength);
    // `count` words of `elementSize` 2, each most significant byte first, as
    // one message with END.
    void UsbSendBinary(int32_t handle, const int16_t* words, int32_t count, int16_t elementSize);
    void UsbSetIFC(int32_t handle);
    void UsbEnableRemote(const int32_t* deviceList);
    void UsbEnableLocal(const int32_t* deviceList);
    void UsbSendLLO(const int32_t* deviceList);
    void UsbDevClear(int32_t handle, int16_t mode);
    void UsbCLS(int32_t handle);
    void UsbSetTimeout(int32_t handle, int32_t milliseconds);

    int16_t UsbGetStatus() const { return status_; }
    int16_t UsbGetErrorCode() const { return errorCode_; }
    int32_t UsbGetDataCount() const { return dataCount_; }

private:
    bool noDevice(int32_t handle);
    void succeed(int32_t count = 0);
    void fail(int error);

    std::shared_ptr<UsbtmcPort> port_;
    bool initialised_ = false;
    int16_t status_ = 0;
    int16_t errorCode_ = 0;
    int32_t dataCount_ = 0;
};
