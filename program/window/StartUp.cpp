#include "StartUp.h"

#include "MainWindow.h"
#include "core/CreatePages.h"
#include "core/DeviceInfo.h"
#include "core/DeviceService.h"
#include "core/EditorState.h"
#include "core/Language.h"
#include "core/Messages.h"
#include "core/PrintSettings.h"
#include "core/ProgramEnd.h"
#include "core/Rounding.h"
#include "core/SiblingCheck.h"
#include "core/TextEncoding.h"
#include "core/WindowSeams.h"
#include "core/clsRegistry.h"
#include "core/state.h"

namespace {

// A "Sysinfo" value as a 16-bit number: its leading numeric part rounded
// half to even; a missing value reads "False", which is 0.
int16_t sysinfoNumber(const char* key) {
    clsRegistry* registry = Registry();
    if (registry == nullptr) return 0;
    return roundHalfEven16(
        clsRegistry::leadingNumber(registry->Setting(QStringLiteral("Sysinfo"), QString::fromLatin1(key))));
}

}  // namespace

void waveMemoryRefused() {
    Show_ErrorText(Get_ErrMessage(10) + Get_ErrMessage(0));
    End_Program(1);
}

void Init_System(MainWindow* window) {
    // 1, 2: the message table, then the sibling program.
    Init_ErrMessage();
    if (Is_Pelmar_Running()) {
        Show_ErrorText(Get_ErrMessage(13));
        End_Program(1);
    }

    // 3: blank text members.
    setDeviceText(DeviceInfo.ModelName, u"");
    setDeviceText(DeviceInfo.MemoryName, u"");
    setDeviceText(DeviceInfo.XUnitName, u"");
    setDeviceText(DeviceInfo.YUnitName, u"");

    // 4, 5: the catalogue and the model list (each failure ends the program).
    Init_DeviceInfo();
    const int32_t models = Get_DeviceCount();
    DeviceName.clear();
    for (int32_t i = 0; i < models; ++i) DeviceName.append(QString());
    for (int32_t i = 0; i < models; ++i) Get_DeviceName(i);

    // 6 to 8: the lists of the model and channel the record holds now
    // (position 0, channel 0).
    MemorySizeName.clear();
    for (int32_t i = 0, n = Get_MemorySizeCount(); i < n; ++i) Get_MemorySizeName(i);
    ChannelName.clear();
    for (int32_t i = 0, n = Get_ChannelCount(); i < n; ++i) Get_ChannelName(i);
    RangeName.clear();
    for (int32_t i = 0, n = Get_RangeCount(); i < n; ++i) Get_RangeName(i);

    // 9, 10: the defaults of the first model, then the wave memories.
    Get_InitDeviceInfo(0);
    setWaveMemoryFailureHandler([] { waveMemoryRefused(); });
    int32_t bufferSize = 0;
    Alloc_WaveMemory(bufferSize);

    // 11: the hidden setup dialog's lists.
    SystemDialogSeam* dialog = windowSeams().system;
    if (dialog != nullptr) dialog->Fill_Lists();
    setDeviceText(DeviceInfo.ModelName, trimmedBlanks(DeviceName.value(0)));

    // 12: user ranges.
    DeviceInfo.YUserMin = -1.0;
    DeviceInfo.XUserMin = 0.0;
    DeviceInfo.XUserMax = 1.0;
    DeviceInfo.YUserMax = 1.0;

    // 13 to 16: the saved model, address and memory size, applied through
    // the setup dialog's model change. A stored index outside the lists (a
    // negative one included) counts as absent.
    int32_t model = sysinfoNumber("sys_no");
    if (model < 0 || model >= DeviceName.size()) model = 0;
    Get_InitDeviceInfo(model);
    DeviceInfo.DeviceAddress = sysinfoNumber("Gpib_Address");
    if (dialog != nullptr) dialog->Select_Model(model);
    DeviceInfo.DeviceIndex = int16_t(model);
    setDeviceText(DeviceInfo.ModelName, trimmedBlanks(DeviceName.value(model)));
    // The restored entry also gives the memory its size (with the entry's
    // memory-number limits and option text), as a model change does, before
    // the list shows it: the shown size is then the memory's own.
    const int32_t size = sysinfoNumber("memory_width_no");
    if (size >= 0 && dialog != nullptr && Change_MemorySize(size) && dialog->Select_MemorySize(size))
        DeviceInfo.MemorySizeIndex = int16_t(size);

    // 17, 18: the dialog's values, the command tables.
    if (dialog != nullptr) dialog->Set_SystemDialogValues();
    Get_GPIBInfo();

    // 19: the create pages (page 202 untouched).
    Reset_CreatePages(0, 201);

    // 20: the main window's axis read-outs.
    if (window != nullptr) {
        window->Show_XAxisValues();
        window->Show_YAxisValues();
    }

    // 21: print settings.
    Init_PrintSettings(UIFontName);
}
