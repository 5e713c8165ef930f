// The file commands as the other windows reach them through the window
// seams, and the hooks by which the file commands reach the other windows
// through the same seams. The program's wiring installs both:
//
//   static FileCommands files;
//   windowSeams().files = &files;
//   FileHooks hooks = fileHooksThroughSeams();
//   hooks.loadSplineText = ...;  // the readers and writers of the other tools
//   installFileHooks(std::move(hooks));
#pragma once

#include "FileHooks.h"
#include "core/WindowSeams.h"

class FileCommands : public FileCommandsSeam {
public:
    bool Load_CommandLineFile(const QString& commandLine) override;
    bool File_Open(int16_t kind) override;
    bool File_Save(int16_t kind, int16_t format) override;
    bool Save_CurrentWaveFile() override;
};

// Hooks that call the system setup dialog, the create dialog and the main
// window through windowSeams() (looked up at each call, so a window that is
// not there is simply not called), and the undo of the editor state. The
// readers and writers of the other tools' kinds stay empty.
FileHooks fileHooksThroughSeams();
