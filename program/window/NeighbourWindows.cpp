/*
 * Holds one system setup dialog and one spline dialog for the whole program.
 * createNeighbourWindows builds them, and the two accessors return null before that and after
 * destroyNeighbourWindows. Set_SystemDialogValues brings the setup combos in line with DeviceInfo,
 * correcting the memory size there for two models. Closing the spline dialog gives the main window
 * its menus, tool selector and pointer back.
 */
#include "NeighbourWindows.h"

#include <QAbstractButton>
#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QPointer>
#include <QSignalBlocker>

#include "MainWindow.h"
#include "core/Captions.h"
#include "core/DeviceService.h"
#include "core/Language.h"
#include "core/clsRegistry.h"
#include "core/state.h"

namespace {

// QPointer turns null when its dialog is deleted, also when the parent window deletes it as a
// child, so neither a stale pointer nor a second delete can follow.
QPointer<SystemDialog> theSystemDialog;
QPointer<SplineDialog> theSplineDialog;

QComboBox* namedCombo(QWidget* parent, const char* name) {
    auto* combo = new QComboBox(parent);
    combo->setObjectName(QString::fromLatin1(name));
    return combo;
}

}  // namespace

SystemDialog::SystemDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("SystemDialog"));
    auto* form = new QFormLayout(this);
    Comb_System = namedCombo(this, "Comb_System");
    Comb_MSize = namedCombo(this, "Comb_MSize");
    Comb_Channel = namedCombo(this, "Comb_Channel");
    Comb_Range = namedCombo(this, "Comb_Range");
    form->addRow(Comb_System);
    form->addRow(Comb_MSize);
    form->addRow(Comb_Channel);
    form->addRow(Comb_Range);
}

void SystemDialog::Form_Load() {
    Set_SystemDialogText(this);
    Set_FormFont(this, UIFontName, kUIFontSize);
    // Registry() may give null; the dialog then simply keeps its default position.
    if (clsRegistry* registry = Registry()) registry->placeWindow(this);
}

void SystemDialog::Form_Unload() {
    if (clsRegistry* registry = Registry()) registry->keepWindowPosition(this);
}

void Set_SystemDialogValues() {
    SystemDialog* dialog = systemDialog();
    if (dialog == nullptr) return;
    // The earlier value is put back at the end rather than false, so a call made during an outer
    // update leaves that update's flag set.
    const bool before = ControlsUpdating;
    ControlsUpdating = true;
    {
        // The blocker silences the combo until the closing brace, so setting the index here does
        // not run handlers as a user's choice would.
        const QSignalBlocker blockModel(dialog->Comb_System);
        dialog->Comb_System->setCurrentIndex(
            DeviceInfo.DeviceIndex < dialog->Comb_System->count() ? DeviceInfo.DeviceIndex : -1);
    }
    // The two own models always work with their largest memory, 524288
    // points. Its entry is looked up rather than taken as item 7, so that a
    // model file listing fewer sizes never leaves an index past its list.
    if (DeviceInfo.DeviceIndex == 0 || DeviceInfo.DeviceIndex == 1) {
        const int32_t largest = memorySizeIndexOf(kWaveBufferPoints);
        const int count = dialog->Comb_MSize->count();
        // When the largest size is not listed, a list of nine entries gives item 7, a list of five
        // gives its last, item 4, and an empty list gives -1. This must precede the Comb_MSize
        // block below, which reads the index.
        DeviceInfo.MemorySizeIndex = int16_t(largest >= 0 ? largest : (count > 7 ? 7 : count - 1));
        DeviceInfo.MemorySize = kWaveBufferPoints;
    }
    {
        const QSignalBlocker blockSize(dialog->Comb_MSize);
        const int index = DeviceInfo.MemorySizeIndex;
        dialog->Comb_MSize->setCurrentIndex(index >= 0 && index < dialog->Comb_MSize->count() ? index : -1);
    }
    {
        const QSignalBlocker blockChannel(dialog->Comb_Channel);
        const int index = DeviceInfo.ChannelIndex;
        dialog->Comb_Channel->setCurrentIndex(index >= 0 && index < dialog->Comb_Channel->count() ? index
                                                                                                  : -1);
    }
    {
        const QSignalBlocker blockRange(dialog->Comb_Range);
        const int index = DeviceInfo.RangeIndex;
        dialog->Comb_Range->setCurrentIndex(index >= 0 && index < dialog->Comb_Range->count() ? index : -1);
    }
    ControlsUpdating = before;
}

SplineDialog::SplineDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("SplineDialog"));
    setModal(false);
}

void SplineDialog::Form_Unload() {
    // The position is kept only in the normal state, so the geometry of a minimised or maximised
    // window is never stored.
    if (clsRegistry* registry = Registry(); registry != nullptr && windowState() == Qt::WindowNoState)
        registry->keepWindowPosition(this);
    if (MainWindow* main = mainWindow()) {
        if (auto* digital = main->control<QAbstractButton>(QStringLiteral("Opt_DspSel(1)")))
            digital->setEnabled(true);
        for (const char* name : {"Menu_Tools", "Menu_Set", "Menu_File", "Menu_Edit"}) {
            if (auto* menu = main->control<QAction>(QString::fromLatin1(name))) menu->setEnabled(true);
        }
        ActiveWindowId = kWindowMainOnly;
        if (auto* tool = main->control<QAbstractButton>(QStringLiteral("Opt_DlgSel(2)"))) {
            // Qt does not let the checked button of an auto-exclusive group be unchecked by
            // setChecked(false). The exclusivity is lifted for that one call and then restored,
            // leaving the group with no tool selected.
            const bool exclusive = tool->autoExclusive();
            tool->setAutoExclusive(false);
            tool->setChecked(false);
            tool->setAutoExclusive(exclusive);
        }
        hide();
        if (auto* selector = main->control<QWidget>(QStringLiteral("Panel_Dlg"))) selector->setEnabled(true);
        if (auto* picture = main->control<QWidget>(QStringLiteral("Pict_Wave"))) picture->unsetCursor();
    } else {
        hide();
    }
}

// Form_Unload hides the dialog without deleting it, so the same object can be shown again.
void SplineDialog::closeEvent(QCloseEvent* event) {
    Form_Unload();
    event->accept();
}

bool Load_WaveFile(const QString& path) {
    qWarning("Ondrel: opening a wave file at start is not available yet: %s", qPrintable(path));
    return false;
}

SystemDialog* systemDialog() { return theSystemDialog; }
SplineDialog* splineDialog() { return theSplineDialog; }

// Safe to repeat: a dialog that still exists is kept, and one that has been deleted is built anew.
// Only the spline dialog is registered as a tool window, so minimising leaves the setup dialog
// out. With a null main both dialogs have no parent, and destroyNeighbourWindows has to free them.
void createNeighbourWindows(MainWindow* main) {
    if (theSystemDialog == nullptr) {
        theSystemDialog = new SystemDialog(main);
        theSystemDialog->Form_Load();
    }
    if (theSplineDialog == nullptr) {
        theSplineDialog = new SplineDialog(main);
        if (main != nullptr) main->registerToolWindow(theSplineDialog);
    }
}

void destroyNeighbourWindows() {
    // Deleting a null pointer does nothing, so this works before creation, twice in a row, or
    // after the main window has already deleted its children.
    delete theSplineDialog;
    delete theSystemDialog;
}
