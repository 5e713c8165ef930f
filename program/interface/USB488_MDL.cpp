/*
 * Drives one USB488 device at a time through a Usb488Library built on a shared USBTMC port.
 * GP_Init creates the library and resets the settings; a send or receive then goes through
 * checkAddress, which opens the wanted device and applies the stored settings to it. Results come
 * from the library's status word, which Conv_UsbStatus turns into status codes for finish to log.
 * UsbDeviceHandle and UsbOpenAddress are the state these steps share, and a handle of -1 means
 * that no device is open.
 */
#include "USB488_MDL.h"

#include <algorithm>

#include "IntfcServices.h"
#include "usb488.h"

Usb488Backend::Usb488Backend() = default;
Usb488Backend::~Usb488Backend() = default;

// The timeout bit is tested before the error bit, so a status of 0xC000, with both set, counts as
// a timeout. An error bit whose error code is 0 gives kStatusAbsent, the same result as having no
// library.
int16_t Usb488Backend::Conv_UsbStatus() const {
    if (!library_) return kStatusAbsent;
    const auto status = static_cast<uint16_t>(library_->UsbGetStatus());
    if (status & 0x4000u) return kStatusTimeout;
    if (status & 0x8000u) return library_->UsbGetErrorCode() == 0 ? kStatusAbsent : kStatusError;
    return kStatusOk;
}

// A null checkName skips Check_GpStatus but still writes the log line. Callers pass null when
// there is no library or when checkAddress has already put a failed opening through the check.
int16_t Usb488Backend::finish(const char* checkName, int16_t status, const QByteArray& line) {
    if (checkName) Check_GpStatus(QString::fromLatin1(checkName), status, settings_.ViewErrDialog);
    log(line, status);
    return status;
}

void Usb488Backend::closeDevice() {
    if (UsbDeviceHandle == -1 || !library_) return;
    library_->UsbCLS(UsbDeviceHandle);
    library_->UsbDevClear(UsbDeviceHandle, 7);
    library_->UsbCloseDevice(UsbDeviceHandle);
    UsbDeviceHandle = -1;
    // No device is open any more: a failed opening of another one must not
    // leave the old number behind, or the next operation on that number
    // would skip its opening and go to no device.
    UsbOpenAddress = 0;
}

// Device selection: the instrument's number is `second` when `first` is the
// controller, else `first`. The open device is kept when it is that one.
int16_t Usb488Backend::checkAddress(int16_t first, int16_t second) {
    if (!library_) return kStatusAbsent;
    // Senders pass MyAdrs first and receivers pass the device first, yet both end at the device:
    // with MyAdrs 0 and device 3, (0, 3) matches MyAdrs and takes 3, while (3, 0) does not match
    // and keeps 3.
    const int16_t number = first == settings_.MyAdrs ? second : first;
    // Number 0 is a device as well (/dev/usbtmc0): whether one is open is
    // the handle's business, not the number's.
    if (UsbDeviceHandle != -1 && number == UsbOpenAddress) return kStatusOk;
    closeDevice();
    const int32_t handle = library_->UsbOpenDevice(number);
    // After a refused opening the handle and number stay at -1 and 0 from closeDevice, so the next
    // call tries to open again.
    if ((static_cast<uint16_t>(library_->UsbGetStatus()) & 0x8000u) == 0) {
        UsbDeviceHandle = handle;
        UsbOpenAddress = number;
    }
    if (Check_GpStatus(QStringLiteral("Device Open Error"), Conv_UsbStatus(), settings_.ViewErrDialog)) {
        // The bus calls and the timeout work on UsbDeviceHandle, so they must come after it is
        // stored. They carry the kept settings over to the newly opened device.
        GP_IFC();
        GP_REN(true);
        GP_MTerm(settings_.TermMode);
        GP_EOI(settings_.EoiMode != 0);
        GP_Time_Out(settings_.TimeoutIndex);
    }
    return Conv_UsbStatus();
}

