/*
 * Exercises Coordinator and the file time helpers on real files, with a new temporary folder for
 * each test. Coordinator objects made with the same folder and name act as separate running copies
 * of a program, so one process can play both sides; one test forks to get a copy that really dies.
 * What the copies share lies in that folder: a file for a joined copy under App.copies, and a bus
 * file whose name ends in the board number.
 */
#include "instancelock.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

namespace fs = std::filesystem;
using namespace ondrel::instancelock;
using namespace std::chrono_literals;

namespace {

// The folder outlives the Coordinator objects of a test, because those are locals of the test body
// and TearDown runs after it.
class InstanceLockTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the final name over the X's, so this must be a writable array rather than
        // a pointer to a literal.
        char pattern[] = "/tmp/instancelock-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        dir_ = pattern;
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    std::unique_ptr<Coordinator> copy() { return std::make_unique<Coordinator>(dir_, "App"); }
    // The lock lasts until the return, after the count is taken, so calls for different copies can
    // alternate.
    int liveSeenBy(Coordinator& c) {
        auto lock = c.lockStore();
        EXPECT_TRUE(lock.held());
        return c.liveOthers();
    }
    std::string dir_;
};

TEST_F(InstanceLockTest, CopiesCountEachOtherWhileJoined) {
    auto a = copy();
    auto b = copy();
    EXPECT_EQ(liveSeenBy(*a), 0);
    ASSERT_TRUE(a->join());
    EXPECT_EQ(liveSeenBy(*b), 1) << "b must see a";
    EXPECT_EQ(liveSeenBy(*a), 0) << "a must not count itself";
    ASSERT_TRUE(b->join());
    EXPECT_EQ(liveSeenBy(*a), 1);
    b->leave();
    EXPECT_EQ(liveSeenBy(*a), 0);
    EXPECT_NE(a->copyId(), b->copyId());
}

TEST_F(InstanceLockTest, CopyOfAProcessThatDiedIsNotCountedAndIsRemoved) {
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        Coordinator c(dir_, "App");
        {
            auto lock = c.lockStore();
            c.join();
            c.markBus(0);
        }
        ::_exit(0);  // no destructor runs: as if the copy was killed
    }
    // The child must be finished before anything is counted, or it could still pass for a live
    // copy.
    int status = 0;
    ::waitpid(child, &status, 0);
    auto a = copy();
    // Counted before a asks anything, which shows that merely constructing a Coordinator leaves a
    // dead copy's file in place. Since a never joins, the folder can be empty at the end.
    size_t files = 0;
    for (auto& e : fs::directory_iterator(dir_ + "/App.copies")) (void)e, ++files;
    EXPECT_EQ(files, 1u) << "the dead copy left its file";
    auto lock = a->lockStore();
    EXPECT_EQ(a->busHolder(0), BusHolder::Dead);
    EXPECT_EQ(a->liveOthers(), 0);
    EXPECT_TRUE(fs::is_empty(dir_ + "/App.copies")) << "the dead copy's file is cleaned up";
}

TEST_F(InstanceLockTest, BusHolderAsOtherCopiesSeeIt) {
    auto a = copy();
    auto b = copy();
    {
        auto lock = a->lockStore();
        ASSERT_TRUE(a->join());
        ASSERT_TRUE(b->join());
        EXPECT_EQ(a->busHolder(0), BusHolder::None);
        ASSERT_TRUE(a->markBus(0));
        EXPECT_EQ(a->busHolder(0), BusHolder::This);
        EXPECT_EQ(b->busHolder(0), BusHolder::OtherLive);
        EXPECT_EQ(b->busHolder(1), BusHolder::None) << "boards are separate";
    }
    // Leaving does not clear the bus mark, so b finds a holder that is gone (Dead) and not a free
    // board (None).
    a->leave();
    auto lock = b->lockStore();
    EXPECT_EQ(b->busHolder(0), BusHolder::Dead);
    b->clearBus(0);
    EXPECT_EQ(b->busHolder(0), BusHolder::None);
}

TEST_F(InstanceLockTest, BusFileWithForeignTextNeverNamesAPath) {
    struct Case {
        const char* name;
        const char* text;
    };
    const Case cases[] = {
        {"path outside", "../../etc/passwd"},
        {"upper case", "ABC-1"},
        {"too long", "0123456789012345678901234567890123456789012345678901234567890123456789"},
        {"blank", "   "},
    };
    auto a = copy();
    auto lock = a->lockStore();
    for (const Case& c : cases) {
        // The temporary stream is closed at the end of this statement, so the text is on disk
        // before busHolder reads it; each opening also truncates the previous case's text.
        std::ofstream(dir_ + "/App.bus2") << c.text;
        BusHolder h = a->busHolder(2);
        if (std::string(c.text).find_first_not_of(' ') == std::string::npos)
            EXPECT_EQ(h, BusHolder::None) << c.name;
        else
            EXPECT_EQ(h, BusHolder::Dead) << c.name;
    }
}

// A holder recorded as a link (what markBus leaves when the disk is full)
// reads like one recorded in the file.
TEST_F(InstanceLockTest, HolderRecordedAsALinkIsRecognised) {
    auto a = copy();
    auto b = copy();
    auto lock = a->lockStore();
    ASSERT_TRUE(a->join());
    // The link's target is the id text itself, in place of file content.
    ASSERT_EQ(::symlink(a->copyId().c_str(), (dir_ + "/App.bus1").c_str()), 0);
    EXPECT_EQ(a->busHolder(1), BusHolder::This);
    EXPECT_EQ(b->busHolder(1), BusHolder::OtherLive);
    a->clearBus(1);
    EXPECT_EQ(b->busHolder(1), BusHolder::None);
}

TEST_F(InstanceLockTest, StoreLockExcludesOthersUntilReleased) {
    auto a = copy();
    auto b = copy();
    {
        auto held = a->lockStore();
        ASSERT_TRUE(held.held());
        auto refused = b->lockStore(30ms);
        EXPECT_FALSE(refused.held()) << "a second copy must wait for the first";
    }
    // Both locks of the inner block are released by now, so the same 30 ms that were too short
    // before are enough.
    auto later = b->lockStore(30ms);
    EXPECT_TRUE(later.held());
}

TEST_F(InstanceLockTest, UnusableFolderGivesNoLockAndNoJoin) {
    std::string file = dir_ + "/plainfile";
    std::ofstream(file) << "x";
    // A folder cannot be created below a regular file, whatever rights the user running the test
    // has.
    Coordinator c(file + "/sub", "App");
    EXPECT_FALSE(c.lockStore(10ms).held());
    EXPECT_FALSE(c.join());
    EXPECT_EQ(c.liveOthers(), 0);
}

TEST_F(InstanceLockTest, StampMovesEveryChangeForward) {
    std::string file = dir_ + "/f.ini";
    std::ofstream(file) << "a";
    int64_t before = modifiedMs(file);
    ASSERT_GE(before, 0);
    ASSERT_TRUE(stampLaterThan(file, before));
    EXPECT_GT(modifiedMs(file), before);
    // The file's time is still behind the given one, so it lands exactly one millisecond after it:
    // before + 5000 gives before + 5001.
    ASSERT_TRUE(stampLaterThan(file, before + 5000));
    EXPECT_EQ(modifiedMs(file), before + 5001);
    EXPECT_EQ(modifiedMs(dir_ + "/missing"), -1);
    EXPECT_FALSE(stampLaterThan(dir_ + "/missing", 0));
}

}  // namespace
