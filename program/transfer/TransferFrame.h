// The frame every instrument transfer runs in, as one guard object:
//
//   TransferFrame frame(kInitCommand | kSystemCommand);
//   if (!frame.ok()) return;               // refused; already shown and given back
//   ... the transfer's own steps, through TransferConnection.h ...
//   if (failed or frame.cancelRequested()) { frame.abort(); return; }
//   frame.finish();
//
// Starting takes the bus lock with the controller address in one step,
// copies DeviceInfo into TransferDeviceInfo, refuses an instrument address
// equal to the controller's, opens the connection and fills the command
// objects asked for from the model's scripts. Every way out (a refusal, a
// failed step, a cancel, an exception, leaving the scope) closes what was
// opened, frees the lock, closes the busy window, drops the command objects
// and enables the system setup dialog again.
#pragma once

#include <cstdint>

// The command objects a transfer needs (TransferState's members).
enum TransferCommandKind : unsigned {
    kInitCommand = 1,    // "gpib_init": identity, status and error queries
    kEndCommand = 2,     // "gpib_end"
    kSystemCommand = 4,  // "system_transfer"
    kWaveCommand = 8,    // "wave_transfer"
};

class TransferFrame {
public:
    // Refusals, each shown once: another transfer running in this copy or a
    // bus lock held by any copy (223, nothing touched), the instrument at
    // the controller's address (228 with "Address:"), a connection that does
    // not open (the loader's text, the library's box or the interface
    // message).
    explicit TransferFrame(unsigned commands);
    // Leaving without finish() or abort() aborts.
    ~TransferFrame();
    TransferFrame(const TransferFrame&) = delete;
    TransferFrame& operator=(const TransferFrame&) = delete;

    // The connection is open and the transfer may go on.
    bool ok() const { return stage_ == Stage::Open; }
    // Normal end: the connection closed (terminators back, instrument to
    // local), the lock freed.
    void finish();
    // Failure or cancel: the transfer ends through Gpib_Abort.
    void abort();
    // The busy window's cancel button was pressed during this transfer.
    static bool cancelRequested();

private:
    enum class Stage { Refused, Open, Ended };
    void start(unsigned commands);
    void end(bool normal);

    Stage stage_ = Stage::Refused;
};

// The busy window's cancel button: the running transfer stops at its next
// check. The request survives the window being closed.
void Request_TransferCancel();
