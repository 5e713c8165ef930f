/*
 * Drives a GPIB board through driver calls bound at run time into one table of function pointers.
 * GP_Init fills that table, finds the board and sets its bus defaults; until it has run, the
 * methods that need the driver answer kStatusAbsent. A transfer first sends command bytes that
 * name talker and listener, then calls ibwrt or ibrd, and Conv_Ibsta turns the driver's status
 * into the layer's code, which is checked, logged and returned. The last address is kept in the
 * settings, so that -1 can mean the device already addressed. The static BoardAddress works apart
 * from this, on its own cached driver table.
 */
#include "NI_GPIB_Mdl.h"

#include <QFile>
#include <algorithm>
#include <cstring>

#include "DriverLibrary.h"
#include "ni488_api.h"

struct NiGpibBackend::Api {
    std::unique_ptr<DynLib> library;
    IbfindFn ibfind = nullptr;
    IbwrtFn ibwrt = nullptr;
    IbrdFn ibrd = nullptr;
    IbcmdFn ibcmd = nullptr;
    IbsicFn ibsic = nullptr;
    IbsreFn ibsre = nullptr;
    IbtmoFn ibtmo = nullptr;
    IbeosFn ibeos = nullptr;
    IbeotFn ibeot = nullptr;
    IbconfigFn ibconfig = nullptr;
    IbpadFn ibpad = nullptr;
    IbaskFn ibask = nullptr;
    ThreadIbstaFn threadIbsta = nullptr;
    ThreadIberrFn threadIberr = nullptr;
    ThreadIbcntlFn threadIbcntl = nullptr;
    // Fallback for a library without the Thread... calls: these point at its global status
    // variables, which calls from other threads can overwrite.
    const int* ibstaVariable = nullptr;
    const int* iberrVariable = nullptr;
    const long* ibcntlVariable = nullptr;

    // With no source for the status the call counts as failed, whereas iberr and ibcntl fall back
    // to 0.
    int ibsta() const { return threadIbsta ? threadIbsta() : (ibstaVariable ? *ibstaVariable : kIbstaErr); }
    int iberr() const { return threadIberr ? threadIberr() : (iberrVariable ? *iberrVariable : 0); }
    long ibcntl() const { return threadIbcntl ? threadIbcntl() : (ibcntlVariable ? *ibcntlVariable : 0); }

    // Loads the library named by the settings; throws IntfcRuntimeError with
    // the loader's text when it or one of its calls is missing.
    static std::shared_ptr<Api> load() {
        auto api = std::make_shared<Api>();
        DriverLibrary driver(kIntfcNiGpib);
        driver.bind(api->ibfind, "ibfind")
            .bind(api->ibwrt, "ibwrt")
            .bind(api->ibrd, "ibrd")
            .bind(api->ibcmd, "ibcmd")
            .bind(api->ibsic, "ibsic")
            .bind(api->ibsre, "ibsre")
            .bind(api->ibtmo, "ibtmo")
            .bind(api->ibeos, "ibeos")
            .bind(api->ibeot, "ibeot")
            .bind(api->ibconfig, "ibconfig")
            .bind(api->ibpad, "ibpad")
            .bind(api->ibask, "ibask");
        api->threadIbsta = reinterpret_cast<ThreadIbstaFn>(driver.optional("ThreadIbsta"));
        api->threadIberr = reinterpret_cast<ThreadIberrFn>(driver.optional("ThreadIberr"));
        api->threadIbcntl = reinterpret_cast<ThreadIbcntlFn>(driver.optional("ThreadIbcntl"));
        api->ibstaVariable = static_cast<const int*>(driver.optional("ibsta"));
        api->iberrVariable = static_cast<const int*>(driver.optional("iberr"));
        api->ibcntlVariable = static_cast<const long*>(driver.optional("ibcntl"));
        // The table takes over the library here, because the pointers bound above are valid only
        // while the library stays loaded.
        api->library = driver.take();
        // One source each for ibsta and iberr is enough. ibcntl is not demanded, and its reader
        // then gives 0.
        if (!(api->threadIbsta || api->ibstaVariable) || !(api->threadIberr || api->iberrVariable))
            throw IntfcRuntimeError(QStringLiteral("%1: no status of the last call (ibsta, iberr)")
                                        .arg(QString::fromStdString(api->library->name())));
        return api;
    }
};

