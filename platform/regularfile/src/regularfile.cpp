#include "regularfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <utility>

namespace ondrel::regularfile {

int openForReading(const char* path) {
    if (!path) {
        errno = EINVAL;
        return -1;
    }
    // Non-blocking, so that opening a FIFO without a writer or a device that
    // waits for a carrier returns at once; O_NOCTTY so that a terminal never
    // becomes the controlling one.
    int fd;
    do {
        fd = ::open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return -1;
    struct stat st;
    const bool known = ::fstat(fd, &st) == 0;
    if (!known || !S_ISREG(st.st_mode)) {
        const int error = !known ? errno : S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        ::close(fd);
        errno = error;
        return -1;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        const int error = errno;
        ::close(fd);
        errno = error;
        return -1;
    }
    return fd;
}

namespace detail {

bool readWhole(const char* path, std::size_t limit, void* buffer, Grow grow) {
    const int fd = openForReading(path);
    if (fd < 0) return false;
    const auto fail = [fd](int error) {
        ::close(fd);
        errno = error;
        return false;
    };
    struct stat st;
    const std::size_t stated =
        ::fstat(fd, &st) == 0 && st.st_size > 0 ? static_cast<std::size_t>(st.st_size) : 0;
    if (stated > limit) return fail(EFBIG);
    // One byte more than the file should hold, so that the end of the file
    // shows in the first pass, and a file that grew past the limit is caught
    // by the byte past it.
    const std::size_t beyondLimit = limit < SIZE_MAX ? limit + 1 : limit;
    std::size_t capacity = stated + 1;
    char* data = grow(buffer, capacity);
    if (!data) return fail(ENOMEM);
    std::size_t used = 0;
    for (;;) {
        if (used == capacity) {
            if (capacity >= beyondLimit) return fail(EFBIG);
            // A file whose size the system does not tell (one of /proc)
            // or that grew since: more room, never past the limit.
            capacity = std::min(std::max(capacity * 2, std::size_t{65536}), beyondLimit);
            data = grow(buffer, capacity);
            if (!data) return fail(ENOMEM);
        }
        const ssize_t n = ::read(fd, data + used, capacity - used);
        if (n > 0) {
            used += static_cast<std::size_t>(n);
        } else if (n == 0) {
            break;
        } else if (errno != EINTR) {
            return fail(errno);
        }
    }
    if (used > limit) return fail(EFBIG);
    // Down to what was read (no new memory).
    if (!grow(buffer, used) && used > 0) return fail(ENOMEM);
    ::close(fd);
    return true;
}

}  // namespace detail

bool isRegular(const char* path) {
    struct stat st;
    return path && ::stat(path, &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace ondrel::regularfile
