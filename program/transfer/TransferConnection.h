// The connection services every instrument transfer shares: opening and
// closing the connection through the interface library, one command line or
// reply at a time with the transfer's own messages, the instrument's
// identity, status and error checks, waits that keep the windows alive, and
// the command objects filled from the model's scripts. The instrument address
// is the one of TransferDeviceInfo unless said otherwise.
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>

#include "clsGpibCommand.h"

struct GpibScript;

// The controller's own bus address: the one recorded with the bus lock while
// any copy holds it; otherwise the NI or USB488 board's (-1 when no driver
// answers), the CEC board's stored "pad", or 0 for the other kinds.
int16_t Get_ControllerAddress();
// False, after the 228 box with "   Address: " and the address, when the
// address is the controller's.
bool Check_GpibAddress(int16_t address);

// A fresh set-up, then error boxes off, a one-second time-out, IFC, REN, LLO,
// SDC of the instrument, END with every write and LF after every command.
// A failure shows one message (the loader's text, the library's box or the
// interface message); callers look at gpibLib().IntfcError afterwards.
int16_t Gpib_Open();
// Terminators back to CR LF with END, the instrument back to local, the end
// of the connection. A connection that never opened completely is ended
// without boxes.
int16_t Gpib_Close();
// Ends a failed or cancelled transfer: closes the connection and frees the
// bus lock when this copy holds it; closes the busy window in every case.
void Gpib_Abort();

// One command line (nothing for an empty one); a failure shows its interface
// message once. With DebugMode on, the command is shown first. The status.
int16_t Gpib_Puts(int16_t address, const QByteArray& command);
// One reply ("" after a failure, which shows its interface message once).
QByteArray Gpib_GetReply(int16_t address);

// The message code of an interface status: -1 212, board absent 207,
// time-out 206, overflow 221, anything else 225.
int16_t Gpib_ErrNo(int16_t status);
// The message code of the library's last failure.
int16_t Get_GpibErrNo();
// Shows the message of the last library call's failure, when it failed;
// true when it did.
bool Report_InterfaceFailure();
// Shows the message of a transfer step that failed; when the instrument
// left a query unanswered before it, or answered a query for a number with
// none, the message names that query.
void Show_TransferFailure(int16_t message);

// Waits while the windows keep working (the busy window's cancel button);
// a negative time returns at once. Cannot be interrupted.
void Gpib_Wait(float seconds);

// 0 when the part of the identity reply the script names equals the expected
// identification (any letter case), or when the script has no such query;
// -1 otherwise.
int16_t Check_Model(const clsGpibCommand& command);
// 0 when the status reply ANDed with the error mask is 0, or when the script
// has no status query; -1 when an error bit is set or the read failed (its
// interface message shown); kStatusNoNumber when the reply is empty or does
// not read as a number, which stops the transfer.
inline constexpr int16_t kStatusNoNumber = -2;
int16_t Check_Status(const clsGpibCommand& command);
// Check_Status with a failed check reported (Report_StatusError); its result.
int16_t Check_ReportStatus(const clsGpibCommand& command);
// The instrument's error report for a box: 225 when its error query reads 0,
// else 230 and the reply.
QString Get_InstrumentError();
// After a failed status check (Check_Status's result): a reply that gave no
// number shows the transfer-interrupted message naming the query; otherwise
// the instrument's error report when the script has an error query, else
// message 230.
void Report_StatusError(int16_t status = -1);
// Polls the operation condition once a second until its bit 2 clears. A
// reply that is empty or no number, or a minute of polls, ends with the
// transfer-interrupted message (naming the query for the reply) and false.
inline constexpr int kOperationCompletePolls = 60;
bool Wait_OperationComplete();

// Fills a command object from a script table (the rows' keys and texts are
// cleaned in the table too). Without an "arbsend" row, the memory-size
// option text of DeviceInfo gives ArbSend (its last of two fields) and
// ArbPreCommand (its first).
void Load_CommandScript(int32_t count, GpibScript& table, clsGpibCommand& command);
// The object's setting commands for TransferDeviceInfo joined by ";": preset,
// header off, channel, frequency, offset switch, range with the polarity
// (asked of the instrument at that point), amplitude and offset first 0 and
// then their values, output state.
QByteArray Make_SettingCommand(const clsGpibCommand& command);
// Asks the instrument for the current channel's wave shape and gives the
// polarity and scaling command for DeviceInfo's amplitude mode.
QByteArray Make_PolarityCommand();
// Own models only: stops a running sequence and sets the outputs to high
// impedance load. -1 when the sequence state or the channel condition is
// empty or no number (message 229 is the caller's); 0 otherwise, and for
// other models without sending anything.
int16_t Stop_Sequence();
