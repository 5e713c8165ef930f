#include "ProgramWindows.h"

#include "ProgramPrint.h"
#include "StandInWindows.h"
#include "core/WindowSeams.h"
#include "create/CreateTool.h"
#include "create/PwfTool.h"
#include "create/SplineDialog.h"
#include "transfer/SystemDialog.h"
#include "window/MainWindow.h"

ProgramWindows::ProgramWindows() : files_(std::make_unique<FileCommandsStandIn>()) {
    main_ = new MainWindow();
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
    print_ = std::make_unique<ProgramPrint>(
        main_, system_, [this]() -> QWidget* { return create_->dialog(); },
        [this]() -> QWidget* { return pwf_->dialog(); });

    WindowSeams& seams = windowSeams();
    seams = WindowSeams{};
    seams.main = main_;
    seams.spline = spline_;
    seams.create = create_.get();
    seams.system = system_;
    seams.files = files_.get();
    seams.pwf = pwf_.get();
    seams.print = print_.get();
}

ProgramWindows::~ProgramWindows() {
    delete main_;
    delete system_;
    windowSeams() = WindowSeams{};
}

MainWindow* Main(ProgramWindows& windows, const QString& commandLine) {
    MainWindow* window = windows.main();
    window->Form_Load(commandLine);
    window->show();
    return window;
}
