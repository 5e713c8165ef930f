// Any bytes as a .pwf file over a fixed table: the reader answers 0 or 71,
// selects only an item of the list, stores only finite values, and the
// selected definition written out reads back to the same selection.
#include <QByteArray>
#include <cstdint>
#include <cstdlib>

#include "create/PwfFile.h"

namespace {

void require(bool condition) {
    if (!condition) std::abort();
}

class TableList : public PwfDefinitionList {
public:
    explicit TableList(const PwfDefinitionTable& table) : table_(table) {}
    int selectedIndex() const override { return selected; }
    QString itemText(int index) const override {
        require(index >= 0 && index < kPwfDefinitionCount);
        return table_[size_t(index)].Name;
    }
    void selectItem(int index) override {
        require(index >= 0 && index < kPwfDefinitionCount);
        selected = index;
    }
    int selected = 0;

private:
    const PwfDefinitionTable& table_;
};

PwfDefinitionTable freshTable() {
    PwfDefinitionTable table;
    parsePwfDefinitions(
        "PWF \nVER=\nNUM=\n[definition]\n"
        "None\"\"\"x\"0\nOne\"a|0|10|0.1|2.5\"\"a*x\"1\n"
        "Five\"a|0|1|0.25|0.5|b|0|9|1|4|c|-1|1|0.5|1|d|0|1|0.01|0.33|e|0|1e6|10|5\"\"x\"2\n",
        table);
    return table;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    PwfDefinitionTable table = freshTable();
    TableList list(table);
    const int16_t r =
        readPwfText(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)), table, list);
    require(r == 0 || r == 71);
    for (const PwfDefinition& d : table)
        for (const PwfParam& p : d.Params) require(std::isfinite(p.Value));
    const int chosen = list.selected;
    const QByteArray written = pwfFileBytes(chosen, list.itemText(chosen), table[size_t(chosen)]);
    list.selected = -1;
    require(readPwfText(written, table, list) == 0);
    require(list.selected == chosen);
    return 0;
}
