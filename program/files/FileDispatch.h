// The two commands behind every File menu of the program: File_Open and
// File_Save take a file kind, show the open or save dialog of that kind with
// its filter in the program's language and a proposed name, check the
// chosen name, hand it to the kind's reader or writer and record it as the
// current file of the kind.
#pragma once

#include <QString>
#include <cstdint>

#include "core/FileDialogService.h"
#include "core/FileKind.h"

// The current file name of the kinds that start without a file.
inline const QString kUntitled = QStringLiteral("Untitled");

// The dialog filter of a kind in the program's filter form, English or
// Japanese; format counts only for saving wave data.
QString fileFilterText(int16_t kind, FileDialogMode mode, int16_t format, bool english);

// True when the name after the last "/" has a "." and everything after its
// first "." equals ext (given in lower case) in either letter case.
bool Check_Extension(const QString& path, const QString& ext);

// The user's documents folder, without outer blanks and control characters;
// the program's folder when there is none.
QString Get_MyDocumentsPath();

// The name and default extension a dialog proposes for a current name: a
// name with a three-letter extension is proposed without it, and its
// extension becomes the default; "Untitled" becomes the documents folder's
// "Untitled" with the given extension as default.
struct DialogFileName {
    QString fileName;
    QString defaultSuffix;
};
DialogFileName Set_DialogFileName(const QString& currentName, const QString& ext);

// Shows the open dialog of the kind and loads the chosen file; true when a
// file was read (or, for kind 7, imported). Cancel loads nothing.
bool File_Open(int16_t kind);

// Shows the save dialog of the kind and writes the file; true when written.
bool File_Save(int16_t kind, int16_t format);

// The main window's File > Save: the current wave under its name without a
// dialog (the format follows the extension); while it is "Untitled", the
// Save As (WDB) dialog. True when written.
bool Save_CurrentWaveFile();

// The file named on the command line at start: the current names become
// "Untitled"; a line that is not empty is, whole, the wave file to load,
// which sets the names. A missing file shows its message, keeps "Untitled"
// and creates nothing. True when a file was loaded.
bool Load_CommandLineFile(const QString& commandLine);
