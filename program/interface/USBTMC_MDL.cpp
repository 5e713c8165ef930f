/*
 * Talks to up to 21 instruments through VISA functions bound at run time. GP_Init loads the
 * library, opens the resource manager, fills the name table from the set-up text and opens a
 * session for each named entry; operations on one address go through getSession, which opens a
 * missing session on demand. Bus-wide operations run over the open sessions with forEachSession.
 * Timeout and terminator live in settings_, so that sessions opened later receive them too. VISA
 * results are reduced to the common status codes and, in most operations, checked and logged by
 * finish.
 */
#include "USBTMC_MDL.h"

#include <QDir>
#include <QFile>
#include <QTemporaryFile>
#include <cstring>

#include "DriverLibrary.h"
#include "IntfcServices.h"
#include "RCMain.h"

// Holds the VISA entry points. api_ is set only once all of them are bound, so a non-null api_
// means that each pointer here can be called.
struct UsbtmcBackend::Api {
    ViOpenDefaultRMFn viOpenDefaultRM = nullptr;
    ViFindRsrcFn viFindRsrc = nullptr;
    ViFindNextFn viFindNext = nullptr;
    ViOpenFn viOpen = nullptr;
    ViCloseFn viClose = nullptr;
    ViSetAttributeFn viSetAttribute = nullptr;
    ViGpibControlRENFn viGpibControlREN = nullptr;
    ViWriteFromFileFn viWriteFromFile = nullptr;
    ViReadToFileFn viReadToFile = nullptr;
    ViReadFn viRead = nullptr;
    ViWriteFn viWrite = nullptr;
    ViClearFn viClear = nullptr;
};

namespace {

// VISA reports errors as negative values; zero and positive completion codes, such as a read
// stopped by the termination character, count as OK.
int16_t Conv_ViStatus(ViStatus status) {
    if (status >= 0) return kStatusOk;
    return status == kViErrorTmo ? kStatusTimeout : kStatusError;
}

constexpr uint32_t kReplyBuffer = 256;

}  // namespace

QByteArray Trim_ResourceName(const QByteArray& name) {
    QList<qsizetype> marks;
    // The search resumes after both colons and stops at the fourth mark. In
    // "USB0::0x1234::0x5678::SN42::INSTR" the marks are 4, 12, 20 and 26, so mid(22, 4) gives
    // SN42; "GPIB0::5::INSTR" has two marks and comes back whole.
    for (qsizetype at = name.indexOf("::"); at >= 0 && marks.size() < 4; at = name.indexOf("::", at + 2))
        marks.append(at);
    if (marks.size() < 4) return name;
    return name.mid(marks[2] + 2, marks[3] - marks[2] - 2);
}

UsbtmcBackend* Usbtmc_Backend() { return dynamic_cast<UsbtmcBackend*>(RC_Backend(kIntfcUsbtmc)); }

// Defined here, where Api is a complete type: the header only declares it, and unique_ptr must be
// able to destroy it.
UsbtmcBackend::UsbtmcBackend() = default;
UsbtmcBackend::~UsbtmcBackend() = default;

ViSession UsbtmcBackend::session(int index) const {
    return (index >= 0 && index < kUsbtmcEntries) ? sessions_[static_cast<std::size_t>(index)] : 0;
}

// Binds into a local table and hands it over only at the end, so an exception halfway leaves api_
// null and a later call tries again. library_ must be kept as long as api_, because the pointers
// lead into it. error may be null.
bool UsbtmcBackend::load(QString* error) {
    if (api_) return true;
    try {
        auto api = std::make_unique<Api>();
        DriverLibrary driver(kIntfcUsbtmc);
        driver.bind(api->viOpenDefaultRM, "viOpenDefaultRM")
            .bind(api->viFindRsrc, "viFindRsrc")
            .bind(api->viFindNext, "viFindNext")
            .bind(api->viOpen, "viOpen")
            .bind(api->viClose, "viClose")
            .bind(api->viSetAttribute, "viSetAttribute")
            .bind(api->viGpibControlREN, "viGpibControlREN")
            .bind(api->viWriteFromFile, "viWriteFromFile")
            .bind(api->viReadToFile, "viReadToFile")
            .bind(api->viRead, "viRead")
            .bind(api->viWrite, "viWrite")
            .bind(api->viClear, "viClear");
        library_ = driver.take();
        api_ = std::move(api);
        return true;
    } catch (const IntfcRuntimeError& e) {
        if (error) *error = e.text();
        return false;
    }
}

