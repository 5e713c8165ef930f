// For tests of what file permissions refuse (an unreadable file, a folder
// without write permission): root is refused nothing, and the test runs as
// root in CI. runUnprivileged() runs a piece of the test in a forked child
// that first gives up root (user and group "nobody", no supplementary
// groups), so the permissions apply there as they do for a user; run by a
// user, the child keeps that user. The child's answer comes back as text,
// so the parent asserts on it with the usual GoogleTest macros.
//
// The files the child touches must be reachable by others: a QTemporaryDir
// is created 0700, so call makeReachable() on it (and on every folder between
// it and the file) first. The child must not use the X display or start
// threads; offscreen widgets, plain file access and the program's own loaders
// are fine.
#pragma once

#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <optional>
#include <string>

namespace unprivileged {

// uid and gid of "nobody" on Debian.
inline constexpr uid_t kNobody = 65534;

// The folder `path` and every folder above it that root owns get the search
// bit for others, so that a child without root can reach files in it.
inline void makeReachable(const std::string& path) {
    std::string folder = path;
    while (!folder.empty() && folder != "/") {
        struct stat st {};
        if (::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
            (void)::chmod(folder.c_str(), (st.st_mode & 07777) | S_IXOTH | S_IROTH);
        const std::string::size_type slash = folder.rfind('/');
        if (slash == std::string::npos || slash == 0) break;
        folder.resize(slash);
    }
}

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
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) return std::nullopt;
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(pipeFds[0]);
        ::close(pipeFds[1]);
        return std::nullopt;
    }
    if (child == 0) {
        ::close(pipeFds[0]);
        if (!dropRoot()) ::_exit(2);
        const std::string answer = body();
        const char* p = answer.data();
        size_t left = answer.size();
        while (left > 0) {
            const ssize_t n = ::write(pipeFds[1], p, left);
            if (n <= 0) ::_exit(3);
            p += n;
            left -= static_cast<size_t>(n);
        }
        // _exit: the child must not run the parent's exit handlers (the
        // test framework's report, the leak check, Qt's clean-up).
        ::_exit(0);
    }
    ::close(pipeFds[1]);
    std::string answer;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(pipeFds[0], buffer, sizeof buffer);
        if (n > 0) {
            answer.append(buffer, static_cast<size_t>(n));
        } else if (n == 0 || errno != EINTR) {
            break;
        }
    }
    ::close(pipeFds[0]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
    return answer;
}

}  // namespace unprivileged
