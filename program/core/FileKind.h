// The file kinds of the open and save commands, shared by every window
// with a File menu and the file commands.
#pragma once

#include <cstdint>

// Every value not listed is wave data.
enum FileKind : int16_t {
    kFileExprList = 0,       // expression list (wfn), the create dialog
    kFileCtrlPointText = 2,  // control points (prn, tsv, csv), the interpolation dialog
    kFilePwfParams = 4,      // PWF parameters (pwf), the PWF dialog
    kFileSystemSetup = 5,    // system setup (ocb), the system setup dialog
    kFileWaveData = 6,       // wave data (wdb, txt), the main window
    kFileImport = 7,         // an oscilloscope file through the import plug-ins
};

// Wave data formats of the save command.
enum WaveSaveFormat : int16_t { kSaveWdb = 0, kSaveTxt = 1 };
