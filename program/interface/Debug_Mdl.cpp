#include "Debug_Mdl.h"

#include <QDir>

#include "IntfcServices.h"
#include "inifile.h"

namespace {

// Reply file values are read into a 100-byte buffer: a value that fills it
// (99 characters or more) is reported as too long.
constexpr std::size_t kReplyBufferSize = 100;

QByteArray trimBlanks(const QByteArray& text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text[begin] == ' ') ++begin;
    while (end > begin && text[end - 1] == ' ') --end;
    return text.mid(begin, end - begin);
}

}  // namespace

QByteArray Get_Queries(const QByteArray& command) {
    const QByteArray text = trimBlanks(command);
    QByteArray queries;
    qsizetype pos = 0;
    while (pos <= text.size()) {
        const qsizetype question = text.indexOf('?', pos);
        if (question < 0) break;
        const qsizetype semicolon = text.indexOf(';', pos);
        if (semicolon >= 0 && question > semicolon) {
            pos = semicolon + 1;
            continue;
        }
        const qsizetype end = semicolon >= 0 ? semicolon : text.size();
        if (!queries.isEmpty()) queries += ',';
        queries += trimBlanks(text.mid(pos, end - pos));
        if (semicolon < 0) break;
        pos = semicolon + 1;
    }
    return queries;
}

int16_t DebugBackend::GP_Init(const QString& setup) {
    if (Has_SetupItem(setup, QStringLiteral("LOG_FILE"))) {
        settings_.LogFile = Get_SetupValue(Get_SetupItem(setup, QStringLiteral("LOG_FILE")));
        Clear_LogFile(settings_.LogFile);
    }
    settings_.ViewErrDialog = Has_SetupItem(setup, QStringLiteral("VIEW_ERR_DIALOG"));
    settings_.RecvSize = 256;
    responseDialog_ = Has_SetupItem(setup, QStringLiteral("RESPONSE_DIALOG"));
    if (Has_SetupItem(setup, QStringLiteral("INI_FILE")))
        iniFile_ = Get_SetupValue(Get_SetupItem(setup, QStringLiteral("INI_FILE")));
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
    if (address != -1) settings_.CurrentAddress = address;
}

int16_t DebugBackend::GP_Send_Str(int16_t address, const QByteArray& command) {
    takeAddress(address);
    lastQueries_ = Get_Queries(command);
    pendingReply_ = lookupReply(lastQueries_, settings_.CurrentAddress);
    log(GpLog_DeviceQuoted(GpLog_Address(settings_.CurrentAddress), '<', " GP_Send_Str ", command));
    return kStatusOk;
}

QByteArray DebugBackend::lookupReply(const QByteArray& queries, int16_t address) const {
    if (iniFile_.isEmpty() || queries.isEmpty()) return {};
    const QByteArray key = queries.mid(queries.lastIndexOf(',') + 1);
    const QString folder = intfcServices().programFolder();
    const QString path = QDir(folder.isEmpty() ? QStringLiteral(".") : folder).filePath(iniFile_);
    const std::string reply =
        Ini_GetProfileString(QFile::encodeName(path).toStdString(), "ADRS" + std::to_string(address),
                             key.toStdString(), "", kReplyBufferSize);
    if (reply.size() == kReplyBufferSize - 1) return kBufferOverReply;
    return QByteArray::fromStdString(reply);
}

int16_t DebugBackend::GP_Receive_Str(int16_t address, QByteArray& reply) {
    takeAddress(address);
    if ((pendingReply_.isEmpty() || pendingReply_ == kBufferOverReply) && responseDialog_) {
        const QString prompt =
            QString::fromLatin1(lastQueries_) + QString::fromUtf8("の応答メッセージを入力してください");
        const std::optional<QString> typed = intfcServices().inputBox(prompt);
        pendingReply_ = typed ? typed->toLatin1() : QByteArray();
    }
    reply = pendingReply_;
    log(GpLog_DeviceQuoted(GpLog_Address(settings_.CurrentAddress), '>', " GP_Receive_Str ", reply));
    pendingReply_.clear();
    return kStatusOk;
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
