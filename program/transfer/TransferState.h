// What the instrument transfers of this copy of the program share while one
// runs: the command objects of the model's scripts, the copy of the model
// record the transfer works from, the cancel request and the connection's
// state. One instance per program (transferState()).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "clsGpibCommand.h"
#include "device_record.h"

// Windows the transfer frame reaches without knowing them: the busy window
// and the system setup dialog fill these; unset, nothing happens.
struct TransferSeams {
    // Closes the busy window when it is shown (every way out of a transfer).
    std::function<void()> unloadBusyWindow;
    // False while a transfer runs: the setup dialog's controls that must not
    // be used then (transfer, OK, Cancel, model, interface) are disabled.
    std::function<void(bool enabled)> setupDialogEnabled;
};

struct TransferState {
    // The command objects of the scripts "gpib_init" (which also answers the
    // model, status and error queries), "gpib_end", "wave_transfer" and
    // "system_transfer"; they exist only while a transfer runs.
    std::unique_ptr<clsGpibCommand> InitCommand;
    std::unique_ptr<clsGpibCommand> EndCommand;
    std::unique_ptr<clsGpibCommand> WaveCommand;
    std::unique_ptr<clsGpibCommand> SystemCommand;
    // The model record as it was when the transfer started; the instrument
    // address and most values sent come from it.
    DeviceRecord TransferDeviceInfo{};
    // The busy window's cancel button asked to stop. It stays set after the
    // window closes, until the next transfer starts.
    bool CancelRequested = false;
    // A transfer frame is active in this copy (no second one may start).
    bool Running = false;
    // The connection was opened and prepared completely; closing it then
    // reports its failures, closing a half-opened one does not.
    bool ConnectionOpen = false;
    TransferSeams seams;

    void dropCommands();
};

TransferState& transferState();
