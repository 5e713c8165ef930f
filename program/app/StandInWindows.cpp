/*
 * Implements a small dialog with four lists for model, memory size, channel and range. Form_Load
 * sets texts, font and position, Fill_Lists enters the catalogue names, and the two selection
 * methods then choose entries by index. The lists therefore have to be filled before anything is
 * selected. Set_SystemDialogValues can also change the shared DeviceInfo, while Form_Unload hands
 * the window position to the registry object if there is one.
 */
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

namespace {

QComboBox* namedCombo(QWidget* parent, const char* name) {
    auto* combo = new QComboBox(parent);
    // The object name lets findChild() reach the list by the same name as the member.
    combo->setObjectName(QString::fromLatin1(name));
    return combo;
}

// The catalogue's names as the lists show them, without the record's blanks.
QStringList listed(const QStringList& names) {
    QStringList items;
    items.reserve(names.size());
    for (const QString& name : names) items << trimmedBlanks(name);
    return items;
}

}  // namespace

SystemDialogStandIn::SystemDialogStandIn(QWidget* parent) : QDialog(parent) {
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

void SystemDialogStandIn::Form_Load() {
    Set_SystemDialogText(this);
    Set_FormFont(this, UIFontName, kUIFontSize);
    if (clsRegistry* registry = Registry()) registry->placeWindow(this);
}

void SystemDialogStandIn::Fill_Lists() {
    Fill_List(Comb_System, listed(DeviceName));
    Fill_List(Comb_MSize, listed(MemorySizeName));
    Fill_List(Comb_Channel, listed(ChannelName));
    Fill_List(Comb_Range, listed(RangeName));
}

void SystemDialogStandIn::Select_Model(int32_t model) {
    const ControlsUpdatingScope updating;
    // An index past the list clears the selection: with three models, 2 is selected and 3 becomes
    // -1. An empty list gives -1 for every model from 0 up.
    Comb_System->setCurrentIndex(model < Comb_System->count() ? model : -1);
}

void SystemDialogStandIn::Form_Unload() {
    if (clsRegistry* registry = Registry()) registry->keepWindowPosition(this);
}

void SystemDialogStandIn::Set_SystemDialogValues() {
    const ControlsUpdatingScope updating;
    Select_Quietly(Comb_System, DeviceInfo.DeviceIndex);
    // The two own models always work with their largest memory, 524288
    // points. Its entry is looked up rather than taken as item 7, so that a
    // model file listing fewer sizes never leaves an index past its list.
    if (DeviceInfo.DeviceIndex == 0 || DeviceInfo.DeviceIndex == 1) {
        const int32_t largest = memorySizeIndexOf(kWaveBufferPoints);
        const int count = Comb_MSize->count();
        // If the size is not listed, the choice falls to item 7 or, in a shorter list, to the last
        // one: five entries give 4, an empty list gives -1.
        DeviceInfo.MemorySizeIndex = int16_t(largest >= 0 ? largest : (count > 7 ? 7 : count - 1));
        // The size is set even when the list has no entry for it, so index and size may then
        // differ.
        DeviceInfo.MemorySize = kWaveBufferPoints;
    }
    // Has to follow the block above, which may just have changed the index.
    Select_Quietly(Comb_MSize, DeviceInfo.MemorySizeIndex);
    Select_Quietly(Comb_Channel, DeviceInfo.ChannelIndex);
    Select_Quietly(Comb_Range, DeviceInfo.RangeIndex);
}
