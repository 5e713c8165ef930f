/*
 * Uses flock on small files to tell which copies of the program are running and to serialise their
 * changes. A caller takes lockStore() first and keeps the result while it calls join(),
 * liveOthers() or the bus methods, because these check and change files in several steps. join()
 * leaves a shared lock on the copy's own file, and copyAlive() tests another copy by trying for an
 * exclusive one. The bus files hold only a copy id, so busHolder() needs that same test to tell a
 * live holder from a dead one.
 */
#include "instancelock.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <random>
#include <thread>

namespace ondrel::instancelock {

namespace {

// O_CLOEXEC matters for the locks: a flock lasts as long as any descriptor of the same open file,
// so a started child program that inherited one would keep a finished copy looking alive.
int openCloexec(const std::string& path, int flags, mode_t mode = 0600) {
    int fd;
    do {
        fd = ::open(path.c_str(), flags | O_CLOEXEC, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

int flockRetry(int fd, int op) {
    int rc;
    do {
        rc = ::flock(fd, op);
    } while (rc != 0 && errno == EINTR);
    return rc;
}

// Copy ids are made by us; anything else read back from a bus file (a
// truncated or edited file) must never turn into a path outside the folder.
bool plausibleId(const std::string& id) {
    // makeCopyId() stays below 64 characters. With '/' and '.' excluded, neither a path separator
    // nor ".." can get through.
    if (id.empty() || id.size() > 64) return false;
    for (char c : id) {
        bool ok = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || c == '-';
        if (!ok) return false;
    }
    return true;
}

// Process id, counter and random part together: the counter separates several coordinators in one
// process, and the random part separates processes that get the same id one after the other.
std::string makeCopyId() {
    static std::atomic<unsigned> sequence{0};
    std::random_device rd;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%ld-%u-%08x%08x", static_cast<long>(::getpid()), sequence.fetch_add(1),
                  static_cast<unsigned>(rd()), static_cast<unsigned>(rd()));
    // The pid is decimal; keep the id within the characters plausibleId accepts.
    return buf;
}

std::string readSmallFile(const std::string& path) {
    int fd = openCloexec(path, O_RDONLY);
    if (fd < 0) return {};
    // Larger than an id with its line end, so one read is enough. Longer contents are cut, and
    // plausibleId() still refuses them because they exceed 64 characters.
    char buf[128];
    ssize_t n;
    do {
        n = ::read(fd, buf, sizeof buf);
    } while (n < 0 && errno == EINTR);
    ::close(fd);
    if (n <= 0) return {};
    std::string text(buf, static_cast<size_t>(n));
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
        text.pop_back();
    return text;
}

}  // namespace

StoreLock& StoreLock::operator=(StoreLock&& other) noexcept {
    if (this != &other) {
        // The lock held so far is released before the other one is taken over.
        if (fd_ >= 0) ::close(fd_);
        fd_ = other.fd_;
        other.fd_ = -1;
    }
    return *this;
}

StoreLock::~StoreLock() {
    if (fd_ >= 0) ::close(fd_);  // closing the descriptor drops its flock
}

Coordinator::Coordinator(std::string folder, std::string name)
    : folder_(std::move(folder)), name_(std::move(name)), copyId_(makeCopyId()) {
    // Errors are not reported here; an unusable folder shows later, when lockStore() returns an
    // empty lock or join() returns false.
    std::error_code ec;
    std::filesystem::create_directories(folder_, ec);
    std::filesystem::create_directories(copiesDir(), ec);
}

Coordinator::~Coordinator() { leave(); }

std::string Coordinator::copiesDir() const { return folder_ + "/" + name_ + ".copies"; }

std::string Coordinator::busFile(int board) const {
    return folder_ + "/" + name_ + ".bus" + std::to_string(board);
}

StoreLock Coordinator::lockStore(std::chrono::milliseconds timeout) {
    std::string path = folder_ + "/" + name_ + ".lock";
    // The lock file is left in place after use. If it were removed, one process could hold a lock
    // on the old file while another locks a new one of the same name.
    int fd = openCloexec(path, O_RDWR | O_CREAT);
    if (fd < 0) return {};
    auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        // Tried without blocking, since a blocking flock has no time limit. The deadline is
        // checked after the attempt, so a timeout of 0 still makes one try.
        if (flockRetry(fd, LOCK_EX | LOCK_NB) == 0) return StoreLock(fd);
        if (errno != EWOULDBLOCK || std::chrono::steady_clock::now() >= deadline) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ::close(fd);
    return {};
}

bool Coordinator::copyAlive(const std::string& id) {
    if (!plausibleId(id)) return false;
    // Answered from our own state, without probing the file.
    if (id == copyId_) return joined();
    std::string path = copiesDir() + "/" + id;
    int fd = openCloexec(path, O_RDONLY);
    if (fd < 0) return false;
    // The owner's shared lock makes this exclusive request fail with EWOULDBLOCK. flock conflicts
    // between separately opened descriptors even within one process, so two coordinators in the
    // same program also see each other as alive.
    bool alive = flockRetry(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    if (!alive) ::unlink(path.c_str());  // its owner is gone; the lock we hold dies with fd
    ::close(fd);
    return alive;
}

int Coordinator::liveOthers() {
    DIR* dir = ::opendir(copiesDir().c_str());
    if (!dir) return 0;
    int count = 0;
    while (dirent* entry = ::readdir(dir)) {
        std::string id = entry->d_name;
        if (id == "." || id == ".." || id == copyId_) continue;
        if (!plausibleId(id)) continue;  // not ours to judge or remove
        // Also removes the file when its owner is gone, so counting cleans the folder as it goes.
        if (copyAlive(id)) ++count;
    }
    ::closedir(dir);
    return count;
}

bool Coordinator::join() {
    if (joined()) return true;
    std::string path = copiesDir() + "/" + copyId_;
    // Between this open and the lock below, the file looks like that of a dead copy, and another
    // process counting copies would remove it. Holding the store lock closes that gap.
    int fd = openCloexec(path, O_RDWR | O_CREAT);
    if (fd < 0) return false;
    if (flockRetry(fd, LOCK_SH) != 0) {
        ::close(fd);
        ::unlink(path.c_str());
        return false;
    }
    copyFd_ = fd;
    return true;
}

// The name is removed while the lock is still held, so no unlocked file is left for others to
// find. Does nothing when not joined, so the destructor may follow an explicit call.
void Coordinator::leave() {
    if (!joined()) return;
    ::unlink((copiesDir() + "/" + copyId_).c_str());
    ::close(copyFd_);
    copyFd_ = -1;
}

// The holder's id: the content of the bus file, or the text of the link that
// stands in its place (see markBus).
static std::string readHolder(const std::string& path) {
    char buf[128];
    // Fails for a regular file, which is then read normally. A result that fills the buffer may
    // have been cut and is not used.
    const ssize_t n = ::readlink(path.c_str(), buf, sizeof buf);
    if (n > 0 && static_cast<size_t>(n) < sizeof buf) return std::string(buf, static_cast<size_t>(n));
    return readSmallFile(path);
}

BusHolder Coordinator::busHolder(int board) {
    std::string id = readHolder(busFile(board));
    if (id.empty()) return BusHolder::None;
    // After leave() our own id may still be recorded, and then counts as that of a dead holder.
    if (id == copyId_) return joined() ? BusHolder::This : BusHolder::Dead;
    // An unreadable or edited id is refused by copyAlive() and so also ends up as Dead.
    return copyAlive(id) ? BusHolder::OtherLive : BusHolder::Dead;
}

bool Coordinator::markBus(int board) {
    std::string target = busFile(board);
    // Written under a temporary name and then renamed, so readers see either the old holder or the
    // new one, never half an id. The name is the same for every copy, which is one more reason to
    // hold the store lock.
    std::string temp = target + ".tmp";
    int fd = openCloexec(temp, O_WRONLY | O_CREAT | O_TRUNC);
    if (fd < 0) return false;
    std::string text = copyId_ + "\n";
    bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    // close() stands first so that it runs even after a failed write; it can also report a write
    // error itself.
    ok = (::close(fd) == 0) && ok;
    if (!ok) {
        // On a full disk no data can be written, but a short symbolic link
        // keeps its text in its inode: the id goes there instead.
        ::unlink(temp.c_str());
        ok = ::symlink(copyId_.c_str(), temp.c_str()) == 0;
    }
    if (ok) ok = ::rename(temp.c_str(), target.c_str()) == 0;
    if (!ok) ::unlink(temp.c_str());
    return ok;
}

// Removes the record whoever it names, and works for a link as well, since unlink does not follow
// it.
void Coordinator::clearBus(int board) { ::unlink(busFile(board).c_str()); }

int64_t modifiedMs(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return -1;
    // Cuts to whole milliseconds: 12 s and 345678901 ns give 12345.
    return static_cast<int64_t>(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000;
}

bool stampLaterThan(const std::string& path, int64_t previousMs) {
    int64_t now = modifiedMs(path);
    if (now < 0) return false;
    // A file that was absent before has the previous stamp -1, so any stamp from the epoch on
    // passes here without a change.
    if (now > previousMs) return true;
    int64_t wanted = previousMs + 1;
    struct timespec times[2];
    times[0].tv_sec = 0;
    // Leaves the access time unchanged; only the modification time is set.
    times[0].tv_nsec = UTIME_OMIT;
    // For a previous stamp of 12999, wanted is 13000, which gives 13 s and 0 ns.
    times[1].tv_sec = static_cast<time_t>(wanted / 1000);
    times[1].tv_nsec = static_cast<long>(wanted % 1000) * 1000000;
    return ::utimensat(AT_FDCWD, path.c_str(), times, 0) == 0;
}

}  // namespace ondrel::instancelock