QByteArray UsbtmcBackend::who(int16_t address) const {
    if (address >= 0 && address < kUsbtmcEntries)
        return UsbtmcResourceNames[static_cast<std::size_t>(address)];
    return GpLog_Address(address);
}

int16_t UsbtmcBackend::finish(const char* checkName, int16_t status, const QByteArray& line) {
    Check_GpStatus(QString::fromLatin1(checkName), status, settings_.ViewErrDialog);
    log(line, status);
    return status;
}

// Expects an index that getSession has already checked against the table.
int16_t UsbtmcBackend::openSession(int index) {
    const QByteArray& name = UsbtmcResourceNames[static_cast<std::size_t>(index)];
    if (!api_) return kStatusAbsent;
    if (name.isEmpty()) return kStatusError;
    ViSession s = 0;
    const int16_t opened = Conv_ViStatus(api_->viOpen(rm_, name.constData(), 0, 0, &s));
    if (opened != 0) return opened;
    // Stored before the set-up because GP_REN and GP_MTerm reach sessions through the table; both
    // act on each open session, not just the new one. The result of GP_REN is not looked at,
    // whereas a failed timeout or terminator closes the new session.
    sessions_[static_cast<std::size_t>(index)] = s;
    GP_REN(true);
    int16_t status =
        Conv_ViStatus(api_->viSetAttribute(s, kViAttrTmoValue, Timeout_UsbMs(settings_.TimeoutIndex)));
    if (status == 0) status = GP_MTerm(settings_.TermMode);
    if (status != 0) {
        // A session that cannot be set up is closed again, not left behind.
        api_->viClose(s);
        sessions_[static_cast<std::size_t>(index)] = 0;
    }
    return status;
}

// Addresses outside the table are refused like an entry without a name.
int16_t UsbtmcBackend::getSession(int16_t address) {
    if (!api_) return kStatusAbsent;
    if (address < 0 || address >= kUsbtmcEntries) return kStatusError;
    if (sessions_[static_cast<std::size_t>(address)] != 0) return kStatusOk;
    // An opening failure of whatever kind becomes kStatusError, so a timeout while opening is not
    // reported as a timeout.
    return openSession(address) == 0 ? kStatusOk : kStatusError;
}

// Skips entries without a session and stops at the first failure, leaving later entries untouched.
// With no session open the result is OK.
int16_t UsbtmcBackend::forEachSession(const std::function<ViStatus(ViSession)>& call) {
    if (!api_) return kStatusAbsent;
    for (int i = 0; i < kUsbtmcEntries; ++i) {
        const ViSession s = sessions_[static_cast<std::size_t>(i)];
        if (s == 0) continue;
        const int16_t status = Conv_ViStatus(call(s));
        if (status != 0) return status;
    }
    return kStatusOk;
}

int16_t UsbtmcBackend::GP_Init(const QString& setup) {
    for (int i = 0; i < kUsbtmcEntries; ++i) sessions_[static_cast<std::size_t>(i)] = 0;
    QString error;
    if (!load(&error)) throw IntfcRuntimeError(error);
    const int16_t opened = Conv_ViStatus(api_->viOpenDefaultRM(&rm_));
    if (opened != 0) return opened;
    if (Has_SetupItem(setup, QStringLiteral("LOG_FILE"))) {
        settings_.LogFile = Get_SetupValue(Get_SetupItem(setup, QStringLiteral("LOG_FILE")));
        Clear_LogFile(settings_.LogFile);
    }
    settings_.ViewErrDialog = Has_SetupItem(setup, QStringLiteral("VIEW_ERR_DIALOG"));
    settings_.RecvSize = 256;
    // These must be set before the opening loop below, since openSession applies TimeoutIndex and
    // TermMode to each new session.
    settings_.TimeoutIndex = 10;
    settings_.EoiMode = 1;
    settings_.TermMode = 1;
    Get_SetupNumber(setup, QStringLiteral("USBTMC_DEVNO"), 0);  // must be a number when given
    if (Has_SetupItem(setup, QStringLiteral("USBTMC_NAME"))) {
        const QStringList names =
            Get_SetupValue(Get_SetupItem(setup, QStringLiteral("USBTMC_NAME"))).split(QLatin1Char('/'));
        // "A / B" puts A in entry 0 and B in entry 1. Entries past the given names keep what they
        // had, and names beyond the 21st are dropped.
        for (int i = 0; i < names.size() && i < kUsbtmcEntries; ++i)
            UsbtmcResourceNames[static_cast<std::size_t>(i)] = names[i].trimmed().toLatin1();
    }
    int16_t status = kStatusOk;
    for (int i = 0; i < kUsbtmcEntries; ++i) {
        if (UsbtmcResourceNames[static_cast<std::size_t>(i)].isEmpty() ||
            sessions_[static_cast<std::size_t>(i)] != 0)
            continue;
        status = getSession(static_cast<int16_t>(i));
        // The entries after a failed one are not lost: getSession opens them when they are first
        // used.
        if (status != 0) break;
    }
    log("GP_INIT", status);
    return status;
}

