/*
 * Turns the calls of the transfers into dispatcher calls (the `RC_` functions) and keeps the
 * connection's state in public fields. Most operations open the connection on demand, store the
 * returned status in `IntfcError` and pass it to `check`, which sets the text and shows the box.
 * `Puts` and `Gets` work as a pair: the first remembers the last query sent, the second decides
 * whether it was answered. `Setup` fills the defaults and has to mark the connection open before
 * it calls anything that opens on demand.
 */
#include "GPIBLib.h"

#include <algorithm>
#include <cmath>

#include "Debug_Mdl.h"
#include "GpibIO.h"
#include "IntfcServices.h"
#include "IntfcTypes.h"
#include "RCMain.h"

namespace {

constexpr qsizetype kReplyLength = 1024;

const QString kModule = QStringLiteral("Module IntfcLib : Function ");

// Numbers in contexts carry a blank in front unless negative.
QString addressContext(const QString& function, int16_t address) {
    return kModule + function + QLatin1Char('\r') + QStringLiteral("Address ") +
           (address >= 0 ? QStringLiteral(" ") : QString()) + QString::number(address);
}

}  // namespace

// The instance is built on the first call and lives until the program ends, so its callers share
// one connection state.
GPIBLib& gpibLib() {
    static GPIBLib library;
    return library;
}

QString GPIBLib::SetupString() {
    QString setup = QStringLiteral("MYADRS = 0, BOARD_NAME = GPIB0, USB488ID = ") +
                    QString::number(intfcServices().deviceAddress());
    // Commas in front of the extra items are dropped, because one is added below: ",
    // LOG_FILE=a.txt" would otherwise leave an empty item in the string.
    QString extra = intfcServices().setupExtra().trimmed();
    while (extra.startsWith(QLatin1Char(','))) extra = extra.mid(1).trimmed();
    if (!extra.isEmpty()) setup += QStringLiteral(", ") + extra;
    return setup;
}

QString GPIBLib::Get_IntfcErrText(int16_t code) {
    switch (code) {
        case kStatusTimeout:
            return QStringLiteral("I/O operation aborted(timeout)");
        case kStatusError:
            return QStringLiteral("Interface error");
        case kStatusAbsent:
            return QStringLiteral("Nonexistent interface board");
        default:
            return QString();
    }
}

void GPIBLib::Show_IntfcError(const QString& context) {
    intfcServices().messageBox(IntfcErrText + QLatin1Char('\r') + context, QStringLiteral("Interface Error"),
                               IntfcButtons::Ok);
}

// Must follow the assignment to `IntfcError`, which it reads. The text is cleared first, so a
// success also removes the text of an earlier failure.
void GPIBLib::check(const QString& context) {
    IntfcErrText.clear();
    if (IntfcError == 0) return;
    IntfcErrText = Get_IntfcErrText(IntfcError);
    if (ErrMsgOn) Show_IntfcError(context);
}

// Unlike `check` it does not test for success; its callers have already found a nonzero status.
void GPIBLib::reportError(const QString& context) {
    IntfcErrText = Get_IntfcErrText(IntfcError);
    if (ErrMsgOn) Show_IntfcError(context);
}

void GPIBLib::autoOpen() {
    if (!IntfcOpen) Setup(false);
}

QString GPIBLib::Setup(bool force) {
    if (!force && IntfcOpen) return QString();
    QString failure;
    const int16_t status = RC_Init(SetupString(), &failure);
    // The back-end could not start and said why. The caller gets the text, no box is shown, and
    // the open flag and terminators keep their values.
    if (status == kStatusNotOffered && !failure.isEmpty()) {
        IntfcError = kStatusNotOffered;
        return failure;
    }
    IntfcError = status;
    if (IntfcError == 0) {
        EosText = "\n";
        EotMode = 2;
    }
    // These are set on failure too: `ErrMsgOn` has to be on for the `check` below to show a failed
    // set-up. A forced set-up therefore switches error boxes back on.
    RecvTerminator = "\n";
    ErrMsgOn = true;
    if (IntfcError == 0) {
        // The flag has to be set before `Tmo`, which calls `autoOpen`; with it still false,
        // `Setup` would call itself without end. `Tmo` also replaces `IntfcError`, so the final
        // `check` sees the timeout call's status, while the connection counts as open either way.
        IntfcOpen = true;
        Tmo(1);
    } else {
        IntfcOpen = false;
    }
    check(kModule + QStringLiteral("Setup"));
    return QString();
}

void GPIBLib::End() {
    IntfcError = RC_End();
    check(kModule + QStringLiteral("End"));
    // The connection counts as closed even when `RC_End` failed, so the next operation that opens
    // on demand runs a full set-up.
    IntfcOpen = false;
}

