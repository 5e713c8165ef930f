// A USBTMC port over the generator model: device numbers listed in `present`
// open, writes reach the model with their END flag, reads take its reply.
// Every call is recorded in the model as "name(arguments)".
#pragma once

#include <cerrno>
#include <cstring>
#include <set>
#include <string>

#include "generator_model.h"
#include "usbtmc_port.h"

class FakeUsbtmcPort : public UsbtmcPort {
public:
    // Only device 1 opens unless a test changes the set.
    std::set<int> present{1};

    int open(int n, int* error) override {
        model().call("open(" + std::to_string(n) + ")");
        if (!present.count(n)) {
            *error = ENOENT;
            return -1;
        }
        // The offset separates real handles from the -1 of a failed open: device 1 gets 11, and
        // the methods that check a handle refuse those below 10.
        return 10 + n;
    }
    void close(int handle) override { model().call("close(" + std::to_string(handle) + ")"); }
    long write(int handle, const void* data, std::size_t size, bool end, int* error) override {
        // The record shows the END flag as well, so a test can tell from the calls alone which
        // write closed a message.
        model().call("write(" + std::to_string(handle) + "," + std::to_string(size) + (end ? ",END)" : ")"));
        if (handle < 10) {
            *error = EBADF;
            return -1;
        }
        model().receive(std::string(static_cast<const char*>(data), size), end);
        return static_cast<long>(size);
    }
    long read(int handle, void* data, std::size_t size, int* error) override {
        model().call("read(" + std::to_string(handle) + "," + std::to_string(size) + ")");
        // An empty reply fails at once as a time-out; nothing waits here.
        if (!model().hasReply()) {
            *error = ETIMEDOUT;
            return -1;
        }
        bool end = false;
        // Takes at most `size` bytes and leaves the rest for the next read. The end flag stays
        // local: the caller learns only the length.
        const std::string out = model().respond(size, &end);
        std::memcpy(data, out.data(), out.size());
        return static_cast<long>(out.size());
    }
    bool clear(int handle, int*) override {
        model().call("clear(" + std::to_string(handle) + ")");
        model().deviceClear();
        return true;
    }
    bool setTimeout(int handle, unsigned ms, int*) override {
        model().call("setTimeout(" + std::to_string(handle) + "," + std::to_string(ms) + ")");
        return true;
    }
    bool remote(int handle, bool on, int* error) override {
        // One method, two names in the record, chosen by `on`. *error is written only when the
        // handle is refused.
        model().call(std::string(on ? "remote(" : "local(") + std::to_string(handle) + ")");
        if (handle < 10) *error = EBADF;
        return handle >= 10;
    }
    bool localLockout(int handle, int* error) override {
        model().call("llo(" + std::to_string(handle) + ")");
        if (handle < 10) *error = EBADF;
        return handle >= 10;
    }

private:
    static GeneratorModel& model() { return GeneratorModel::instance(); }
};
