#include "usb488.h"

#include <cerrno>
#include <string>

Usb488Library::Usb488Library(std::shared_ptr<UsbtmcPort> port) : port_(std::move(port)) {}

void Usb488Library::succeed(int32_t count) {
    status_ = 0;
    errorCode_ = 0;
    dataCount_ = count;
}

// A device that is not there (no node, unplugged) reports error code 0.
void Usb488Library::fail(int error) {
    status_ = error == ETIMEDOUT ? static_cast<int16_t>(kStatusError | kStatusTimeout) : kStatusError;
    errorCode_ = (error == ENOENT || error == ENODEV || error == ENXIO) ? 0 : static_cast<int16_t>(error);
    dataCount_ = 0;
}

// The bus services (time-out, interface clear, remote, local, lockout, device
// clear) asked of no device (handle -1, as before the first device is opened)
// have nothing to act on and succeed; the caller applies its settings when it
// opens a device. Data transfers without a device still fail.
bool Usb488Library::noDevice(int32_t handle) {
    if (handle != -1 || !initialised_) return false;
    succeed();
    return true;
}

void Usb488Library::UsbInitialize() {
    initialised_ = port_ != nullptr;
    if (initialised_)
        succeed();
    else
        fail(ENODEV);
}

void Usb488Library::UsbFinalize() {
    initialised_ = false;
    succeed();
}

int32_t Usb488Library::UsbOpenDevice(int16_t deviceNumber) {
    if (!initialised_) {
        fail(ENODEV);
        return -1;
    }
    int error = 0;
    const int handle = port_->open(deviceNumber, &error);
    if (handle < 0) {
        fail(error);
        return -1;
    }
    succeed();
    return handle;
}

void Usb488Library::UsbCloseDevice(int32_t handle) {
    if (port_ && handle >= 0) port_->close(handle);
    succeed();
}

void Usb488Library::UsbSendTextData(int32_t handle, const char* text, int32_t length) {
    int error = ENODEV;
    const long n = (port_ && handle >= 0 && length >= 0)
                       ? port_->write(handle, text, static_cast<std::size_t>(length), true, &error)
                       : -1;
    if (n < 0)
        fail(error);
    else
        succeed(static_cast<int32_t>(n));
}

void Usb488Library::UsbReceiveTextData(int32_t handle, char* buffer, int32_t maxLength) {
    int error = ENODEV;
    const long n = (port_ && handle >= 0 && maxLength > 0)
                       ? port_->read(handle, buffer, static_cast<std::size_t>(maxLength), &error)
                       : -1;
    if (n < 0)
        fail(error);
    else
        succeed(static_cast<int32_t>(n));
}

void Usb488Library::UsbSendBinary(int32_t handle, const int16_t* words, int32_t count, int16_t elementSize) {
    if (!port_ || handle < 0 || count < 0 || elementSize != 2) {
        fail(handle < 0 ? ENODEV : EINVAL);
        return;
    }
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(count) * 2);
    for (int32_t i = 0; i < count; ++i) {
        const auto w = static_cast<uint16_t>(words[i]);
        bytes += static_cast<char>(w >> 8);
        bytes += static_cast<char>(w & 0xFF);
    }
    int error = 0;
    const long n = port_->write(handle, bytes.data(), bytes.size(), true, &error);
    if (n < 0)
        fail(error);
    else
        succeed(static_cast<int32_t>(n));
}

// USB488 has no interface clear of its own.
void Usb488Library::UsbSetIFC(int32_t handle) {
    if (noDevice(handle)) return;
    if (handle < 0)
        fail(ENODEV);
    else
        succeed();
}

void Usb488Library::UsbEnableRemote(const int32_t* deviceList) {
    if (deviceList && noDevice(deviceList[0])) return;
    int error = ENODEV;
    if (port_ && deviceList && deviceList[0] >= 0 && port_->remote(deviceList[0], true, &error))
        succeed();
    else
        fail(error);
}

void Usb488Library::UsbEnableLocal(const int32_t* deviceList) {
    if (deviceList && noDevice(deviceList[0])) return;
    int error = ENODEV;
    if (port_ && deviceList && deviceList[0] >= 0 && port_->remote(deviceList[0], false, &error))
        succeed();
    else
        fail(error);
}

void Usb488Library::UsbSendLLO(const int32_t* deviceList) {
    if (deviceList && noDevice(deviceList[0])) return;
    int error = ENODEV;
    if (port_ && deviceList && deviceList[0] >= 0 && port_->localLockout(deviceList[0], &error))
        succeed();
    else
        fail(error);
}

void Usb488Library::UsbDevClear(int32_t handle, int16_t) {
    if (noDevice(handle)) return;
    int error = ENODEV;
    if (port_ && handle >= 0 && port_->clear(handle, &error))
        succeed();
    else
        fail(error);
}

void Usb488Library::UsbCLS(int32_t handle) { UsbSendTextData(handle, "*CLS", 4); }

void Usb488Library::UsbSetTimeout(int32_t handle, int32_t milliseconds) {
    if (noDevice(handle)) return;
    int error = ENODEV;
    if (port_ && handle >= 0 && milliseconds >= 0 &&
        port_->setTimeout(handle, static_cast<unsigned>(milliseconds), &error))
        succeed();
    else
        fail(error);
}
