/*
 * Loads the model catalogue, fills the name lists and command tables from it, and changes the
 * current model record through it. A change packs DeviceInfo into an image, lets the catalogue
 * edit that image and unpacks it again. Memory-size, channel, range and command queries pass the
 * model index held in DeviceInfo, so the record must name the right model before they are called.
 * Init_DeviceInfo has to run first, since it loads the catalogue.
 */
#include "DeviceService.h"

#include <QCoreApplication>
#include <QFile>
#include <cstring>

#include "DeviceInfo.h"
#include "EditorState.h"
#include "Language.h"
#include "Messages.h"
#include "ProgramEnd.h"
#include "TextEncoding.h"
#include "dravik.h"
#include "state.h"

QStringList DeviceName;
QStringList MemorySizeName;
QStringList ChannelName;
QStringList RangeName;
std::array<GpibScript, 4> GpibScripts;

namespace {

// Runs a catalogue operation on the current record: the record crosses as
// its image and comes back whatever the result.
template <class Operation>
int32_t onRecord(Operation&& operation) {
    // Unpacking replaces the whole record, so a caller that needs an old value must copy it
    // beforehand, and one that overrides a field must do so afterwards.
    uint8_t image[kDeviceImageBytes];
    DeviceInfo_ToImage(DeviceInfo, image);
    const int32_t result = operation(image);
    DeviceInfo_FromImage(DeviceInfo, image, sizeof image);
    return result;
}

// A name or text buffer of the catalogue, cut before its first zero byte and
// decoded.
QString bufferText(const char* buffer, size_t size) {
    // The bounded search stops at the buffer's end, so a name that fills the buffer without a zero
    // byte is still read correctly.
    const size_t length = strnlen(buffer, size);
    return decodeSingleByteText(QByteArrayView(buffer, qsizetype(length)));
}

// Stores a catalogue name into entry `index` of a list; the list grows to
// hold it when a caller did not size it.
int32_t fillEntry(QStringList& list, int32_t index, int32_t (*query)(char*, const void*),
                  const void* context) {
    // A negative index returns 0 without asking the catalogue. Otherwise the entry is overwritten
    // whatever the result, and becomes empty when the query wrote nothing into the zeroed buffer.
    if (index < 0) return 0;
    char buffer[kCatalogueNameBytes] = {};
    const int32_t result = query(buffer, context);
    while (list.size() <= index) list.append(QString());
    list[index] = bufferText(buffer, sizeof buffer);
    return result;
}

QByteArray scriptField(const std::array<uint8_t, GpibScript::kImageBytes>& image, int offset, int width) {
    const char* field = reinterpret_cast<const char*>(image.data()) + offset;
    return QByteArray(field, qsizetype(strnlen(field, size_t(width))));
}

}  // namespace

QByteArray GpibScript::Key(int row) const {
    if (row < 0 || row >= kRows) return {};
    return scriptField(image, row * kKeyBytes, kKeyBytes);
}

QByteArray GpibScript::Text(int row) const {
    if (row < 0 || row >= kRows) return {};
    // The texts follow the whole block of keys, 50 * 8 = 400 bytes in. Row 2 therefore starts at
    // 400 + 2 * 64 = 528, and the last row ends at 3600, the image size.
    return scriptField(image, kRows * kKeyBytes + row * kTextBytes, kTextBytes);
}

QString deviceLoadErrorText(int32_t result, const QString& fileName, int32_t line) {
    const QString cr = QStringLiteral("\r");
    switch (result) {
        case SYS_LOAD_NO_FILE:
            return Get_ErrMessage(2) + cr + Get_ErrMessage(0);
        case SYS_LOAD_OPEN_FAILED:
            return Get_ErrMessage(3) + "(" + fileName + ")" + cr + Get_ErrMessage(0);
        case SYS_LOAD_NO_MEMORY:
            return Get_ErrMessage(10) + cr + Get_ErrMessage(0);
        case SYS_LOAD_SCRIPT_ERROR:
        case SYS_LOAD_SYNTAX_ERROR:
            // Both kinds of file error share this layout and differ in the message number alone;
            // they are the cases that show the line.
            return Get_ErrMessage(result == SYS_LOAD_SCRIPT_ERROR ? 11 : 12) + "(" + fileName + ") Line[" +
                   QString::number(line) + "]" + cr + Get_ErrMessage(0);
        default:
            return {};
    }
}

