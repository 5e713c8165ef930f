// Every kind of path a reader can meet: only regular files are read, and no
// kind of file makes the call wait.
#include "regularfile.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>
#include <string>
#include <vector>

#include "HangGuard.h"

namespace {

namespace fs = std::filesystem;
namespace rf = ondrel::regularfile;

// A limit no file of these tests reaches.
constexpr std::size_t kAnySize = std::size_t{1} << 30;

class RegularFile : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("regularfile_test_" + std::to_string(::getpid()));
        fs::create_directories(dir_);
        write("plain", "abc\r\n");
        write("empty", "");
        ASSERT_EQ(::mkfifo(path("fifo").c_str(), 0600), 0);
        fs::create_directory(dir_ / "folder");
        write("locked", "secret");
        fs::permissions(dir_ / "locked", fs::perms::none);
        fs::create_symlink(dir_ / "plain", dir_ / "link");
        fs::create_symlink(dir_ / "fifo", dir_ / "fifolink");
        fs::create_symlink(dir_ / "nowhere", dir_ / "broken");
    }
    void TearDown() override {
        std::error_code ec;
        fs::permissions(dir_ / "locked", fs::perms::owner_all, ec);
        fs::remove_all(dir_, ec);
    }
    std::string path(const char* name) const { return (dir_ / name).string(); }
    void write(const char* name, const std::string& bytes) const {
        std::ofstream(dir_ / name, std::ios::binary) << bytes;
    }

    fs::path dir_;
};

TEST_F(RegularFile, OnlyRegularFilesAreReadAndNothingBlocks) {
    struct Case {
        const char* name;
        std::string path;
        bool regular;
        int error;  // errno when refused
        std::string content;
    };
    const bool root = ::geteuid() == 0;
    std::vector<Case> cases = {
        {"regular file", path("plain"), true, 0, "abc\r\n"},
        {"empty file", path("empty"), true, 0, ""},
        {"link to a regular file", path("link"), true, 0, "abc\r\n"},
        {"FIFO", path("fifo"), false, EINVAL, ""},
        {"link to a FIFO", path("fifolink"), false, EINVAL, ""},
        {"folder", path("folder"), false, EISDIR, ""},
        {"missing file", path("missing"), false, ENOENT, ""},
        {"broken link", path("broken"), false, ENOENT, ""},
        {"character device", "/dev/null", false, EINVAL, ""},
    };
    if (!root) cases.push_back({"no read permission", path("locked"), false, EACCES, ""});
    HangGuard guard;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(rf::isRegular(c.path.c_str()), c.regular || c.error == EACCES);
        errno = 0;
        const int fd = rf::openForReading(c.path.c_str());
        if (c.regular) {
            ASSERT_GE(fd, 0);
            EXPECT_NE(::fcntl(fd, F_GETFD) & FD_CLOEXEC, 0);
            EXPECT_EQ(::fcntl(fd, F_GETFL) & O_NONBLOCK, 0) << "reads block again";
            ::close(fd);
        } else {
            EXPECT_EQ(fd, -1);
            EXPECT_EQ(errno, c.error);
        }
        std::string bytes = "untouched";
        EXPECT_EQ(rf::readAll(c.path.c_str(), bytes, kAnySize), c.regular);
        EXPECT_EQ(bytes, c.regular ? c.content : std::string("untouched"));
    }
    EXPECT_EQ(rf::openForReading(nullptr), -1);
}

TEST_F(RegularFile, LargeFileIsReadWhole) {
    std::string big(300000, '\0');
    for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 7);
    write("big", big);
    std::string bytes;
    ASSERT_TRUE(rf::readAll(path("big").c_str(), bytes, kAnySize));
    EXPECT_EQ(bytes, big);
}

// A file larger than the reader's limit is refused by its size, before
// anything is read or any memory taken for it, however large it is; one of
// the limit's size is read whole. A file whose size the system does not
// tell (one of /proc) is caught at the limit as it is read.
TEST_F(RegularFile, AFileLargerThanTheLimitIsRefused) {
    struct Case {
        const char* name;
        std::string path;
        off_t size;  // the file is made this large (a hole: no disk is used); -1: as it is
        std::size_t limit;
        int error;  // 0: read whole
    };
    const Case cases[] = {
        {"empty, limit 0", path("sized"), 0, 0, 0},
        {"at the limit", path("sized"), 4096, 4096, 0},
        {"one byte over the limit", path("sized"), 4097, 4096, EFBIG},
        {"1.5 GB over a 4 MiB limit", path("sized"), off_t{3} << 29, std::size_t{4} << 20, EFBIG},
        {"a file of /proc within the limit", "/proc/self/status", -1, kAnySize, 0},
        {"a file of /proc over the limit", "/proc/self/status", -1, 10, EFBIG},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.size >= 0) {
            write("sized", "");
            ASSERT_EQ(::truncate(c.path.c_str(), c.size), 0);
        }
        std::string bytes = "untouched";
        errno = 0;
        const bool read = rf::readAll(c.path.c_str(), bytes, c.limit);
        EXPECT_EQ(read, c.error == 0);
        if (c.error != 0) {
            EXPECT_EQ(errno, c.error);
            EXPECT_EQ(bytes, "untouched");
        } else if (c.size >= 0) {
            EXPECT_EQ(bytes, std::string(static_cast<std::size_t>(c.size), '\0'));
        } else {
            EXPECT_NE(bytes.find("Name:"), std::string::npos);
        }
    }
}

// Memory that cannot be had ends the read, not the program.
TEST_F(RegularFile, NoMemoryForTheContentIsAReadError) {
    // A buffer that never gets memory, as when the system has none left.
    struct NoMemory {
        std::string bytes = "untouched";
        std::size_t size() const { return bytes.size(); }
        char* data() { return bytes.data(); }
        void resize(std::size_t) { throw std::bad_alloc(); }
    };
    write("some", "some bytes");
    NoMemory buffer;
    errno = 0;
    EXPECT_FALSE(rf::readAll(path("some").c_str(), buffer, kAnySize));
    EXPECT_EQ(errno, ENOMEM);
    EXPECT_EQ(buffer.bytes, "untouched");
}

}  // namespace