int16_t UsbtmcBackend::GP_End() {
    // Remote control is released through the open sessions, so this has to come before they are
    // closed.
    const int16_t status = GP_REN(false);
    if (api_) {
        // Sessions go before the resource manager, because closing the manager in VISA also ends
        // the sessions opened through it. api_ stays loaded for a later GP_Init.
        for (int i = 0; i < kUsbtmcEntries; ++i) {
            ViSession& s = sessions_[static_cast<std::size_t>(i)];
            if (s != 0) api_->viClose(s);
            s = 0;
        }
        if (rm_ != 0) api_->viClose(rm_);
        rm_ = 0;
    }
    log(GpLog_Bus("GP_END"), status);
    return status;
}

int16_t UsbtmcBackend::GP_Send_Str(int16_t address, const QByteArray& command) {
    int16_t status = getSession(address);
    if (status == 0) {
        // The terminator set by GP_MTerm is sent with the command but left out of the log line.
        const QByteArray text = command + settings_.WriteTerminator;
        uint32_t written = 0;
        status = Conv_ViStatus(api_->viWrite(sessions_[static_cast<std::size_t>(address)],
                                             reinterpret_cast<const unsigned char*>(text.constData()),
                                             static_cast<uint32_t>(text.size()), &written));
    }
    return finish("GP_Send_Str", status, GpLog_DeviceQuoted(who(address), '<', " GP_Send_Str ", command));
}

int16_t UsbtmcBackend::GP_Receive_Str(int16_t address, QByteArray& reply) {
    QByteArray buffer(kReplyBuffer, ' ');
    uint32_t count = 0;
    int16_t status = getSession(address);
    if (status == 0) {
        QByteArray read(kReplyBuffer, '\0');
        status =
            Conv_ViStatus(api_->viRead(sessions_[static_cast<std::size_t>(address)],
                                       reinterpret_cast<unsigned char*>(read.data()), kReplyBuffer, &count));
        // Only the bytes received are copied over the blanks, so the zero fill of the read buffer
        // does not reach the caller. The limit keeps the copy inside both buffers, and data that
        // came before a timeout are kept.
        count = std::min(count, kReplyBuffer);
        std::memcpy(buffer.data(), read.constData(), count);
    }
    reply = Cut_Reply(buffer, count);
    return finish("GP_Receive_Str", status, GpLog_DeviceQuoted(who(address), '>', "GP_Receive_Str", reply));
}

int16_t UsbtmcBackend::GP_LLO() {
    const int16_t status =
        forEachSession([this](ViSession s) { return api_->viGpibControlREN(s, kViGpibRenAssertAddressLlo); });
    return finish("GP_LLO", status, GpLog_Bus("GP_LLO"));
}

int16_t UsbtmcBackend::GP_REN(bool on) {
    const uint16_t mode = on ? kViGpibRenAssert : kViGpibRenDeassertGtl;
    const int16_t status =
        forEachSession([this, mode](ViSession s) { return api_->viGpibControlREN(s, mode); });
    return finish("GP_REN", status, GpLog_Bus("GP_REN"));
}

// No VISA call is made, and the result is OK even when the library is not loaded.
int16_t UsbtmcBackend::GP_IFC() { return finish("GP_IFC", kStatusOk, GpLog_Bus("GP_IFC")); }

