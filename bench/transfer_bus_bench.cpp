// A whole waveform transfer of a 524288-point own-model memory (1048584
// bytes with the header) through the real interface back-ends over the fake
// driver libraries, the waits for the instrument accelerated: what the
// program itself spends per transfer, in MB/s of block.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>

#include "core/DeviceInfo.h"
#include "core/DeviceService.h"
#include "core/EditorState.h"
#include "core/Language.h"
#include "core/Messages.h"
#include "core/ScriptedMessageService.h"
#include "core/clsRegistry.h"
#include "core/state.h"
#include "dravik.h"
#include "generator_model.h"
#include "globalmem.h"
#include "interface/GPIBLib.h"
#include "interface/IntfcServices.h"
#include "interface/IntfcTypes.h"
#include "interface/RCMain.h"
#include "interface/USBTMC_MDL.h"
#include "interface/WaitService.h"
#include "transfer/InterfaceWiring.h"
#include "transfer/TransferState.h"
#include "transfer/WaveTransfer.h"

namespace {

constexpr int32_t kPoints = 524288;

// The program's state for transfers, set up once for the run.
struct Rig {
    // The directory, message service and clock are handed out by path, address or accessor, so
    // they have to live as long as the transfers. rig() ensures that by holding the Rig in a
    // static.
    QTemporaryDir config;
    ScriptedMessageService boxes;
    ManualWaitClock clock;

    Rig() {
        // Both variables are set before the QApplication and Init_Registry, so that neither starts
        // with the user's display or configuration directory.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
        static int argc = 1;
        static char name[] = "transfer_bus_bench";
        static char* argv[] = {name, nullptr};
        static QApplication app(argc, argv);
        installMessageService(&boxes);
        Init_ErrMessage();
        EnglishMode = true;
        Init_Registry();
        SysInitDeviceInfoFrom(ONDREL_SOURCE_DIR "/data");
        int32_t size = 0;
        Alloc_WaveMemory(size);
        WaitService::instance().setClock(clock.clock());
        WaitService::instance().setStepMs(1000);
    }
};

Rig& rig() {
    static Rig r;
    return r;
}

// Puts the device record, the interface back-end and the generator model into one matching state.
// rig() comes first because the calls below rely on the set-up it does. The clear and the model's
// defaults precede the field assignments, which they could otherwise overwrite.
void useOwnModel(int16_t kind, const char* library) {
    rig();
    DeviceInfo_Clear(DeviceInfo);
    DeviceInfo.DeviceIndex = 0;
    Get_InitDeviceInfo(0);
    Get_GPIBInfo();
    DeviceInfo.MemorySize = kPoints;
    DeviceInfo.MemoryNumber = 1;
    setDeviceText(DeviceInfo.MemoryName, u"BENCH");
    resetIntfcServices();
    const QString path = QString::fromUtf8(library);
    // Captures the path by value, since the function object stays in the services after this
    // function has returned.
    intfcServices().driverLibrary = [path](int16_t) { return path; };
    Wire_TransferWindows();
    RC_SetBackend(kind, nullptr);
    RC_IntfcType = kind;
    GeneratorModel& model = GeneratorModel::instance();
    model.reset();
    model.identity = "QUAMORA,QM5510,1234,1.00";
    if (kind == kIntfcUsbtmc) {
        model.resources = {"USB0::0x1234::0x5510::SN001::INSTR"};
        // The resource name goes into entry 0 and DeviceAddress is set to 0 to match. On GPIB the
        // address comes from the model itself, so both sides agree.
        Usbtmc_Backend()->UsbtmcResourceNames[0] = QByteArray::fromStdString(model.resources[0]);
        DeviceInfo.DeviceAddress = 0;
    } else {
        DeviceInfo.DeviceAddress = static_cast<int16_t>(model.gpibAddress);
    }
    auto* wave = static_cast<int16_t*>(GMem_Lock(WaveHandle[CurWave]));
    // The product fits in 32 bits, and the cast wraps it into the 16-bit range: i = 2520 gives
    // 32760, i = 2521 gives 32773, stored as -32763.
    for (int32_t i = 0; i < kPoints; ++i) wave[i] = static_cast<int16_t>(i * 13);
    GMem_Unlock(WaveHandle[CurWave]);
}

void runTransfers(benchmark::State& state) {
    GeneratorModel& model = GeneratorModel::instance();
    for (auto _ : state) {
        // Empties the model's logs on every pass, so that they don't pile up over the iterations.
        // The clearing is part of the measured time.
        model.writes.clear();
        model.blocks.clear();
        model.commands.clear();
        model.calls.clear();
        Trans_Wave();
        // A point count other than kPoints or any recorded message box ends the run as an error,
        // so a failed transfer isn't reported as a speed.
        if (model.memories[1].points.size() != size_t(kPoints) || !rig().boxes.shown().empty()) {
            state.SkipWithError("the transfer did not arrive whole");
            break;
        }
    }
    // Two bytes for each point plus the 8 header bytes.
    state.SetBytesProcessed(int64_t(state.iterations()) * (2 * int64_t(kPoints) + 8));
}

void BM_OwnModelTransferOverVisa(benchmark::State& state) {
    useOwnModel(kIntfcUsbtmc, ONDREL_FAKE_VISA);
    runTransfers(state);
}
BENCHMARK(BM_OwnModelTransferOverVisa)->Unit(benchmark::kMillisecond);

void BM_OwnModelTransferOverNi488(benchmark::State& state) {
    useOwnModel(kIntfcNiGpib, ONDREL_FAKE_NI488);
    runTransfers(state);
}
BENCHMARK(BM_OwnModelTransferOverNi488)->Unit(benchmark::kMillisecond);

}  // namespace
