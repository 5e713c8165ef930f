// Lists that the program fills or selects itself. The list's signals are
// blocked and ControlsUpdating is set for the length of the change, so no
// handler of the window runs for it.
#pragma once

#include <QStringList>

class QComboBox;

// The list holds exactly the items, and item `selected` is chosen (none when
// it is not an item's index).
void Fill_List(QComboBox* list, const QStringList& items, int selected = -1);

// Chooses item `index`; none when it is not an item's index.
void Select_Quietly(QComboBox* list, int index);