namespace {

// Compares without regard to case, so "GPIB2" gives 2. A name outside gpib0 to gpib3, such as
// "gpib4", gives `previous`; GP_Init passes -1 there to recognise that case.
int16_t boardNumberOf(const QString& name, int16_t previous) {
    for (int16_t n = 0; n <= 3; ++n)
        if (name.compare(QStringLiteral("gpib%1").arg(n), Qt::CaseInsensitive) == 0) return n;
    return previous;
}

}  // namespace

NiGpibBackend::NiGpibBackend() = default;
NiGpibBackend::~NiGpibBackend() = default;

// Works on board 0 with a driver table shared by all callers and separate from any object's api_,
// so it needs no GP_Init. An address of 0 or below asks for the current one instead of setting it.
std::optional<BoardAddressResult> NiGpibBackend::BoardAddress(int16_t address) {
    // The driver stays loaded once found; a missing one is looked for again.
    static std::shared_ptr<Api> loaded;
    static QString loadedName;
    try {
        const QString name = intfcServices().driverLibrary(kIntfcNiGpib);
        if (!loaded || loadedName != name) {
            // Emptied before the load, so that a load that throws leaves nothing cached and the
            // next call tries again, even though loadedName still holds the older name.
            loaded.reset();
            loaded = Api::load();
            loadedName = name;
        }
        const std::shared_ptr<Api> api = loaded;
        BoardAddressResult result;
        const int board = 0;
        if (address > 0) {
            api->ibpad(board, address);
            result.address = address;
        } else {
            int value = 0;
            api->ibask(board, kIbaPad, &value);
            result.address = static_cast<int16_t>(value);
        }
        result.iberr = static_cast<int16_t>(api->iberr());
        // A call that did not fail leaves iberr from earlier calls behind.
        if ((api->ibsta() & kIbstaErr) == 0) result.iberr = 0;
        return result;
    } catch (const IntfcRuntimeError&) {
        return std::nullopt;
    }
}

// Reads the status of the latest driver call, so it must run before another ib call replaces that
// status. The ENEB error, no such interface board, becomes kStatusAbsent; other errors become
// kStatusError.
int16_t NiGpibBackend::Conv_Ibsta() const {
    // The driver sets the error bit together with the timeout bit when an I/O
    // call runs out of time; that is still reported as a timeout.
    const int sta = api_->ibsta();
    if (sta & kIbstaTimo) return kStatusTimeout;
    if ((sta & kIbstaErr) == 0) return kStatusOk;
    return api_->iberr() == kIberrEneb ? kStatusAbsent : kStatusError;
}

// Common ending of the bus methods: checks the status under the caller's name, logs the line and
// hands the status back unchanged, so that a method can end with `return finish(...)`.
int16_t NiGpibBackend::finish(const char* checkName, int16_t status, const QByteArray& line) {
    Check_GpStatus(QString::fromLatin1(checkName), status, settings_.ViewErrDialog);
    log(line, status);
    return status;
}

// Sends the bytes as bus commands, not as data. It uses api_ without a test, so callers must have
// made sure that the driver is loaded.
int16_t NiGpibBackend::command(std::initializer_list<unsigned char> bytes) {
    const QByteArray cmd(reinterpret_cast<const char*>(bytes.begin()), static_cast<qsizetype>(bytes.size()));
    api_->ibcmd(board_, cmd.constData(), static_cast<long>(cmd.size()));
    return Conv_Ibsta();
}

