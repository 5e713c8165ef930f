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
#include <string>
#include <vector>

#include "HangGuard.h"

namespace {

namespace fs = std::filesystem;
namespace rf = ondrel::regularfile;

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
        EXPECT_EQ(rf::readAll(c.path.c_str(), bytes), c.regular);
        EXPECT_EQ(bytes, c.regular ? c.content : std::string("untouched"));
    }
    EXPECT_EQ(rf::openForReading(nullptr), -1);
}

TEST_F(RegularFile, LargeFileIsReadWhole) {
    std::string big(300000, '\0');
    for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 7);
    write("big", big);
    std::string bytes;
    ASSERT_TRUE(rf::readAll(path("big").c_str(), bytes));
    EXPECT_EQ(bytes, big);
}

}  // namespace
