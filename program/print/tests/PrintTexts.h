// Test helpers for the printouts: the label lists and the list items of the
// dialogs in the chosen language, taken from the caption catalogue.
#pragma once

#include <QString>
#include <QStringList>

#include "core/Captions.h"
#include "core/Language.h"

namespace printtest {

// The fixed items of a list control in the current language.
inline QStringList catalogueItems(const QString& form, const QString& control) {
    QStringList items;
    for (const CaptionRow& row : captionCatalogue())
        if (row.form == form && row.control == control && row.property == CaptionProperty::Item)
            items << row.text();
    return items;
}

// Chooses the language and fills the printouts' label lists.
inline void useLanguage(bool english) {
    EnglishMode = english;
    Set_PrintDialogText(nullptr);
}

}  // namespace printtest