void GPIBLib::Puts(int16_t address, const QByteArray& command) {
    autoOpen();
    IntfcError = RC_Send_Str(address, command);
    check(addressContext(QStringLiteral("Puts"), address));
    // Remembered whatever the send's status was. A command without a query stores an empty text,
    // so an empty read after it names no unanswered query.
    pendingQuery_ = Last_Query(command);
    if (address != -1) pendingAddress_ = address;
    UnansweredQuery.clear();
}

QByteArray GPIBLib::Gets(int16_t address) {
    autoOpen();
    QByteArray reply;
    const int16_t status = RC_Receive_Str(address, reply);
    // Replies are held in a fixed text of 1024 characters, blank-padded.
    if (reply.size() > kReplyLength)
        reply.truncate(kReplyLength);
    else
        reply.append(QByteArray(kReplyLength - reply.size(), ' '));
    // `IntfcError` is set from the local status only now, just before `check` reads it.
    IntfcError = status;
    check(kModule + QStringLiteral("Gets"));
    QByteArray answer;
    if (IntfcError == 0) {
        // An empty terminator has to be handled apart, since searching for an empty text matches
        // at position 0 and would cut the reply to nothing. With LF, "1.5" LF and its padding give
        // "1.5".
        const qsizetype end = RecvTerminator.isEmpty() ? -1 : reply.indexOf(RecvTerminator);
        answer = Trim_ControlChars(end >= 0 ? reply.left(end) : reply);
    }
    // A read that failed or found nothing leaves the query unanswered.
    UnansweredQuery = answer.isEmpty() ? pendingQuery_ : QByteArray();
    // A query is reported once: a second failed read finds nothing pending and leaves
    // `UnansweredQuery` empty.
    pendingQuery_.clear();
    UnansweredAddress = address != -1 ? address : pendingAddress_;
    return answer;
}

void GPIBLib::IFC() {
    autoOpen();
    IntfcError = RC_IFC();
    check(kModule + QStringLiteral(": Function IFC"));
}

void GPIBLib::REN() {
    autoOpen();
    IntfcError = RC_REN(true);
    check(kModule + QStringLiteral("REN"));
}

void GPIBLib::Local() {
    // Returning to local control makes no sense without a connection, so this does not open one.
    if (!IntfcOpen) return;
    IntfcError = RC_REN(false);
    check(kModule + QStringLiteral("Local"));
}

// Neither opens the connection nor sets a text or shows a box; the caller has to look at the
// returned status.
int16_t GPIBLib::LLO() {
    IntfcError = RC_LLO();
    return IntfcError;
}

void GPIBLib::SDC(int16_t address) {
    IntfcError = RC_SDC(address);
    check(addressContext(QStringLiteral("SDC"), address));
}

void GPIBLib::Data(int16_t address, QByteArray& bytes, bool lastBlockEnd) {
    autoOpen();
    IntfcError = RC_Send_Binary_Data(bytes, address,
                                     static_cast<int32_t>(std::min<qsizetype>(bytes.size(), INT32_MAX)),
                                     kElementByte, false, lastBlockEnd);
    check(kModule + QStringLiteral("Data"));
}

void GPIBLib::Data_SCPI(int16_t address, const QByteArray& header, QByteArray& bytes, bool reserved) {
    autoOpen();
    // The block length comes from the dialog, but the back-end never reads
    // past the bytes actually handed over.
    const auto& blockCount = intfcServices().scpiBlockByteCount;
    // Without a callback the whole of `bytes` is the block. The clamp then keeps the count within
    // the data: 1000 wanted with 600 bytes present sends 600, and a negative length sends 0.
    const int64_t wanted = blockCount ? blockCount() : bytes.size();
    const auto count =
        static_cast<int32_t>(std::clamp<int64_t>(wanted, 0, std::min<qsizetype>(bytes.size(), INT32_MAX)));
    IntfcError = RC_Send_AsciiBinary_Data(header, bytes, address, count, kElementByte, false, reserved);
    check(kModule + QStringLiteral("Data SCPI"));
}

void GPIBLib::Data_Recv_SCPI(int16_t address, const QString& filePath, int32_t byteCount, int32_t& received) {
    autoOpen();
    IntfcError = RC_Receive_Binary_Data(address, filePath, byteCount, received);
    check(kModule + QStringLiteral("Data Recv SCPI"));
}

