/*
 * Sends the system settings to the instrument over GPIB calls. Trans_System opens a transfer frame
 * for three command sets, then runs either the sequence built from those sets or one written out
 * here, chosen by the device index. Both check the model and the report status before any setting
 * goes out, and a failed send ends the sequence early. The address comes from the transfer state,
 * while the fixed sequence takes its values from DeviceInfo and the transfer selection.
 */
#include "SystemTransfer.h"

#include "TransferConnection.h"
#include "TransferFrame.h"
#include "TransferSelection.h"
#include "TransferState.h"
#include "core/Messages.h"
#include "core/NumberText.h"
#include "core/state.h"
#include "interface/GPIBLib.h"
#include "interface/GpibIO.h"

namespace {

constexpr int16_t kFixedSequenceModel = 10;

// The coupling modes of the fixed-sequence model, by channel index: the
// command, and the reply that reads as the mode (the fourth is answered
// with another word than the one that sets it).
struct CouplingMode {
    const char* command;
    const char* reply;
};
// The order is fixed by ChannelIndex: it picks the command to send, and Query_Mode compares it
// with the row whose reply matched.
constexpr CouplingMode kModes[4] = {{":Mode AC-INT", "AC-INT"},
                                    {":Mode AC-ADD", "AC-ADD"},
                                    {":Mode ACDC-INT", "ACDC-INT"},
                                    {":Mode ACDC-ADD", "ACDC-EXT"}};

int16_t address() { return transferState().TransferDeviceInfo.DeviceAddress; }

// The reply to a query, or nothing when the command failed or the reply is
// empty.
std::optional<QByteArray> askInstrument(const QByteArray& query) {
    if (Gpib_Puts(address(), query) != 0) return std::nullopt;
    // Control characters are trimmed because the callers compare the reply with whole words, and a
    // line ending would defeat the match.
    const QByteArray reply = Trim_ControlChars(gpibLib().Gets(address()));
    if (reply.isEmpty()) return std::nullopt;
    return reply;
}

QByteArray number(double value) { return QByteArray::fromStdString(numberText(value)); }

void runScriptedModel() {
    TransferState& state = transferState();
    const clsGpibCommand& init = *state.InitCommand;
    if (Gpib_Puts(address(), Make_SettingCommand(init)) != 0) return;
    if (Stop_Sequence() != 0) {
        Show_TransferFailure(229);
        return;
    }
    if (Check_Model(init) != 0) {
        Show_TransferFailure(230);
        return;
    }
    if (Gpib_Puts(address(), Make_SettingCommand(*state.SystemCommand)) != 0) return;
    if (Check_ReportStatus(init) != 0) return;
    // The last status result is not needed, since no step follows it.
    if (Gpib_Puts(address(), Make_SettingCommand(*state.EndCommand)) == 0) Check_ReportStatus(init);
}

void runFixedSequenceModel() {
    const clsGpibCommand& init = *transferState().InitCommand;
    const DeviceRecord& info = DeviceInfo;
    const int16_t to = address();
    if (Gpib_Puts(to, "*CLS") != 0) {
        Show_ErrMessage(230);
        return;
    }
    if (Check_Model(init) != 0) {
        Show_TransferFailure(230);
        return;
    }
    if (Check_ReportStatus(init) != 0) return;
    // Only 1, a mode that differs, leads to a change. A result of 2, no usable reply, skips the
    // block and the transfer goes on. The index test protects the table access below.
    if (Query_Mode("MODE?") == 1 && info.ChannelIndex >= 0 && info.ChannelIndex < 4) {
        // The output goes off before the coupling mode changes; its final state is set by the last
        // command of the sequence.
        if (Gpib_Puts(to, ":Outp 0") != 0) return;
        Gpib_Wait(2);
        if (Gpib_Puts(to, kModes[info.ChannelIndex].command) != 0) return;
        if (!Wait_OperationComplete()) return;
    }
    if (Query_Range(":VOLT:RANG?") == 1) {
        if (Gpib_Puts(to, ":VOLT:RANG " + QByteArray(info.RangeIndex == 0 ? "100" : "200")) != 0) return;
        if (!Wait_OperationComplete()) return;
    }
    QByteArray memory = transferSelection().MemoryNumberText;
    while (memory.startsWith(' ')) memory.remove(0, 1);
    if (Gpib_Puts(to, ":FUNC ARB" + memory) != 0) return;
    // The levels travel as one message; the colon after each semicolon restarts the command path
    // from the root. The offset is left out unless its switch is 1.
    QByteArray levels = ":VOLT " + number(info.Amplitude);
    if (info.OffsetSwitch == 1) levels += ";:VOLT:OFFS " + number(info.Offset);
    levels += ";:Freq " + number(info.Frequency);
    if (Gpib_Puts(to, levels) != 0) return;
    // OutputState runs opposite to the command: 0 sends 1, other values send 0. It comes last, so
    // the levels are already set when the output goes on.
    if (Gpib_Puts(to, "Outp " + QByteArray(info.OutputState == 0 ? "1" : "0")) != 0) return;
    Wait_OperationComplete();
}

}  // namespace

int16_t Query_Mode(const QByteArray& query) {
    const std::optional<QByteArray> reply = askInstrument(query);
    if (!reply) return 2;
    // 4 stands for an unknown reply. It matches no table row, so for a valid channel index the
    // mode counts as different and gets set. With channel index 1, the reply "AC-INT" reads as 0
    // and the result is 1.
    int16_t mode = 4;
    for (int16_t m = 0; m < 4; ++m)
        if (*reply == kModes[m].reply) mode = m;
    return mode != DeviceInfo.ChannelIndex ? 1 : 0;
}

int16_t Query_Range(const QByteArray& query) {
    const std::optional<QByteArray> reply = askInstrument(query);
    if (!reply) return 2;
    // Any reply other than "200" counts as range 0.
    const int16_t range = *reply == "200" ? 1 : 0;
    return range != DeviceInfo.RangeIndex ? 1 : 0;
}

void Trans_System() {
    TransferFrame frame(kInitCommand | kSystemCommand | kEndCommand);
    if (!frame.ok()) return;
    if (DeviceInfo.DeviceIndex == kFixedSequenceModel)
        runFixedSequenceModel();
    else
        runScriptedModel();
    // The settings transfer ends the same way after a failure: the failed
    // step has shown its message.
    frame.finish();
}
