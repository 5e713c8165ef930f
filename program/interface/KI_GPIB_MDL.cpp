/*
 * Drives a GPIB board through the CEC driver library by building command texts such as "UNL LISTEN
 * 5 SDC" and handing them to the driver's transmit call. GP_Init has to come first: it fills api_,
 * and until then operations that need the driver report kStatusAbsent. A transfer addresses the
 * bus with addressBus, moves the data, then checks and logs the status. settings_ carries state
 * between calls: GP_MTerm and GP_EOI shape the text that GP_Send_Str builds later, and for sends
 * and receives address -1 reuses the addressing already on the bus.
 */
#include "KI_GPIB_MDL.h"

#include <algorithm>

#include "DriverLibrary.h"
#include "IntfcServices.h"
#include "cec488_api.h"

// The function pointers lead into the loaded library, so the library is held beside them for as
// long as they are in use.
struct CecGpibBackend::Api {
    std::unique_ptr<DynLib> library;
    IeeeBoardPresentFn boardPresent = nullptr;
    IeeeInitializeFn initialize = nullptr;
    IeeeTransmitFn transmit = nullptr;
    IeeeReceiveFn receive = nullptr;
    IeeeTarrayFn tarray = nullptr;
    IeeeSettimeoutFn settimeout = nullptr;
    IeeeSetinputEOSFn setinputEOS = nullptr;
};

namespace {

int16_t Conv_IeeeStatus(int status) {
    // Error bits win: a status with both error and timeout bits reports kStatusError.
    if (status & kIeeeStatusErrors) return kStatusError;
    return (status & kIeeeStatusTimeout) ? kStatusTimeout : kStatusOk;
}

// One array call carries at most 32767 words.
constexpr int64_t kBlockWords = 32767;

// The driver's text uses single quotes as delimiters, so a quote inside is doubled: it's becomes
// 'it''s'.
QByteArray quoted(const QByteArray& text) {
    QByteArray escaped = text;
    escaped.replace('\'', "''");
    return '\'' + escaped + '\'';
}

}  // namespace

// Indices 1 to 8 all give 55 ms, even where the nominal time is shorter. From 9 on the value lies
// slightly above the nominal one: index 11, nominally 1 s, gives 1045.
uint32_t Timeout_CecMs(int16_t index) {
    static constexpr uint32_t kMs[kTimeoutIndexMax + 1] = {
        0, 55, 55, 55, 55, 55, 55, 55, 55, 110, 330, 1045, 3025, 10010, 30030, 100045, 300250, 1000010};
    return (index >= 0 && index <= kTimeoutIndexMax) ? kMs[index] : 0;
}

// The log shows rounded times, not the milliseconds handed to the driver: index 11 logs "1s" for
// 1045 ms.
const char* Timeout_CecText(int16_t index) {
    static constexpr const char* kText[kTimeoutIndexMax + 1] = {
        "55ms",  "55ms",  "55ms", "55ms", "55ms", "55ms", "55ms", "55ms", "55ms",
        "100ms", "300ms", "1s",   "3s",   "10s",  "30s",  "100s", "300s", "1000s"};
    return (index >= 0 && index <= kTimeoutIndexMax) ? kText[index] : "";
}

// With EOI on, the word EOI stands before the terminator codes, or before the last character when
// there are none. So *RST without a terminator becomes DATA '*RS' EOI DATA 'T', and an empty
// command gives two empty quoted parts.
QByteArray Cec_DataText(const QByteArray& command, int16_t eoiMode, const QByteArray& terminatorSuffix) {
    if (eoiMode == 0) return "DATA " + quoted(command) + ' ' + terminatorSuffix;
    if (!terminatorSuffix.isEmpty()) return "DATA " + quoted(command) + " EOI " + terminatorSuffix;
    return "DATA " + quoted(command.left(std::max<qsizetype>(0, command.size() - 1))) + " EOI DATA " +
           quoted(command.right(command.isEmpty() ? 0 : 1));
}

CecGpibBackend::CecGpibBackend() = default;
// Defined after Api because destroying api_ needs the complete type.
CecGpibBackend::~CecGpibBackend() = default;

// Common end of the operations. A null checkName skips the check and its dialog but still logs;
// the status is returned unchanged.
int16_t CecGpibBackend::finish(const char* checkName, int16_t status, const QByteArray& line) {
    if (checkName) Check_GpStatus(QString::fromLatin1(checkName), status, settings_.ViewErrDialog);
    log(line, status);
    return status;
}

int16_t CecGpibBackend::transmit(const QByteArray& text) {
    if (!api_) return kStatusAbsent;
    int status = 0;
    api_->transmit(text.constData(), -1, &status);
    return Conv_IeeeStatus(status);
}

QByteArray CecGpibBackend::goToLocal() const {
    return "UNL LISTEN " + QByteArray::number(settings_.MyAdrs) + " GTL";
}

