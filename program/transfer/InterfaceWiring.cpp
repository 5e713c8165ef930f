#include "InterfaceWiring.h"

#include <algorithm>

#include "FrmGPIBExit.h"
#include "TransferSelection.h"
#include "TransferState.h"
#include "core/clsRegistry.h"
#include "core/state.h"
#include "interface/GPIBLib.h"
#include "interface/IntfcServices.h"

namespace {

// Made after the library, so it is destroyed before it: a release that runs
// later at exit (a fatal start-up end) finds no call to a library that is gone.
struct LocalCallLink {
    LocalCallLink() {
        clsRegistry::setLocalCall([] { gpibLib().Local(); });
    }
    ~LocalCallLink() { clsRegistry::setLocalCall(nullptr); }
};

}  // namespace

void Wire_InterfaceLibrary() {
    gpibLib();
    static LocalCallLink link;
    Wire_TransferWindows();
}

void Wire_TransferWindows() {
    // A block's length as the transfer builds it from the selection; during
    // a transfer from the record it started with.
    intfcServices().scpiBlockByteCount = [] {
        const TransferState& state = transferState();
        const DeviceRecord& record = state.Running ? state.TransferDeviceInfo : DeviceInfo;
        return static_cast<int32_t>(
            std::min<int64_t>(Block_ByteCount(record, transferSelection()), INT32_MAX));
    };
    transferState().seams.unloadBusyWindow = Unload_BusyWindow;
}
