// Waiting with the user interface alive: the transfers wait for the
// instrument in steps while events (the busy window's cancel button) keep
// running. The clock and the event pump are replaceable, so tests run waits in
// accelerated time.
#pragma once

#include <cstdint>
#include <functional>

struct WaitClock {
    // Milliseconds on a monotonic clock.
    std::function<int64_t()> nowMs;
    // Runs pending events for up to `maxMs` milliseconds (may return early).
    std::function<void(int maxMs)> pump;
};

class WaitService {
public:
    // The program's one wait service (real clock, Qt event loop).
    static WaitService& instance();

    // Waits `ms` milliseconds, running events meanwhile, in steps of at most
    // `stepMs`. Returns false as soon as `stop` (checked before every step)
    // says so, true once the time has passed. Negative times wait nothing.
    bool wait(int64_t ms, const std::function<bool()>& stop = {});

    // True while a wait is running (a second transfer must not start then).
    bool busy() const { return depth_ > 0; }

    void setClock(WaitClock clock) { clock_ = std::move(clock); }
    void resetClock();
    void setStepMs(int stepMs) { stepMs_ = stepMs > 0 ? stepMs : 1; }

private:
    WaitService();
    WaitClock clock_;
    int stepMs_ = 20;
    int depth_ = 0;
};

// A clock for tests: time moves only when the wait pumps, by the step asked
// for, and every pump is counted.
struct ManualWaitClock {
    int64_t now = 0;
    int pumps = 0;
    std::function<void()> onPump;
    WaitClock clock();
};
