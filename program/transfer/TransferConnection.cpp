/*
 * Carries a transfer's commands and replies to and from the instrument and turns interface errors
 * and unusable replies into messages. Gpib_Open comes first: it prepares the interface and sets
 * ConnectionOpen, by which Gpib_Close chooses between a full close and a quiet end. Failures
 * travel through the library's shared IntfcError, so it is read before a further call. A reply
 * that should have been a number stays in numberlessReply until Show_TransferFailure names it.
 * Load_CommandScript turns a script table into the command object from which the checks and
 * Make_SettingCommand take their texts.
 */
#include "TransferConnection.h"

#include <cmath>
#include <cstring>
#include <optional>

#include "RecordField.h"
#include "TransferState.h"
#include "core/Captions.h"
#include "core/DeviceService.h"
#include "core/EngNotation.h"
#include "core/Language.h"
#include "core/MessageService.h"
#include "core/Messages.h"
#include "core/Rounding.h"
#include "core/clsRegistry.h"
#include "core/state.h"
#include "interface/Debug_Mdl.h"
#include "interface/GPIBLib.h"
#include "interface/GpibIO.h"
#include "interface/IntfcTypes.h"
#include "interface/WaitService.h"

namespace {

const QString kLineBreak = QStringLiteral("\r\n");

bool debugMode() { return Registry() != nullptr && Registry()->DebugMode(); }

void debugBox(const QString& title, const QString& text) {
    MessageBoxRequest box;
    box.title = title;
    box.text = text;
    messageService().showMessage(box);
}

// Reads the copy made when the transfer started, so a later change of DeviceInfo does not send a
// running transfer to another address.
int16_t instrumentAddress() { return transferState().TransferDeviceInfo.DeviceAddress; }

// A reply where a number is expected: its leading number (0 when none).
double replyNumber(const QByteArray& reply) { return leadingNumberOf(QString::fromLatin1(reply)); }

// The last reply that had to be a number and was a text without one, for the
// message that stops the transfer on it. (An empty reply is the library's
// unanswered query.)
struct NumberlessReply {
    QByteArray query;
    QByteArray reply;
    int16_t address = -1;
};
// Shared between requiredNumber, which sets or clears it, and Show_TransferFailure, which uses it
// up. Gpib_Open clears it too, so a new connection does not name a reply from an earlier one.
std::optional<NumberlessReply> numberlessReply;

// The number of a status, condition or sequence reply to `command`; nothing
// when the reply is empty or does not read as a number.
std::optional<double> requiredNumber(int16_t address, const QByteArray& command, const QByteArray& reply) {
    // Cleared before each reading, so that a later failure message cannot name an older reply that
    // has nothing to do with it.
    numberlessReply.reset();
    const std::optional<double> number = leadingNumber(QString::fromLatin1(reply));
    if (!number && !reply.isEmpty()) numberlessReply = NumberlessReply{Last_Query(command), reply, address};
    return number;
}

// Stores bytes into a fixed field, padded with `pad`.
void storeField(char* field, size_t size, const QByteArray& bytes, char pad) {
    // Bytes beyond the field's size are cut off. Text that fills the field exactly leaves no room
    // for padding, so readers must go by the size and not expect a closing zero.
    const size_t n = std::min(size, static_cast<size_t>(bytes.size()));
    std::memcpy(field, bytes.constData(), n);
    std::memset(field + n, pad, size - n);
}

// The cleaned parameters of one script text: the row's outer quotes go, the
// rest splits at commas outside quotes, each part cleaned and unquoted.
std::array<QByteArray, 4> scriptParameters(const QByteArray& text) {
    QList<QByteArray> parts;
    Split_Quoted(Strip_Quotes(text), ",", parts);
    std::array<QByteArray, 4> parameters;
    // Four parameters is the limit of a row: of A,B,C,D,E the E is dropped, and a row with fewer
    // parts leaves the rest empty.
    for (qsizetype k = 0; k < parts.size() && k < 4; ++k)
        parameters[static_cast<size_t>(k)] = Strip_Quotes(Trim_ControlChars(parts[k]));
    return parameters;
}

// Control characters go first, because one standing outside the quotes would keep the quotes from
// being the outermost characters.
QByteArray cleanPart(const QByteArray& part) { return Strip_Quotes(Trim_ControlChars(part)); }

// Closes what a connection that never opened completely left behind, without
// a box: nothing was shown for it, and its set-up failure was shown already.
void endQuietly() {
    GPIBLib& lib = gpibLib();
    lib.ErrMsgOn = false;
    lib.End();
}

}  // namespace

