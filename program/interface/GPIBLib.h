// The interface library the transfers call: set-up and end of a connection,
// commands, replies, binary data and definite-length blocks, bus commands and
// the connection settings. Every failure lands in `IntfcError` and
// `IntfcErrText`, and is shown in an "Interface Error" box while error boxes
// are on. Bus work goes through the dispatcher.
#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <cstdint>
#include <optional>

class GPIBLib {
public:
    // Last status (0 = success) and its text ("" after success).
    int16_t IntfcError = 0;
    QString IntfcErrText;
    bool IntfcOpen = false;
    bool ErrMsgOn = false;
    int16_t EotMode = 0;
    QByteArray EosText;
    QByteArray RecvTerminator;
    // The query the instrument left unanswered: the last query of the last
    // command, when the read after it failed or came back empty; "" once a
    // command is sent or a read has an answer.
    QByteArray UnansweredQuery;
    int16_t UnansweredAddress = -1;

    // The set-up string: the fixed items with the current model's address,
    // followed by the extra items of the settings when there are any.
    static QString SetupString();

    // Sets up the selected back-end (re-initialises an open one when `force`).
    // Returns "" or, when the back-end could not start at all, the failure's
    // text (IntfcError -1, the state otherwise left as it was).
    QString Setup(bool force);
    void End();
    void Puts(int16_t address, const QByteArray& command);
    // The reply up to the receive terminator, cleaned of control characters;
    // "" after a failure.
    QByteArray Gets(int16_t address);
    void IFC();
    void REN();
    void Local();
    int16_t LLO();
    void SDC(int16_t address);
    void Data(int16_t address, QByteArray& bytes, bool lastBlockEnd);
    // Sends `header` and then the block's bytes; the block length comes from
    // the system setup (transfer format, memory size) and never exceeds `bytes`.
    void Data_SCPI(int16_t address, const QByteArray& header, QByteArray& bytes, bool reserved);
    void Data_Recv_SCPI(int16_t address, const QString& filePath, int32_t byteCount, int32_t& received);
    // Maps seconds onto the nearest timeout code and returns its nominal seconds.
    float Tmo(double seconds);
    // End-of-string: "", LF, CR or CR LF; no argument queries it. Nothing is
    // returned while closed or after a refused text.
    std::optional<QByteArray> GpEos(const std::optional<QByteArray>& text = std::nullopt);
    // End-or-identify mode 0, 1, 2 (or -1, no change); only numbers are
    // accepted. An invalid QVariant queries it.
    std::optional<int16_t> GpEot(const QVariant& mode = QVariant());
    // Queries the error-box switch.
    bool GpErrMsgOn();
    // Switches error boxes on or off; returns false.
    bool GpErrMsgOn(bool on);
    // Takes a raw flag value: 1 queries, -1 (True) or 0 (False) sets, anything
    // else is refused with status 4.
    bool GpErrMsgOn(int flag);
    // Sets (address > 0) or reads the NI board's own address; -1 on failure.
    int16_t BoardAdr(std::optional<int16_t> address = std::nullopt);

    static QString Get_IntfcErrText(int16_t code);

private:
    void autoOpen();
    QByteArray pendingQuery_;
    int16_t pendingAddress_ = -1;
    void check(const QString& context);
    void reportError(const QString& context);
    void Show_IntfcError(const QString& context);
};

// The program's one interface library.
GPIBLib& gpibLib();

// Timeout code for seconds: floor(2 log10 s + 11.5) within 1..17, 0 for none.
int16_t Tmo_Index(double seconds);
