/*
 * Plays the instrument from memory: a send extracts the queries of the command and prepares one
 * reply, and the next receive hands that reply out once. The link between the two is the pair
 * `lastQueries_` and `pendingReply_`, so a receive answers the latest send whatever address it is
 * given. The reply comes from the reply file under the last query, or from the user when the
 * response dialog is on. The remaining operations store a setting at most, write a trace line and
 * return `kStatusOk`. `GP_Init` has to run first for the trace and the reply file to have names.
 */
#include "Debug_Mdl.h"

#include <QDir>
#include <QFileInfo>

#include "IntfcServices.h"
#include "inifile.h"

namespace {

// Reply file values are read into a 100-byte buffer: a value that fills it
// (99 characters or more) is reported as too long.
constexpr std::size_t kReplyBufferSize = 100;

// Strips blanks only; tabs and line ends stay part of the text. A text of blanks alone ends with
// `begin` equal to `end` and gives an empty result.
QByteArray trimBlanks(const QByteArray& text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text[begin] == ' ') ++begin;
    while (end > begin && text[end - 1] == ' ') --end;
    return text.mid(begin, end - begin);
}

// The key a query list is looked up by: the text after its last ",".
QByteArray replyKey(const QByteArray& queries) { return queries.mid(queries.lastIndexOf(',') + 1); }

}  // namespace

// Walks the command part by part, with `pos` at the start of the current one. For "*RST;FREQ?;
// POW?" the first part is skipped, and "FREQ?" and "POW?" are returned.
QList<QByteArray> Query_Parts(const QByteArray& command) {
    const QByteArray text = trimBlanks(command);
    QList<QByteArray> queries;
    qsizetype pos = 0;
    while (pos <= text.size()) {
        const qsizetype question = text.indexOf('?', pos);
        if (question < 0) break;
        const qsizetype semicolon = text.indexOf(';', pos);
        // The next "?" lies beyond this part's ";", so the part holds no query and is passed over.
        // Without this step "*RST" would be taken as a query.
        if (semicolon >= 0 && question > semicolon) {
            pos = semicolon + 1;
            continue;
        }
        // The last part may have no ";" and then runs to the end of the text; the loop has to stop
        // after it because there is no next start.
        const qsizetype end = semicolon >= 0 ? semicolon : text.size();
        queries << trimBlanks(text.mid(pos, end - pos));
        if (semicolon < 0) break;
        pos = semicolon + 1;
    }
    return queries;
}

QByteArray Get_Queries(const QByteArray& command) { return Query_Parts(command).join(','); }

QByteArray Last_Query(const QByteArray& command) {
    const QList<QByteArray> queries = Query_Parts(command);
    return queries.isEmpty() ? QByteArray() : queries.last();
}

int16_t DebugBackend::GP_Init(const QString& setup) {
    // The log file comes first because the calls below already write trace lines. `Clear_LogFile`
    // empties the file and throws if it cannot be created, which ends the set-up here. Without a
    // LOG_FILE item the earlier name is kept and its file is not emptied.
    if (Has_SetupItem(setup, QStringLiteral("LOG_FILE"))) {
        settings_.LogFile = Get_SetupValue(Get_SetupItem(setup, QStringLiteral("LOG_FILE")));
        Clear_LogFile(settings_.LogFile);
    }
    // A bare key is enough to switch these two flags on, and a set-up string without the key
    // switches them off again. INI_FILE differs: when absent, the earlier file name stays.
    settings_.ViewErrDialog = Has_SetupItem(setup, QStringLiteral("VIEW_ERR_DIALOG"));
    settings_.RecvSize = 256;
    responseDialog_ = Has_SetupItem(setup, QStringLiteral("RESPONSE_DIALOG"));
    if (Has_SetupItem(setup, QStringLiteral("INI_FILE")))
        iniFile_ = Get_SetupValue(Get_SetupItem(setup, QStringLiteral("INI_FILE")));
    // The defaults go through the public operations, so each also leaves its trace line, ahead of
    // the closing "GP_INIT" line.
    GP_REN(true);
    GP_MTerm(1);
    GP_EOI(true);
    GP_Time_Out(10);
    log("GP_INIT");
    return kStatusOk;
}

int16_t DebugBackend::GP_End() {
    log(GpLog_Bus("GP_END"));
    return kStatusOk;
}

void DebugBackend::takeAddress(int16_t address) {
    // An address of -1 means "the one used last", so calls that pass -1 follow the previous device
    // call.
    if (address != -1) settings_.CurrentAddress = address;
}

int16_t DebugBackend::GP_Send_Str(int16_t address, const QByteArray& command) {
    takeAddress(address);
    // Both fields are replaced on every send. A command without a query empties them, so a reply
    // not yet read is dropped and cannot answer a later receive.
    lastQueries_ = Get_Queries(command);
    pendingReply_ = lookupReply(lastQueries_, settings_.CurrentAddress);
    log(GpLog_DeviceQuoted(GpLog_Address(settings_.CurrentAddress), '<', " GP_Send_Str ", command));
    return kStatusOk;
}

QString DebugBackend::replyFilePath() const {
    const QString folder = intfcServices().programFolder();
    // Without a program folder the name is resolved against the current directory. `filePath`
    // returns an absolute `iniFile_` unchanged.
    return QDir(folder.isEmpty() ? QStringLiteral(".") : folder).filePath(iniFile_);
}

