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

// A link that lies in a folder both sticky and writable by everyone (/tmp)
// may have been planted by another user, who would have the saver replace or
// make a file of the saver's: such a link is followed only when it belongs to
// the saver or to the folder's owner, at every step of the way, whatever the
// system's own protection of such folders is set to. Root makes the links of
// other users; a user can only make their own, which are followed.
TEST_F(SaveFileTest, ALinkPlantedInASharedFolderIsFollowedOnlyWhenItsOwnerMayBeTrusted) {
    const bool root = ::geteuid() == 0;
    const uid_t me = ::geteuid();
    const uid_t child = root ? unprivileged::kNobody : me;
    const gid_t childGroup = root ? unprivileged::kNobody : ::getegid();
    constexpr uid_t kOther = 12345;
    unprivileged::ScratchDir scratch;
    ASSERT_TRUE(scratch.isValid()) << scratch.error();
    const std::string top = scratch.path();
    // The saver's files lie in folders of their own; the links in "shared".
    for (const char* folder : {"mine", "childs", "shared", "sticky", "open"}) {
        ASSERT_EQ(::mkdir((top + "/" + folder).c_str(), 0755), 0) << folder;
    }
    ASSERT_EQ(::chown((top + "/childs").c_str(), child, childGroup), 0);
    ASSERT_EQ(::chmod((top + "/shared").c_str(), 01777), 0);
    ASSERT_EQ(::chmod((top + "/sticky").c_str(), 01755), 0);
    ASSERT_EQ(::chmod((top + "/open").c_str(), 0777), 0);

    enum class Saver { Me, Child };
    struct Link {
        std::string at;  // in the scratch folder
        std::string to;  // the link's text
        uid_t owner;
    };
    struct Case {
        const char* name;
        Saver saver;
        std::vector<Link> links;
        std::string target;   // what the save is given
        std::string written;  // the file behind the links
        bool saved;
    };
    const std::string mine = top + "/mine/wave.wdb";
    const std::string childs = top + "/childs/wave.wdb";
    std::vector<Case> cases = {
        {"the saver's own link", Saver::Me, {{"shared/wave.wdb", mine, me}}, "shared/wave.wdb", mine, true},
        {"the saver's own link to a file not made yet",
         Saver::Me,
         {{"shared/wave.wdb", top + "/mine/new.wdb", me}},
         "shared/wave.wdb",
         top + "/mine/new.wdb",
         true},
        {"a chain of the saver's own links",
         Saver::Me,
         {{"mine/first.wdb", top + "/shared/second.wdb", me}, {"shared/second.wdb", mine, me}},
         "mine/first.wdb",
         mine,
         true},
    };
    if (root) {
        const std::vector<Case> others = {
            {"another user's link to root's file, saved by root",
             Saver::Me,
             {{"shared/wave.wdb", mine, kOther}},
             "shared/wave.wdb",
             mine,
             false},
            {"another user's link to a file of root's not made yet",
             Saver::Me,
             {{"shared/wave.wdb", top + "/mine/profile", kOther}},
             "shared/wave.wdb",
             top + "/mine/profile",
             false},
            {"another user's link to the user's file, saved by the user",
             Saver::Child,
             {{"shared/wave.wdb", childs, kOther}},
             "shared/wave.wdb",
             childs,
             false},
            {"another user's link to a file of the user's not made yet",
             Saver::Child,
             {{"shared/wave.wdb", top + "/childs/profile", kOther}},
             "shared/wave.wdb",
             top + "/childs/profile",
             false},
            {"the user's own link",
             Saver::Child,
             {{"shared/wave.wdb", childs, child}},
             "shared/wave.wdb",
             childs,
             true},
            {"a link of the folder's owner, saved by the user",
             Saver::Child,
             {{"shared/wave.wdb", childs, me}},
             "shared/wave.wdb",
             childs,
             true},
            {"another user's link reached through the saver's own",
             Saver::Me,
             {{"mine/first.wdb", top + "/shared/second.wdb", me}, {"shared/second.wdb", mine, kOther}},
             "mine/first.wdb",
             mine,
             false},
            {"another user's link to a folder on the way",
             Saver::Me,
             {{"shared/folder", top + "/mine", kOther}},
             "shared/folder/wave.wdb",
             mine,
             false},
            {"another user's link in a sticky folder only its owner may write",
             Saver::Me,
             {{"sticky/wave.wdb", mine, kOther}},
             "sticky/wave.wdb",
             mine,
             true},
            {"another user's link in a folder everyone may write, not sticky",
             Saver::Me,
             {{"open/wave.wdb", mine, kOther}},
             "open/wave.wdb",
             mine,
             true},
        };
        cases.insert(cases.end(), others.begin(), others.end());
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const uid_t saver = c.saver == Saver::Me ? me : child;
        for (const std::string& file : {mine, childs}) {
            std::ofstream(file, std::ios::binary | std::ios::trunc) << "the saver's old wave";
        }
        ASSERT_EQ(::chown(childs.c_str(), child, childGroup), 0);
        ::unlink(c.written.c_str());
        if (c.written == mine || c.written == childs) {
            std::ofstream(c.written, std::ios::binary | std::ios::trunc) << "the saver's old wave";
            ASSERT_EQ(::chown(c.written.c_str(), saver, c.saver == Saver::Me ? ::getegid() : childGroup), 0);
        }
        for (const Link& l : c.links) {
            const std::string at = top + "/" + l.at;
            ::unlink(at.c_str());
            ASSERT_EQ(::symlink(l.to.c_str(), at.c_str()), 0) << l.at;
            ASSERT_EQ(::lchown(at.c_str(), l.owner, static_cast<gid_t>(-1)), 0) << l.at;
        }
        const std::string target = top + "/" + c.target;
        const auto save = [&] {
            int error = 0;
            const bool saved = sf::writeWhole(target.c_str(), "new", 3, &error);
            return saved ? "saved"s : "refused: "s + std::strerror(error);
        };
        const std::optional<std::string> answer =
            c.saver == Saver::Me ? save() : unprivileged::runUnprivileged(save);
        ASSERT_TRUE(answer.has_value());
        const bool existed = c.written == mine || c.written == childs;
        std::ifstream in(c.written, std::ios::binary);
        const std::string after =
            in ? std::string(std::istreambuf_iterator<char>(in), {}) : std::string("<missing>");
        if (c.saved) {
            EXPECT_EQ(*answer, "saved");
            EXPECT_EQ(after, "new");
        } else {
            EXPECT_EQ(*answer, "refused: "s + std::strerror(EACCES));
            EXPECT_EQ(after, existed ? "the saver's old wave" : "<missing>");
        }
        for (const Link& l : c.links) {
            std::error_code ec;
            EXPECT_EQ(fs::read_symlink(top + "/" + l.at, ec), fs::path(l.to)) << l.at << ": the link stays";
            ::unlink((top + "/" + l.at).c_str());
        }
        for (const char* folder : {"mine", "childs", "shared"}) {
            for (const auto& e : fs::directory_iterator(top + "/" + folder)) {
                EXPECT_NE(e.path().filename().string().front(), '.') << "no temporary file is left";
            }
        }
    }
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