// The order decides the result. The "not offered" status is -1, which has every bit set and would
// match the first mask, so it is tested before them. When several bits are set the first match
// wins: absent together with time-out gives 207. A status of 0 would give 225, so callers test for
// a failure first.
int16_t Gpib_ErrNo(int16_t status) {
    if (status == kStatusNotOffered) return 212;
    if (status & kStatusAbsent) return 207;
    if (status & kStatusTimeout) return 206;
    if (status & kStatusOverflow) return 221;
    return 225;
}

int16_t Get_GpibErrNo() { return Gpib_ErrNo(gpibLib().IntfcError); }

bool Report_InterfaceFailure() {
    if (gpibLib().IntfcError == 0) return false;
    Show_ErrMessage(Get_GpibErrNo());
    return true;
}

void Show_TransferFailure(int16_t message) {
    QString text = Get_ErrMessage(message);
    const GPIBLib& lib = gpibLib();
    // A reply without a number takes precedence over an unanswered query, and is cleared once
    // named so that the next message does not repeat it.
    if (numberlessReply) {
        const NumberlessReply& r = *numberlessReply;
        text += kLineBreak + captionPhrase(QStringLiteral("Show_TransferFailure"), QStringLiteral("NoNumber"))
                                 .arg(QString::fromLatin1(r.query), QString::number(r.address),
                                      QString::fromLatin1(r.reply));
        numberlessReply.reset();
    } else if (!lib.UnansweredQuery.isEmpty()) {
        text += kLineBreak +
                captionPhrase(QStringLiteral("Show_TransferFailure"), QStringLiteral("NoReply"))
                    .arg(QString::fromLatin1(lib.UnansweredQuery), QString::number(lib.UnansweredAddress));
    }
    Show_ErrorText(text);
}

int16_t Get_ControllerAddress() {
    clsRegistry* registry = Registry();
    // While the lock is held the recorded address is used, so the board is not queried in the
    // middle of a transfer. TransferFrame calls this before taking the lock, and the value found
    // then is the one it records.
    if (registry != nullptr && registry->GpibBusy()) return registry->GpibAddress();
    switch (RC_IntfcType) {
        case kIntfcNiGpib:
        case kIntfcUsb488: {
            // A board that does not answer is reported by the set-up that
            // follows; the look-up itself shows no box of its own.
            GPIBLib& lib = gpibLib();
            // The old setting is put back rather than simply switched on, since Gpib_Open leaves
            // the boxes off for the whole connection.
            const bool boxes = lib.ErrMsgOn;
            lib.ErrMsgOn = false;
            const int16_t address = lib.BoardAdr();
            lib.ErrMsgOn = boxes;
            return address;
        }
        case kIntfcCecGpib:
            return registry != nullptr ? registry->GpibPad(registry->GpibId()) : int16_t(0);
        default:
            return 0;
    }
}

bool Check_GpibAddress(int16_t address) {
    if (address != Get_ControllerAddress()) return true;
    Show_ErrorText(Get_ErrMessage(228) + kLineBreak + QStringLiteral("   Address: ") +
                   QString::number(address));
    return false;
}

int16_t Gpib_Open() {
    GPIBLib& lib = gpibLib();
    // Stays false until every step below has succeeded, so that after a failure anywhere in
    // between Gpib_Close takes the quiet way.
    transferState().ConnectionOpen = false;
    numberlessReply.reset();
    const QString failure = lib.Setup(true);
    if (!failure.isEmpty()) {
        Show_ErrorText(failure);
        return -1;
    }
    // The library has shown its own box for a set-up that failed.
    if (lib.IntfcError != 0) return -1;
    lib.GpErrMsgOn(false);
    lib.Tmo(1);
    // Each step runs only if the one before left no error, so the status reported at the end
    // belongs to the first failure. The bus is cleared and remote control enabled before local
    // lockout and the device clear are sent to the instrument.
    if (lib.IntfcError == 0) lib.IFC();
    if (lib.IntfcError == 0) lib.REN();
    if (lib.IntfcError == 0) lib.LLO();
    if (lib.IntfcError == 0) lib.SDC(instrumentAddress());
    if (lib.IntfcError == 0) lib.GpEot(2);
    if (lib.IntfcError == 0) lib.GpEos(QByteArray("\n"));
    if (lib.IntfcError != 0) {
        Show_ErrMessage(Get_GpibErrNo());
        return -1;
    }
    transferState().ConnectionOpen = true;
    return 0;
}

