// A scripted back-end for the dispatcher and library tests: it records every
// call with its arguments and answers with the status set for that operation.
#pragma once

#include <QMap>
#include <QStringList>

#include "interface/IntfcBackend.h"

// Stands in for a real bus back-end: operations pass through one recorder that appends the call as
// text and returns the status a test has set for that name, or 0. A test sets statusOf,
// replyToGive or initFailure, runs the code under test and then compares calls with the exact list
// it expects. Binary payloads are kept apart in lastData, since the call text holds just their
// parameters. Statuses and recorded calls stay until the test changes them, so a failure set for
// one step must be put back before the next.
class FakeBackend : public IntfcBackend {
public:
    QStringList calls;
    QMap<QString, int16_t> statusOf;  // operation name -> status (0 when unset)
    QByteArray replyToGive;
    // Unlike a status in statusOf, this makes GP_Init throw, which takes the caller down its
    // exception path.
    QString initFailure;  // non-empty: GP_Init fails at run time with it
    QString lastSetup;
    QByteArray lastData;

    int16_t answer(const QString& name, const QString& args = QString()) {
        // The name alone is written when there are no arguments: "GP_SDC" with "5" becomes
        // "GP_SDC(5)", while GP_LLO stays "GP_LLO". The status is looked up by the bare name, so
        // it applies whatever the arguments are.
        calls << (args.isEmpty() ? name : name + QLatin1Char('(') + args + QLatin1Char(')'));
        return statusOf.value(name, 0);
    }

    int16_t GP_Init(const QString& setup) override {
        lastSetup = setup;
        if (!initFailure.isEmpty()) {
            // Recorded before the throw, so a failed initialisation still shows in the call list.
            calls << QStringLiteral("GP_Init");
            throw IntfcRuntimeError(initFailure);
        }
        return answer(QStringLiteral("GP_Init"));
    }
    int16_t GP_End() override { return answer(QStringLiteral("GP_End")); }
    int16_t GP_Send_Str(int16_t address, const QByteArray& command) override {
        return answer(QStringLiteral("GP_Send_Str"),
                      QStringLiteral("%1,%2").arg(address).arg(QString::fromLatin1(command)));
    }
    int16_t GP_Receive_Str(int16_t address, QByteArray& reply) override {
        // Filled in even when the status reports a failure, which lets a test check that the
        // caller discards the reply in that case.
        reply = replyToGive;
        return answer(QStringLiteral("GP_Receive_Str"), QString::number(address));
    }
    int16_t GP_LLO() override { return answer(QStringLiteral("GP_LLO")); }
    int16_t GP_REN(bool on) override { return answer(QStringLiteral("GP_REN"), on ? "1" : "0"); }
    int16_t GP_IFC() override { return answer(QStringLiteral("GP_IFC")); }
    int16_t GP_SDC(int16_t address) override {
        return answer(QStringLiteral("GP_SDC"), QString::number(address));
    }
    int16_t GP_Time_Out(int16_t index) override {
        return answer(QStringLiteral("GP_Time_Out"), QString::number(index));
    }
    int16_t GP_MTerm(int16_t mode) override {
        return answer(QStringLiteral("GP_MTerm"), QString::number(mode));
    }
    int16_t GP_EOI(bool on) override { return answer(QStringLiteral("GP_EOI"), on ? "1" : "0"); }
    int16_t GP_Send_Binary_Data(QByteArray& data, int16_t address, int32_t count, int16_t type, bool swap,
                                bool end) override {
        // Holds the last block sent by either binary call; an earlier block is overwritten.
        lastData = data;
        return answer(QStringLiteral("GP_Send_Binary_Data"),
                      QStringLiteral("%1,%2,%3,%4,%5").arg(address).arg(count).arg(type).arg(swap).arg(end));
    }
    int16_t GP_Send_AsciiBinary_Data(const QByteArray& header, QByteArray& data, int16_t address,
                                     int32_t count, int16_t type, bool swap, bool reserved) override {
        lastData = data;
        return answer(QStringLiteral("GP_Send_AsciiBinary_Data"), QStringLiteral("%1,%2,%3,%4,%5,%6")
                                                                      .arg(QString::fromLatin1(header))
                                                                      .arg(address)
                                                                      .arg(count)
                                                                      .arg(type)
                                                                      .arg(swap)
                                                                      .arg(reserved));
    }
    int16_t GP_Get_DeviceList(QByteArray& pattern) override {
        return answer(QStringLiteral("GP_Get_DeviceList"), QString::fromLatin1(pattern));
    }
    int16_t GP_Receive_Binary_Data(int16_t address, const QString& path, int32_t count,
                                   int32_t& received) override {
        // Claims that all requested bytes arrived, whatever status is returned. No file is written
        // at path.
        received = count;
        return answer(QStringLiteral("GP_Receive_Binary_Data"),
                      QStringLiteral("%1,%2,%3").arg(address).arg(path).arg(count));
    }
};
