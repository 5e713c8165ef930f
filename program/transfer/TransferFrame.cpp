#include "TransferFrame.h"

#include <memory>

#include "TransferConnection.h"
#include "TransferState.h"
#include "core/DeviceService.h"
#include "core/Messages.h"
#include "core/clsRegistry.h"
#include "core/state.h"
#include "interface/GPIBLib.h"
#include "interface/IntfcTypes.h"

namespace {

void setupDialogEnabled(bool enabled) {
    if (transferState().seams.setupDialogEnabled) transferState().seams.setupDialogEnabled(enabled);
}

void unloadBusyWindow() {
    if (transferState().seams.unloadBusyWindow) transferState().seams.unloadBusyWindow();
}

// Gives back what a frame that got as far as the lock holds; each step is
// safe to repeat. Gpib_Abort has closed the busy window already.
void giveBack(bool busyWindowClosed) {
    TransferState& state = transferState();
    state.dropCommands();
    if (clsRegistry* registry = Registry(); registry != nullptr && registry->GpibHost())
        registry->GpibBusy(false);
    if (!busyWindowClosed) unloadBusyWindow();
    state.Running = false;
    setupDialogEnabled(true);
}

std::unique_ptr<clsGpibCommand> loadedCommand(int kind) {
    auto command = std::make_unique<clsGpibCommand>();
    GpibScript& table = GpibScripts[static_cast<size_t>(kind)];
    Load_CommandScript(table.Count, table, *command);
    return command;
}

}  // namespace

TransferFrame::TransferFrame(unsigned commands) {
    try {
        start(commands);
    } catch (...) {
        if (transferState().Running) {
            const bool opened = transferState().ConnectionOpen || gpibLib().IntfcOpen;
            if (opened) Gpib_Abort();
            giveBack(opened);
        }
        throw;
    }
}

void TransferFrame::start(unsigned commands) {
    TransferState& state = transferState();
    clsRegistry* registry = Registry();
    // A lock held by any copy, or a transfer of this copy still running (it
    // may be pumping events in a wait): nothing is touched.
    if (state.Running || registry == nullptr || registry->GpibBusy()) {
        Show_ErrMessage(223);
        return;
    }
    const int16_t controller = Get_ControllerAddress();
    if (!registry->TakeGpibBus(controller)) {
        Show_ErrMessage(223);
        return;
    }
    state.Running = true;
    state.CancelRequested = false;
    setupDialogEnabled(false);
    state.TransferDeviceInfo = DeviceInfo;

    if (RC_IntfcType != kIntfcUsbtmc && controller == state.TransferDeviceInfo.DeviceAddress) {
        Show_ErrorText(Get_ErrMessage(228) + QStringLiteral("\r\nAddress:") + QString::number(controller));
        giveBack(false);
        return;
    }

    Gpib_Open();
    if (gpibLib().IntfcError != 0) {
        // The failure was shown; closing what the set-up left adds no box.
        const bool leftOpen = gpibLib().IntfcError > 0 || gpibLib().IntfcOpen;
        if (leftOpen) Gpib_Abort();
        giveBack(leftOpen);
        return;
    }

    if (commands & kInitCommand) state.InitCommand = loadedCommand(0);
    if (commands & kEndCommand) state.EndCommand = loadedCommand(1);
    if (commands & kSystemCommand) state.SystemCommand = loadedCommand(2);
    if (commands & kWaveCommand) state.WaveCommand = loadedCommand(3);
    stage_ = Stage::Open;
}

TransferFrame::~TransferFrame() {
    if (stage_ != Stage::Open) return;
    try {
        end(false);
    } catch (...) {
        // A destructor must not throw; the state is given back below.
    }
    if (transferState().Running) giveBack(false);
}

void TransferFrame::end(bool normal) {
    if (stage_ != Stage::Open) return;
    stage_ = Stage::Ended;
    if (normal)
        Gpib_Close();
    else
        Gpib_Abort();
    giveBack(!normal);
}

void TransferFrame::finish() { end(true); }

void TransferFrame::abort() { end(false); }

bool TransferFrame::cancelRequested() { return transferState().CancelRequested; }

void Request_TransferCancel() { transferState().CancelRequested = true; }