int16_t Usb488Backend::GP_Init(const QString& setup) {
    if (Has_SetupItem(setup, QStringLiteral("LOG_FILE"))) {
        settings_.LogFile = Get_SetupValue(Get_SetupItem(setup, QStringLiteral("LOG_FILE")));
        Clear_LogFile(settings_.LogFile);
    }
    settings_.ViewErrDialog = Has_SetupItem(setup, QStringLiteral("VIEW_ERR_DIALOG"));
    settings_.MyAdrs = Get_SetupNumber(setup, QStringLiteral("MYADRS"), 0);
    Get_SetupNumber(setup, QStringLiteral("USB488ID"), 0);  // must be a number when given
    settings_.RecvSize = 256;
    if (!initialised_) {
        UsbDeviceHandle = -1;
        UsbOpenAddress = 0;
        initialised_ = true;
    }
    // The library outlives GP_End and is reused by a later GP_Init, so the port is asked for only
    // while there is none. A missing port ends in an exception, not a status.
    if (!library_) {
        std::shared_ptr<UsbtmcPort> port = intfcServices().usbtmcPort();
        if (!port) throw IntfcRuntimeError(QStringLiteral("The USB488 device port cannot be opened."));
        library_ = std::make_unique<Usb488Library>(std::move(port));
    }
    closeDevice();
    UsbOpenAddress = 0;
    library_->UsbInitialize();
    const int16_t status = Conv_UsbStatus();
    settings_.TimeoutIndex = 10;
    settings_.EoiMode = 1;
    settings_.TermMode = 1;
    log("GP_INIT", status);
    return status;
}

int16_t Usb488Backend::GP_End() {
    // Local control has to be restored while the device is still open. The later results are ORed
    // in, so a success afterwards cannot hide an earlier failure, and the result may combine
    // several codes.
    int16_t status = GP_REN(false);
    if (library_) {
        if (UsbDeviceHandle != -1) library_->UsbCloseDevice(UsbDeviceHandle);
        status |= Conv_UsbStatus();
        UsbDeviceHandle = -1;
        UsbOpenAddress = 0;
        initialised_ = false;
        library_->UsbFinalize();
        status |= Conv_UsbStatus();
    }
    log(GpLog_Bus("GP_END"), status);
    return status;
}

int16_t Usb488Backend::GP_Send_Str(int16_t address, const QByteArray& command) {
    const QByteArray line = GpLog_DeviceQuoted(GpLog_Address(address), '<', " GP_Send_Str ", command);
    // Address -1 skips the selection and uses whichever device is open at the moment.
    if (address != -1) {
        const int16_t selected = checkAddress(settings_.MyAdrs, address);
        if (selected != 0) return finish(nullptr, selected, line);
    }
    if (!library_) return finish(nullptr, kStatusAbsent, line);
    library_->UsbSendTextData(UsbDeviceHandle, command.constData(), static_cast<int32_t>(command.size()));
    return finish("GP_Send_Str", Conv_UsbStatus(), line);
}

int16_t Usb488Backend::GP_Receive_Str(int16_t address, QByteArray& reply) {
    // The caller gets these 256 blanks back if the device cannot be selected.
    reply = QByteArray(256, ' ');
    int16_t status = kStatusOk;
    if (address != -1) status = checkAddress(address, settings_.MyAdrs);
    if (status == 0 && !library_) status = kStatusAbsent;
    if (status != 0)
        return finish(nullptr, status,
                      GpLog_DeviceQuoted(GpLog_Address(address), '>', "GP_Receive_Str", reply));
    QByteArray buffer(256, ' ');
    // At most 255 bytes are requested, one less than the buffer holds. The count is read even
    // after a failed status, so bytes that arrived before a timeout still reach the caller; the
    // clamp keeps a count outside 0..255 from being used as a length.
    library_->UsbReceiveTextData(UsbDeviceHandle, buffer.data(), 255);
    status = Conv_UsbStatus();
    const int32_t count = std::clamp(library_->UsbGetDataCount(), 0, 255);
    reply = Cut_Reply(buffer.left(count), count);
    return finish("GP_Receive_Str", status,
                  GpLog_DeviceQuoted(GpLog_Address(address), '>', "GP_Receive_Str", reply));
}

int16_t Usb488Backend::GP_LLO() {
    if (!library_) return finish(nullptr, kStatusAbsent, GpLog_Bus("GP_LLO"));
    const int32_t list[1] = {UsbDeviceHandle};
    library_->UsbSendLLO(list);
    return finish("GP_LLO", Conv_UsbStatus(), GpLog_Bus("GP_LLO"));
}

