// Opening the system setup dialog as the Setup command does, on a started
// program (shipped models, a 524288-point sine in the current wave): the USB
// instrument list, the control points of the wave with the transfer formats,
// the dialog shown; Cancel after each opening, outside the timing.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "brontal.h"
#include "core/DeviceInfo.h"
#include "core/DeviceService.h"
#include "core/EditorState.h"
#include "core/UsbtmcIdTable.h"
#include "core/WindowSeams.h"
#include "core/clsRegistry.h"
#include "core/state.h"
#include "transfer/SystemDialog.h"
#include "window/StartUp.h"

namespace {

void BM_OpenSystemSetup(benchmark::State& state) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir work;
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    const QDir data(QStringLiteral(ONDREL_SOURCE_DIR "/data"));
    for (const QString& name : data.entryList({"*.SYS", "USBTMC.ID"}, QDir::Files))
        QFile::copy(data.filePath(name), work.filePath(name));
    const QString previous = QDir::currentPath();
    QDir::setCurrent(work.path());
    int argc = 1;
    char name[] = "setup_bench";
    char* argv[] = {name, nullptr};
    QApplication app(argc, argv);
    Init_Registry();
    {
        SystemDialog dialog;
        windowSeams() = WindowSeams{};
        windowSeams().system = &dialog;
        dialog.Form_Load();
        Read_UsbtmcIdFile();
        DeviceInfo.XUnit = 2;
        DeviceInfo.YUnit = 2;
        Init_System(nullptr);
        const intptr_t wave = WaveHandle[CurWave];
        W_MakeSin(wave, 0, kWaveBufferPoints, 0, 60000, 5, 0);
        for (auto _ : state) {
            dialog.Show_SystemSetup();
            QApplication::processEvents();
            state.PauseTiming();
            dialog.Btn_Cancel_Click();
            state.ResumeTiming();
        }
        state.counters["control_points"] = DeviceInfo.CtrlPointCount;
        dialog.Form_Unload();
        windowSeams() = WindowSeams{};
    }
    Free_WaveMemory();
    Release_Registry();
    QDir::setCurrent(previous);
}
BENCHMARK(BM_OpenSystemSetup)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
