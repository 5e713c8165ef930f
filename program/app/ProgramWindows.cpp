#include "ProgramWindows.h"

#include "StandInWindows.h"
#include "core/WindowSeams.h"
#include "create/CreateTool.h"
#include "create/PwfTool.h"
#include "window/MainWindow.h"

ProgramWindows::ProgramWindows() : files_(std::make_unique<FileCommandsStandIn>()) {
    main_ = new MainWindow();
    main_->setAttribute(Qt::WA_DeleteOnClose, false);
    system_ = new SystemDialogStandIn(main_);
    spline_ = new SplineDialogStandIn(main_);
    main_->registerToolWindow(spline_);
    create_ = std::make_unique<CreateTool>(main_, [this](QWidget* dialog) { main_->registerToolWindow(dialog); });
    pwf_ = std::make_unique<PwfTool>(main_);

    WindowSeams& seams = windowSeams();
    seams = WindowSeams{};
    seams.main = main_;
    seams.spline = spline_;
    seams.create = create_.get();
    seams.system = system_;
    seams.files = files_.get();
    seams.pwf = pwf_.get();
}

ProgramWindows::~ProgramWindows() {
    delete main_;
    windowSeams() = WindowSeams{};
}

MainWindow* Main(ProgramWindows& windows, const QString& commandLine) {
    MainWindow* window = windows.main();
    window->Form_Load(commandLine);
    window->show();
    return window;
}
