// Whole transfers over the simulated instrument and the fake driver
// libraries: the settings object over a config folder of the test's own
// (with the simulated instrument's set-up items under its settings key), the
// shipped model files, the wave memories, the busy window and the transfer
// selection, waits on a manual clock, boxes recorded.
#pragma once

#include <QCoreApplication>
#include <functional>
#include <vector>

#include "OtherCopy.h"
#include "SimulatedInstrument.h"
#include "core/DeviceService.h"
#include "core/EditorState.h"
#include "core/clsRegistry.h"
#include "dravik.h"
#include "fake_usbtmc_port.h"
#include "generator_model.h"
#include "globalmem.h"
#include "interface/USBTMC_MDL.h"
#include "transfer/FrmGPIBExit.h"
#include "transfer/InterfaceWiring.h"
#include "transfer/TransferSelection.h"

inline constexpr int kQM5510 = 0;  // an own model
inline constexpr int kSG4100 = 2;  // another maker's model

class TransferRig : public SimulatedInstrument {
protected:
    void SetUp() override {
        ASSERT_TRUE(config_.isValid());
        Init_Registry();
        SimulatedInstrument::SetUp();
        // The simulated instrument's log and reply file come from the
        // settings key, as a user switches them on.
        const QString extra = intfcServices().setupExtra();
        resetIntfcServices();
        intfcServices().programFolder = [] { return QStringLiteral(TRANSFER_TEST_DATA); };
        Registry()->Setting(QStringLiteral("System"), QStringLiteral("IntfcSetupExtra"), extra);
        ASSERT_EQ(SysInitDeviceInfoFrom(ONDREL_SOURCE_DIR "/data"), 0);
        int32_t size = 0;
        ASSERT_EQ(Alloc_WaveMemory(size), 0);
        Wire_TransferWindows();
        transferState().seams.setupDialogEnabled = [this](bool on) { dialogStates.push_back(on); };
        transferState().seams.pumpEvents = [this] {
            ++pumps;
            if (onPump) onPump();
            QCoreApplication::processEvents();
        };
        // Waits pump through the manual clock: the same hook.
        clock.onPump = [this] {
            if (onPump) onPump();
        };
        transferSelection() = TransferSelection{};
        GeneratorModel::instance().reset();
    }
    void TearDown() override {
        GeneratorModel::instance().reset();
        transferSelection() = TransferSelection{};
        Free_WaveMemory();
        SimulatedInstrument::TearDown();
        for (GpibScript& table : GpibScripts) table = GpibScript{};
        Release_Registry();
    }

    // A shipped model with its defaults and scripts, the instrument at
    // `address`, memory `number` named `name`.
    static void useModel(int model, int16_t address, int16_t number = 3, const char16_t* name = u"RAMP") {
        DeviceInfo_Clear(DeviceInfo);
        DeviceInfo.DeviceIndex = int16_t(model);
        Get_InitDeviceInfo(model);
        Get_GPIBInfo();
        DeviceInfo.MemoryNumber = number;
        setDeviceText(DeviceInfo.MemoryName, name);
        useInstrument(address);
    }

    // The current wave: the extremes first, then a ramp that wraps.
    static std::vector<int16_t> fillWave() {
        auto* w = static_cast<int16_t*>(GMem_Lock(WaveHandle[CurWave]));
        std::vector<int16_t> wave(static_cast<size_t>(DeviceInfo.MemorySize));
        for (size_t i = 0; i < wave.size(); ++i) wave[i] = static_cast<int16_t>(int32_t(i * 997) - 32768);
        if (wave.size() > 3) {
            wave[0] = 32767;
            wave[1] = -32768;
            wave[2] = -32767;
        }
        std::copy(wave.begin(), wave.end(), w);
        GMem_Unlock(WaveHandle[CurWave]);
        return wave;
    }

    static std::vector<int16_t> currentWave(int32_t count) {
        const auto* w = static_cast<const int16_t*>(GMem_Lock(WaveHandle[CurWave]));
        std::vector<int16_t> wave(w, w + count);
        GMem_Unlock(WaveHandle[CurWave]);
        return wave;
    }

    // The real driver back-end of `kind` over its fake library (USB488: the
    // fake kernel port, device number = the instrument's address).
    static void useFake(int16_t kind, const char* library) {
        const QString path = QString::fromUtf8(library);
        intfcServices().driverLibrary = [path](int16_t) { return path; };
        RC_SetBackend(kind, nullptr);
        RC_IntfcType = kind;
        GeneratorModel& model = GeneratorModel::instance();
        if (kind == kIntfcUsb488) {
            auto port = std::make_shared<FakeUsbtmcPort>();
            port->present = {model.gpibAddress};
            intfcServices().usbtmcPort = [port] { return std::shared_ptr<UsbtmcPort>(port); };
            useInstrument(int16_t(model.gpibAddress));
        } else if (kind == kIntfcUsbtmc) {
            const std::string resource = "USB0::0x1234::0x5510::SN001::INSTR";
            model.resources = {resource};
            Usbtmc_Backend()->UsbtmcResourceNames[0] = QByteArray::fromStdString(resource);
            useInstrument(0);
        } else {
            useInstrument(int16_t(model.gpibAddress));
        }
    }

    void expectGivenBack(const char* what) {
        EXPECT_FALSE(Registry()->GpibBusy()) << what;
        EXPECT_FALSE(transferState().Running) << what;
        EXPECT_FALSE(transferState().InitCommand || transferState().WaveCommand) << what;
        EXPECT_FALSE(gpibLib().IntfcOpen) << what;
        EXPECT_TRUE(!dialogStates.empty() && dialogStates.front() == false && dialogStates.back()) << what;
        QCoreApplication::processEvents();
        EXPECT_EQ(busyWindow(), nullptr) << what;
    }

    std::vector<bool> dialogStates;
    int pumps = 0;
    std::function<void()> onPump;

    QString configHome() const { return config_.path(); }

private:
    ScopedConfigHome config_;
};