int16_t Tmo_Index(double seconds) {
    if (!(seconds > 0)) return 0;  // also NaN
    // There are two codes per decade of time: 1 s gives 11.5, so code 11, 2 s gives 12.1, so 12,
    // and 10 s gives 13.5, so 13.
    const double code = std::floor(2.0 * std::log10(std::fabs(seconds)) + 11.5);
    // Any positive time keeps a timeout: the shortest code, never "none".
    if (!(code >= 1)) return 1;
    if (code > kTimeoutIndexMax) return kTimeoutIndexMax;
    return static_cast<int16_t>(code);
}

float GPIBLib::Tmo(double seconds) {
    autoOpen();
    const int16_t index = Tmo_Index(seconds);
    IntfcError = RC_Time_Out(index);
    check(kModule + QStringLiteral("Tmo"));
    // The result is the time the code stands for, not the one asked for, and it is returned even
    // when the call failed.
    return static_cast<float>(Timeout_Seconds(index));
}

// A closed connection returns nothing and leaves the last error untouched. Otherwise the old error
// is cleared first, so a plain query also resets it.
std::optional<QByteArray> GPIBLib::GpEos(const std::optional<QByteArray>& text) {
    if (!IntfcOpen) return std::nullopt;
    IntfcError = 0;
    IntfcErrText.clear();
    if (text) {
        int16_t mode = -1;
        if (text->isEmpty())
            mode = 0;
        else if (*text == "\n")
            mode = 1;
        else if (*text == "\r")
            mode = 2;
        else if (*text == "\r\n")
            mode = 3;
        // Only the four exact texts have a mode. Another one is refused before the dispatcher is
        // called, and `EosText` keeps its value.
        if (mode < 0) {
            IntfcError = kStatusAbsent;
        } else {
            IntfcError = RC_MTerm(mode);
            EosText = *text;
        }
    }
    if (IntfcError != 0) {
        reportError(QStringLiteral("GpEos"));
        return std::nullopt;
    }
    return EosText;
}

std::optional<int16_t> GPIBLib::GpEot(const QVariant& mode) {
    if (!IntfcOpen) return std::nullopt;
    IntfcError = 0;
    IntfcErrText.clear();
    if (mode.isValid()) {
        const int type = mode.typeId();
        // The type is checked because QVariant would also convert a text such as "2" or a bool;
        // those are refused here.
        const bool isNumber = type == QMetaType::Int || type == QMetaType::UInt ||
                              type == QMetaType::LongLong || type == QMetaType::ULongLong ||
                              type == QMetaType::Short || type == QMetaType::UShort ||
                              type == QMetaType::Double || type == QMetaType::Float ||
                              type == QMetaType::Long || type == QMetaType::ULong;
        const double value = isNumber ? mode.toDouble() : 0.0;
        if (!isNumber) {
            IntfcError = kStatusAbsent;
        } else if (value == 0) {
            EotMode = 0;
            IntfcError = RC_EOI(false);
        } else if (value == 1) {
            // Mode 1 is only recorded; no call goes to the back-end, so its EOI setting stays as
            // it was.
            EotMode = 1;
        } else if (value == 2) {
            EotMode = 2;
            IntfcError = RC_EOI(true);
        } else if (value != -1) {
            // Reached by other numbers, fractions such as 1.5 included. -1 passes through
            // unchanged and returns the current mode.
            IntfcError = kStatusAbsent;
        }
    }
    if (IntfcError != 0) {
        reportError(QStringLiteral("GpEot"));
        return std::nullopt;
    }
    return EotMode;
}

bool GPIBLib::GpErrMsgOn() { return GpErrMsgOn(1); }

bool GPIBLib::GpErrMsgOn(bool on) { return GpErrMsgOn(on ? -1 : 0); }

bool GPIBLib::GpErrMsgOn(int flag) {
    // Opening comes first because `Setup` switches the boxes on; done after the assignment below,
    // it would undo a request to switch them off.
    autoOpen();
    IntfcErrText.clear();
    if (flag == 1) return ErrMsgOn;
    if (flag == -1 || flag == 0) {
        ErrMsgOn = flag == -1;
        return false;
    }
    IntfcError = kStatusAbsent;
    reportError(QStringLiteral("GpErrMsgOn"));
    return false;
}

int16_t GPIBLib::BoardAdr(std::optional<int16_t> address) {
    const std::optional<BoardAddressResult> result = intfcServices().boardAddress(address.value_or(0));
    // Without a result the error fields keep their earlier values, so -1 alone tells the caller of
    // this failure.
    if (!result) return -1;
    IntfcError = result->iberr;
    check(kModule + QStringLiteral("BoardAdr"));
    return IntfcError == 0 ? result->address : int16_t(-1);
}
