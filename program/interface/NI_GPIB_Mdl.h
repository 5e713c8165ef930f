// The NI GPIB back-end: a GPIB board driven through the NI-488.2 library
// loaded at run time. The controller addresses the instrument itself with
// bus command bytes before every write and read.
#pragma once

#include <memory>
#include <optional>

#include "GP_common.h"
#include "IntfcBackend.h"
#include "IntfcServices.h"

class NiGpibBackend : public IntfcBackend {
public:
    NiGpibBackend();
    ~NiGpibBackend() override;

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
    int boardDescriptor() const { return board_; }
    int16_t boardNumber() const { return boardNumber_; }

    // Sets (address > 0) or asks the primary address of board 0 directly
    // through the driver; nothing when the driver cannot be loaded.
    static std::optional<BoardAddressResult> BoardAddress(int16_t address);

    struct Api;

private:
    int16_t Conv_Ibsta() const;
    // ibfind of one board name; false when the driver has no board of that name.
    bool findBoard(const QString& name);
    int16_t addressBus(int16_t talker, int16_t listener, const char* checkName);
    int16_t command(std::initializer_list<unsigned char> bytes);
    int16_t finish(const char* checkName, int16_t status, const QByteArray& line);
    void log(const QByteArray& line, int16_t status) const { Write_GpLog(settings_.LogFile, line, status); }

    std::shared_ptr<Api> api_;
    int board_ = -1;
    int16_t boardNumber_ = 0;
    BackendSettings settings_;
};
