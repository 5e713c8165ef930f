// The create-list printout: the axis units in force, then every create page
// in effect as a block of labelled values.
#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <vector>

#include "PrintSetup.h"
#include "core/CreatePages.h"

class PrinterObject;

struct CreateListPagePrint {
    int number = 0;    // 1..200
    QString function;  // the wave kind's name as the create dialog lists it
    // Value texts in the units in force, in label order: start X, end X,
    // offset, size, amplitude, cycles, phase, symmetry, duty, transition.
    std::array<QString, 10> values;
    QString constText;  // as stored: blank-padded, lines separated by CR LF
    QString exprText;
};

struct CreateListPrint {
    QString xUnit, xUnitName, xRange;  // the X unit's name as listed, its unit name, "min,max"
    QString yUnit, yUnitName, yRange;
    std::vector<CreateListPagePrint> pages;  // the pages in effect, ascending
};

// The printout's data from user pages 1 to 200 and the units of DeviceInfo,
// in the texts of the current units. xUnitItems and yUnitItems are the unit
// lists of the system setup dialog, waveItems the create dialog's wave kinds.
CreateListPrint makeCreateListPrint(const std::array<CreatePage, kPageCount>& pages,
                                    const QStringList& xUnitItems, const QStringList& yUnitItems,
                                    const QStringList& waveItems);

// Nothing is printed when no page is in effect.
void Print_Create_List(const CreateListPrint& data, PrinterObject& printer, const PrintSetup& setup);
