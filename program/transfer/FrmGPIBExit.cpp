/*
 * Keeps at most one progress window current, held in `loaded` and built on demand by
 * Show_BusyWindow. The button, Escape and the close box all end in a cancel request, which sits in
 * the shared transfer state and so outlasts the window. Unload_BusyWindow takes the window away
 * without cancelling. The transfer runs on the same thread as the window, so a click is noticed
 * only when Pump_TransferEvents lets the event loop run.
 */
#include "FrmGPIBExit.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "TransferFrame.h"
#include "TransferState.h"
#include "core/Language.h"
#include "core/clsRegistry.h"

namespace {

// A guarded pointer: it turns null by itself if the window is destroyed some other way.
QPointer<FrmGPIBExit> loaded;
// The loop test's count, the title of every busy window it shows.
QString titleOverride;

constexpr float kBusyFontSize = 10.0f;
constexpr qint64 kPumpIntervalMs = 8;

// A window in its normal state hands its position back for the next load.
void keepPosition(const QWidget* window) {
    if (window->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized)) return;
    if (clsRegistry* registry = Registry()) registry->keepWindowPosition(window);
}

}  // namespace

FrmGPIBExit::FrmGPIBExit(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FrmGPIBExit"));
    setModal(false);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
    LblMsg = new QLabel(this);
    LblMsg->setObjectName(QStringLiteral("LblMsg"));
    PrgGPIB = new QProgressBar(this);
    PrgGPIB->setObjectName(QStringLiteral("PrgGPIB"));
    PrgGPIB->setTextVisible(false);
    CmdGpibExit = new QPushButton(this);
    CmdGpibExit->setObjectName(QStringLiteral("CmdGpibExit"));
    CmdGpibExit->setAutoDefault(false);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(LblMsg);
    layout->addWidget(PrgGPIB);
    layout->addWidget(CmdGpibExit, 0, Qt::AlignHCenter);
    setMinimumWidth(320);
    connect(CmdGpibExit, &QPushButton::clicked, this, &FrmGPIBExit::CmdGpibExit_Click);
    Form_Load();
}

FrmGPIBExit::~FrmGPIBExit() = default;

void FrmGPIBExit::Form_Load() {
    Set_FormFont(this, UIFontName, kBusyFontSize);
    GpibExit(false);
    Set_GpibExitLabel();
    // Has to follow Set_GpibExitLabel, which writes the usual title and would overwrite the
    // override.
    if (!titleOverride.isEmpty()) setWindowTitle(titleOverride);
    if (clsRegistry* registry = Registry()) registry->placeWindow(this);
}

bool FrmGPIBExit::GpibExit() const { return transferState().CancelRequested; }

void FrmGPIBExit::GpibExit(bool on) { transferState().CancelRequested = on; }

void FrmGPIBExit::Set_GpibExitLabel() {
    if (EnglishMode) {
        setWindowTitle(QStringLiteral("Copy wave data"));
        CmdGpibExit->setText(QStringLiteral("Cancel"));
    } else {
        setWindowTitle(QStringLiteral("波形データ転送"));
        CmdGpibExit->setText(QStringLiteral("ｷｬﾝｾﾙ"));
    }
}

void FrmGPIBExit::CmdGpibExit_Click() { Request_TransferCancel(); }

// Goes through close() so that closeEvent saves the position and cancels; the base version would
// hide the window without a close event.
void FrmGPIBExit::reject() { close(); }

void FrmGPIBExit::closeEvent(QCloseEvent* event) {
    keepPosition(this);
    CmdGpibExit_Click();
    event->accept();
    deleteLater();
    // deleteLater leaves the object alive until the event loop runs again. Clearing the pointer
    // now makes the next Show_BusyWindow build a new window instead of reusing the dying one.
    if (loaded == this) loaded = nullptr;
}

void Show_BusyWindow(const QString& phase, int maximum) {
    if (!loaded) loaded = new FrmGPIBExit;
    loaded->LblMsg->setText(phase);
    // A maximum of 0 would give the range 0 to 0, which Qt draws as an endless busy animation.
    loaded->PrgGPIB->setRange(0, std::max(maximum, 1));
    loaded->PrgGPIB->setValue(0);
    loaded->show();
    loaded->raise();
}

void Set_BusyProgress(int value) {
    if (!loaded) return;
    // QProgressBar ignores a value outside its range, so an overshoot is clamped to show a full
    // bar.
    loaded->PrgGPIB->setValue(std::clamp(value, loaded->PrgGPIB->minimum(), loaded->PrgGPIB->maximum()));
}

void Set_BusyTitle(const QString& title) {
    titleOverride = title;
    if (!loaded) return;
    if (title.isEmpty())
        loaded->Set_GpibExitLabel();
    else
        loaded->setWindowTitle(title);
}

void Unload_BusyWindow() {
    FrmGPIBExit* window = loaded;
    if (!window) return;
    loaded = nullptr;
    keepPosition(window);
    // hide() and not close(): closeEvent would request a cancel.
    window->hide();
    window->deleteLater();
}

FrmGPIBExit* busyWindow() { return loaded; }

void Pump_TransferEvents() {
    if (transferState().seams.pumpEvents) {
        transferState().seams.pumpEvents();
        return;
    }
    if (!QCoreApplication::instance()) return;
    // The conversion and the chunk loop ask after every 100 points or 512
    // bytes; running the event loop that often would cost more than the
    // work. A few milliseconds apart keeps the button just as prompt.
    static QElapsedTimer last;
    if (last.isValid() && last.elapsed() < kPumpIntervalMs) return;
    QCoreApplication::processEvents();
    // Restarted after the events have run, so the time they took does not count towards the
    // interval.
    last.start();
}
