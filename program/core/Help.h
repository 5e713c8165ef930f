#pragma once
// Opening a window's help file in the desktop's viewer.

#include <QString>
#include <QStringList>

class HelpLauncher {
public:
    virtual ~HelpLauncher() = default;
    // Opens an existing file; false when no viewer took it.
    virtual bool openHelpFile(const QString& absolutePath) = 0;
};

// Hands the file to the desktop (QDesktopServices).
class DesktopHelpLauncher : public HelpLauncher {
public:
    bool openHelpFile(const QString& absolutePath) override;
};

// Records the files it was asked to open, for tests.
class RecordingHelpLauncher : public HelpLauncher {
public:
    bool openHelpFile(const QString& absolutePath) override {
        opened << absolutePath;
        return true;
    }
    QStringList opened;
};

HelpLauncher& helpLauncher();
// Installs a launcher (nullptr: the desktop one); returns the previous one.
HelpLauncher* installHelpLauncher(HelpLauncher* launcher);

// The help file of that name in the current directory, else in the program's
// folder, matched without regard to letter case; empty when there is none.
QString findHelpFile(const QString& fileName);

// Opens the help file of a slot (0..6 of HelpFile), or shows message 99.
void Show_Help(int slot);
