// The windows of a run and the one place that wires them: the main window,
// the system setup dialog, the tools, the interpolation dialog, the file and
// print commands, and the window seams (core/WindowSeams.h) filled with
// them. The tests that start the main
// window as the program does use the same wiring.
#pragma once

#include <QString>
#include <memory>

class MainWindow;
class SystemDialog;
namespace create {
class SplineDialog;
}
class FileCommands;
class CreateTool;
class PwfTool;
class ProgramPrint;
class CalcTool;
class ElasticTool;

class ProgramWindows {
public:
    // Creates the main window and its neighbours and fills windowSeams().
    ProgramWindows();
    // The main window goes, its neighbours with it; the seams are emptied.
    ~ProgramWindows();
    ProgramWindows(const ProgramWindows&) = delete;
    ProgramWindows& operator=(const ProgramWindows&) = delete;

    MainWindow* main() const { return main_; }
    SystemDialog* systemDialog() const { return system_; }
    create::SplineDialog* splineDialog() const { return spline_; }
    CreateTool* createTool() const { return create_.get(); }
    CalcTool* calcTool() const { return calc_.get(); }
    ElasticTool* elasticTool() const { return elastic_.get(); }

private:
    MainWindow* main_ = nullptr;
    SystemDialog* system_ = nullptr;
    create::SplineDialog* spline_ = nullptr;
    std::unique_ptr<FileCommands> files_;
    std::unique_ptr<CreateTool> create_;
    std::unique_ptr<PwfTool> pwf_;
    std::unique_ptr<ProgramPrint> print_;
    std::unique_ptr<CalcTool> calc_;
    std::unique_ptr<ElasticTool> elastic_;
};

// The start procedure: runs the main window's load and shows it. The load
// ends the program (ProgramEnd, core/ProgramEnd.h) when the start cannot go
// on.
MainWindow* Main(ProgramWindows& windows, const QString& commandLine);

// The end of a run, whatever way it ended: the windows go first, then the
// wave memories they draw and the settings object (the count of running
// copies goes back). Nothing when the windows are already gone.
void endRun(std::unique_ptr<ProgramWindows>& windows);
