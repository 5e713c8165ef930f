/*
 * Connects the interface layer to the program's message service, settings and drivers through a
 * set of replaceable functions. defaults() builds the set, intfcServices() keeps the one shared
 * copy and resetIntfcServices() overwrites it. The functions look up the settings object and the
 * device record when they are called, so the set can be built before those exist. defaults()
 * leaves scpiBlockByteCount empty, so a caller has to test it before calling it.
 */
#include "IntfcServices.h"

#include <QCoreApplication>
#include <algorithm>
#include <cstdlib>

#include "NI_GPIB_Mdl.h"
#include "core/MessageService.h"
#include "core/clsRegistry.h"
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
    // Whatever the service returns other than Yes counts as No.
    return messageService().showMessage(request) == QMessageBox::Yes ? IntfcAnswer::Yes : IntfcAnswer::No;
}

std::optional<QString> defaultInputBox(const QString& prompt) {
    InputBoxRequest request;
    request.title = QCoreApplication::applicationName();
    request.prompt = prompt;
    return messageService().askText(request);
}

// The driver library a setting names for a kind (section "System"); "" when
// none is stored (the settings read "False" for an absent key).
QString storedDriverLibrary(int16_t kind) {
    const char* key = kind == 0   ? "NiGpibLibrary"
                      : kind == 1 ? "CecGpibLibrary"
                      : kind == 3 ? "VisaLibrary"
                                  : nullptr;
    // Kinds without a settings key, such as 2, and a missing settings object both end here with
    // "".
    if (key == nullptr || Registry() == nullptr) return QString();
    const QString name = Registry()->Setting(QStringLiteral("System"), QLatin1String(key)).trimmed();
    return name == QLatin1String("False") ? QString() : name;
}

QString defaultProgramFolder() {
    // applicationDirPath needs a live application object, hence the test.
    return QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString();
}

IntfcServices defaults() {
    IntfcServices s;
    s.messageBox = defaultMessageBox;
    s.inputBox = defaultInputBox;
    // _Exit runs no destructors and no atexit handlers, so buffered data not yet written is lost.
    s.terminateProgram = [] { std::_Exit(0); };
    s.programFolder = defaultProgramFolder;
    // Read at every set-up, so a changed setting counts at the next transfer.
    s.setupExtra = [] { return Registry() != nullptr ? Registry()->IntfcSetupExtra() : QString(); };
    s.deviceAddress = [] { return DeviceInfo.DeviceAddress; };
    s.boardAddress = [](int16_t address) { return NiGpibBackend::BoardAddress(address); };
    s.driverLibrary = [](int16_t kind) {
        const QString stored = storedDriverLibrary(kind);
        // A stored name wins over the usual one; kinds outside 0, 1 and 3 give "".
        if (!stored.isEmpty()) return stored;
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
    // Built at the first call. A reset assigns to this same object, so references handed out
    // earlier stay valid and see the new functions.
    static IntfcServices services = defaults();
    return services;
}

void resetIntfcServices() { intfcServices() = defaults(); }

int32_t Calc_ScpiByteCount(bool controlPointForm, int32_t controlPointCount, int32_t pointsShown) {
    // Worked out in 64 bits because doubling a large 32-bit count could overflow before the cap
    // applies. 100 control points give 100 * 6 + 8 = 608, 1000 array points give 2008, and a
    // negative count leaves just the 8 header bytes.
    const int64_t perItem = controlPointForm ? 6 : 2;
    const int64_t items = std::max<int64_t>(0, controlPointForm ? controlPointCount : pointsShown);
    return static_cast<int32_t>(std::min<int64_t>(items * perItem + 8, INT32_MAX));
}
