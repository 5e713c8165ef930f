#include "IntfcServices.h"

#include <QApplication>
#include <QCoreApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <algorithm>
#include <cstdlib>

#include "NI_GPIB_Mdl.h"
#include "usbtmc_port.h"

namespace {

bool widgetsAvailable() { return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr; }

QString displayText(QString text) {
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

IntfcAnswer defaultMessageBox(const QString& text, const QString& title, IntfcButtons buttons) {
    if (!widgetsAvailable()) return buttons == IntfcButtons::Ok ? IntfcAnswer::Ok : IntfcAnswer::No;
    QMessageBox box;
    box.setWindowTitle(title);
    box.setTextFormat(Qt::PlainText);
    box.setText(displayText(text));
    if (buttons == IntfcButtons::Ok) {
        box.setStandardButtons(QMessageBox::Ok);
        box.exec();
        return IntfcAnswer::Ok;
    }
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    return box.exec() == QMessageBox::Yes ? IntfcAnswer::Yes : IntfcAnswer::No;
}

std::optional<QString> defaultInputBox(const QString& prompt) {
    if (!widgetsAvailable()) return std::nullopt;
    bool ok = false;
    QString text = QInputDialog::getText(nullptr, QCoreApplication::applicationName(), displayText(prompt),
                                         QLineEdit::Normal, QString(), &ok);
    if (!ok) return std::nullopt;
    return text;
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
    s.deviceAddress = [] { return int16_t(0); };
    s.scpiBlockByteCount = [] { return int32_t(0); };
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