int16_t Usb488Backend::GP_REN(bool on) {
    if (!library_) return finish(nullptr, kStatusAbsent, GpLog_Bus("GP_REN"));
    const int32_t list[1] = {UsbDeviceHandle};
    if (on)
        library_->UsbEnableRemote(list);
    else
        library_->UsbEnableLocal(list);
    return finish("GP_REN", Conv_UsbStatus(), GpLog_Bus("GP_REN"));
}

int16_t Usb488Backend::GP_IFC() {
    if (!library_) return finish(nullptr, kStatusAbsent, GpLog_Bus("GP_IFC"));
    library_->UsbSetIFC(UsbDeviceHandle);
    return finish("GP_IFC", Conv_UsbStatus(), GpLog_Bus("GP_IFC"));
}

int16_t Usb488Backend::GP_SDC(int16_t address) {
    const QByteArray line = GpLog_Device(GpLog_Address(address), '<', "GP_SDC");
    if (!library_) return finish(nullptr, kStatusAbsent, line);
    library_->UsbDevClear(UsbDeviceHandle, 7);
    return finish("GP_SDC", Conv_UsbStatus(), line);
}

int16_t Usb488Backend::GP_Time_Out(int16_t timeoutIndex) {
    const QByteArray line = GpLog_BusQuoted("GP_Time_Out", Timeout_Text(timeoutIndex));
    if (!library_) return finish(nullptr, kStatusAbsent, line);
    library_->UsbSetTimeout(UsbDeviceHandle, static_cast<int32_t>(Timeout_UsbMs(timeoutIndex)));
    // Kept even when the device refuses the value, and applied again by checkAddress at the next
    // opening.
    settings_.TimeoutIndex = timeoutIndex;
    return finish("GP_Time_Out", Conv_UsbStatus(), line);
}

// Kept for the next device opening, even when refused.
int16_t Usb488Backend::GP_MTerm(int16_t termMode) {
    settings_.TermMode = termMode;
    const int16_t status = (termMode >= 0 && termMode <= 3) ? kStatusOk : kStatusError;
    return finish("GP_MTerm", status, GpLog_BusQuoted("GP_MTerm", TermMode_Text(termMode)));
}

// Changes the stored mode without a library call, so the result is OK even when there is no
// library.
int16_t Usb488Backend::GP_EOI(bool on) {
    settings_.EoiMode = on ? 1 : 0;
    return finish("GP_EOI", kStatusOk, GpLog_Bus("GP_EOI"));
}

int16_t Usb488Backend::GP_Send_Binary_Data(QByteArray& data, int16_t address, int32_t count,
                                           int16_t elementType, bool swap, bool) {
    const QByteArray line =
        GpLog_DeviceQuoted(GpLog_Address(address), '<', " GP_Send_Binary_Data ",
                           Format_LogValues(Element_Values(data, count, elementType, 15), count));
    if (address != -1) {
        const int16_t selected = checkAddress(settings_.MyAdrs, address);
        if (selected != 0) return finish(nullptr, selected, line);
    }
    if (!library_) return finish(nullptr, kStatusAbsent, line);
    // The library sends each word most significant byte first, so bytes and
    // words go to it exchanged unless the caller asks for swapping: with the
    // flag clear the instrument receives the bytes in their own order.
    int64_t byteCount = 0;
    // On a little-endian machine the bytes 12 34 form the word 0x3412, which would leave as 34 12;
    // exchanged to 0x1234 it leaves as 12 34. Longs take the flag as given. The send length is
    // counted in words, so byteCount is not used.
    std::vector<int16_t> words =
        Convert_ToWords(data, count, elementType, elementType == kElementLong ? swap : !swap, byteCount);
    library_->UsbSendBinary(UsbDeviceHandle, words.data(), static_cast<int32_t>(words.size()), 2);
    return finish("GP_Send_Binary_Data", Conv_UsbStatus(), line);
}

int16_t Usb488Backend::GP_Send_AsciiBinary_Data(const QByteArray&, QByteArray&, int16_t, int32_t, int16_t,
                                                bool, bool) {
    return kStatusOk;
}
