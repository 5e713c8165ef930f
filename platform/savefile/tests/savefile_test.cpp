// Every kind of target a save can meet: a save replaces the file whole or
// leaves it byte for byte, and never leaves its temporary file behind.
#include "savefile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "FullDisk.h"
#include "Unprivileged.h"

namespace {

const bool preloaded = fulldisk::preloadShim(ONDREL_ENOSPC_SHIM);

namespace fs = std::filesystem;
namespace sf = ondrel::savefile;
using namespace std::string_literals;

class SaveFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("savefile_test_" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override {
        std::error_code ec;
        fs::permissions(dir_, fs::perms::owner_all, ec);
        fs::remove_all(dir_, ec);
    }
    std::string path(const std::string& name) const { return (dir_ / name).string(); }
    void put(const std::string& name, const std::string& bytes, fs::perms perms = fs::perms(0644)) const {
        std::ofstream(dir_ / name, std::ios::binary) << bytes;
        fs::permissions(dir_ / name, perms);
    }
    std::string bytes(const std::string& name) const {
        std::ifstream in(dir_ / name, std::ios::binary);
        if (!in) return "<missing>";
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Everything in the folder, hidden files included.
    std::set<std::string> entries() const {
        std::set<std::string> names;
        for (const auto& e : fs::directory_iterator(dir_)) names.insert(e.path().filename().string());
        return names;
    }
    static mode_t modeOf(const std::string& p) {
        struct stat st {};
        return ::stat(p.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
    }
    static mode_t umaskNow() {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        return mask;
    }

    fs::path dir_;
};

TEST_F(SaveFileTest, ReplacesTheFileThePathNamesWhole) {
    struct Case {
        const char* name;
        std::string target;   // what the save is given
        std::string written;  // the file that receives the bytes
        mode_t mode;          // its permissions afterwards
        std::set<std::string> entries;
    };
    put("old.txt", "the old content, longer than the new", fs::perms(0640));
    put("linked.txt", "old", fs::perms(0600));
    fs::create_symlink("linked.txt", dir_ / "link.txt");
    fs::create_symlink(dir_ / "notyet.txt", dir_ / "dangling.txt");
    const Case cases[] = {
        {"a new file",
         path("new.txt"),
         "new.txt",
         static_cast<mode_t>(0666 & ~umaskNow()),
         {"old.txt", "linked.txt", "link.txt", "dangling.txt", "new.txt"}},
        {"a replaced file keeps its permissions",
         path("old.txt"),
         "old.txt",
         0640,
         {"old.txt", "linked.txt", "link.txt", "dangling.txt", "new.txt"}},
        {"a link: the linked file is replaced",
         path("link.txt"),
         "linked.txt",
         0600,
         {"old.txt", "linked.txt", "link.txt", "dangling.txt", "new.txt"}},
        {"a link to a file not made yet",
         path("dangling.txt"),
         "notyet.txt",
         static_cast<mode_t>(0666 & ~umaskNow()),
         {"old.txt", "linked.txt", "link.txt", "dangling.txt", "new.txt", "notyet.txt"}},
    };
    const std::string content = "new\r\ncontent\0with a zero"s;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int error = -1;
        ASSERT_TRUE(sf::writeWhole(c.target.c_str(), content.data(), content.size(), &error));
        EXPECT_EQ(error, 0);
        EXPECT_EQ(bytes(c.written), content);
        EXPECT_EQ(modeOf(path(c.written)), c.mode);
        EXPECT_EQ(entries(), c.entries) << "no temporary file is left";
    }
    EXPECT_TRUE(fs::is_symlink(dir_ / "link.txt"));
    EXPECT_TRUE(fs::is_symlink(dir_ / "dangling.txt"));
}

TEST_F(SaveFileTest, ATargetThatMayNotBeReplacedStaysAsItWas) {
    struct Case {
        const char* name;
        std::string target;
        int error;
        std::string kept;  // a file whose bytes must stay, or empty
    };
    put("readonly.txt", "read-only", fs::perms(0444));
    put("owneronly.txt", "read by the owner only", fs::perms(0400));
    fs::create_symlink("readonly.txt", dir_ / "link.txt");
    fs::create_directory(dir_ / "folder.txt");
    ASSERT_EQ(::mkfifo(path("fifo.txt").c_str(), 0600), 0);
    // Links that name no file: a loop of two, one to itself, one through a
    // folder that is a loop, and a chain longer than the system follows.
    fs::create_symlink("loop-b.txt", dir_ / "loop-a.txt");
    fs::create_symlink("loop-a.txt", dir_ / "loop-b.txt");
    fs::create_symlink("self.txt", dir_ / "self.txt");
    fs::create_symlink("loopdir", dir_ / "loopdir");
    fs::create_symlink("loopdir/a.txt", dir_ / "through.txt");
    for (int i = 0; i < 41; ++i)
        fs::create_symlink("chain" + std::to_string(i + 1) + ".txt",
                           dir_ / ("chain" + std::to_string(i) + ".txt"));
    put("chain41.txt", "at the end of a long chain");
    const Case cases[] = {
        // No write bit at all: refused for root as for everyone.
        {"a read-only file", path("readonly.txt"), EACCES, "readonly.txt"},
        {"a file only its owner may read", path("owneronly.txt"), EACCES, "owneronly.txt"},
        {"a link to a read-only file", path("link.txt"), EACCES, "readonly.txt"},
        {"a folder", path("folder.txt"), EISDIR, ""},
        {"a FIFO", path("fifo.txt"), EINVAL, ""},
        {"a folder that does not exist", path("missing/a.txt"), ENOENT, ""},
        {"no name", "", EINVAL, ""},
        {"a loop of two links", path("loop-a.txt"), ELOOP, ""},
        {"a link to itself", path("self.txt"), ELOOP, ""},
        {"a link through a looping folder", path("through.txt"), ELOOP, ""},
        {"a chain of 41 links", path("chain0.txt"), ELOOP, "chain41.txt"},
    };
    const std::set<std::string> before = entries();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string old = c.kept.empty() ? std::string() : bytes(c.kept);
        int error = 0;
        EXPECT_FALSE(sf::writeWhole(c.target.c_str(), "new", 3, &error));
        EXPECT_EQ(error, c.error);
        if (!c.kept.empty()) {
            EXPECT_EQ(bytes(c.kept), old);
        }
        EXPECT_EQ(entries(), before) << "no temporary file is left";
    }
    EXPECT_TRUE(fs::is_fifo(dir_ / "fifo.txt"));
    EXPECT_TRUE(fs::is_directory(dir_ / "folder.txt"));
    for (const char* link : {"loop-a.txt", "loop-b.txt", "self.txt", "through.txt", "chain0.txt"}) {
        EXPECT_TRUE(fs::is_symlink(dir_ / link)) << link << ": the link stays";
    }
    EXPECT_EQ(fs::read_symlink(dir_ / "loop-a.txt"), "loop-b.txt");
}

// What a replaced file is: its permissions, its owner and its group stay,
// and the temporary file has them before any data are in it, so a private
// file's new content is never open to others. Root gives any owner and
// group; a user keeps their own files and gives a group they belong to.
TEST_F(SaveFileTest, AReplacedFileKeepsItsOwnerGroupAndPermissions) {
    struct Case {
        const char* name;
        mode_t mode;
        uid_t owner;
        gid_t group;
    };
    const bool root = ::geteuid() == 0;
    std::vector<Case> cases = {
        {"a private file", 0600, ::geteuid(), ::getegid()},
        {"a file its group may read", 0640, ::geteuid(), ::getegid()},
        {"a file others may write", 0666, ::geteuid(), ::getegid()},
    };
    if (root) {
        // Another user's files, as an editor run with sudo meets them.
        cases.push_back({"another user's private file", 0600, 12345, 23456});
        cases.push_back({"another user's file with the group's write bit", 02664, 12345, 23456});
    } else {
        // A group the user belongs to other than their own.
        std::vector<gid_t> groups(static_cast<size_t>(std::max(::getgroups(0, nullptr), 0)));
        groups.resize(
            static_cast<size_t>(std::max(::getgroups(static_cast<int>(groups.size()), groups.data()), 0)));
        for (gid_t g : groups)
            if (g != ::getegid()) {
                cases.push_back({"a file of another group of the user", 0640, ::geteuid(), g});
                break;
            }
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        put("owned.txt", "the old content");
        ASSERT_EQ(::chown(path("owned.txt").c_str(), c.owner, c.group), 0);
        ASSERT_EQ(::chmod(path("owned.txt").c_str(), c.mode), 0);
        sf::SaveFile file;
        ASSERT_TRUE(file.open(path("owned.txt").c_str())) << std::strerror(file.error());
        struct stat temp {};
        ASSERT_EQ(::stat(file.temporaryPath().c_str(), &temp), 0);
        EXPECT_EQ(temp.st_size, 0);
        EXPECT_EQ(temp.st_mode & 07777, c.mode) << "before the data";
        EXPECT_EQ(temp.st_uid, c.owner) << "before the data";
        EXPECT_EQ(temp.st_gid, c.group) << "before the data";
        ASSERT_TRUE(file.write("new", 3));
        ASSERT_TRUE(file.commit());
        struct stat saved {};
        ASSERT_EQ(::stat(path("owned.txt").c_str(), &saved), 0);
        EXPECT_EQ(bytes("owned.txt"), "new");
        EXPECT_EQ(saved.st_mode & 07777, c.mode);
        EXPECT_EQ(saved.st_uid, c.owner);
        EXPECT_EQ(saved.st_gid, c.group);
        EXPECT_EQ(entries(), std::set<std::string>{"owned.txt"});
    }
}

// A user who may write someone else's file (its group or everyone has the
// write bit) can give the replacement neither that owner nor a group the
// user is no member of: the save makes the file the user's, as any save
// that replaces a file does, with its permissions but not the set-user and
// set-group bits. It is refused, and the file stays as it was, where the
// permissions would open it to the user's group further than to everyone.
// Only root can make such files for the test's child.
TEST_F(SaveFileTest, AUserSavingSomeoneElsesFileTakesItOverNoMoreOpenThanItWas) {
    if (::geteuid() != 0) {
        // As a user the child is the user, whose own files never change hands.
        put("mine.txt", "the user's own");
        ASSERT_TRUE(sf::writeWhole(path("mine.txt").c_str(), "new", 3));
        EXPECT_EQ(bytes("mine.txt"), "new");
        return;
    }
    unprivileged::ScratchDir scratch;
    ASSERT_TRUE(scratch.isValid()) << scratch.error();
    const fs::path shared = scratch.filePath("shared");
    fs::create_directory(shared);
    fs::permissions(shared, fs::perms(0777));
    const std::string target = (shared / "theirs.txt").string();
    struct Case {
        const char* name;
        mode_t mode;
        bool saved;
        mode_t modeAfter;
    } cases[] = {
        {"open to everyone", 0666, true, 0666},
        {"with the set-user and set-group bits", 06666, true, 0666},
        {"its group may read it, others not", 0662, false, 0662},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        { std::ofstream(target, std::ios::binary | std::ios::trunc) << "root's file"; }
        ASSERT_EQ(::chown(target.c_str(), 0, 0), 0);
        ASSERT_EQ(::chmod(target.c_str(), c.mode), 0);
        const std::optional<std::string> answer = unprivileged::runUnprivileged([&] {
            int error = 0;
            const bool saved = sf::writeWhole(target.c_str(), "new", 3, &error);
            return std::string(saved ? "saved " : "refused ") + std::to_string(error);
        });
        ASSERT_TRUE(answer.has_value());
        EXPECT_EQ(*answer, c.saved ? "saved 0" : "refused " + std::to_string(EPERM));
        std::ifstream in(target, std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), c.saved ? "new" : "root's file");
        struct stat st {};
        ASSERT_EQ(::stat(target.c_str(), &st), 0);
        EXPECT_EQ(st.st_uid, c.saved ? unprivileged::kNobody : 0u);
        EXPECT_EQ(st.st_mode & 07777, c.modeAfter);
        EXPECT_EQ(std::distance(fs::directory_iterator(shared), fs::directory_iterator()), 1)
            << "no temporary file is left";
    }
}

