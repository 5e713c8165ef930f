#include "PwfFile.h"

#include <array>
#include <cstddef>
#include <new>
#include <optional>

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
    // The whole file is read and checked before anything changes: a file
    // refused at any line leaves the selection and every value as they were.
    int state = -4;
    int index = 0;
    std::array<std::optional<double>, kPwfParamCount> values;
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
            state = 0;
        } else if (state >= 0 && state < kPwfParamCount) {
            if (!line.startsWith(QLatin1String("None"))) {
                const std::optional<double> v = parseStrictNumber(line);
                if (!v) {
                    return 71;
                }
                values[size_t(state)] = *v;
            }
            ++state;
        }
    }
    // Without its choice and all five value lines the file is no parameter
    // file, or one cut short.
    if (state < kPwfParamCount) {
        return 71;
    }
    PwfDefinition& definition = table[size_t(index)];
    // A value is taken only as its field will show it and the preview and
    // OK will check it: in the parameter's number format, within Min..Max.
    for (int p = 0; p < definition.ParamCount; ++p) {
        const PwfParam& param = definition.Params[size_t(p)];
        const std::optional<double>& v = values[size_t(p)];
        if (v && checkPwfField(param, formatPwfValue(*v, param.Step)) != PwfFieldFault::None) {
            return 71;
        }
    }
    for (int p = 0; p < kPwfParamCount; ++p) {
        if (values[size_t(p)]) {
            definition.Params[size_t(p)].Value = *values[size_t(p)];
        }
    }
    list.selectItem(index);
    return 0;
}

int16_t Load_PwfFile(const QString& path) {
    try {
        const std::optional<QByteArray> bytes = readRegularFile(path, kMaxPwfFileBytes);
        if (!bytes) {
            return 71;
        }
        return readPwfText(*bytes, PwfDefinitions, pwfDefinitionList());
    } catch (const std::bad_alloc&) {
        // No memory to check the file with: refused before anything changed.
        return 71;
    }
}
