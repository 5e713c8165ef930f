#include "atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>

namespace pardune {

namespace {

// The file that a path really names: saving through a symbolic link
// replaces the linked file, not the link.
std::string resolveTarget(const char* target) {
    std::string path = target;
    struct stat st {};
    if (lstat(target, &st) == 0 && S_ISLNK(st.st_mode)) {
        if (char* real = realpath(target, nullptr)) {
            path = real;
            free(real);
        }
    }
    return path;
}

}  // namespace

AtomicFile::~AtomicFile() { discard(); }

void AtomicFile::discard() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!temp_.empty()) {
        ::unlink(temp_.c_str());
        temp_.clear();
    }
}

bool AtomicFile::open(const char* target) {
    discard();
    failed_ = false;
    if (!target || !*target) return false;
    target_ = resolveTarget(target);
    const std::string::size_type slash = target_.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : target_.substr(0, slash + 1);
    const std::string base = slash == std::string::npos ? target_ : target_.substr(slash + 1);
    if (base.empty()) return false;

    static unsigned counter = 0;
    struct timespec now {};
    clock_gettime(CLOCK_REALTIME, &now);
    for (int attempt = 0; attempt < 100; ++attempt) {
        char suffix[48];
        std::snprintf(suffix, sizeof suffix, ".%ld.%u.%ld.tmp", static_cast<long>(getpid()), counter++,
                      static_cast<long>(now.tv_nsec) + attempt);
        std::string temp = folder + "." + base + suffix;
        // Readable and writable, narrowed by the user's umask as any new file.
        int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            fd_ = fd;
            temp_ = temp;
            struct stat old {};
            if (::stat(target_.c_str(), &old) == 0 && S_ISREG(old.st_mode)) {
                // A replaced file keeps its permissions.
                (void)::fchmod(fd_, old.st_mode & 07777);
            }
            return true;
        }
        if (errno != EEXIST) return false;
    }
    return false;
}

bool AtomicFile::write(const void* data, size_t bytes) {
    if (fd_ < 0 || failed_) return false;
    const char* p = static_cast<const char*>(data);
    while (bytes > 0) {
        const size_t chunk = bytes > (size_t{1} << 30) ? (size_t{1} << 30) : bytes;
        ssize_t n = ::write(fd_, p, chunk);
        if (n < 0) {
            if (errno == EINTR) continue;
            failed_ = true;
            return false;
        }
        p += n;
        bytes -= static_cast<size_t>(n);
    }
    return true;
}

bool AtomicFile::commit() {
    if (fd_ < 0) return false;
    bool ok = !failed_;
    // The data reach the disk before the name does, so a crash right after
    // the rename never leaves an empty file under the user's name.
    if (ok && ::fsync(fd_) != 0) ok = false;
    if (::close(fd_) != 0) ok = false;
    fd_ = -1;
    if (ok && ::rename(temp_.c_str(), target_.c_str()) != 0) ok = false;
    if (ok) {
        temp_.clear();
    } else {
        discard();
    }
    return ok;
}

}  // namespace pardune