// Without root: a file the user may not write (write permission for its
// group only) is refused even in a folder where the user could put another
// file in its place, and a folder the user may not write refuses the
// temporary file. Both refuse their own owner too, so they refuse the child
// whoever runs the test: "nobody" under root, the user otherwise.
TEST_F(SaveFileTest, WithoutWritePermissionTheFileStays) {
    unprivileged::ScratchDir scratch;
    ASSERT_TRUE(scratch.isValid()) << scratch.error();
    const fs::path top = scratch.path();
    auto make = [&](const char* name, const std::string& content, fs::perms perms) {
        std::ofstream(top / name, std::ios::binary) << content;
        fs::permissions(top / name, perms);
    };
    auto contents = [&](const char* name) {
        std::ifstream in(top / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    fs::create_directory(top / "open");
    fs::create_directory(top / "closed");
    make("open/other.txt", "another user's file", fs::perms(0464));
    make("closed/mine.txt", "in a folder without write permission", fs::perms(0666));
    fs::permissions(top / "open", fs::perms(0777));
    fs::permissions(top / "closed", fs::perms(0555));
    const std::optional<std::string> answer = unprivileged::runUnprivileged([&] {
        std::string out;
        for (const char* name : {"open/other.txt", "closed/mine.txt"}) {
            int error = 0;
            const bool saved = sf::writeWhole((top / name).c_str(), "new", 3, &error);
            out += std::string(name) + (saved ? " saved " : " refused ") + std::to_string(error) + "\n";
        }
        return out;
    });
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(*answer, "open/other.txt refused " + std::to_string(EACCES) + "\nclosed/mine.txt refused " +
                           std::to_string(EACCES) + "\n");
    EXPECT_EQ(contents("open/other.txt"), "another user's file");
    EXPECT_EQ(contents("closed/mine.txt"), "in a folder without write permission");
    EXPECT_EQ(fs::directory_iterator(top / "open")->path().filename(), "other.txt");
    EXPECT_EQ(std::distance(fs::directory_iterator(top / "closed"), fs::directory_iterator()), 1)
        << "no temporary file is left";
}

TEST_F(SaveFileTest, AFullDiskLeavesTheOldFileAndNoTemporaryFile) {
    ASSERT_TRUE(fulldisk::shimLoaded(ONDREL_ENOSPC_SHIM)) << "the test program restarts itself with the shim";
    put("wave.txt", "the old wave\r\n");
    const std::string big(3 << 20, 'x');
    struct Case {
        const char* name;
        std::string content;
    };
    const Case cases[] = {{"a few bytes", "1\r\n2\r\n"}, {"megabytes", big}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fulldisk::FullFolder full(dir_.string());
        int error = 0;
        const bool saved =
            sf::writeWhole(path("wave.txt").c_str(), c.content.data(), c.content.size(), &error);
        EXPECT_FALSE(saved);
        EXPECT_EQ(error, ENOSPC);
        EXPECT_EQ(bytes("wave.txt"), "the old wave\r\n");
        EXPECT_EQ(entries(), std::set<std::string>{"wave.txt"});
    }
}

// A print engine writes by name into the temporary file; the commit then
// checks that it wrote that very file and puts it in place.
TEST_F(SaveFileTest, AWriterByNameWritesTheTemporaryFile) {
    put("out.pdf", "old printout");
    {
        sf::SaveFile file;
        ASSERT_TRUE(file.open(path("out.pdf").c_str(), ".pdf"));
        const fs::path temp = file.temporaryPath();
        EXPECT_EQ(temp.parent_path(), dir_) << "beside the target";
        EXPECT_EQ(temp.filename().string().front(), '.') << "hidden";
        EXPECT_EQ(temp.extension(), ".pdf");
        std::ofstream(temp, std::ios::binary | std::ios::trunc) << "%PDF-new";
        EXPECT_EQ(bytes("out.pdf"), "old printout") << "nothing changes before the commit";
        ASSERT_TRUE(file.commit());
    }
    EXPECT_EQ(bytes("out.pdf"), "%PDF-new");
    EXPECT_EQ(entries(), std::set<std::string>{"out.pdf"});

    // A writer that put another file under the temporary name: its data were
    // never flushed through this save, so the old file stays.
    {
        sf::SaveFile file;
        ASSERT_TRUE(file.open(path("out.pdf").c_str(), ".pdf"));
        const std::string temp = file.temporaryPath();
        ASSERT_EQ(::unlink(temp.c_str()), 0);
        std::ofstream(temp, std::ios::binary) << "%PDF-elsewhere";
        EXPECT_FALSE(file.commit());
        EXPECT_EQ(file.error(), EIO);
    }
    EXPECT_EQ(bytes("out.pdf"), "%PDF-new");
    EXPECT_EQ(entries(), std::set<std::string>{"out.pdf"});

    // Given up before the commit: nothing changes.
    {
        sf::SaveFile file;
        ASSERT_TRUE(file.open(path("out.pdf").c_str(), ".pdf"));
        ASSERT_TRUE(file.write("half", 4));
    }
    EXPECT_EQ(bytes("out.pdf"), "%PDF-new");
    EXPECT_EQ(entries(), std::set<std::string>{"out.pdf"});
}

}  // namespace
