// The simulated instrument: touches no bus, answers every operation with 0 and
// writes its bus-trace log line. A command holding queries prepares a reply,
// read from a reply file of INI form in the program folder (section "ADRS" +
// address, the query as key) or, when none is found and the response dialog
// is on, typed by the user.
#pragma once

#include <QList>

#include "GP_common.h"
#include "IntfcBackend.h"

class DebugBackend : public IntfcBackend {
public:
    int16_t GP_Init(const QString& setup) override;
    int16_t GP_End() override;
    int16_t GP_Send_Str(int16_t address, const QByteArray& command) override;
    int16_t GP_Receive_Str(int16_t address, QByteArray& reply) override;
    int16_t GP_LLO() override;
    int16_t GP_REN(bool on) override;
    int16_t GP_IFC() override;
    int16_t GP_SDC(int16_t address) override;
    int16_t GP_Time_Out(int16_t timeoutIndex) override;
    int16_t GP_MTerm(int16_t termMode) override;
    int16_t GP_EOI(bool on) override;
    int16_t GP_Send_Binary_Data(QByteArray& data, int16_t address, int32_t count, int16_t elementType,
                                bool swap, bool lastBlockEnd) override;
    int16_t GP_Send_AsciiBinary_Data(const QByteArray& header, QByteArray& data, int16_t address,
                                     int32_t count, int16_t elementType, bool swap, bool reserved) override;

    const BackendSettings& settings() const { return settings_; }
    const QString& replyFile() const { return iniFile_; }
    bool responseDialog() const { return responseDialog_; }
    const QByteArray& lastQueries() const { return lastQueries_; }
    const QByteArray& pendingReply() const { return pendingReply_; }

private:
    QByteArray lookupReply(const QByteArray& queries, int16_t address) const;
    QString replyFilePath() const;
    QByteArray noReplyLine() const;
    void log(const QByteArray& line) const { Write_GpLog(settings_.LogFile, line, kStatusOk); }
    void takeAddress(int16_t address);

    BackendSettings settings_;
    QString iniFile_;
    bool responseDialog_ = false;
    QByteArray lastQueries_;
    QByteArray pendingReply_;
    QByteArray termText_ = "NONE";
};

// The queries of a command line: its ";"-separated parts that hold a "?",
// each trimmed, in their order.
QList<QByteArray> Query_Parts(const QByteArray& command);
// The same joined by ",".
QByteArray Get_Queries(const QByteArray& command);
// The last query of a command line, the one a following read answers; ""
// without one.
QByteArray Last_Query(const QByteArray& command);

// The reply text that marks a reply file value too long for its buffer.
inline constexpr const char* kBufferOverReply = "Buffer Over";