int16_t Gpib_Close() {
    GPIBLib& lib = gpibLib();
    if (!transferState().ConnectionOpen) {
        endQuietly();
        return 0;
    }
    // Cleared before the closing calls, so a second Gpib_Close takes the quiet way and does not
    // send the terminators and the return to local again.
    transferState().ConnectionOpen = false;
    lib.GpEot(2);
    lib.GpEos(QByteArray("\r\n"));
    lib.Local();
    // Asked before End, while the status still belongs to the closing steps. A failure here is
    // shown, but the close goes on and returns 0.
    Report_InterfaceFailure();
    lib.End();
    return 0;
}

void Gpib_Abort() {
    clsRegistry* registry = Registry();
    // Only the copy that holds the lock may free it. The connection is closed first, because once
    // the lock is free another copy may take the bus.
    if (registry != nullptr && registry->GpibHost()) {
        Gpib_Close();
        registry->GpibBusy(false);
    }
    if (transferState().seams.unloadBusyWindow) transferState().seams.unloadBusyWindow();
}

int16_t Gpib_Puts(int16_t address, const QByteArray& command) {
    if (debugMode())
        debugBox(QStringLiteral("GpibPuts"),
                 QLatin1Char('\'') + QString::fromLatin1(command) + QLatin1Char('\''));
    // An empty command counts as success and leaves IntfcError untouched, so scripts may omit
    // commands without callers testing for it.
    if (command.isEmpty()) return 0;
    GPIBLib& lib = gpibLib();
    lib.Puts(address, command);
    Report_InterfaceFailure();
    return lib.IntfcError;
}

QByteArray Gpib_GetReply(int16_t address) {
    GPIBLib& lib = gpibLib();
    const QByteArray reply = lib.Gets(address);
    Report_InterfaceFailure();
    return reply;
}

void Gpib_Wait(float seconds) {
    // Written as a negated comparison so that a NaN returns at once as well.
    if (!(seconds >= 0)) return;
    const double ms = std::nearbyint(static_cast<double>(seconds) * 1000.0);
    // The cap keeps the conversion defined, since a double too large for a 64-bit integer,
    // infinity included, must not be cast. An ordinary value such as 0.25 s becomes 250 ms.
    WaitService::instance().wait(ms > 1e15 ? int64_t(1e15) : static_cast<int64_t>(ms));
}

int16_t Check_Model(const clsGpibCommand& command) {
    int16_t start = 0;
    int16_t length = 0;
    QByteArray expected;
    const QByteArray query = command.Model(start, length, expected);
    // A script without an identity query has nothing to check.
    if (query.isEmpty()) return 0;
    const int16_t address = instrumentAddress();
    if (Gpib_Puts(address, query) != 0) return -1;
    const QByteArray reply = Trim_ControlChars(gpibLib().Gets(address));
    if (reply.isEmpty()) return -1;
    // The script counts positions from 1: start 5 and length 6 take six bytes from index 4. A
    // start below 1 counts as 1. A negative length becomes 0, because mid would take -1 as "up to
    // the end".
    const QByteArray part = reply.mid(std::max<int16_t>(start, 1) - 1, std::max<int16_t>(length, 0));
    expected = Trim_ControlChars(expected);
    if (part.compare(expected, Qt::CaseInsensitive) == 0) return 0;
    if (debugMode())
        debugBox(QStringLiteral("ModelCheck"),
                 QStringLiteral("System Setting Model:") + QString::fromLatin1(expected) + kLineBreak +
                     QStringLiteral("Return ID:'") + QString::fromLatin1(reply) + QLatin1Char('\''));
    return -1;
}

int16_t Check_Status(const clsGpibCommand& command) {
    const QByteArray query = command.GetStatus();
    // Without a status query there is no reply to read.
    if (query.isEmpty()) return 0;
    const int16_t address = instrumentAddress();
    if (Gpib_Puts(address, query) != 0) return -1;
    const QByteArray reply = Gpib_GetReply(address);
    if (reply.isEmpty() && gpibLib().IntfcError != 0) return -1;
    // No number is no status: nothing tells whether the instrument took
    // what it was sent.
    const std::optional<double> number = requiredNumber(address, query, reply);
    if (!number) return kStatusNoNumber;
    // The error mask widens with its sign, as a 16-bit pattern of all ones
    // masks every bit.
    const int32_t status = roundHalfEven(*number);
    // With a mask of 4, a status of 36 leaves 4 and fails, while a status of 32 leaves 0 and
    // passes.
    return (status & int32_t(command.ErrorMask())) != 0 ? int16_t(-1) : int16_t(0);
}