int16_t UsbtmcBackend::GP_SDC(int16_t address) {
    // Unlike the sends, a clear does not open a session: an entry not yet opened gives
    // kStatusError.
    int16_t status = api_ ? kStatusError : kStatusAbsent;
    if (api_ && address >= 0 && address < kUsbtmcEntries && sessions_[static_cast<std::size_t>(address)] != 0)
        status = Conv_ViStatus(api_->viClear(sessions_[static_cast<std::size_t>(address)]));
    return finish("GP_SDC", status, GpLog_Device(who(address), '<', "GP_SDC"));
}

int16_t UsbtmcBackend::GP_Time_Out(int16_t timeoutIndex) {
    const uint32_t ms = Timeout_UsbMs(timeoutIndex);
    const int16_t status =
        forEachSession([this, ms](ViSession s) { return api_->viSetAttribute(s, kViAttrTmoValue, ms); });
    // Kept even when a session refuses it, so sessions opened later get the new value.
    settings_.TimeoutIndex = timeoutIndex;
    return finish("GP_Time_Out", status, GpLog_BusQuoted("GP_Time_Out", Timeout_Text(timeoutIndex)));
}

int16_t UsbtmcBackend::GP_MTerm(int16_t termMode) {
    // Cleared first, so a mode outside 0..3 leaves commands without a terminator while TermMode
    // keeps its old value.
    settings_.WriteTerminator.clear();
    int16_t status = kStatusError;
    if (termMode >= 0 && termMode <= 3) {
        settings_.WriteTerminator = TermMode_Bytes(termMode);
        // The character that ends a read, by mode: 10 is line feed and 13 carriage return, so
        // modes 1 and 3 both stop at line feed. It is set before it is enabled, and a refusal
        // skips the enabling.
        static constexpr ViAttrState kTermChar[4] = {0, 10, 13, 10};
        const ViAttrState character = kTermChar[termMode];
        status = forEachSession([this, character](ViSession s) {
            const ViStatus set = api_->viSetAttribute(s, kViAttrTermchar, character);
            return set < 0 ? set : api_->viSetAttribute(s, kViAttrTermcharEn, 1);
        });
        // openSession applies TermMode again, so a mode that an open session refused is not
        // remembered.
        if (status == 0) settings_.TermMode = termMode;
    }
    return finish("GP_MTerm", status, GpLog_BusQuoted("GP_MTerm", TermMode_Text(termMode)));
}

int16_t UsbtmcBackend::GP_EOI(bool on) {
    settings_.EoiMode = on ? 1 : 0;
    const int16_t status = forEachSession(
        [this, on](ViSession s) { return api_->viSetAttribute(s, kViAttrSendEndEn, on ? 1 : 0); });
    return finish("GP_EOI", status, GpLog_Bus("GP_EOI"));
}

int16_t UsbtmcBackend::GP_Send_Binary_Data(QByteArray& data, int16_t address, int32_t count,
                                           int16_t elementType, bool swap, bool) {
    const QByteArray values = Format_LogValues(Element_Values(data, count, elementType, 15), count);
    int16_t status = getSession(address);
    if (status == 0) {
        int64_t byteCount = 0;
        const QByteArray bytes = Words_ToBytes(Convert_ToWords(data, count, elementType, swap, byteCount));
        // The words pass through a temporary file that is removed in every case.
        QTemporaryFile file(QDir::tempPath() + QStringLiteral("/Binary-XXXXXX.dat"));
        if (!file.open() || file.write(bytes) != bytes.size() || !file.flush()) {
            status = kStatusError;
        } else {
            // Closing lets VISA open the file by name. The object still owns the file and deletes
            // it at the end of the block, so it must live until viWriteFromFile has returned.
            file.close();
            uint32_t written = 0;
            status = Conv_ViStatus(api_->viWriteFromFile(sessions_[static_cast<std::size_t>(address)],
                                                         QFile::encodeName(file.fileName()).constData(),
                                                         static_cast<uint32_t>(byteCount), &written));
        }
    }
    return finish("GP_Send_Binary_Data", status,
                  GpLog_DeviceQuoted(who(address), '<', " GP_Send_Binary_Data ", values));
}

