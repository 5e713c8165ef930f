/*
 * Refills or reselects a combo box under two guards that are both lifted on return.
 */
#include "ListFill.h"

#include <QComboBox>
#include <QSignalBlocker>

#include "state.h"

namespace {

void selectWithin(QComboBox* list, int index) {
    list->setCurrentIndex(index >= 0 && index < list->count() ? index : -1);
}

}  // namespace

void Fill_List(QComboBox* list, const QStringList& items, int selected) {
    if (list == nullptr) return;
    const ControlsUpdatingScope updating;
    const QSignalBlocker quiet(list);
    list->clear();
    list->addItems(items);
    // Qt selects the first item when an empty list is filled, so "none" has to be set explicitly
    // afterwards.
    selectWithin(list, selected);
}

void Select_Quietly(QComboBox* list, int index) {
    if (list == nullptr) return;
    const ControlsUpdatingScope updating;
    const QSignalBlocker quiet(list);
    selectWithin(list, index);
}