int16_t Check_ReportStatus(const clsGpibCommand& command) {
    const int16_t status = Check_Status(command);
    if (status != 0) Report_StatusError(status);
    return status;
}

QString Get_InstrumentError() {
    const int16_t address = instrumentAddress();
    const clsGpibCommand* init = transferState().InitCommand.get();
    Gpib_Puts(address, init != nullptr ? init->GetErrorMessage() : QByteArray());
    const QByteArray reply = gpibLib().Gets(address);
    // Only the leading number decides: a reply beginning with "0," means no error is queued, while
    // "-113," gives 230 with the whole reply. An empty or purely textual reply also reads as 0.
    if (replyNumber(reply) == 0) return Get_ErrMessage(225) + kLineBreak;
    return Get_ErrMessage(230) + kLineBreak + QString::fromLatin1(reply);
}

void Report_StatusError(int16_t status) {
    if (status == kStatusNoNumber) {
        Show_TransferFailure(229);
        return;
    }
    const clsGpibCommand* init = transferState().InitCommand.get();
    // The query is checked first because Get_InstrumentError reads a reply even when it had no
    // query to send.
    if (init != nullptr && !init->GetErrorMessage().isEmpty())
        Show_ErrorText(Get_InstrumentError());
    else
        Show_ErrMessage(230);
}

bool Wait_OperationComplete() {
    const int16_t address = instrumentAddress();
    const QByteArray query = "STAT:OPER:COND?";
    for (int poll = 0; poll < kOperationCompletePolls; ++poll) {
        // The wait comes before the query, so even an operation that is already complete takes at
        // least a second, and the last poll comes after a minute or more.
        Gpib_Wait(1);
        Gpib_Puts(address, query);
        const QByteArray reply = Trim_ControlChars(gpibLib().Gets(address));
        const std::optional<double> number = requiredNumber(address, query, reply);
        if (!number) {
            Show_TransferFailure(229);
            return false;
        }
        const int32_t condition = roundHalfEven(*number) & 0xFFFF;
        // The mask is the value 2, the second lowest bit: a condition of 3 polls again, a
        // condition of 1 is complete.
        if ((condition & 2) == 0) return true;
    }
    Show_ErrMessage(229);
    return false;
}

void Load_CommandScript(int32_t count, GpibScript& table, clsGpibCommand& command) {
    QList<CommandRow> rows;
    // A count from the table that is negative or above the row limit would otherwise lead the loop
    // outside the image.
    const int32_t used = std::clamp<int32_t>(count, 0, GpibScript::kRows);
    char* image = reinterpret_cast<char*>(table.image.data());
    for (int32_t r = 0; r < used; ++r) {
        // Cleaned rows go back into the table, as later readers expect them.
        const QByteArray key = Trim_ControlChars(table.Key(r));
        storeField(image + r * GpibScript::kKeyBytes, GpibScript::kKeyBytes, key, '\0');
        const QByteArray text = Trim_ControlChars(table.Text(r));
        // The image holds all keys first and then all texts, so the text of row r starts after
        // kRows keys plus r texts.
        storeField(image + GpibScript::kRows * GpibScript::kKeyBytes + r * GpibScript::kTextBytes,
                   GpibScript::kTextBytes, text, '\0');
        rows.append(CommandRow{key, scriptParameters(text)});
    }
    command.SetUp(true, rows);
    // Looks at what SetUp has just stored, so it has to follow that call.
    if (!command.record().arbsend.CommandText.isEmpty()) return;

    // No "arbsend" row: the memory size's option text names the data
    // command, after a command that selects the memory when it has two fields.
    const QByteArray option = Trim_ControlChars(fieldBytes(DeviceInfo.MemorySizeOption));
    storeField(DeviceInfo.MemorySizeOption, sizeof DeviceInfo.MemorySizeOption, option, ' ');
    QList<QByteArray> parts;
    Split_Quoted(option, ",", parts);
    QList<CommandRow> added;
    // An option "A,B" gives A as the command sent beforehand and B as the data command; fields
    // after the second are ignored. A single field is the data command itself.
    if (parts.size() >= 2) {
        added.append(CommandRow{"ArbSend", {cleanPart(parts[1])}});
        added.append(CommandRow{"ArbPreCommand", {cleanPart(parts[0])}});
    } else if (parts.size() == 1) {
        added.append(CommandRow{"ArbSend", {cleanPart(parts[0])}});
    }
    command.SetUp(false, added);
}

