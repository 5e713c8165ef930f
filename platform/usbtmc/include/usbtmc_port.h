// A port to USBTMC devices: the kernel usbtmc driver in the program, a double
// in tests. Failures answer false or -1 with an errno value in `error`.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

class UsbtmcPort {
public:
    virtual ~UsbtmcPort() = default;
    // Opens device number N; a handle >= 0, or -1.
    virtual int open(int deviceNumber, int* error) = 0;
    virtual void close(int handle) = 0;
    // Sends one message; `end` puts END on its last byte. Bytes sent, or -1.
    virtual long write(int handle, const void* data, std::size_t size, bool end, int* error) = 0;
    // Reads up to `size` bytes, at most one message. Bytes read, or -1
    // (ETIMEDOUT when the time ran out).
    virtual long read(int handle, void* data, std::size_t size, int* error) = 0;
    virtual bool clear(int handle, int* error) = 0;
    virtual bool setTimeout(int handle, unsigned milliseconds, int* error) = 0;
    // Remote enable on, or go to local.
    virtual bool remote(int handle, bool on, int* error) = 0;
    virtual bool localLockout(int handle, int* error) = 0;
};

// The port over the kernel driver's device nodes "<folder>/usbtmcN".
std::unique_ptr<UsbtmcPort> KernelUsbtmcPort_Create(const std::string& deviceFolder = "/dev");
