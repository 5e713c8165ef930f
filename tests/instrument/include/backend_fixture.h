// What every back-end test against the generator model starts from: default
// services with the driver library of the kind pointing at its fake, a fresh
// model, and the calls the fake recorded.
#pragma once

#include <gtest/gtest.h>

#include <QString>
#include <string>
#include <vector>

#include "interface/IntfcBackend.h"
#include "interface/IntfcServices.h"
#include "generator_model.h"

using Calls = std::vector<std::string>;

class BackendFixture : public ::testing::Test {
protected:
    explicit BackendFixture(const char* fakeLibrary = "") : fakeLibrary_(QString::fromUtf8(fakeLibrary)) {}

    void SetUp() override {
        resetIntfcServices();
        const QString library = fakeLibrary_;
        intfcServices().driverLibrary = [library](int16_t) { return library; };
        model().reset();
    }
    void TearDown() override {
        model().reset();
        resetIntfcServices();
    }
    static GeneratorModel& model() { return GeneratorModel::instance(); }
    // Sets a back-end up and forgets the calls and bytes that took, so a test
    // sees only what its own operations send.
    static void openWith(IntfcBackend& backend, const char* setup) {
        ASSERT_EQ(backend.GP_Init(QString::fromLatin1(setup)), 0);
        takeCalls();
        model().writes.clear();
    }
    // The calls recorded since the last look.
    static Calls takeCalls() {
        Calls calls = model().calls;
        model().calls.clear();
        return calls;
    }

private:
    QString fakeLibrary_;
};