QByteArray DebugBackend::lookupReply(const QByteArray& queries, int16_t address) const {
    if (iniFile_.isEmpty() || queries.isEmpty()) return {};
    // With several queries only the last one is looked up: "FREQ?,POW?" at address 5 reads the key
    // "POW?" in section "ADRS5".
    const QByteArray key = replyKey(queries);
    const QString path = replyFilePath();
    const std::string reply =
        Ini_GetProfileString(QFile::encodeName(path).toStdString(), "ADRS" + std::to_string(address),
                             key.toStdString(), "", kReplyBufferSize);
    // A value of exactly 99 characters cannot be told from a longer one that was cut, so both give
    // the marker text.
    if (reply.size() == kReplyBufferSize - 1) return kBufferOverReply;
    return QByteArray::fromStdString(reply);
}

int16_t DebugBackend::GP_Receive_Str(int16_t address, QByteArray& reply) {
    takeAddress(address);
    // The user is asked when the file gave nothing or gave a value that was too long. Without the
    // dialog, the "Buffer Over" marker itself is handed out as the reply.
    if ((pendingReply_.isEmpty() || pendingReply_ == kBufferOverReply) && responseDialog_) {
        const QString prompt =
            QString::fromLatin1(lastQueries_) + QString::fromUtf8("の応答メッセージを入力してください");
        const std::optional<QString> typed = intfcServices().inputBox(prompt);
        // A cancelled box counts as an empty reply; the status stays `kStatusOk` all the same.
        pendingReply_ = typed ? typed->toLatin1() : QByteArray();
    }
    reply = pendingReply_;
    log(GpLog_DeviceQuoted(GpLog_Address(settings_.CurrentAddress), '>', " GP_Receive_Str ", reply));
    if (reply.isEmpty() && !lastQueries_.isEmpty()) log(noReplyLine());
    // A reply is used up by one read. A second receive without a new send returns an empty text,
    // or asks again when the dialog is on.
    pendingReply_.clear();
    return kStatusOk;
}

// A read that hands out nothing after a query names the query and where its
// reply was looked for.
QByteArray DebugBackend::noReplyLine() const {
    QByteArray where;
    if (iniFile_.isEmpty())
        where = "no reply file is named (INI_FILE)";
    else if (!QFileInfo(replyFilePath()).isFile())
        where = "the reply file " + QFile::encodeName(replyFilePath()) + " does not exist";
    else
        where = "[ADRS" + QByteArray::number(settings_.CurrentAddress) + "] of " +
                QFile::encodeName(iniFile_) + " holds none";
    // The address comes from `settings_`, so the line is right only after `takeAddress` has run,
    // as it has in `GP_Receive_Str`.
    return GpLog_DeviceQuoted(GpLog_Address(settings_.CurrentAddress), '>', " no reply to ",
                              replyKey(lastQueries_)) +
           ": " + where;
}

int16_t DebugBackend::GP_LLO() {
    log(GpLog_Bus("GP_LLO"));
    return kStatusOk;
}

int16_t DebugBackend::GP_REN(bool) {
    log(GpLog_Bus("GP_REN"));
    return kStatusOk;
}

int16_t DebugBackend::GP_IFC() {
    log(GpLog_Bus("GP_IFC"));
    return kStatusOk;
}

int16_t DebugBackend::GP_SDC(int16_t address) {
    takeAddress(address);
    log(GpLog_Device(GpLog_Address(settings_.CurrentAddress), '<', "GP_SDC"));
    return kStatusOk;
}

int16_t DebugBackend::GP_Time_Out(int16_t timeoutIndex) {
    settings_.TimeoutIndex = timeoutIndex;
    log(GpLog_BusQuoted("GP_Time_Out", Timeout_Text(timeoutIndex)));
    return kStatusOk;
}

int16_t DebugBackend::GP_MTerm(int16_t termMode) {
    // A mode outside 0..3 changes nothing and is not reported; the trace line then shows the
    // terminator still in force.
    if (termMode >= 0 && termMode <= 3) {
        settings_.TermMode = termMode;
        termText_ = TermMode_Text(termMode);
    }
    log(GpLog_BusQuoted("GP_MTerm", termText_));
    return kStatusOk;
}

int16_t DebugBackend::GP_EOI(bool on) {
    settings_.EoiMode = on ? 1 : 0;
    log(GpLog_Bus("GP_EOI"));
    return kStatusOk;
}

int16_t DebugBackend::GP_Send_Binary_Data(QByteArray& data, int16_t address, int32_t count,
                                          int16_t elementType, bool, bool) {
    takeAddress(address);
    // The trace shows at most 15 elements, and an element type without a known width logs empty
    // quotes. The caller's data is left as it is.
    log(GpLog_DeviceQuoted(GpLog_Address(settings_.CurrentAddress), '<', " GP_Send_Binary_Data ",
                           Format_LogValues(Element_Values(data, count, elementType, 15), count)));
    return kStatusOk;
}

int16_t DebugBackend::GP_Send_AsciiBinary_Data(const QByteArray&, QByteArray& data, int16_t address,
                                               int32_t count, int16_t elementType, bool, bool) {
    takeAddress(address);
    log(GpLog_DeviceQuoted(GpLog_Address(settings_.CurrentAddress), '<', " GP_Send_AsciiBinary_Data ",
                           Format_LogValues(Element_Values(data, count, elementType, 15), count)));
    return kStatusOk;
}
