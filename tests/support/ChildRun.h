// Runs a piece of a test in a forked child and brings its answer back as
// text, so the parent asserts on it with the usual GoogleTest macros: for a
// child that must give up root (Unprivileged.h) or live within a memory
// limit (MemoryCap.h). The child must not use the X display or start
// threads; offscreen widgets, plain file access and the program's own
// loaders are fine.
#pragma once

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <functional>
#include <new>
#include <optional>
#include <string>

namespace childrun {

// Runs `prepare`, then `body`, in a forked child and returns what `body`
// returned; "out of memory" when it ran out of memory. Nothing when
// `prepare` failed or the child crashed or died.
inline std::optional<std::string> runInChild(const std::function<bool()>& prepare,
                                             const std::function<std::string()>& body) {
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
        if (!prepare()) ::_exit(2);
        std::string answer;
        try {
            answer = body();
        } catch (const std::bad_alloc&) {
            answer = "out of memory";
        }
        const char* p = answer.data();
        std::size_t left = answer.size();
        while (left > 0) {
            const ssize_t n = ::write(pipeFds[1], p, left);
            if (n <= 0) ::_exit(3);
            p += n;
            left -= static_cast<std::size_t>(n);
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
            answer.append(buffer, static_cast<std::size_t>(n));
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

}  // namespace childrun
