/*
 * Waits by running events in short steps until a deadline on a replaceable clock, so the same loop
 * serves real time and simulated time.
 */
#include "WaitService.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QThread>
#include <QTimer>
#include <algorithm>

namespace {

WaitClock realClock() {
    WaitClock clock;
    clock.nowMs = [] {
        static QElapsedTimer timer = [] {
            QElapsedTimer t;
            t.start();
            return t;
        }();
        return static_cast<int64_t>(timer.elapsed());
    };
    clock.pump = [](int maxMs) {
        if (!QCoreApplication::instance()) {
            QThread::msleep(static_cast<unsigned long>(std::max(0, maxMs)));
            return;
        }
        QEventLoop loop;
        QTimer::singleShot(std::max(0, maxMs), &loop, &QEventLoop::quit);
        loop.exec();
    };
    return clock;
}

}  // namespace

WaitService::WaitService() : clock_(realClock()) {}

WaitService& WaitService::instance() {
    static WaitService service;
    return service;
}

void WaitService::resetClock() { clock_ = realClock(); }

bool WaitService::wait(int64_t ms, const std::function<bool()>& stop) {
    // Lowers the count on each way out, exceptions included; a count rather than a flag keeps
    // busy() true when a wait nested in a pump returns first.
    struct Depth {
        int& d;
        explicit Depth(int& value) : d(value) { ++d; }
        ~Depth() { --d; }
    } depth(depth_);
    // Negative times become 0, and the 2^50 ms ceiling leaves ample room for adding the clock's
    // reading.
    const int64_t deadline = clock_.nowMs() + std::clamp<int64_t>(ms, 0, INT64_C(1) << 50);
    for (;;) {
        if (stop && stop()) return false;
        const int64_t left = deadline - clock_.nowMs();
        if (left <= 0) return true;
        clock_.pump(static_cast<int>(std::min<int64_t>(left, stepMs_)));
    }
}

WaitClock ManualWaitClock::clock() {
    WaitClock c;
    c.nowMs = [this] { return now; };
    c.pump = [this](int maxMs) {
        ++pumps;
        // Each pump uses up its whole step: wait(50) with 20 ms steps pumps 20, 20 and 10, so
        // pumps ends at 3.
        now += maxMs;
        if (onPump) onPump();
    };
    return c;
}
