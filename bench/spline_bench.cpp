// What the interpolation editor costs with a full table: a control-point
// file of 10000 points loaded into the point table while its grid is shown
// (model and view, offscreen), and one full Spline_Update at 10001 points,
// which sorts the points and shows every row anew.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTableView>
#include <string>

#include "core/DeviceInfo.h"
#include "core/Messages.h"
#include "core/ScriptedMessageService.h"
#include "core/SplinePoints.h"
#include "core/state.h"
#include "create/SplineDialog.h"
#include "create/SplineText.h"

namespace {

constexpr int32_t kMemory = 524288;

// One offscreen application and one open dialog for all benchmarks.
struct Editor {
    Editor() {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "spline_bench";
        static char* argv[] = {name, nullptr};
        app = new QApplication(argc, argv);
        Init_ErrMessage();
        installMessageService(&boxes);
        DeviceInfo_Clear(DeviceInfo);
        DeviceInfo.MemorySize = kMemory;
        dialog = new create::SplineDialog;
        dialog->resize(320, 600);
        dialog->show();
        QApplication::processEvents();
    }
    QApplication* app;
    ScriptedMessageService boxes;
    create::SplineDialog* dialog;
};

Editor& editor() {
    static Editor e;
    return e;
}

// 10000 points in samples and codes, ending before the memory's end, so the
// load adds the closing point as well.
QString tenThousandPointFile() {
    const QString path = QDir::temp().filePath(QStringLiteral("ondrel_spline_bench.csv"));
    std::string text;
    for (int i = 0; i < 10000; ++i)
        text += std::to_string(i * 50) + ".0000000," + std::to_string((i * 37) % 65534 - 32767) + ".000\r\n";
    QFile file(path);
    if (file.open(QIODevice::WriteOnly)) file.write(text.data(), static_cast<qint64>(text.size()));
    return path;
}

void BM_LoadSplineText10000(benchmark::State& state) {
    Editor& e = editor();
    const QString path = tenThousandPointFile();
    for (auto _ : state) {
        Load_SplineText(path);
        QApplication::processEvents();  // the grid shows the new rows
    }
    if (SplinePointCount != 10001) state.SkipWithError("the file did not load whole");
    benchmark::DoNotOptimize(e.dialog);
    QFile::remove(path);
}
BENCHMARK(BM_LoadSplineText10000)->Unit(benchmark::kMillisecond);

void BM_SplineUpdateFull10001(benchmark::State& state) {
    Editor& e = editor();
    SplinePointCount = 0;
    for (int i = 0; i < kSplineMaxPoints; ++i) {
        SplineX[i] = i == kSplineMaxPoints - 1 ? kMemory : i * 52.0;
        SplineY[i] = 0;
    }
    SplinePointCount = kSplineMaxPoints;
    double y = 0;
    for (auto _ : state) {
        y = y == 0 ? 100 : 0;
        e.dialog->Spline_Update(SplineX[5000], y, false, false);
        QApplication::processEvents();
    }
}
BENCHMARK(BM_SplineUpdateFull10001)->Unit(benchmark::kMillisecond);

}  // namespace
