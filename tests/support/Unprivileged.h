// For tests of what file permissions refuse (an unreadable file, a folder
// without write permission): root is refused nothing, and the test runs as
// root in CI. runUnprivileged() runs a piece of the test in a forked child
// that first gives up root (user and group "nobody", no supplementary
// groups), so the permissions apply there as they do for a user; run by a
// user, the child keeps that user. The child's answer comes back as text,
// so the parent asserts on it with the usual GoogleTest macros.
//
// Give the child only what it can reach whoever runs the test and wherever
// the checkout is: the files of a ScratchDir, and what the test loaded
// before the child started. Not the build or source folder (the checkout may
// sit in a private folder), and not a QTemporaryDir (created 0700, maybe in
// a private $TMPDIR): copy what the child needs (a plug-in, a data file)
// into the ScratchDir.
//
//   unprivileged::ScratchDir scratch;
//   ASSERT_TRUE(scratch.isValid()) << scratch.error();
//   const std::string file = scratch.filePath("locked.txt");  // write it, chmod it
//   const auto answer = unprivileged::runUnprivileged([&] { return readOf(file); });
//   ASSERT_TRUE(answer.has_value());
//
// A refusal must hold for the child whoever runs the test: a folder that
// refuses writes has no write bit for anyone (0555), not just none for
// others, because a user's child is the folder's owner.
//
// No folder the test did not create changes mode: the scratch folder is made
// under the first of $TMPDIR, /tmp, /var/tmp and /dev/shm that the child can
// reach as it is. The child must not use the X display or start threads;
// offscreen widgets, plain file access and the program's own loaders are
// fine.
#pragma once

#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "ChildRun.h"

namespace unprivileged {

// uid and gid of "nobody" on Debian.
inline constexpr uid_t kNobody = 65534;

// Gives up root for the rest of this process; true when the process runs
// without root afterwards.
inline bool dropRoot() {
    if (::geteuid() != 0) return true;
    if (::setgroups(0, nullptr) != 0) return false;
    if (::setgid(kNobody) != 0) return false;
    if (::setuid(kNobody) != 0) return false;
    return ::geteuid() != 0;
}

// Runs `body` in a forked child without root and returns what it returned;
// nothing when the child could not give up root, crashed or died.
inline std::optional<std::string> runUnprivileged(const std::function<std::string()>& body) {
    return childrun::runInChild(dropRoot, body);
}

namespace detail {

// The first folder the child of runUnprivileged() can search and this
// process can write; empty when there is none. Asked again only when
// $TMPDIR changed.
inline std::string scratchBase() {
    static std::optional<std::string> askedFor;  // $TMPDIR at the last answer
    static std::string base;
    const char* tmpdir = std::getenv("TMPDIR");
    const std::string now = tmpdir ? tmpdir : "";
    if (askedFor == now) return base;
    std::vector<std::string> candidates;
    if (!now.empty()) candidates.push_back(now);
    for (const char* folder : {"/tmp", "/var/tmp", "/dev/shm"}) candidates.emplace_back(folder);
    base.clear();
    for (const std::string& folder : candidates) {
        if (::access(folder.c_str(), W_OK | X_OK) != 0) continue;
        const std::optional<std::string> reached =
            runUnprivileged([&] { return std::string(::access(folder.c_str(), X_OK) == 0 ? "yes" : "no"); });
        if (reached == "yes") {
            base = folder;
            break;
        }
    }
    askedFor = now;
    return base;
}

// Removes `path` and everything in it, first giving each folder in it the
// owner's permissions (a test may have left one read-only).
inline void removeTree(const std::filesystem::path& path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (fs::is_directory(fs::symlink_status(path, ec))) {
        fs::permissions(path, fs::perms::owner_all, fs::perm_options::add, ec);
        std::vector<fs::path> entries;
        for (fs::directory_iterator it(path, ec), end; !ec && it != end; it.increment(ec))
            entries.push_back(it->path());
        for (const fs::path& entry : entries) removeTree(entry);
    }
    fs::remove(path, ec);
}

}  // namespace detail

// A fresh folder that the child of runUnprivileged() can reach, whoever runs
// the test and whatever $TMPDIR's mode: made 0755 under the first of $TMPDIR,
// /tmp, /var/tmp and /dev/shm the child reaches, and removed with everything
// in it when the object goes. The modes of what the test makes inside are
// the test's own to set.
class ScratchDir {
public:
    ScratchDir() {
        const std::string base = detail::scratchBase();
        if (base.empty()) {
            error_ =
                "none of $TMPDIR, /tmp, /var/tmp and /dev/shm is a folder this test may write and "
                "the user \"nobody\" may reach";
            return;
        }
        std::string name = base + "/ondrel-test-XXXXXX";
        if (!::mkdtemp(name.data()) || ::chmod(name.c_str(), 0755) != 0) {
            error_ = "cannot make a folder under " + base + ": " + std::generic_category().message(errno);
            return;
        }
        path_ = name;
    }
    ~ScratchDir() {
        if (!path_.empty()) detail::removeTree(path_);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    bool isValid() const { return !path_.empty(); }
    // Why the folder could not be made.
    const std::string& error() const { return error_; }
    const std::string& path() const { return path_; }
    std::string filePath(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
    std::string error_;
};

}  // namespace unprivileged