void Init_DeviceInfo() {
    // applicationDirPath needs an application object, so without one the folder is passed as an
    // empty string.
    const QByteArray programFolder = QCoreApplication::instance()
                                         ? QFile::encodeName(QCoreApplication::applicationDirPath())
                                         : QByteArray();
    const int32_t result = SysInitDeviceInfoFrom(programFolder.constData());
    // Zero and positive results both count as a successful load.
    if (result >= 0) return;
    char name[kCatalogueTextBytes] = {};
    const int32_t line = SysGetSysErrorLineNo();
    SysGetSysErrorFileName(name);
    name[sizeof name - 1] = '\0';
    const QString fileName = trimmedBlanks(bufferText(name, sizeof name));
    const QString text = deviceLoadErrorText(result, fileName, line);
    // A result code without a text still ends the program, just without a message.
    if (!text.isEmpty()) Show_ErrorText(text);
    End_Program(1);
}

int32_t Get_DeviceCount() {
    const int32_t count = SysGetDeviceCnt();
    if (count <= 0) {
        Show_ErrorText(Get_ErrMessage(2) + Get_ErrMessage(0));
        End_Program(1);
    }
    return count;
}

void Get_DeviceName(int32_t index) {
    // fillEntry takes a plain function pointer, which a capturing lambda cannot become, so the
    // index travels through the context pointer. It is a local that lives until the call returns.
    // The other name queries work the same way.
    fillEntry(
        DeviceName, index,
        [](char* buffer, const void* i) { return SysGetDeviceName(*static_cast<const int32_t*>(i), buffer); },
        &index);
}

void Get_InitDeviceInfo(int32_t model) {
    onRecord([&](uint8_t* image) { return SysGetInitDeviceInfo(model, image); });
    // The defaults choose the first memory size for the memory and for the
    // transfer alike: the memory goes out at its own size.
    DeviceInfo.MemorySizeRatio = 1;
    // Nothing else follows the new size here: the wave memories, the view and the markers stay as
    // they were, unlike after Change_MemorySize.
    Calc_BlockCount();
}

void Get_DeviceInfo(int32_t model) {
    onRecord([&](uint8_t* image) { return SysGetDeviceInfo(model, image); });
}

int32_t Get_InterfaceInfo() { return SysGetInterfaceInfo(DeviceInfo.DeviceIndex); }

int32_t Get_MemorySizeCount() { return SysGetMemorySizeCnt(DeviceInfo.DeviceIndex); }

int32_t Get_MemorySizeName(int32_t index) {
    return fillEntry(
        MemorySizeName, index,
        [](char* buffer, const void* i) {
            return SysGetMemorySizeName(DeviceInfo.DeviceIndex, *static_cast<const int32_t*>(i), buffer);
        },
        &index);
}

int32_t Get_ChannelCount() { return SysGetChannelCnt(DeviceInfo.DeviceIndex); }

int32_t Get_ChannelName(int32_t index) {
    return fillEntry(
        ChannelName, index,
        [](char* buffer, const void* i) {
            return SysGetChannelName(DeviceInfo.DeviceIndex, *static_cast<const int32_t*>(i), buffer);
        },
        &index);
}

// Ranges depend on the channel as well as the model, so the count and the names in RangeName go
// stale when either changes.
int32_t Get_RangeCount() { return SysGetRangeCnt(DeviceInfo.DeviceIndex, DeviceInfo.ChannelIndex); }

int32_t Get_RangeName(int32_t index) {
    return fillEntry(
        RangeName, index,
        [](char* buffer, const void* i) {
            return SysGetRangeName(DeviceInfo.DeviceIndex, DeviceInfo.ChannelIndex,
                                   *static_cast<const int32_t*>(i), buffer);
        },
        &index);
}

bool Change_Interface(int32_t kind) {
    const int16_t model = DeviceInfo.DeviceIndex;
    // Exactly 1 counts as success. Change_Range, Change_Frequency, Change_Amplitude and
    // Change_Offset instead hand the catalogue's own result to the caller.
    return onRecord([&](uint8_t* image) { return SysChangeInterface(model, kind, image); }) == 1;
}

