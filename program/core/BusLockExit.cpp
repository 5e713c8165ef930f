/*
 * Reads two flags from the settings object and puts up a box only when both are set, so a bus that
 * is busy without this copy holding it gives false.
 */
#include "BusLockExit.h"

#include "MessageService.h"
#include "Messages.h"
#include "clsRegistry.h"

bool Check_GpibBusyExit() {
    clsRegistry* registry = Registry();
    if (registry == nullptr) return false;
    if (!(registry->GpibBusy() && registry->GpibHost())) return false;
    MessageBoxRequest box;
    box.title = QStringLiteral("Caution Message");
    box.text = Get_ErrMessage(226);
    box.icon = QMessageBox::Critical;
    box.buttons = QMessageBox::Ok;
    box.defaultButton = QMessageBox::Ok;
    messageService().showMessage(box);
    return true;
}
