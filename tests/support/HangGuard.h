// For tests of calls that must never block (a FIFO opened for reading waits
// for a writer): while a HangGuard lives, a call that hangs ends the test
// program after the given time with a message that says why, instead of
// holding the run until its time-out.
#pragma once

#include <unistd.h>

#include <csignal>
#include <cstdlib>

class HangGuard {
public:
    explicit HangGuard(unsigned seconds = 30) {
        std::signal(SIGALRM, [](int) {
            static const char text[] = "a call blocked that must return at once\n";
            [[maybe_unused]] ssize_t n = ::write(2, text, sizeof text - 1);
            std::_Exit(3);
        });
        ::alarm(seconds);
    }
    ~HangGuard() { ::alarm(0); }
    HangGuard(const HangGuard&) = delete;
    HangGuard& operator=(const HangGuard&) = delete;
};