// Untalk, unlisten, then the talker's and the listener's addresses.
int16_t NiGpibBackend::addressBus(int16_t talker, int16_t listener, const char* checkName) {
    // The mask keeps an address to its five bits, so that adding it cannot spill into another
    // command group. With talker 0 and listener 16 the bytes are 5F 3F 40 30; for a read with the
    // roles swapped they are 5F 3F 50 20.
    const int16_t status = command({0x5F, 0x3F, static_cast<unsigned char>(0x40 + (talker & 0x1F)),
                                    static_cast<unsigned char>(0x20 + (listener & 0x1F))});
    Check_GpStatus(QString::fromLatin1(checkName), status, settings_.ViewErrDialog);
    return status;
}

int16_t NiGpibBackend::GP_Init(const QString& setup) {
    // Loading comes first: if it throws, the settings and any table from an earlier GP_Init are
    // still as they were.
    api_ = Api::load();
    if (Has_SetupItem(setup, QStringLiteral("LOG_FILE"))) {
        settings_.LogFile = Get_SetupValue(Get_SetupItem(setup, QStringLiteral("LOG_FILE")));
        Clear_LogFile(settings_.LogFile);
    }
    QString boardName = Get_SetupValue(Get_SetupItem(setup, QStringLiteral("BOARD_NAME")));
    if (!Has_SetupItem(setup, QStringLiteral("BOARD_NAME"))) boardName = QStringLiteral("gpib0");
    settings_.ViewErrDialog = Has_SetupItem(setup, QStringLiteral("VIEW_ERR_DIALOG"));
    settings_.MyAdrs = Get_SetupNumber(setup, QStringLiteral("MYADRS"), 0);
    settings_.RecvSize = 256;
    constexpr int16_t kNoIndex = -1;
    const int16_t index = boardNumberOf(boardName, kNoIndex);
    if (index != kNoIndex) boardNumber_ = index;
    // linux-gpib compares board names letter for letter with the names the
    // user gave in gpib.conf ("gpib0" by default), while the set-up names
    // the board "GPIB0": the name as given, then in lower case, then the
    // board's index (from a name "gpib0".."gpib3" only, so that another name
    // never reaches another board), which linux-gpib takes as the board's
    // descriptor.
    bool found = findBoard(boardName) || (boardName.toLower() != boardName && findBoard(boardName.toLower()));
    // Last resort when no name matched: "GPIB2" gives descriptor 2. An unnumbered name skips this,
    // and the failed ibfind decides the status below.
    if (!found && index != kNoIndex) {
        board_ = boardNumber_;
        api_->ibconfig(board_, kIbcAutoPoll, 0);  // the descriptor answers when the board is there
    }
    // Judges whichever driver call came last, the ibfind of a found or unknown board or the
    // ibconfig of the fallback.
    int16_t status = Conv_Ibsta();
    if (Check_GpStatus(QStringLiteral("GP_INIT"), status, settings_.ViewErrDialog)) {
        if (found) api_->ibconfig(board_, kIbcAutoPoll, 0);
        // Interface clear goes first because it makes the board controller in charge, which
        // sending command bytes requires. The steps after it run even if an earlier one fails.
        // OR-ing keeps the total non-zero after any failure, but when several fail with different
        // codes the result may match none of them.
        status = GP_IFC();
        status |= GP_REN(true);
        status |= GP_MTerm(1);
        status |= GP_EOI(true);
        status |= GP_Time_Out(10);
    }
    log("GP_INIT", status);
    return status;
}

// board_ is overwritten even when the search fails, so after a false result it must be set again
// before use.
bool NiGpibBackend::findBoard(const QString& name) {
    board_ = api_->ibfind(name.toLatin1().constData());
    return board_ >= 0 && (api_->ibsta() & kIbstaErr) == 0;
}

// Releases remote enable but keeps the driver loaded and the descriptor set. GP_REN has already
// checked and logged its own status, so this adds just a GP_END line to the log.
int16_t NiGpibBackend::GP_End() {
    const int16_t status = GP_REN(false);
    log(GpLog_Bus("GP_END"), status);
    return status;
}

