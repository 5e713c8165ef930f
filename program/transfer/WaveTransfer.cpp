#include "WaveTransfer.h"

#include <QByteArray>
#include <algorithm>

#include "FrmGPIBExit.h"
#include "RecordField.h"
#include "TransferConnection.h"
#include "TransferFrame.h"
#include "TransferSelection.h"
#include "TransferState.h"
#include "WaveBlock.h"
#include "core/Captions.h"
#include "core/MessageService.h"
#include "core/Messages.h"
#include "core/clsRegistry.h"
#include "core/state.h"
#include "globalmem.h"
#include "interface/GPIBLib.h"
#include "interface/GpibIO.h"
#include "interface/IntfcTypes.h"

namespace {

constexpr int kProgressFull = 1000;

QByteArray decimal(int64_t value) { return QByteArray::number(static_cast<qlonglong>(value)); }

bool debugMode() { return Registry() != nullptr && Registry()->DebugMode(); }

// A block handle's data as a span of at most `count` elements, locked for
// the scope.
template <typename T>
class LockedSpan {
public:
    LockedSpan(intptr_t handle, int64_t count) : lock_(handle) {
        if (lock_)
            span_ = std::span<const T>(
                lock_.data(), static_cast<size_t>(std::clamp<int64_t>(count, 0, int64_t(lock_.count()))));
    }
    std::span<const T> span() const { return span_; }

private:
    GMemLock<const T> lock_;
    std::span<const T> span_;
};

// The block of the current wave with the wave script's mask and byte order;
// the busy window follows the conversion and its button cancels it.
std::optional<QByteArray> convertCurrentWave(const DeviceRecord& info, const clsGpibCommand& wave) {
    LockedSpan<int16_t> samples(WaveHandle[CurWave], info.MemorySize);
    LockedSpan<int32_t> index(CtrlPointIndex, info.CtrlPointCount);
    LockedSpan<int16_t> values(CtrlPointValue, info.CtrlPointCount);
    WaveBlockInput input;
    input.wave = samples.span();
    input.controlIndex = index.span();
    input.controlValue = values.span();
    input.record = info;
    input.selection = transferSelection();
    input.mask = wave.ArbBitMask();
    input.maskGiven = wave.ArbBitMaskGiven();
    input.swap = wave.ArbByteSwap();
    return Make_WaveBlock(input, [](int32_t permille) {
        Set_BusyProgress(permille);
        Pump_TransferEvents();
        return !TransferFrame::cancelRequested();
    });
}

// The other models' data command: the wave script's texts joined by ";".
QByteArray scriptDataCommand(const DeviceRecord& info, const clsGpibCommand& wave) {
    QByteArray line;
    auto add = [&line](const QByteArray& text) {
        if (text.isEmpty()) return;
        if (!line.isEmpty()) line += ';';
        line += text;
    };
    add(wave.Preset());
    if (info.ChannelSelectable) add(wave.channel(double(info.ChannelIndex) + 1));
    add(wave.ArbPreCommand());
    add(wave.ArbSize(double(info.MemorySize)));
    add(wave.ArbBank(double(info.MemoryNumber)));
    add(wave.ArbStartAddress(0.0));
    const QByteArray name = Trim_ControlChars(fieldBytes(info.MemoryName));
    add(wave.ArbName(name));
    add(wave.ArbFormat());
    add(wave.ArbSend(name));
    return line;
}

void debugBox(const QByteArray& command) {
    MessageBoxRequest box;
    box.title = QStringLiteral("GpPuts");
    box.text = QLatin1Char('\'') + QString::fromLatin1(command) + QLatin1Char('\'');
    messageService().showMessage(box);
}

enum class Sent { Done, Cancelled, Failed };

// The GPIB kinds: chunks of at most 512 bytes without END, each followed by
// the events and a cancel check; the last two bytes alone with END.
Sent sendInChunks(int16_t address, const QByteArray& block) {
    GPIBLib& lib = gpibLib();
    const std::vector<int32_t> sizes = Block_ChunkSizes(block.size());
    const double step = block.size() > 1 ? double(kProgressFull) / double(block.size() - 1) : 0.0;
    qsizetype sent = 0;
    for (size_t k = 0; k + 1 < sizes.size(); ++k) {
        QByteArray chunk = block.mid(sent, sizes[k]);
        lib.Data(k == 0 ? address : int16_t(-1), chunk, false);
        Set_BusyProgress(static_cast<int>(step * double(sent)));
        sent += sizes[k];
        Pump_TransferEvents();
        if (const int16_t status = lib.IntfcError; status != 0) {
            lib.GpEot(2);
            Show_ErrMessage(Gpib_ErrNo(status));
            return Sent::Failed;
        }
        if (TransferFrame::cancelRequested()) break;
    }
    lib.GpEot(2);
    if (TransferFrame::cancelRequested()) {
        // The instrument drops the part of the block it has: interface
        // clear, remote, local lockout and device clear again.
        Gpib_Close();
        Gpib_Open();
        return lib.IntfcError == 0 ? Sent::Cancelled : Sent::Failed;
    }
    QByteArray last = block.mid(sent);
    lib.Data(sizes.size() > 1 ? int16_t(-1) : address, last, true);
    if (Report_InterfaceFailure()) return Sent::Failed;
    Set_BusyProgress(kProgressFull);
    return Sent::Done;
}

// USBTMC after an own model's block: the instrument needs a second per
// 64 KiB of data and nine more before it answers again.
bool waitAfterUsbtmcBlock(int16_t address, const QByteArray& block, const clsGpibCommand& init) {
    GPIBLib& lib = gpibLib();
    const int seconds = static_cast<int>(block.size() / 65536) + 9;
    Show_BusyWindow(QStringLiteral("Send data"), seconds);
    for (int s = 1; s <= seconds; ++s) {
        Gpib_Wait(1);
        Set_BusyProgress(s);
    }
    const int16_t status = Check_Status(init);
    if (status == kStatusNoNumber) {
        Report_StatusError(status);
        lib.Tmo(1);
        return false;
    }
    if (status != 0) {
        if (lib.IntfcError == 0) {
            lib.Puts(address, "syst:err?");
            const QByteArray reply = lib.IntfcError == 0 ? lib.Gets(address) : QByteArray();
            if (lib.IntfcError == 0 && !reply.isEmpty()) Show_ErrorText(QString::fromLatin1(reply));
        }
        Show_ErrMessage(229);
        lib.Tmo(1);
        return false;
    }
    lib.Tmo(1);
    return !Report_InterfaceFailure();
}

}  // namespace