QByteArray Make_SettingCommand(const clsGpibCommand& command) {
    const DeviceRecord& info = transferState().TransferDeviceInfo;
    QByteArray line;
    auto add = [&line](const QByteArray& text) {
        if (text.isEmpty()) return;
        if (!line.isEmpty()) line += ';';
        line += text;
    };
    // Symmetric modes set the amplitude peak to peak, the others as a peak.
    const QByteArray unit = (info.AmplitudeMode == 0 || info.AmplitudeMode == 3) ? "PP" : "PK";
    auto amplitude = [&](double value) {
        const QByteArray text = command.AmplitudeLevel(value);
        // An empty text stays empty, so that add skips it; otherwise a bare unit would be sent for
        // a script without an amplitude command.
        return text.isEmpty() ? text : text + unit;
    };
    add(command.Preset());
    add(command.HeaderOff());
    if (info.ChannelSelectable) add(command.channel(double(info.ChannelIndex) + 1));
    add(command.frequency(info.Frequency));
    if (info.OffsetSwitch) add(command.DcOffset(info.OffsetOn));
    const QByteArray range = command.AmplitudeRange(double(info.RangeIndex));
    if (!range.isEmpty()) {
        add(range);
        // The query for the wave shape goes out at once, while this line is still being built, so
        // the answer describes the instrument before any of these settings reach it. The
        // connection must therefore be open already.
        line += ';' + Make_PolarityCommand();
    }
    // With both levels at 0 first, the new amplitude is set on a zero offset and not on top of the
    // offset left from before.
    add(amplitude(0));
    add(command.DcOffsetLevel(0.0));
    add(amplitude(info.Amplitude));
    add(command.DcOffsetLevel(info.Offset));
    add(command.Output(info.OutputState));
    return line;
}

QByteArray Make_PolarityCommand() {
    const int16_t address = instrumentAddress();
    const QByteArray channel = QByteArray::number(int32_t(DeviceInfo.ChannelIndex) + 1);
    Gpib_Puts(address, ":SOUR" + channel + ":FUNC:SHAPE?");
    const QByteArray shape = Gpib_GetReply(address);
    const int mode = DeviceInfo.AmplitudeMode;
    const QByteArray polarity = mode <= 2 ? " NORM" : " INV";
    static const char* const kScales[3] = {" FS", " PFS", " MFS"};
    // Modes repeat in threes: mode 4 gives " INV" and, as 4 % 3 is 1, " PFS". Adding 3 keeps the
    // index in range for a negative mode, whose remainder is negative in C++.
    const QByteArray scale = kScales[((mode % 3) + 3) % 3];
    const QByteArray output = DeviceInfo.ChannelIndex == 0 ? "1" : "2";
    // For the first channel, mode 0 and a reply of SIN this gives ":OUTP1:POL SIN,
    // NORM;:OUTP1:SCAL SIN, FS".
    return ":OUTP" + output + ":POL " + shape + "," + polarity + ";:OUTP" + output + ":SCAL " + shape + "," +
           scale;
}

int16_t Stop_Sequence() {
    // Only the own models run sequences.
    if (DeviceInfo.DeviceIndex >= 2) return 0;
    GPIBLib& lib = gpibLib();
    const int16_t address = DeviceInfo.DeviceAddress;
    const QByteArray stateQuery = ":SOUR1:SEQ:STAT?";
    // Goes to the library directly, without the message that Gpib_Puts would show, since the
    // caller reports a result of -1.
    lib.Puts(address, stateQuery);
    const std::optional<double> running = requiredNumber(address, stateQuery, lib.Gets(address));
    if (!running) return -1;
    // Any number other than 1 counts as not running: the stop is skipped and the load is still
    // set.
    if (*running == 1) {
        const QByteArray conditionQuery = ":STAT:OPER:CH1:COND?";
        lib.Puts(address, conditionQuery);
        const std::optional<double> condition = requiredNumber(address, conditionQuery, lib.Gets(address));
        if (!condition) return -1;
        // The mask is 12, so a condition of 8 or 4 sends the stop and a condition of 1 does not.
        // The two-second wait and the switch to state 0 follow in either case.
        if (roundHalfEven(*condition) & (8 | 4)) lib.Puts(address, ":TRIG1:SEL:EXEC ISTOP");
        Gpib_Wait(2);
        lib.Puts(address, ":SOUR1:SEQ:STAT 0");
    }
    lib.Puts(address, "OUTP1:LOAD INFinity");
    if (fieldBytes(DeviceInfo.ModelName).trimmed() == "QM5520") lib.Puts(address, "OUTP2:LOAD INFinity");
    return 0;
}