int16_t NiGpibBackend::GP_Send_Str(int16_t address, const QByteArray& command) {
    if (!api_)
        return finish("GP_Send_Str", kStatusAbsent,
                      GpLog_DeviceQuoted(GpLog_Address(address), '<', " GP_Send_Str ", command));
    int16_t status = kStatusOk;
    // With -1 no command bytes are sent, and the write relies on the talker and listener left by
    // an earlier call. After a GP_Receive_Str to a device those roles are the other way round.
    if (address != -1) {
        settings_.CurrentAddress = address;
        status = addressBus(settings_.MyAdrs, address, "GP_Send_Str");
    }
    const QByteArray line =
        GpLog_DeviceQuoted(GpLog_Address(settings_.CurrentAddress), '<', " GP_Send_Str ", command);
    // addressBus has already checked this status, so it is logged directly; finish would check the
    // same failure a second time.
    if (status != 0) {
        log(line, status);
        return status;
    }
    // The terminator chosen by GP_MTerm travels in the same write, so that with GP_EOI on, END
    // comes with the terminator's last byte rather than the command's.
    const QByteArray text = command + settings_.WriteTerminator;
    api_->ibwrt(board_, text.constData(), static_cast<long>(text.size()));
    return finish("GP_Send_Str", Conv_Ibsta(), line);
}

int16_t NiGpibBackend::GP_Receive_Str(int16_t address, QByteArray& reply) {
    // Callers get these 256 blanks back when the driver is absent or the addressing fails, not an
    // empty reply.
    reply = QByteArray(256, ' ');
    if (!api_)
        return finish("GP_Receive_Str", kStatusAbsent,
                      GpLog_DeviceQuoted(GpLog_Address(address), '>', "GP_Receive_Str", reply));
    int16_t status = kStatusOk;
    if (address != -1) {
        settings_.CurrentAddress = address;
        // Roles are swapped against a send: the instrument talks and the board at MyAdrs listens.
        status = addressBus(address, settings_.MyAdrs, "GP_Receive_Str");
    }
    const QByteArray who = GpLog_Address(settings_.CurrentAddress);
    if (status != 0) {
        log(GpLog_DeviceQuoted(who, '>', "GP_Receive_Str", reply), status);
        return status;
    }
    QByteArray read(256, '\0');
    api_->ibrd(board_, read.data(), 256);
    // The driver's count sets the length of the copy below, so it is held to the 256 bytes of both
    // buffers; a negative count copies nothing.
    const long count = std::clamp<long>(api_->ibcntl(), 0, 256);
    status = Conv_Ibsta();
    // Done whatever the status is, so bytes that arrived before a timeout are kept. With a count
    // of 12, the first 12 blanks are replaced and 244 remain until Cut_Reply gets the count.
    std::memcpy(reply.data(), read.constData(), static_cast<std::size_t>(count));
    reply = Cut_Reply(reply, count);
    return finish("GP_Receive_Str", status, GpLog_DeviceQuoted(who, '>', "GP_Receive_Str", reply));
}

int16_t NiGpibBackend::GP_LLO() {
    // Local lockout is a universal command, so no device has to be addressed first.
    const int16_t status = api_ ? command({0x11}) : int16_t(kStatusAbsent);
    return finish("GP_LLO", status, GpLog_Bus("GP_LLO"));
}

int16_t NiGpibBackend::GP_REN(bool on) {
    int16_t status = kStatusAbsent;
    if (api_) {
        api_->ibsre(board_, on ? 1 : 0);
        status = Conv_Ibsta();
    }
    return finish("GP_REN", status, GpLog_Bus("GP_REN"));
}

int16_t NiGpibBackend::GP_IFC() {
    int16_t status = kStatusAbsent;
    if (api_) {
        api_->ibsic(board_);
        status = Conv_Ibsta();
    }
    return finish("GP_IFC", status, GpLog_Bus("GP_IFC"));
}

int16_t NiGpibBackend::GP_SDC(int16_t address) {
    int16_t status = kStatusAbsent;
    if (api_) {
        if (address != -1) settings_.CurrentAddress = address;
        // Unlisten comes first, so that the selected device clear reaches the one device addressed
        // after it. Address 16 gives 3F 30 04.
        status = command({0x3F, static_cast<unsigned char>(0x20 + (address & 0x1F)), 0x04});
    }
    return finish("GP_SDC", status, GpLog_Device(GpLog_Address(address), '<', "GP_SDC"));
}

