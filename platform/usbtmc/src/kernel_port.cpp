#include <fcntl.h>
#include <linux/usb/tmc.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>

#include "usbtmc_port.h"

namespace {

class KernelPort final : public UsbtmcPort {
public:
    explicit KernelPort(std::string folder) : folder_(std::move(folder)) {}

    int open(int deviceNumber, int* error) override {
        if (deviceNumber < 0) {
            *error = ENODEV;
            return -1;
        }
        const std::string path = folder_ + "/usbtmc" + std::to_string(deviceNumber);
        const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
        if (fd < 0) *error = errno;
        return fd;
    }

    void close(int handle) override {
        if (handle >= 0) ::close(handle);
    }

    long write(int handle, const void* data, std::size_t size, bool end, int* error) override {
        __u8 eom = end ? 1 : 0;
        // Older drivers lack the switch and always end the message.
        ioctl(handle, USBTMC_IOCTL_EOM_ENABLE, &eom);
        std::size_t done = 0;
        const auto* bytes = static_cast<const char*>(data);
        while (done < size) {
            const ssize_t n = ::write(handle, bytes + done, size - done);
            if (n < 0) {
                if (errno == EINTR) continue;
                *error = errno;
                return -1;
            }
            done += static_cast<std::size_t>(n);
        }
        return static_cast<long>(done);
    }

    // The driver itself continues a transfer until the length or the end of
    // the message, so one successful read is the whole reply; only a read
    // interrupted before any byte arrived is started again.
    long read(int handle, void* data, std::size_t size, int* error) override {
        std::size_t done = 0;
        auto* bytes = static_cast<char*>(data);
        while (done < size) {
            const ssize_t n = ::read(handle, bytes + done, size - done);
            if (n < 0) {
                if (errno == EINTR) continue;
                if (done > 0) break;
                *error = errno;
                return -1;
            }
            if (n == 0) break;
            done += static_cast<std::size_t>(n);
            break;  // one message at most
        }
        return static_cast<long>(done);
    }

    bool clear(int handle, int* error) override {
        return control(handle, USBTMC_IOCTL_CLEAR, nullptr, error);
    }

    bool setTimeout(int handle, unsigned milliseconds, int* error) override {
        __u32 ms = milliseconds;
        return control(handle, USBTMC_IOCTL_SET_TIMEOUT, &ms, error);
    }

    bool remote(int handle, bool on, int* error) override {
        if (!on) return control(handle, USBTMC488_IOCTL_GOTO_LOCAL, nullptr, error);
        unsigned char value = 1;
        return control(handle, USBTMC488_IOCTL_REN_CONTROL, &value, error);
    }

    bool localLockout(int handle, int* error) override {
        return control(handle, USBTMC488_IOCTL_LOCAL_LOCKOUT, nullptr, error);
    }

private:
    static bool control(int handle, unsigned long request, void* argument, int* error) {
        if (ioctl(handle, request, argument) == 0) return true;
        *error = errno;
        return false;
    }

    std::string folder_;
};

}  // namespace

std::unique_ptr<UsbtmcPort> KernelUsbtmcPort_Create(const std::string& deviceFolder) {
    return std::make_unique<KernelPort>(deviceFolder);
}