bool Change_MemorySize(int32_t index) {
    // Taken before the record is replaced, because applyMemorySizeChange compares it with the new
    // size to find the tail to clear.
    const int32_t previousSize = DeviceInfo.MemorySize;
    const int16_t model = DeviceInfo.DeviceIndex;
    const int32_t result = onRecord([&](uint8_t* image) { return SysChangeMemorySize(model, index, image); });
    // Runs after a refusal too: with the size unchanged it recalculates BlockCount and returns.
    applyMemorySizeChange(previousSize);
    return result == 1;
}

bool Change_Channel(int32_t channel) {
    const int16_t model = DeviceInfo.DeviceIndex;
    return onRecord([&](uint8_t* image) { return SysChangeChannel(model, channel, image); }) == 1;
}

int32_t Change_Range(int32_t range) {
    const int16_t model = DeviceInfo.DeviceIndex;
    const int16_t channel = DeviceInfo.ChannelIndex;
    return onRecord([&](uint8_t* image) { return SysChangeRange(model, channel, range, image); });
}

int32_t Change_Frequency(double frequency) {
    const int16_t model = DeviceInfo.DeviceIndex;
    const int16_t channel = DeviceInfo.ChannelIndex;
    char warning[kCatalogueTextBytes] = {};
    // The check comes before the record crosses, so answering No leaves DeviceInfo untouched. Any
    // answer other than No goes on to the change.
    if (SysCheckFrequency(model, channel, EnglishMode ? 1 : 0, frequency, warning) != 0) {
        warning[sizeof warning - 1] = '\0';
        if (Show_WarningText(bufferText(warning, sizeof warning)) == QMessageBox::No) return 0;
    }
    return onRecord([&](uint8_t* image) { return SysChangeFrequency(model, channel, frequency, image); });
}

int32_t Change_Amplitude(double amplitude) {
    const int16_t model = DeviceInfo.DeviceIndex;
    const int16_t channel = DeviceInfo.ChannelIndex;
    const int16_t range = DeviceInfo.RangeIndex;
    return onRecord(
        [&](uint8_t* image) { return SysChangeAmplitude(model, channel, range, amplitude, image); });
}

int32_t Change_Offset(double offset) {
    const int16_t model = DeviceInfo.DeviceIndex;
    const int16_t channel = DeviceInfo.ChannelIndex;
    const int16_t range = DeviceInfo.RangeIndex;
    return onRecord([&](uint8_t* image) { return SysChangeOffset(model, channel, range, offset, image); });
}

int32_t memorySizeIndexOf(int32_t points) {
    const int16_t model = DeviceInfo.DeviceIndex;
    const int32_t count = SysGetMemorySizeCnt(model);
    for (int32_t i = 0; i < count; ++i) {
        // A new copy for each entry makes every trial start from the current record, not from the
        // result of the entry before.
        DeviceRecord trial = DeviceInfo;
        uint8_t image[kDeviceImageBytes];
        DeviceInfo_ToImage(trial, image);
        // An entry the catalogue refuses is skipped before its image is unpacked, so its size is
        // never compared.
        if (SysChangeMemorySize(model, i, image) != 1) continue;
        DeviceInfo_FromImage(trial, image, sizeof image);
        // The first match wins when several entries give the same number of points.
        if (trial.MemorySize == points) return i;
    }
    return -1;
}

void Get_GPIBInfo() {
    for (int kind = 0; kind < 4; ++kind) {
        GpibScript& script = GpibScripts[size_t(kind)];
        // Starting from zeros keeps rows of the previous model from surviving when the catalogue
        // writes fewer rows or none.
        std::array<uint8_t, GpibScript::kImageBytes> image{};
        const int32_t count = SysGetGPIBInfo(DeviceInfo.DeviceIndex, kind, image.data());
        script.image = image;
        // The count is held within 0 to 50 so that a loop up to Count stays inside the image: -1
        // becomes 0 and 60 becomes 50.
        script.Count = count < 0 ? 0 : (count > GpibScript::kRows ? GpibScript::kRows : count);
    }
}