int16_t NiGpibBackend::GP_Time_Out(int16_t timeoutIndex) {
    int16_t status = kStatusAbsent;
    if (api_) {
        // The driver takes the index itself, not milliseconds.
        api_->ibtmo(board_, timeoutIndex);
        status = Conv_Ibsta();
        settings_.TimeoutIndex = timeoutIndex;
    }
    return finish("GP_Time_Out", status, GpLog_BusQuoted("GP_Time_Out", Timeout_Text(timeoutIndex)));
}

int16_t NiGpibBackend::GP_MTerm(int16_t termMode) {
    // End reads on LF (or CR) with the 8-bit compare; CR LF ends on its LF.
    static constexpr int kEos[4] = {0, 0x140A, 0x140D, 0x140A};
    int16_t status = kStatusError;
    // The range is tested before the mode indexes kEos, so a bad mode returns kStatusError without
    // a driver call.
    if (termMode >= 0 && termMode <= 3) {
        if (!api_) {
            status = kStatusAbsent;
        } else {
            settings_.WriteTerminator = TermMode_Bytes(termMode);
            // Mode 0 switches end-of-string detection off. In 0x140A the low byte is the LF to
            // look for, 0x0400 ends reads on it and 0x1000 asks for the 8-bit compare.
            api_->ibeos(board_, kEos[termMode]);
            status = Conv_Ibsta();
        }
    }
    // The mode is recorded only once the check has passed, so a refused mode leaves the previous
    // TermMode in place.
    if (Check_GpStatus(QStringLiteral("GP_MTerm"), status, settings_.ViewErrDialog))
        settings_.TermMode = termMode;
    log(GpLog_BusQuoted("GP_MTerm", TermMode_Text(termMode)), status);
    return status;
}

int16_t NiGpibBackend::GP_EOI(bool on) {
    int16_t status = kStatusAbsent;
    if (api_) {
        // Decides whether later ibwrt calls assert END with their last byte, for text and binary
        // data alike.
        api_->ibeot(board_, on ? 1 : 0);
        status = Conv_Ibsta();
        settings_.EoiMode = on ? 1 : 0;
    }
    return finish("GP_EOI", status, GpLog_Bus("GP_EOI"));
}

// Addresses the device as GP_Send_Str does, then writes the converted elements without a
// terminator, since any byte value may be data.
int16_t NiGpibBackend::GP_Send_Binary_Data(QByteArray& data, int16_t address, int32_t count,
                                           int16_t elementType, bool swap, bool) {
    if (!api_)
        return finish("GP_Send_Binary_Data", kStatusAbsent,
                      GpLog_Device(GpLog_Address(address), '<', " GP_Send_Binary_Data "));
    int16_t status = kStatusOk;
    if (address != -1) {
        settings_.CurrentAddress = address;
        status = addressBus(settings_.MyAdrs, address, "GP_Send_Binary_Data");
    }
    const QByteArray values = Format_LogValues(Element_Values(data, count, elementType, 15), count);
    const QByteArray line =
        GpLog_DeviceQuoted(GpLog_Address(settings_.CurrentAddress), '<', " GP_Send_Binary_Data ", values);
    if (status != 0) {
        log(line, status);
        return status;
    }
    int64_t byteCount = 0;
    // The conversion also fills byteCount, and that count, not the size of `bytes`, sets how much
    // is written.
    const QByteArray bytes = Words_ToBytes(Convert_ToWords(data, count, elementType, swap, byteCount));
    // End-or-identify follows the ibeot setting, not the caller's END flag.
    api_->ibwrt(board_, bytes.constData(), static_cast<long>(byteCount));
    return finish("GP_Send_Binary_Data", Conv_Ibsta(), line);
}

int16_t NiGpibBackend::GP_Send_AsciiBinary_Data(const QByteArray&, QByteArray&, int16_t, int32_t, int16_t,
                                                bool, bool) {
    // Accepts the block and sends nothing, with no log line either.
    return kStatusOk;
}
