/*
 * Creates the windows and tools of a run, connects them and takes them down again. The constructor
 * starts with the main window because most of the others are given it, then enters them all in
 * windowSeams() and installs the file hooks that work through those seams. Main() loads and shows
 * the main window, and endRun() ends the set. The seams hold plain pointers, so they are of use
 * only while the ProgramWindows object lives.
 */
#include "ProgramWindows.h"

#include "ProgramPrint.h"
#include "core/EditorState.h"
#include "core/WindowSeams.h"
#include "core/clsRegistry.h"
#include "create/CalcDialog.h"
#include "create/CreateTool.h"
#include "create/ElasticDialog.h"
#include "create/ExprFile.h"
#include "create/PwfFile.h"
#include "create/PwfTool.h"
#include "create/SplineDialog.h"
#include "create/SplineText.h"
#include "files/FileCommands.h"
#include "files/FileHooks.h"
#include "transfer/SystemDialog.h"
#include "window/ClipboardText.h"
#include "window/MainWindow.h"

ProgramWindows::ProgramWindows() : files_(std::make_unique<FileCommands>()) {
    main_ = new MainWindow();
    // Closing must not delete the window, because the destructor does.
    main_->setAttribute(Qt::WA_DeleteOnClose, false);
    // A window of its own, not a child of the main window: the main window
    // is disabled while the dialog shows, and a child would be disabled
    // with it.
    system_ = new SystemDialog();
    SystemDialogHooks hooks;
    MainWindow* main = main_;
    hooks.showAxisValues = [main] {
        main->Show_XAxisValues();
        main->Show_YAxisValues();
    };
    system_->setHooks(std::move(hooks));
    spline_ = new create::SplineDialog(main_);
    main_->registerToolWindow(spline_);
    create_ =
        std::make_unique<CreateTool>(main_, [this](QWidget* dialog) { main_->registerToolWindow(dialog); });
    pwf_ = std::make_unique<PwfTool>(main_);
    // The callbacks ask the tools at each call, so a dialog opened later is found. They read
    // create_ and pwf_ through this, so both tools must exist before the first print command.
    print_ = std::make_unique<ProgramPrint>(
        main_, system_, [this]() -> QWidget* { return create_->dialog(); },
        [this]() -> QWidget* { return pwf_->dialog(); });
    calc_ = std::make_unique<CalcTool>(
        main_, [this](QWidget* d) { main_->registerToolWindow(d); }, &GetClipBoard);
    elastic_ = std::make_unique<ElasticTool>(main_, [this](QWidget* d) { main_->registerToolWindow(d); });

    WindowSeams& seams = windowSeams();
    // Starting from an empty set leaves no pointer from an earlier run in an entry that is not
    // filled below.
    seams = WindowSeams{};
    seams.main = main_;
    seams.spline = spline_;
    seams.create = create_.get();
    seams.operation = calc_.get();
    seams.compress = elastic_.get();
    seams.system = system_;
    seams.files = files_.get();
    seams.pwf = pwf_.get();
    seams.print = print_.get();
    // The file commands reach the other windows through the same seams, and
    // the tools' own files through their readers and writers.
    FileHooks files = fileHooksThroughSeams();
    files.readExprFile = [](const QString& path) { return Read_ExprFile(path); };
    // An empty save is reported to the file commands as -1; other results pass through unchanged.
    files.saveExprFile = [](const QString& path) {
        const int result = Save_ExprFile(path);
        return result == kExprFileNothingToSave ? -1 : result;
    };
    files.loadPwfFile = [](const QString& path) { return static_cast<int>(Load_PwfFile(path)); };
    files.savePwfFile = [](const QString& path) { return static_cast<int>(Save_PwfFile(path)); };
    files.loadSplineText = [](const QString& path) { return static_cast<int>(Load_SplineText(path)); };
    files.saveSplineText = [](const QString& path) { return static_cast<int>(Save_SplineText(path)); };
    installFileHooks(std::move(files));
}

// The system dialog was created without a parent, so it needs its own delete. The unique_ptr
// members go after this body, in reverse order of declaration, when the seams and file hooks are
// already empty.
ProgramWindows::~ProgramWindows() {
    delete main_;
    delete system_;
    windowSeams() = WindowSeams{};
    installFileHooks(FileHooks{});
}

MainWindow* Main(ProgramWindows& windows, const QString& commandLine) {
    MainWindow* window = windows.main();
    // When the load throws ProgramEnd, the window is not shown; the caller catches it and still
    // has to call endRun().
    window->Form_Load(commandLine);
    window->show();
    return window;
}

void endRun(std::unique_ptr<ProgramWindows>& windows) {
    if (!windows) return;
    // This also leaves the pointer null, which is what makes a second call return before it frees
    // anything again.
    windows.reset();
    Free_WaveMemory();
    Release_Registry();
}