QByteArray Block_Header(int64_t length) {
    const QByteArray digits = decimal(length);
    return "#" + decimal(digits.size()) + digits;
}

QByteArray Own_DataCommand(const DeviceRecord& record) {
    const QByteArray name = fieldBytes(record.MemoryName).trimmed();
    return ":TRAC:DATA " + decimal(record.MemoryNumber) + ",\"" + name + "\",";
}

QByteArray Function_SelectCommand(const DeviceRecord& record) {
    const int32_t number = record.MemoryNumber;
    const int16_t index = record.DeviceIndex;
    if (index == 10) return ":FUNC ARB" + decimal(number);
    if (index == 21) return "FUNC " + decimal(number + 2);
    if (index == 22) return "FNC " + decimal(number + 5);
    if (index >= 23) return "Wave " + decimal(number + 1);
    const QByteArray ch = decimal(int32_t(record.ChannelIndex) + 1);
    return ":SOUR" + ch + ":FUNC:SHAP USER;:SOUR" + ch + ":FUNC:USER " + decimal(number);
}

bool Trans_Wave() {
    TransferFrame frame(kInitCommand | kEndCommand | kWaveCommand);
    if (!frame.ok()) return false;
    // A failed step has shown its message: the transfer ends through the frame.
    const auto fail = [&frame] {
        frame.abort();
        return false;
    };
    TransferState& state = transferState();
    const DeviceRecord info = state.TransferDeviceInfo;
    const int16_t address = info.DeviceAddress;
    const clsGpibCommand& init = *state.InitCommand;
    const clsGpibCommand& wave = *state.WaveCommand;
    const bool own = Is_OwnModel(info);
    GPIBLib& lib = gpibLib();

    Show_BusyWindow(QStringLiteral("Data convert"), kProgressFull);
    std::optional<QByteArray> block = convertCurrentWave(info, wave);
    if (!block || TransferFrame::cancelRequested()) {
        frame.abort();  // cancelled by the user: no message
        return true;
    }

    if (Gpib_Puts(address, Make_SettingCommand(init)) != 0) return fail();
    if (Stop_Sequence() != 0) {
        Show_TransferFailure(229);
        return fail();
    }
    if (Check_Model(init) != 0) {
        Show_TransferFailure(230);
        return fail();
    }
    if (Check_ReportStatus(init) != 0) return fail();
    if (Check_Model(init) != 0) {
        Show_TransferFailure(230);
        return fail();
    }

    // The data command: the other models' script chain goes out now; the
    // own models' command leads the block.
    QByteArray header;
    if (own) {
        header = Own_DataCommand(info) + Block_Header(block->size());
    } else {
        const QByteArray command = scriptDataCommand(info, wave);
        if (debugMode()) debugBox(command);
        lib.Tmo(30);
        lib.Puts(address, command);
        if (Report_InterfaceFailure()) return fail();
    }

    const bool gpibKind = RC_IntfcType != kIntfcUsbtmc && RC_IntfcType != kIntfcUsb488;
    if (RC_IntfcType != kIntfcUsbtmc) {
        // Raw bytes from here: no END with each write, no terminator.
        lib.GpEot(0);
        if (Report_InterfaceFailure()) return fail();
        lib.GpEos(QByteArray());
        if (Report_InterfaceFailure()) return fail();
    }
    Show_BusyWindow(QStringLiteral("Send data"), kProgressFull);

    if (RC_IntfcType == kIntfcUsbtmc) {
        if (own) {
            lib.Tmo(30);
            lib.Data_SCPI(address, header, *block, false);
            if (Report_InterfaceFailure() || !waitAfterUsbtmcBlock(address, *block, init)) return fail();
        } else {
            lib.Data(address, *block, true);
            if (Report_InterfaceFailure()) return fail();
        }
    } else if (!gpibKind) {
        QByteArray whole = own ? header + *block : *block;
        lib.Data(address, whole, true);
        if (Report_InterfaceFailure()) return fail();
        lib.GpEot(2);
    } else {
        if (own && Gpib_Puts(address, header) != 0) return fail();
        if (sendInChunks(address, *block) == Sent::Failed) return fail();
    }
    lib.GpEos(QByteArray("\r\n"));
    Unload_BusyWindow();

    if (Gpib_Puts(address, Function_SelectCommand(info)) != 0) return fail();
    if (info.DeviceIndex >= 23) {
        if (Gpib_Puts(address, "Outp " + QByteArray(info.OutputState == 0 ? "1" : "0")) != 0) return fail();
        Gpib_Wait(1);
    }
    if (own) {
        Show_BusyWindow(QStringLiteral("load data"), 5);
        for (int s = 1; s <= 5; ++s) {
            Gpib_Wait(1);
            Set_BusyProgress(s);
        }
        Unload_BusyWindow();
    }
    // A status error once the data is in is reported and the transfer ends
    // as usual; a status the instrument does not give stops it.
    if (Check_ReportStatus(init) == kStatusNoNumber) return fail();
    if (Gpib_Puts(address, Make_SettingCommand(*state.EndCommand)) == 0 &&
        Check_ReportStatus(init) == kStatusNoNumber)
        return fail();
    frame.finish();
    return true;
}

namespace {

bool loopRunning = false;
bool loopGoOn = false;

constexpr float kLockPollSeconds = 0.5f;

}  // namespace

bool Loop_TestRunning() { return loopRunning; }

void Loop_Test() {
    if (loopRunning) {
        loopGoOn = false;
        MessageBoxRequest box;
        box.title = QStringLiteral("LoopTest");
        box.text = captionPhrase(QStringLiteral("Loop_Test"), QStringLiteral("Stop"));
        messageService().showMessage(box);
        return;
    }
    loopRunning = loopGoOn = true;
    transferState().CancelRequested = false;
    int32_t count = 0;
    while (loopGoOn) {
        // A lock held by another copy: wait with the windows alive, so the
        // second press still ends the test.
        while (loopGoOn && Registry() != nullptr && Registry()->GpibBusy() && !Registry()->GpibHost())
            Gpib_Wait(kLockPollSeconds);
        if (!loopGoOn) break;
        // A failure has shown its message; repeating it would only show it
        // again and again.
        if (!Trans_Wave()) break;
        count = count == INT32_MAX ? 1 : count + 1;
        Set_BusyTitle(QString::number(count));
    }
    loopRunning = false;
    Set_BusyTitle(QString());
    Unload_BusyWindow();
}
