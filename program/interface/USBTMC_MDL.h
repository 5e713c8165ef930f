// The USBTMC back-end: instruments reached through a VISA library loaded at
// run time. The device address is an index into a table of resource names;
// each entry gets its own session, opened on first use.
#pragma once

#include <QList>
#include <array>
#include <memory>

#include "GP_common.h"
#include "IntfcBackend.h"
#include "visa_api.h"

class DynLib;

constexpr int kUsbtmcEntries = 21;

class UsbtmcBackend : public IntfcBackend {
public:
    UsbtmcBackend();
    ~UsbtmcBackend() override;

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
    int16_t GP_Get_DeviceList(QByteArray& pattern) override;
    int16_t GP_Receive_Binary_Data(int16_t address, const QString& filePath, int32_t byteCount,
                                   int32_t& received) override;

    // Resource names of the entries 0..20 (the setup dialog writes entry 0).
    std::array<QByteArray, kUsbtmcEntries> UsbtmcResourceNames;
    // Serial numbers (or whole names) found by the last search.
    std::array<QByteArray, kUsbtmcEntries> UsbtmcDeviceList;

    const BackendSettings& settings() const { return settings_; }
    ViSession session(int index) const;

private:
    struct Api;
    bool load(QString* error);
    int16_t openSession(int index);
    int16_t getSession(int16_t address);
    int16_t forEachSession(const std::function<ViStatus(ViSession)>& call);
    QByteArray who(int16_t address) const;
    void log(const QByteArray& line, int16_t status) const { Write_GpLog(settings_.LogFile, line, status); }
    int16_t finish(const char* checkName, int16_t status, const QByteArray& line);

    std::unique_ptr<DynLib> library_;
    std::unique_ptr<Api> api_;
    ViSession rm_ = 0;
    std::array<ViSession, kUsbtmcEntries> sessions_{};
    BackendSettings settings_;
};

// The USBTMC back-end the dispatcher uses, for the setup dialog's instrument
// list and resource entry 0; nullptr when another back-end is installed.
UsbtmcBackend* Usbtmc_Backend();

// The serial number part of a resource name (between the third and fourth
// "::"), or the whole name when it has fewer than four.
QByteArray Trim_ResourceName(const QByteArray& name);