int16_t UsbtmcBackend::GP_Send_AsciiBinary_Data(const QByteArray& header, QByteArray& data, int16_t address,
                                                int32_t count, int16_t elementType, bool swap, bool) {
    const QByteArray values = Format_LogValues(Element_Values(data, count, elementType, 15), count);
    int16_t status = getSession(address);
    if (status == 0) {
        int64_t byteCount = 0;
        const QByteArray bytes = Words_ToBytes(Convert_ToWords(data, count, elementType, swap, byteCount));
        const ViSession s = sessions_[static_cast<std::size_t>(address)];
        // The header goes out without END, the data with END: one message.
        GP_EOI(false);
        const QByteArray head = header.trimmed();
        uint32_t written = 0;
        status = Conv_ViStatus(api_->viWrite(s, reinterpret_cast<const unsigned char*>(head.constData()),
                                             static_cast<uint32_t>(head.size()), &written));
        // A header cut short counts as a failure even when VISA reports success, which also holds
        // back the data below.
        if (status == 0 && written != static_cast<uint32_t>(head.size())) status = kStatusError;
        // Runs after a failed header too; otherwise END would stay off for later writes on the
        // open sessions.
        GP_EOI(true);
        // Data without their header would be taken as commands: after a
        // failed header nothing more goes out.
        if (status == 0)
            status = Conv_ViStatus(api_->viWrite(s, reinterpret_cast<const unsigned char*>(bytes.constData()),
                                                 static_cast<uint32_t>(byteCount), &written));
    }
    return finish("GP_Send_AsciiBinary_Data", status,
                  GpLog_DeviceQuoted(who(address), '<', " GP_Send_AsciiBinary_Data ", values));
}

int16_t UsbtmcBackend::GP_Get_DeviceList(QByteArray& pattern) {
    for (QByteArray& entry : UsbtmcDeviceList) entry.clear();
    if (!load(nullptr)) return 0;
    // A resource manager of its own lets the search run before GP_Init and leaves rm_ and the open
    // sessions alone.
    ViSession rm = 0;
    if (api_->viOpenDefaultRM(&rm) < 0) return 0;
    ViFindList list = 0;
    uint32_t count = 0;
    char description[kViFindBufLen + 1] = {};
    const ViStatus found = api_->viFindRsrc(rm, pattern.constData(), &list, &count, description);
    if (found < 0) {
        api_->viClose(rm);
        return 0;
    }
    // Limits the result to the table size: 25 matches are reported as 21.
    const uint32_t listed = std::min<uint32_t>(count, kUsbtmcEntries);
    description[kViFindBufLen] = '\0';
    // viFindRsrc already delivers the first match, so the loop fetches the rest starting at index
    // 1.
    UsbtmcDeviceList[0] = Trim_ResourceName(QByteArray(description));
    for (uint32_t i = 1; i < listed; ++i) {
        char next[kViFindBufLen + 1] = {};
        if (api_->viFindNext(list, next) < 0) break;
        next[kViFindBufLen] = '\0';
        UsbtmcDeviceList[i] = Trim_ResourceName(QByteArray(next));
    }
    api_->viClose(list);
    api_->viClose(rm);
    return static_cast<int16_t>(listed);
}

int16_t UsbtmcBackend::GP_Receive_Binary_Data(int16_t address, const QString& filePath, int32_t byteCount,
                                              int32_t& received) {
    int16_t status = getSession(address);
    if (status == 0) {
        const ViSession s = sessions_[static_cast<std::size_t>(address)];
        // Binary data may contain the termination character, which would end the read early, so
        // the check is off during the transfer and on again afterwards, even if the read fails.
        api_->viSetAttribute(s, kViAttrTermcharEn, 0);
        uint32_t read = 0;
        status = Conv_ViStatus(api_->viReadToFile(s, QFile::encodeName(filePath).constData(),
                                                  static_cast<uint32_t>(std::max(0, byteCount)), &read));
        api_->viSetAttribute(s, kViAttrTermcharEn, 1);
        // Reached only with a session; when getSession fails, received keeps the value the caller
        // gave it.
        received = static_cast<int32_t>(std::min<uint32_t>(read, INT32_MAX));
    }
    if (!Check_GpStatus(QStringLiteral("GP_Receive_Binary_Data"), status, settings_.ViewErrDialog))
        log(GpLog_Device(who(address), '<', " Gp_Recv_ToFile ") + '"', status);
    return status;
}