// `first` talks and `second` listens; whether `first` is the controller's own address picks the
// text. With MyAdrs 0, (0, 5) makes device 5 listen and (5, 0) makes it talk. The failure dialog
// is shown here, so callers then end with a null checkName to avoid a second one.
int16_t CecGpibBackend::addressBus(int16_t first, int16_t second, const char* checkName) {
    const QByteArray text = first == settings_.MyAdrs
                                ? "UNT UNL TALK MTA LISTEN " + QByteArray::number(second)
                                : "UNT UNL LISTEN MLA TALK " + QByteArray::number(first);
    const int16_t status = transmit(text);
    Check_GpStatus(QString::fromLatin1(checkName), status, settings_.ViewErrDialog);
    return status;
}

int16_t CecGpibBackend::GP_Init(const QString& setup) {
    // The library is bound once; later calls reuse it.
    if (!api_) {
        auto api = std::make_unique<Api>();
        DriverLibrary driver(kIntfcCecGpib);
        driver.bind(api->boardPresent, "ieee_board_present")
            .bind(api->initialize, "ieee_initialize")
            .bind(api->transmit, "ieee_transmit")
            .bind(api->receive, "ieee_receive")
            .bind(api->tarray, "ieee_tarray")
            .bind(api->settimeout, "ieee_settimeout")
            .bind(api->setinputEOS, "ieee_setinputEOS");
        api->library = driver.take();
        // Assigned only after the binding is through, so an exception on the way leaves api_ empty
        // and the next GP_Init tries again.
        api_ = std::move(api);
    }
    settings_.MyAdrs = Get_SetupNumber(setup, QStringLiteral("MYADRS"), 0);
    // Without this item a log file from an earlier GP_Init stays in use.
    if (Has_SetupItem(setup, QStringLiteral("LOG_FILE"))) {
        settings_.LogFile = Get_SetupValue(Get_SetupItem(setup, QStringLiteral("LOG_FILE")));
        Clear_LogFile(settings_.LogFile);
    }
    settings_.ViewErrDialog = Has_SetupItem(setup, QStringLiteral("VIEW_ERR_DIALOG"));
    settings_.RecvSize = 256;
    // Stays the result when the driver finds no board.
    int16_t status = kStatusAbsent;
    if (api_->boardPresent() != 0) {
        api_->initialize(settings_.MyAdrs, 0);
        status = GP_REN(true);
        // The statuses are ORed so that the later steps cannot hide a failure of GP_REN. The
        // starting values are LF as terminator, EOI on and timeout index 10 (330 ms). Each step
        // writes its own log line ahead of GP_INIT.
        status |= GP_MTerm(1);
        status |= GP_EOI(true);
        status |= GP_Time_Out(10);
    }
    return finish("GP_Init", status, "GP_INIT");
}

// api_ is kept, so a later GP_Init need not load the library again.
int16_t CecGpibBackend::GP_End() { return finish("GP_End", transmit(goToLocal()), GpLog_Bus("GP_END")); }

int16_t CecGpibBackend::GP_Send_Str(int16_t address, const QByteArray& command) {
    int16_t status = kStatusOk;
    if (address != -1) {
        settings_.CurrentAddress = address;
        status = addressBus(settings_.MyAdrs, address, "GP_Send_Str");
    }
    const QByteArray line =
        GpLog_DeviceQuoted(GpLog_Address(settings_.CurrentAddress), '<', " GP_Send_Str ", command);
    // After failed addressing no data goes out, but the command is still logged with the status.
    if (status != 0) return finish(nullptr, status, line);
    return finish("GP_Send_Str",
                  transmit(Cec_DataText(command, settings_.EoiMode, settings_.WriteTerminator)), line);
}

int16_t CecGpibBackend::GP_Receive_Str(int16_t address, QByteArray& reply) {
    // A failure before the read hands this blank-filled text back to the caller.
    reply = QByteArray(256, ' ');
    int16_t status = api_ ? kStatusOk : kStatusAbsent;
    if (address != -1 && api_) {
        settings_.CurrentAddress = address;
        status = addressBus(address, settings_.MyAdrs, "GP_Receive_Str");
    }
    // Status 0 implies that api_ is set, which the direct driver call below relies on.
    if (status == 0) {
        QByteArray buffer(256, ' ');
        int length = 0;
        int driverStatus = 0;
        api_->receive(buffer.data(), 256, &length, &driverStatus);
        // The length comes from the driver, so it is clamped to the buffer. What was read is
        // handed out even when the status reports a timeout or error; a reply of nothing but
        // blanks ends up empty.
        reply = buffer.left(std::clamp(length, 0, 256));
        while (!reply.isEmpty() && reply.back() == ' ') reply.chop(1);
        return finish(
            "GP_Receive_Str", Conv_IeeeStatus(driverStatus),
            GpLog_DeviceQuoted(GpLog_Address(settings_.CurrentAddress), '>', "GP_Receive_Str", reply));
    }
    return finish(nullptr, status,
                  GpLog_DeviceQuoted(GpLog_Address(settings_.CurrentAddress), '>', "GP_Receive_Str", reply));
}

int16_t CecGpibBackend::GP_LLO() { return finish("GP_LLO", transmit("LLO"), GpLog_Bus("GP_LLO")); }

