// The test helpers other tests stand on: the scratch folder the child
// without root reaches, whatever the modes of the folders above it, and the
// full-disk shim's restart, which stops at once when the shim cannot load.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "Unprivileged.h"

namespace {

namespace fs = std::filesystem;

mode_t modeOf(const fs::path& p) {
    struct stat st {};
    return ::stat(p.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// Sets an environment variable for the life of the object.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        ::setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv() {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* name_;
    std::optional<std::string> old_;
};

// A private temporary folder (0700, as a user's own TMPDIR may be): the
// child reaches files in a scratch folder all the same, and the private
// folder keeps its mode and is left as empty as it was.
TEST(ScratchDir, TheChildReachesItAndAPrivateTmpdirKeepsItsMode) {
    unprivileged::ScratchDir outer;
    ASSERT_TRUE(outer.isValid()) << outer.error();
    const fs::path own = outer.filePath("private");
    ASSERT_TRUE(fs::create_directory(own));
    ASSERT_EQ(::chmod(own.c_str(), 0700), 0);
    {
        ScopedEnv tmpdir("TMPDIR", own.string());
        unprivileged::ScratchDir scratch;
        ASSERT_TRUE(scratch.isValid()) << scratch.error();
        std::ofstream(scratch.filePath("note.txt")) << "for everyone";
        ASSERT_EQ(::chmod(scratch.filePath("note.txt").c_str(), 0644), 0);
        const std::optional<std::string> answer = unprivileged::runUnprivileged([&] {
            std::ifstream in(scratch.filePath("note.txt"));
            std::string text;
            std::getline(in, text);
            return in ? text : "<unreadable>";
        });
        ASSERT_TRUE(answer.has_value());
        EXPECT_EQ(*answer, "for everyone");
        EXPECT_EQ(modeOf(own), 0700u) << "the folder above is not opened to others";
    }
    EXPECT_EQ(modeOf(own), 0700u);
    EXPECT_TRUE(fs::is_empty(own));
}

// What a test leaves in its scratch folder goes with it, read-only folders
// and files without any permission too.
TEST(ScratchDir, GoesWithEverythingInIt) {
    std::string path;
    {
        unprivileged::ScratchDir scratch;
        ASSERT_TRUE(scratch.isValid()) << scratch.error();
        path = scratch.path();
        EXPECT_EQ(modeOf(path), 0755u);
        const fs::path closed = scratch.filePath("closed");
        fs::create_directories(closed / "inner");
        std::ofstream(closed / "inner" / "a.txt") << "a";
        std::ofstream(closed / "b.txt") << "b";
        fs::permissions(closed / "b.txt", fs::perms::none);
        fs::permissions(closed / "inner", fs::perms(0555));
        fs::permissions(closed, fs::perms(0555));
    }
    EXPECT_FALSE(fs::exists(path));
}

// Runs `program` with `argument` and gives back its exit status and all it
// printed, or nothing when it was still running after `seconds` (then it is
// killed).
struct Finished {
    int status = -1;
    std::string output;
};
std::optional<Finished> runFor(const char* program, const std::string& argument, int seconds) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return std::nullopt;
    const pid_t child = ::fork();
    if (child < 0) return std::nullopt;
    if (child == 0) {
        ::dup2(fds[1], 1);
        ::dup2(fds[1], 2);
        ::execl(program, program, argument.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(fds[1]);
    Finished run;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    bool open = true;
    while (open) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        pollfd p{fds[0], POLLIN, 0};
        if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
        char buffer[4096];
        const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
        if (n > 0)
            run.output.append(buffer, static_cast<size_t>(n));
        else
            open = false;
    }
    ::close(fds[0]);
    if (open) {
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        return std::nullopt;
    }
    ::waitpid(child, &run.status, 0);
    return run;
}

// A shim that cannot be loaded stops the program at its start, saying why,
// instead of starting it again and again.
TEST(PreloadShim, AShimThatCannotLoadStopsTheProgramAtOnceAndSaysWhy) {
    unprivileged::ScratchDir scratch;
    ASSERT_TRUE(scratch.isValid()) << scratch.error();
    const std::string notALibrary = scratch.filePath("not-a-library.so");
    std::ofstream(notALibrary) << std::string(200, 't') << "\n";  // longer than an ELF header
    struct Case {
        const char* name;
        std::string shim;
        int status;
        std::string said;  // a part of the output
    };
    const Case cases[] = {
        {"no such file", scratch.filePath("missing.so"), 1, "No such file or directory"},
        {"not a library", notALibrary, 1, "invalid ELF header"},
        {"the real shim", ONDREL_ENOSPC_SHIM, 0, "shim loaded"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<Finished> run = runFor(ONDREL_PRELOAD_PROBE, c.shim, 60);
        ASSERT_TRUE(run.has_value()) << "still running after a minute";
        ASSERT_TRUE(WIFEXITED(run->status)) << run->output;
        EXPECT_EQ(WEXITSTATUS(run->status), c.status) << run->output;
        EXPECT_NE(run->output.find(c.said), std::string::npos) << run->output;
        if (c.status != 0) {
            EXPECT_NE(run->output.find("Cannot preload the full-disk shim " + c.shim), std::string::npos)
                << run->output;
        }
    }
}

}  // namespace
