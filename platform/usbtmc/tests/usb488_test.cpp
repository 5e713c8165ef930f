#include "usb488.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

// A port that records what reaches it.
class RecordingPort : public UsbtmcPort {
public:
    std::vector<std::string> events;
    std::string reply;
    int openError = 0;

    int open(int n, int* error) override {
        events.push_back("open " + std::to_string(n));
        if (openError) {
            *error = openError;
            return -1;
        }
        return 3;
    }
    void close(int h) override { events.push_back("close " + std::to_string(h)); }
    long write(int, const void* data, std::size_t size, bool end, int*) override {
        events.push_back("write " + std::string(static_cast<const char*>(data), size) + (end ? " END" : ""));
        return static_cast<long>(size);
    }
    long read(int, void* data, std::size_t size, int* error) override {
        if (reply.empty()) {
            *error = ETIMEDOUT;
            return -1;
        }
        const std::size_t n = std::min(size, reply.size());
        std::copy_n(reply.data(), n, static_cast<char*>(data));
        reply.erase(0, n);
        return static_cast<long>(n);
    }
    bool clear(int, int*) override { return events.push_back("clear"), true; }
    bool setTimeout(int, unsigned ms, int*) override {
        return events.push_back("timeout " + std::to_string(ms)), true;
    }
    bool remote(int, bool on, int*) override { return events.push_back(on ? "remote" : "local"), true; }
    bool localLockout(int, int*) override { return events.push_back("llo"), true; }
};

TEST(Usb488Library, CallsAndStatus) {
    auto port = std::make_shared<RecordingPort>();
    Usb488Library lib(port);
    EXPECT_EQ(lib.UsbOpenDevice(1), -1);  // not initialised
    lib.UsbInitialize();
    const int32_t handle = lib.UsbOpenDevice(1);
    EXPECT_EQ(handle, 3);
    EXPECT_EQ(lib.UsbGetStatus(), 0);
    lib.UsbSendTextData(handle, "*IDN?", 5);
    EXPECT_EQ(lib.UsbGetDataCount(), 5);
    const int16_t words[] = {0x0102, static_cast<int16_t>(0xFF80)};
    lib.UsbSendBinary(handle, words, 2, 2);
    port->reply = "QM,1\n";
    char buffer[255];
    lib.UsbReceiveTextData(handle, buffer, 255);
    EXPECT_EQ(lib.UsbGetDataCount(), 5);
    lib.UsbReceiveTextData(handle, buffer, 255);
    EXPECT_EQ(lib.UsbGetStatus() & Usb488Library::kStatusTimeout, Usb488Library::kStatusTimeout);
    const int32_t list[1] = {handle};
    lib.UsbEnableRemote(list);
    lib.UsbSendLLO(list);
    lib.UsbEnableLocal(list);
    lib.UsbDevClear(handle, 7);
    lib.UsbCLS(handle);
    lib.UsbSetTimeout(handle, 300);
    lib.UsbCloseDevice(handle);
    EXPECT_EQ(port->events,
              (std::vector<std::string>{"open 1", "write *IDN? END",
                                        std::string("write \x01\x02\xFF\x80 END", 14), "remote", "llo",
                                        "local", "clear", "write *CLS END", "timeout 300", "close 3"}));
}

TEST(Usb488Library, MissingDeviceHasErrorCodeZero) {
    auto port = std::make_shared<RecordingPort>();
    port->openError = ENOENT;
    Usb488Library lib(port);
    lib.UsbInitialize();
    EXPECT_EQ(lib.UsbOpenDevice(4), -1);
    EXPECT_EQ(lib.UsbGetStatus(), Usb488Library::kStatusError);
    EXPECT_EQ(lib.UsbGetErrorCode(), 0);
    port->openError = EACCES;
    lib.UsbOpenDevice(4);
    EXPECT_EQ(lib.UsbGetErrorCode(), EACCES);
    lib.UsbSendTextData(-1, "x", 1);  // no device: refused, nothing written
    EXPECT_EQ(lib.UsbGetStatus(), Usb488Library::kStatusError);
}

// Bus services asked of no device (handle -1, nothing opened yet) have nothing
// to act on: they succeed without reaching the port. Data transfers still fail.
TEST(Usb488Library, BusServicesWithoutADeviceSucceedQuietly) {
    auto port = std::make_shared<RecordingPort>();
    Usb488Library lib(port);
    lib.UsbInitialize();
    const int32_t none[1] = {-1};
    struct Case {
        const char* name;
        std::function<void()> call;
        int16_t status;
    } cases[] = {
        {"Timeout", [&] { lib.UsbSetTimeout(-1, 1000); }, 0},
        {"IFC", [&] { lib.UsbSetIFC(-1); }, 0},
        {"Remote", [&] { lib.UsbEnableRemote(none); }, 0},
        {"Local", [&] { lib.UsbEnableLocal(none); }, 0},
        {"LocalLockout", [&] { lib.UsbSendLLO(none); }, 0},
        {"DeviceClear", [&] { lib.UsbDevClear(-1, 7); }, 0},
        {"TextWrite", [&] { lib.UsbSendTextData(-1, "x", 1); }, Usb488Library::kStatusError},
        {"Read", [&] { char b[8]; lib.UsbReceiveTextData(-1, b, 8); }, Usb488Library::kStatusError},
        {"BinaryWrite", [&] { const int16_t w[1] = {1}; lib.UsbSendBinary(-1, w, 1, 2); },
         Usb488Library::kStatusError},
    };
    for (const Case& c : cases) {
        c.call();
        EXPECT_EQ(lib.UsbGetStatus(), c.status) << c.name;
    }
    EXPECT_TRUE(port->events.empty());
    // Before the library is initialised even these fail.
    Usb488Library closed(port);
    closed.UsbSetTimeout(-1, 1000);
    EXPECT_EQ(closed.UsbGetStatus(), Usb488Library::kStatusError);
}

TEST(KernelUsbtmcPort, MissingNodeAndPlainFile) {
    const auto dir = std::filesystem::temp_directory_path() / ("ondrel_usbtmc_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    auto port = KernelUsbtmcPort_Create(dir.string());
    int error = 0;
    EXPECT_EQ(port->open(0, &error), -1);
    EXPECT_EQ(error, ENOENT);
    EXPECT_EQ(port->open(-2, &error), -1);
    // A plain file stands in for a node: writes pass, driver controls fail cleanly.
    std::ofstream(dir / "usbtmc1") << "";
    const int handle = port->open(1, &error);
    ASSERT_GE(handle, 0);
    EXPECT_EQ(port->write(handle, "*RST", 4, true, &error), 4);
    EXPECT_FALSE(port->clear(handle, &error));
    EXPECT_FALSE(port->setTimeout(handle, 100, &error));
    port->close(handle);
    std::filesystem::remove_all(dir);
}

}  // namespace
