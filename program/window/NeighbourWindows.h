// Stand-ins for the windows that the main window reaches but that are not
// built yet: the system setup dialog (kept loaded and hidden for the whole
// run; the start fills its lists) and the interpolation dialog (whose close
// gives the main window back). Each keeps the names and the behaviour the
// main window relies on and nothing more; the real windows replace them.
#pragma once

#include <QDialog>

class QComboBox;
class MainWindow;

class SystemDialog : public QDialog {
    Q_OBJECT
public:
    explicit SystemDialog(QWidget* parent = nullptr);

    // Model, memory-size, channel and range lists, empty after the load.
    QComboBox* Comb_System;
    QComboBox* Comb_MSize;
    QComboBox* Comb_Channel;
    QComboBox* Comb_Range;

    // The load: captions, font, position.
    void Form_Load();
    // The unload at the end of the run: keeps the window's position. The
    // model, address and memory-size settings are written by the real
    // dialog, which also restores them at start; until then nothing of
    // them is written, so no saved choice is overwritten.
    void Form_Unload();
};

// Every control of the dialog from DeviceInfo (the model and memory-size
// selections; the own models at catalogue positions 0 and 1 on memory-size
// index 7, 524288 points).
void Set_SystemDialogValues();

class SplineDialog : public QDialog {
    Q_OBJECT
public:
    explicit SplineDialog(QWidget* parent = nullptr);
    // Its close gives the main window back: menus, digital-view option, tool
    // selector, ActiveWindowId 6, and the default pointer on the wave.
    void Form_Unload();

protected:
    void closeEvent(QCloseEvent* event) override;
};

// Loading a wave file named on the command line. The file commands that read
// wave files are not built yet: the file is not opened (nothing is created),
// the file names stay "Untitled", a line on the error output says so, and
// the result is false.
bool Load_WaveFile(const QString& path);

// The loaded stand-ins (null before the main window's load created them).
SystemDialog* systemDialog();
SplineDialog* splineDialog();
void createNeighbourWindows(MainWindow* main);
void destroyNeighbourWindows();
