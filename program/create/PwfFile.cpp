#include "PwfFile.h"

#include "core/NumberText.h"
#include "core/Rounding.h"
#include "core/TextEncoding.h"
#include "create/FileBytes.h"

namespace {

const QString kMarker = QStringLiteral("'+++++++++++++++");

// The table's names with a selection of its own, for when no dialog is open.
class TableList : public PwfDefinitionList {
public:
    int selectedIndex() const override { return selected_; }
    QString itemText(int index) const override {
        return index >= 0 && index < kPwfDefinitionCount ? PwfDefinitions[size_t(index)].Name : QString();
    }
    void selectItem(int index) override { selected_ = index; }

private:
    int selected_ = 0;
};

PwfDefinitionList* installedList = nullptr;

}  // namespace

void setPwfDefinitionList(PwfDefinitionList* list) { installedList = list; }

PwfDefinitionList& pwfDefinitionList() {
    static TableList tableList;
    return installedList != nullptr ? *installedList : tableList;
}

QByteArray pwfFileBytes(int index, const QString& name, const PwfDefinition& definition) {
    QString text = kMarker + QStringLiteral("\r\n'PWF Parameter\r\n") + kMarker + QStringLiteral("\r\n");
    text += QString::number(index) + QStringLiteral("\r\n") + name + QStringLiteral("\r\n");
    for (int p = 0; p < kPwfParamCount; ++p) {
        const PwfParam& param = definition.Params[size_t(p)];
        text += p < definition.ParamCount ? formatPwfValue(param.Value, param.Step) : QStringLiteral("None");
        text += QStringLiteral("\r\n");
    }
    text += QStringLiteral("'----------------\r\n");
    return encodeCp932(text);
}

int16_t Save_PwfFile(const QString& path) {
    const PwfDefinitionList& list = pwfDefinitionList();
    const int index = list.selectedIndex();
    if (index < 0 || index >= kPwfDefinitionCount) {
        return 72;
    }
    const QByteArray bytes = pwfFileBytes(index, list.itemText(index), PwfDefinitions[size_t(index)]);
    return writeFileWhole(path, bytes) ? 0 : 72;
}

int16_t readPwfText(const QByteArray& bytes, PwfDefinitionTable& table, PwfDefinitionList& list) {
    int state = -4;
    int index = 0;
    for (const QString& line : splitTextLines(decodeSingleByteText(bytes))) {
        if (line == kMarker) {
            ++state;
        }
        if (line.startsWith(u'\'')) {
            continue;
        }
        if (state == -2) {
            const std::optional<double> v = parseStrictNumber(line);
            if (!v) {
                return 71;
            }
            index = roundHalfEven(*v);
            if (index < 0 || index >= kPwfDefinitionCount) {
                return 71;
            }
            state = -1;
        } else if (state == -1) {
            if (line != list.itemText(index)) {
                return 71;
            }
            list.selectItem(index);
            state = 0;
        } else if (state >= 0 && state < kPwfParamCount) {
            if (!line.startsWith(QLatin1String("None"))) {
                const std::optional<double> v = parseStrictNumber(line);
                if (!v) {
                    return 71;
                }
                table[size_t(index)].Params[size_t(state)].Value = *v;
            }
            ++state;
        }
    }
    return 0;
}

int16_t Load_PwfFile(const QString& path) {
    const std::optional<QByteArray> bytes = readRegularFile(path);
    if (!bytes) {
        return -1;
    }
    return readPwfText(*bytes, PwfDefinitions, pwfDefinitionList());
}
