#include "IntfcServices.h"

#include <QCoreApplication>
#include <algorithm>
#include <cstdlib>

#include "NI_GPIB_Mdl.h"
#include "core/MessageService.h"
#include "core/state.h"
#include "usbtmc_port.h"

namespace {

IntfcAnswer defaultMessageBox(const QString& text, const QString& title, IntfcButtons buttons) {
    MessageBoxRequest request;
    request.title = title;
    request.text = text;
    if (buttons == IntfcButtons::Ok) {
        request.icon = QMessageBox::Critical;
        messageService().showMessage(request);
        return IntfcAnswer::Ok;
    }
    request.icon = QMessageBox::Question;
    request.buttons = QMessageBox::Yes | QMessageBox::No;
    request.defaultButton = QMessageBox::Yes;
    return messageService().showMessage(request) == QMessageBox::Yes ? IntfcAnswer::Yes : IntfcAnswer::No;
}

std::optional<QString> defaultInputBox(const QString& prompt) {
    InputBoxRequest request;
    request.title = QCoreApplication::applicationName();
    request.prompt = prompt;
    return messageService().askText(request);
}

QString defaultProgramFolder() {
    return QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString();
}

IntfcServices defaults() {
    IntfcServices s;
    s.messageBox = defaultMessageBox;
    s.inputBox = defaultInputBox;
    s.terminateProgram = [] { std::_Exit(0); };
    s.programFolder = defaultProgramFolder;
    s.setupExtra = [] { return QString(); };
    s.deviceAddress = [] { return DeviceInfo.DeviceAddress; };
    s.boardAddress = [](int16_t address) { return NiGpibBackend::BoardAddress(address); };
    s.driverLibrary = [](int16_t kind) {
        switch (kind) {
            case 0:
                return QStringLiteral("libgpib.so.0");
            case 1:
                return QStringLiteral("libieee488cec.so");
            case 3:
                return QStringLiteral("libvisa.so");
            default:
                return QString();
        }
    };
    s.usbtmcPort = [] { return std::shared_ptr<UsbtmcPort>(KernelUsbtmcPort_Create("/dev")); };
    return s;
}

}  // namespace

IntfcServices& intfcServices() {
    static IntfcServices services = defaults();
    return services;
}

void resetIntfcServices() { intfcServices() = defaults(); }

int32_t Calc_ScpiByteCount(bool controlPointForm, int32_t controlPointCount, int32_t pointsShown) {
    const int64_t perItem = controlPointForm ? 6 : 2;
    const int64_t items = std::max<int64_t>(0, controlPointForm ? controlPointCount : pointsShown);
    return static_cast<int32_t>(std::min<int64_t>(items * perItem + 8, INT32_MAX));
}
