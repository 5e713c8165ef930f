/*
 * Checks the length, step count, cancellation and busy state of WaitService::wait. The Waiting
 * fixture drives the service with a manual clock, so nine seconds pass without real delay, while
 * the last test uses the real clock and a Qt timer. The service is a single shared instance, so
 * the fixture has to restore clock and step after each test.
 */
#include "interface/WaitService.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

namespace {

class Waiting : public ::testing::Test {
protected:
    void SetUp() override {
        service.setClock(manual.clock());
        service.setStepMs(100);
    }
    void TearDown() override {
        service.resetClock();
        service.setStepMs(20);
    }
    WaitService& service = WaitService::instance();
    ManualWaitClock manual;
};

TEST_F(Waiting, RunsInAcceleratedTimeInSteps) {
    // With the 100 ms step, 250 ms takes steps of 100, 100 and 50, hence three pumps and no
    // overshoot.
    struct Case {
        const char* name;
        int64_t ms;
        int pumps;
        int64_t elapsed;
    } cases[] = {{"NineSeconds", 9000, 90, 9000},
                 {"PartialLastStep", 250, 3, 250},
                 {"Nothing", 0, 0, 0},
                 {"NegativeIsNothing", -40, 0, 0}};
    for (const Case& c : cases) {
        manual.now = 1000;
        manual.pumps = 0;
        EXPECT_TRUE(service.wait(c.ms)) << c.name;
        EXPECT_EQ(manual.pumps, c.pumps) << c.name;
        EXPECT_EQ(manual.now - 1000, c.elapsed) << c.name;
    }
}

TEST_F(Waiting, StopsAsSoonAsAskedAndIsBusyMeanwhile) {
    bool cancel = false;
    bool busyDuringWait = false;
    manual.onPump = [&] {
        busyDuringWait = service.busy();
        // The cancel condition is polled between steps, so the clock must stand at exactly 3000
        // when wait returns false.
        if (manual.now >= 3000) cancel = true;  // the user presses cancel after 3 s
    };
    EXPECT_FALSE(service.wait(60000, [&] { return cancel; }));
    EXPECT_EQ(manual.now, 3000);
    EXPECT_TRUE(busyDuringWait);
    EXPECT_FALSE(service.busy());
    // Already cancelled: no pumping at all.
    manual.pumps = 0;
    EXPECT_FALSE(service.wait(1000, [] { return true; }));
    EXPECT_EQ(manual.pumps, 0);
}

TEST(WaitingRealClock, EventsRunDuringTheWait) {
    WaitService& service = WaitService::instance();
    bool fired = false;
    // Fires only if the wait processes events, since nothing else here runs an event loop.
    QTimer::singleShot(10, [&] { fired = true; });
    QElapsedTimer timer;
    timer.start();
    EXPECT_TRUE(service.wait(60));
    EXPECT_TRUE(fired);
    EXPECT_GE(timer.elapsed(), 55);
}

}  // namespace
