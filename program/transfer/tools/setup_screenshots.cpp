// Pictures for the documentation: each tab of the system setup dialog in
// English and in Japanese, on a started program with the shipped models
// (SG4100 chosen: two channels and an offset switch). Usage:
//   setup_screenshots <source folder> <output folder>
// Writes setup-dialog-<tab>-<en|ja>.png for the tabs system, unit,
// waveform and oscillator.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTabWidget>
#include <QTemporaryDir>
#include <cstdio>

#include "core/DeviceInfo.h"
#include "core/DeviceService.h"
#include "core/EditorState.h"
#include "core/Language.h"
#include "core/UsbtmcIdTable.h"
#include "core/WindowSeams.h"
#include "core/clsRegistry.h"
#include "core/state.h"
#include "interface/RCMain.h"
#include "transfer/SystemDialog.h"
#include "window/StartUp.h"

namespace {

// Goes through a complete start and shutdown for one language, so that the second call builds its
// dialog anew. The result is false when the ID file cannot be read or a picture cannot be saved.
bool shoot(bool english, const QString& output) {
    EnglishMode = english;
    Set_FontNames();
    Init_Registry();
    Registry()->Setting(QStringLiteral("Sysinfo"), QStringLiteral("sys_no"), QStringLiteral("2"));
    Registry()->Setting(QStringLiteral("Sysinfo"), QStringLiteral("Gpib_Address"), QStringLiteral("10"));
    Registry()->GpibBoard(0);
    RC_IntfcType = Registry()->GpibBoard();
    bool ok = true;
    {
        // Lives in an inner block so that it is destroyed before the wave memory and the registry
        // are released.
        SystemDialog dialog;
        windowSeams() = WindowSeams{};
        windowSeams().system = &dialog;
        DeviceInfo_Clear(DeviceInfo);
        dialog.Form_Load();
        if (Read_UsbtmcIdFile()) return false;
        DeviceInfo.XUnit = 2;
        DeviceInfo.YUnit = 2;
        Init_System(nullptr);
        setDeviceText(DeviceInfo.MemoryName, u"WAVE1");
        dialog.Set_SystemDialogValues();
        dialog.Show_SystemSetup();
        const char* tabs[] = {"system", "unit", "waveform", "oscillator"};
        for (int tab = 0; tab < 4; ++tab) {
            dialog.findChild<QTabWidget*>(QStringLiteral("SSTab"))->setCurrentIndex(tab);
            // Lets the tab change, layout and painting work through the event queue before the
            // picture is taken.
            for (int i = 0; i < 20; ++i) QApplication::processEvents();
            const QString file = QStringLiteral("%1/setup-dialog-%2-%3.png")
                                     .arg(output, QLatin1String(tabs[tab]), english ? "en" : "ja");
            // The save stands before && ok, so the remaining tabs are still written after one has
            // failed.
            ok = dialog.grab().save(file) && ok;
        }
        dialog.hide();
        // Drops the pointer to the local dialog before the dialog goes out of scope.
        windowSeams() = WindowSeams{};
    }
    Free_WaveMemory();
    Release_Registry();
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: setup_screenshots <source folder> <output folder>\n");
        return 2;
    }
    QApplication app(argc, argv);
    QTemporaryDir work;
    const QDir data(QString::fromLocal8Bit(argv[1]) + QStringLiteral("/data"));
    for (const QString& name : data.entryList({"*.SYS", "USBTMC.ID"}, QDir::Files))
        QFile::copy(data.filePath(name), work.filePath(name));
    // Made absolute before the working folder changes; a relative path would otherwise end up
    // inside the temporary folder. The data files are copied before that point for the same
    // reason.
    const QString output = QDir(QString::fromLocal8Bit(argv[2])).absolutePath();
    QDir::setCurrent(work.path());
    // The Japanese pictures are not attempted when the English run fails.
    const bool ok = shoot(true, output) && shoot(false, output);
    return ok ? 0 : 1;
}
