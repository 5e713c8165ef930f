// The program's entry point: brings up the main window, whose load is the
// start-up road, and runs the event loop until the main window has closed.
#include <QApplication>
#include <QStringList>
#include <memory>

#include "ProgramWindows.h"
#include "TestHooks.h"
#include "core/ProgramEnd.h"
#include "transfer/InterfaceWiring.h"
#include "window/MainWindow.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Ondrel"));
    QCoreApplication::setApplicationVersion(QStringLiteral(ONDREL_VERSION));
    installTestHooks();
    Wire_InterfaceLibrary();

    // The whole command line after the program's name is one path, as given.
    QStringList arguments;
    for (int i = 1; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
    const QString commandLine = arguments.join(u' ');

    int exitCode = 0;
    auto windows = std::make_unique<ProgramWindows>();
    try {
        MainWindow* window = Main(*windows, commandLine);
        startTestHooks(window);
        exitCode = app.exec();
    } catch (const ProgramEnd& end) {
        exitCode = end.exitCode;
    }
    endRun(windows);
    return exitCode;
}
