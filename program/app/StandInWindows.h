// Stand-ins for what the main window reaches but is not built yet: the file
// command that reads a wave file named on the command line. It keeps the
// names and the behaviour the program relies on and nothing more; the
// program and the tests put it into the window seams until the real file
// commands replace it there.
#pragma once

#include "core/WindowSeams.h"

// Loading a wave file named on the command line. The file commands that
// read wave files are not built yet: the file is not opened (nothing is
// created), the file names stay "Untitled", a line on the error output says
// so, and the result is false.
class FileCommandsStandIn : public FileCommandsSeam {
public:
    bool Load_WaveFile(const QString& path) override;
};
