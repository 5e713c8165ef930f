// The PWF parameter file (.pwf): which definition is chosen and the values
// of its parameters. Eleven lines, each ended by CR LF, texts in CP932:
//
//   '+++++++++++++++
//   'PWF Parameter
//   '+++++++++++++++
//   <index of the definition, 0..24>
//   <its name as the definition list shows it>
//   <value of parameter 0 in its number format, or None> ... up to parameter 4
//   '----------------
//
// Reading counts the marker lines "'+++++++++++++++", skips every other line
// that starts with an apostrophe, and takes the index, the name and the five
// value lines in that order after the second marker.
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>

#include "PwfDefinitions.h"

// The definition list the files read and select: the PWF dialog's Comb_Wave
// while the dialog is open.
class PwfDefinitionList {
public:
    virtual ~PwfDefinitionList() = default;
    virtual int selectedIndex() const = 0;
    // The item's text; empty for an index outside the list.
    virtual QString itemText(int index) const = 0;
    // Selects the item, which shows that definition.
    virtual void selectItem(int index) = 0;
};

// The list Save_PwfFile and Load_PwfFile use. Without one they use a list of
// the table's names whose selection only they change.
void setPwfDefinitionList(PwfDefinitionList* list);
PwfDefinitionList& pwfDefinitionList();

// The eleven lines for definition `index` of the table, named `name`.
QByteArray pwfFileBytes(int index, const QString& name, const PwfDefinition& definition);

// Writes the list's selected definition with its values; the file is
// replaced only when all of it was written. 0, or 72 when it cannot be
// written (the old file is then as it was).
int16_t Save_PwfFile(const QString& path);

// The largest .pwf file read. A valid one has eleven lines: the three
// marker lines, the index, the definition's name and five values (at most
// about 330 characters each: the largest number in fixed notation with 20
// decimals) and the closing line. 64 KiB is far more, with room for comment
// lines added by hand; a larger file is no parameter file and is refused by
// its size before it is read.
inline constexpr std::size_t kMaxPwfFileBytes = 64 * 1024;

// Reads a parameter file into PwfDefinitions and selects its definition in
// the list, once the whole file has been read and found good: 0. Otherwise
// 71 and nothing changed: the file cannot be read or is larger than any
// parameter file, lacks its markers, its index, its name or any of the five
// value lines, has an index that is no number or lies outside 0..24, a name
// that differs from the list's item there, a value that is neither a number
// nor "None", or a value that its parameter's field cannot hold (outside
// Min..Max as the field shows it).
int16_t Load_PwfFile(const QString& path);

// The same over the text of a file, for the given table and list.
int16_t readPwfText(const QByteArray& bytes, PwfDefinitionTable& table, PwfDefinitionList& list);
