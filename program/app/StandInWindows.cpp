#include "StandInWindows.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>

#include "core/Captions.h"
#include "core/DeviceService.h"
#include "core/Language.h"
#include "core/ListFill.h"
#include "core/TextEncoding.h"
#include "core/clsRegistry.h"
#include "core/state.h"

SplineDialogStandIn::SplineDialogStandIn(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("SplineDialog"));
    setModal(false);
}

void SplineDialogStandIn::Form_Unload() {
    if (clsRegistry* registry = Registry(); registry != nullptr && windowState() == Qt::WindowNoState)
        registry->keepWindowPosition(this);
    hide();
    if (MainWindowSeam* main = windowSeams().main) main->Leave_Tool();
}

void SplineDialogStandIn::done(int result) {
    QDialog::done(result);
    Form_Unload();
}

void SplineDialogStandIn::closeEvent(QCloseEvent* event) {
    Form_Unload();
    event->accept();
}

bool FileCommandsStandIn::Load_WaveFile(const QString& path) {
    qWarning("Ondrel: opening a wave file at start is not available yet: %s", qPrintable(path));
    return false;
}