int16_t CecGpibBackend::GP_REN(bool on) {
    return finish("GP_REN", transmit(on ? QByteArray("REN") : goToLocal()), GpLog_Bus("GP_REN"));
}

int16_t CecGpibBackend::GP_IFC() { return finish("GP_IFC", transmit("IFC"), GpLog_Bus("GP_IFC")); }

int16_t CecGpibBackend::GP_SDC(int16_t address) {
    if (address != -1) settings_.CurrentAddress = address;
    return finish("GP_SDC", transmit("UNL LISTEN " + QByteArray::number(address) + " SDC"),
                  GpLog_Device(GpLog_Address(address), '<', "GP_SDC"));
}

int16_t CecGpibBackend::GP_Time_Out(int16_t timeoutIndex) {
    int16_t status = kStatusAbsent;
    if (api_) {
        api_->settimeout(static_cast<long>(Timeout_CecMs(timeoutIndex)));
        // Stored only after the driver call, so without a driver the earlier index remains.
        settings_.TimeoutIndex = timeoutIndex;
        status = kStatusOk;
    }
    return finish(nullptr, status, GpLog_BusQuoted("GP_Time_Out", Timeout_CecText(timeoutIndex)));
}

int16_t CecGpibBackend::GP_MTerm(int16_t termMode) {
    static constexpr const char* kSuffix[4] = {"", " 10", " 13", " 13 10"};
    // The driver takes a single end character for input, so CR LF (mode 3) ends at its last one,
    // LF.
    static constexpr int kEos[4] = {0, 10, 13, 10};
    int16_t status = kStatusError;
    // A mode outside 0..3 reports kStatusError and leaves both the settings and the driver as they
    // were.
    if (termMode >= 0 && termMode <= 3) {
        if (!api_) {
            status = kStatusAbsent;
        } else {
            // Decimal character codes that Cec_DataText puts after the quoted command. Mode 0
            // stores an empty suffix, which with EOI on selects the form that splits off the last
            // character.
            settings_.WriteTerminator = kSuffix[termMode];
            api_->setinputEOS(kEos[termMode]);
            settings_.TermMode = termMode;
            status = kStatusOk;
        }
    }
    return finish("GP_Mterm", status, GpLog_BusQuoted("GP_MTerm", TermMode_Text(termMode)));
}

int16_t CecGpibBackend::GP_EOI(bool on) {
    // Nothing goes to the driver here; the next GP_Send_Str reads the mode. Binary transfers
    // follow lastBlockEnd instead.
    settings_.EoiMode = on ? 1 : 0;
    return finish(nullptr, kStatusOk, GpLog_Bus("GP_EOI"));
}

int16_t CecGpibBackend::GP_Send_Binary_Data(QByteArray& data, int16_t address, int32_t count,
                                            int16_t elementType, bool swap, bool lastBlockEnd) {
    int16_t status = api_ ? kStatusOk : kStatusAbsent;
    if (address != -1 && api_) {
        settings_.CurrentAddress = address;
        status = addressBus(settings_.MyAdrs, address, "GP_Send_Binary_Data");
    }
    // Built before the conversion below, which may reverse long words in `data` itself; the log
    // would otherwise show the swapped values.
    const QByteArray line =
        GpLog_DeviceQuoted(GpLog_Address(settings_.CurrentAddress), '<', "GP_Send_Binary_Data",
                           Format_LogValues(Element_Values(data, count, elementType, 15), count));
    if (status != 0) return finish(nullptr, status, line);
    int64_t byteCount = 0;
    // The loop has to go by byteCount, not the size of `bytes`: 3 single bytes fill two words, so
    // `bytes` holds 4 while byteCount is 3.
    const QByteArray bytes = Words_ToBytes(Convert_ToWords(data, count, elementType, swap, byteCount));
    // Blocks of at most 32767 words; only the last one may carry END. An odd
    // byte count sends its last byte too.
    int64_t sent = 0;
    while (sent < byteCount) {
        // A block holds up to 65534 bytes: 100000 bytes go out as 65534 and 34466, and just the
        // second can carry END. With byteCount 0 the loop is skipped and the status stays 0.
        const int64_t blockBytes = std::min<int64_t>(byteCount - sent, kBlockWords * 2);
        const bool last = sent + blockBytes >= byteCount;
        int driverStatus = 0;
        api_->tarray(bytes.constData() + sent, static_cast<long>(blockBytes), last && lastBlockEnd ? 1 : 0,
                     &driverStatus);
        status = Conv_IeeeStatus(driverStatus);
        sent += blockBytes;
        // A failed block ends the transfer, and its status is what gets logged and returned.
        if (!Check_GpStatus(QStringLiteral("GP_Send_Binary_Data"), status, settings_.ViewErrDialog)) break;
    }
    // Logged directly rather than through finish, since each block has already been checked.
    log(line, status);
    return status;
}

int16_t CecGpibBackend::GP_Send_AsciiBinary_Data(const QByteArray&, QByteArray&, int16_t, int32_t, int16_t,
                                                 bool, bool) {
    return kStatusOk;
}
