/*
 * Fills the data structs of three printouts from the windows' controls, found by object name, and
 * from the program-wide state. The gather functions read through small helpers that turn a null
 * window or a control not found into an empty text, an empty list or 0, so they need no checks of
 * their own. Nothing is cached here: each call looks the controls up again.
 */
#include "PrintGather.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QScrollBar>

#include "core/CreatePages.h"
#include "core/state.h"

namespace {

template <typename T>
const T* child(const QWidget* window, const char* name) {
    // findChild searches nested children too and matches the type as well as the name, so a
    // control of another class under the same name also counts as missing.
    return window ? window->findChild<const T*>(QString::fromLatin1(name)) : nullptr;
}

int scrollValue(const QWidget* w, const char* name) {
    const auto* s = child<QScrollBar>(w, name);
    return s ? s->value() : 0;
}

QString labelText(const QWidget* w, const char* name) {
    const auto* l = child<QLabel>(w, name);
    return l ? l->text() : QString();
}

QStringList items(const QWidget* w, const char* name) {
    QStringList out;
    if (const auto* c = child<QComboBox>(w, name))
        for (int i = 0; i < c->count(); ++i) out << c->itemText(i);
    return out;
}

QString itemAt(const QWidget* w, const char* name, int index) {
    return items(w, name).value(index);  // out of range, a negative index too: empty
}

QString currentText(const QWidget* w, const char* name) {
    const auto* c = child<QComboBox>(w, name);
    return c ? c->currentText() : QString();
}

}  // namespace

WavePrint gatherWavePrint(const QWidget* mainWindow, int32_t zoomX, int32_t zoomY, bool digitalView) {
    WavePrint d;
    // Only 0 and 1 are used as an index into WaveHandle; another value, such as -1, gives handle
    // 0.
    d.wave = CurWave >= 0 && CurWave <= 1 ? WaveHandle[CurWave] : 0;
    d.memorySize = DeviceInfo.MemorySize;
    d.zoomX = zoomX;
    d.zoomY = zoomY;
    d.blockCount = BlockCount;
    d.hScroll = scrollValue(mainWindow, "HScroll(1)");
    d.vScroll = scrollValue(mainWindow, "VScroll");
    d.digitalView = digitalView;
    d.wMax = labelText(mainWindow, "Label_W_Max");
    d.wOffs = labelText(mainWindow, "Label_W_Offs");
    d.wMin = labelText(mainWindow, "Label_W_Min");
    d.dMax = labelText(mainWindow, "Label_D_Max");
    d.dMin = labelText(mainWindow, "Label_D_Min");
    d.start = labelText(mainWindow, "Label_Start(0)");
    d.end = labelText(mainWindow, "Label_End(0)");
    return d;
}

CreateListPrint gatherCreateListPrint(const QWidget* systemDialog, const QWidget* createDialog) {
    return makeCreateListPrint(PageList, items(systemDialog, "Comb_Unit(0)"),
                               items(systemDialog, "Comb_Unit(1)"), items(createDialog, "Comb_Wave"));
}

SystemSetupPrint gatherSystemSetupPrint(const QWidget* w) {
    SystemSetupPrint d;
    fillFromRecord(d, DeviceInfo);
    d.intfcType = RC_IntfcType;
    // Taken by the index stored in DeviceInfo, not by the combo box's current selection, so a
    // differing selection on screen does not change the printed model. The channel, range and
    // units below are read the same way.
    d.model = itemAt(w, "Comb_System", DeviceInfo.DeviceIndex);
    d.interfaceName = currentText(w, "Comb_Intfc");
    d.serialNo = currentText(w, "Comb_SerialNo");
    d.format = currentText(w, "Comb_Trns");
    const auto* trns = child<QComboBox>(w, "Comb_Trns");
    // A missing combo box gives 0, but one that is there with nothing selected gives Qt's -1.
    d.formatIndex = trns ? trns->currentIndex() : 0;
    d.memorySize = currentText(w, "Comb_MSize");
    d.channel = itemAt(w, "Comb_Channel", DeviceInfo.ChannelIndex);
    d.range = itemAt(w, "Comb_Range", DeviceInfo.RangeIndex);
    d.amplitudeUnit = labelText(w, "Label3");
    const auto* on = child<QAbstractButton>(w, "Opt_Offs(0)");
    // A missing button counts as offset off.
    d.offsetOn = on && on->isChecked();
    d.xUnit = itemAt(w, "Comb_Unit(0)", DeviceInfo.XUnit);
    d.yUnit = itemAt(w, "Comb_Unit(1)", DeviceInfo.YUnit);
    return d;
}
