// The windows of a run and the one place that wires them: the main window,
// the dialogs that stand in for the ones not built yet, and the window seams
// (core/WindowSeams.h) filled with them. The tests that start the main
// window as the program does use the same wiring.
#pragma once

#include <QString>
#include <memory>

class MainWindow;
class SystemDialogStandIn;
class SplineDialogStandIn;
class FileCommandsStandIn;
class CreateTool;
class PwfTool;

class ProgramWindows {
public:
    // Creates the main window and its neighbours and fills windowSeams().
    ProgramWindows();
    // The main window goes, its neighbours with it; the seams are emptied.
    ~ProgramWindows();
    ProgramWindows(const ProgramWindows&) = delete;
    ProgramWindows& operator=(const ProgramWindows&) = delete;

    MainWindow* main() const { return main_; }
    SystemDialogStandIn* systemDialog() const { return system_; }
    SplineDialogStandIn* splineDialog() const { return spline_; }
    CreateTool* createTool() const { return create_.get(); }

private:
    MainWindow* main_ = nullptr;
    SystemDialogStandIn* system_ = nullptr;
    SplineDialogStandIn* spline_ = nullptr;
    std::unique_ptr<FileCommandsStandIn> files_;
    std::unique_ptr<CreateTool> create_;
    std::unique_ptr<PwfTool> pwf_;
};

// The start procedure: runs the main window's load and shows it. The load
// ends the program (ProgramEnd, core/ProgramEnd.h) when the start cannot go
// on.
MainWindow* Main(ProgramWindows& windows, const QString& commandLine);
