#include "savefile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <vector>

namespace ondrel::savefile {

namespace {

// Link hops followed before a chain counts as a loop, as the kernel does.
constexpr int kMaxLinks = 40;
// Part of the target's name kept in the temporary name, so that a long name
// still leaves room for the rest within a file name's limit.
constexpr std::size_t kNameKept = 200;

std::string folderOf(const std::string& path) {
    const std::string::size_type slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// A link in a folder that is sticky and writable by everyone may have been
// planted there by another user, to turn a save into the replacement (or the
// making) of a file of the saver's: it is followed only when it belongs to
// the saver or to the folder's owner, as the kernel's protection of such
// folders has it. The save checks this itself, on whatever system it runs,
// because it follows the links itself. `folder` ends with a slash, or is
// empty for the current folder. 0, or the errno that refuses the link.
int refusalOfLink(const std::string& folder, const struct stat& link) {
    struct stat st {};
    if (::stat(folder.empty() ? "." : folder.c_str(), &st) != 0) return errno;
    const bool shared = (st.st_mode & S_ISVTX) != 0 && (st.st_mode & S_IWOTH) != 0;
    if (!shared || link.st_uid == ::geteuid() || link.st_uid == st.st_uid) return 0;
    return EACCES;
}

// The parts of a path between its slashes, in order; "." parts dropped.
void appendParts(const std::string& path, std::vector<std::string>& parts) {
    std::string::size_type at = 0;
    while (at <= path.size()) {
        std::string::size_type slash = path.find('/', at);
        if (slash == std::string::npos) slash = path.size();
        if (slash > at && path.compare(at, slash - at, ".") != 0)
            parts.push_back(path.substr(at, slash - at));
        at = slash + 1;
    }
}

// The file a path names, every link on the way followed by hand (also a
// link to a file not made yet, which the save then makes), so that a save
// through a link replaces the linked file and keeps the link, and so that
// each link met, in the folders as in the name, is checked where it lies.
// False, with the errno, for a loop (or a chain longer than the kernel
// follows), a link that cannot be read (a rename over the last link would
// replace it by a file) and a link that may not be followed.
bool resolveLinks(std::string& path, int& error) {
    std::string resolved = path[0] == '/' ? "/" : "";
    std::vector<std::string> rest;
    appendParts(path, rest);
    std::reverse(rest.begin(), rest.end());  // the next part at the back
    int hops = 0;
    while (!rest.empty()) {
        const std::string part = std::move(rest.back());
        rest.pop_back();
        const std::string candidate = resolved + part;
        struct stat st {};
        // Nothing there (a file to make, or a folder missing further up, which
        // the save then reports), or no link: taken as it stands.
        if (part == ".." || ::lstat(candidate.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
            resolved = rest.empty() ? candidate : candidate + "/";
            continue;
        }
        if (++hops > kMaxLinks) {
            error = ELOOP;
            return false;
        }
        if (const int refused = refusalOfLink(resolved, st)) {
            error = refused;
            return false;
        }
        char text[4096];
        const ssize_t n = ::readlink(candidate.c_str(), text, sizeof text - 1);
        if (n <= 0) {
            error = n < 0 ? errno : EINVAL;
            return false;
        }
        const std::string link(text, static_cast<std::size_t>(n));
        if (link[0] == '/') resolved.assign(1, '/');
        std::vector<std::string> linked;
        appendParts(link, linked);
        rest.insert(rest.end(), linked.rbegin(), linked.rend());
    }
    path = resolved;
    return true;
}

// Why the file at `target` (links resolved) may not be replaced; 0 when it
// may. `old` gets what the system says of a file that is there (its
// permissions, owner and group, which its replacement keeps); `exists`
// whether there is one.
int refusalOfResolved(const std::string& target, struct stat& old, bool& exists) {
    exists = false;
    if (::stat(target.c_str(), &old) != 0) {
        // Nothing there yet; or a path the system cannot follow (a loop
        // further up), which no file can be made at either.
        return errno == ENOENT ? 0 : errno;
    }
    exists = true;
    if (S_ISDIR(old.st_mode)) return EISDIR;
    if (!S_ISREG(old.st_mode)) return EINVAL;
    // No write bit at all is the read-only mark a user gives a file; root
    // would be let through by the permission check alone.
    if ((old.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return EACCES;
    if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) return errno == EROFS ? EROFS : EACCES;
    return 0;
}

// Gives the temporary file the replaced file's owner, group and permissions,
// before any data are in it: 0, or the errno that refuses the save. Root
// gives any owner and group, so that a file saved by an editor run with
// sudo stays its user's; root is refused when that fails. A user may give
// neither another owner nor a group they are no member of: a file of
// someone else's that the user may write becomes theirs, as with any save
// that replaces a file, without the set-user and set-group bits that the
// new owner or group would otherwise carry. Refused: a new group that the
// group permissions would open the file to further than to everyone.
int takeOverOwnership(int fd, const struct stat& old) {
    const bool mayGiveAway = ::geteuid() == 0;
    const auto refused = [mayGiveAway] { return errno != EPERM || mayGiveAway; };
    struct stat now {};
    if (::fstat(fd, &now) != 0) return errno;
    if (now.st_uid != old.st_uid && ::fchown(fd, old.st_uid, static_cast<gid_t>(-1)) != 0 && refused())
        return errno;
    if (now.st_gid != old.st_gid && ::fchown(fd, static_cast<uid_t>(-1), old.st_gid) != 0 && refused())
        return errno;
    if (::fstat(fd, &now) != 0) return errno;
    mode_t mode = old.st_mode & 07777;
    if (now.st_uid != old.st_uid) mode &= ~static_cast<mode_t>(S_ISUID);
    if (now.st_gid != old.st_gid) {
        const mode_t groupOnly = (mode & S_IRWXG) & ~((mode & S_IRWXO) << 3);
        if (groupOnly != 0) return EPERM;
        mode &= ~static_cast<mode_t>(S_ISGID);
    }
    // After the owner: a change of owner clears the set-user and set-group bits.
    return ::fchmod(fd, mode) == 0 ? 0 : errno;
}

// The rename reaches the disk with the folder's entry. A file system that
// cannot flush a folder has nothing more to do.
void flushFolder(const std::string& target) {
    const std::string folder = folderOf(target);
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    (void)::fsync(fd);
    ::close(fd);
}

}  // namespace

SaveFile::~SaveFile() { discard(); }

bool SaveFile::fail(int error) {
    if (error_ == 0) error_ = error != 0 ? error : EIO;
    return false;
}

void SaveFile::discard() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!temp_.empty()) {
        ::unlink(temp_.c_str());
        temp_.clear();
    }
}

bool SaveFile::open(const char* target, const char* suffix) {
    discard();
    error_ = 0;
    if (!target || !*target) return fail(EINVAL);
    target_ = target;
    // A name that ends with a slash names a folder, whatever is there.
    if (target_.back() == '/') return fail(EISDIR);
    int linkError = 0;
    if (!resolveLinks(target_, linkError)) return fail(linkError);
    const std::string folder = folderOf(target_);
    const std::string name = target_.substr(folder.size());
    if (name.empty()) return fail(EISDIR);
    struct stat old {};
    bool replacing = false;
    if (const int refused = refusalOfResolved(target_, old, replacing)) return fail(refused);

    static std::atomic<unsigned> counter{0};
    struct timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    for (int attempt = 0; attempt < 100; ++attempt) {
        char unique[64];
        std::snprintf(unique, sizeof unique, ".%ld.%u.%ld", static_cast<long>(::getpid()), counter++,
                      static_cast<long>(now.tv_nsec) + attempt);
        std::string temp = folder + "." + name.substr(0, kNameKept) + unique + (suffix ? suffix : "");
        // A replacement is made closed to everyone else and opened up only
        // to the old file's owner, group and permissions: whoever could open
        // it before would read the new content of a private file through
        // that descriptor. A new file gets what the umask allows, as any.
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, replacing ? 0600 : 0666);
        if (fd >= 0) {
            fd_ = fd;
            temp_ = std::move(temp);
            if (replacing) {
                if (const int lost = takeOverOwnership(fd_, old)) {
                    discard();
                    return fail(lost);
                }
            }
            return true;
        }
        if (errno != EEXIST) return fail(errno);
    }
    return fail(EEXIST);
}

bool SaveFile::write(const void* data, std::size_t size) {
    if (fd_ < 0) return fail(EBADF);
    if (error_ != 0) return false;
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        const std::size_t chunk = size > (std::size_t{1} << 30) ? (std::size_t{1} << 30) : size;
        const ssize_t n = ::write(fd_, p, chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return fail(n < 0 ? errno : EIO);
        p += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

bool SaveFile::commit() {
    if (fd_ < 0) return fail(EBADF);
    // A writer that wrote by name must have written this very file: one that
    // put another file in its place would have its data left unflushed.
    struct stat written {
    }, named{};
    if (error_ == 0 && (::fstat(fd_, &written) != 0 || ::stat(temp_.c_str(), &named) != 0 ||
                        written.st_dev != named.st_dev || written.st_ino != named.st_ino))
        fail(EIO);
    // The data reach the disk before the name does, so that a crash right
    // after the rename never leaves an empty file under the user's name.
    if (error_ == 0 && ::fsync(fd_) != 0) fail(errno);
    const int closed = ::close(fd_);
    fd_ = -1;
    if (error_ == 0 && closed != 0) fail(errno);
    if (error_ == 0 && ::rename(temp_.c_str(), target_.c_str()) != 0) fail(errno);
    if (error_ != 0) {
        discard();
        return false;
    }
    temp_.clear();
    flushFolder(target_);
    return true;
}

bool writeWhole(const char* target, const void* data, std::size_t size, int* error) {
    SaveFile file;
    const bool ok = file.open(target) && file.write(data, size) && file.commit();
    if (error) *error = ok ? 0 : file.error();
    return ok;
}

}  // namespace ondrel::savefile
