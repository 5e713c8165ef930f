// Coordination between running copies of the program for one user.
//
// Every copy that runs keeps a small file of its own in "<name>.copies/"
// beside the settings and holds a shared flock on it for as long as it runs.
// The kernel drops that lock when the process ends in any way (also SIGKILL),
// so a file whose lock can be taken exclusively belongs to a copy that died.
// Changes of the shared settings are serialised by an exclusive flock on
// "<name>.lock"; the holder of an instrument bus is recorded in "<name>.bus<N>"
// by its copy id, so a bus left taken by a dead copy can be recognised.
//
// Plain C++ and POSIX; no Qt. Nothing here throws.
#ifndef ONDREL_PLATFORM_INSTANCELOCK_H
#define ONDREL_PLATFORM_INSTANCELOCK_H

#include <chrono>
#include <cstdint>
#include <string>

namespace ondrel::instancelock {

// The exclusive lock over the shared store; released when destroyed.
class StoreLock {
public:
    StoreLock() = default;
    explicit StoreLock(int fd) : fd_(fd) {}
    StoreLock(StoreLock&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    StoreLock& operator=(StoreLock&& other) noexcept;
    StoreLock(const StoreLock&) = delete;
    StoreLock& operator=(const StoreLock&) = delete;
    ~StoreLock();

    bool held() const { return fd_ >= 0; }
    explicit operator bool() const { return held(); }

private:
    int fd_ = -1;
};

enum class BusHolder {
    None,       // no copy recorded as the holder
    This,       // this copy holds it
    OtherLive,  // another running copy holds it
    Dead,       // the recorded holder is no longer running
};

class Coordinator {
public:
    // folder: where the lock files live (created when missing);
    // name: the application name that prefixes every file.
    Coordinator(std::string folder, std::string name);
    ~Coordinator();  // leaves, when joined
    Coordinator(const Coordinator&) = delete;
    Coordinator& operator=(const Coordinator&) = delete;

    // Waits up to `timeout` for exclusive access to the shared store. An empty
    // lock (held() false) means the folder is unusable or another copy hangs.
    StoreLock lockStore(std::chrono::milliseconds timeout = std::chrono::seconds(10));

    // The following calls expect the store lock to be held by this process.

    // Running copies other than this one. Files left by dead copies are removed.
    int liveOthers();
    // This copy becomes a running copy (holds its shared lock). False when the
    // copy file cannot be made.
    bool join();
    // This copy is no longer counted; a bus it recorded stays recorded.
    void leave();
    bool joined() const { return copyFd_ >= 0; }

    BusHolder busHolder(int board);
    // Records this copy as the holder of the bus of `board`.
    bool markBus(int board);
    // Forgets the recorded holder of `board`.
    void clearBus(int board);

    // This copy's identity (unique among the copies of this user).
    const std::string& copyId() const { return copyId_; }
    const std::string& folder() const { return folder_; }

private:
    bool copyAlive(const std::string& id);
    std::string copiesDir() const;
    std::string busFile(int board) const;

    std::string folder_;
    std::string name_;
    std::string copyId_;
    int copyFd_ = -1;
};

// Modification time of a file in milliseconds since the epoch; -1 when absent.
int64_t modifiedMs(const std::string& path);

// Makes the modification time of `path` later than `previousMs` (at least by
// one millisecond), so that readers that cache a file by size and time stamp
// notice every change, even two within one clock tick.
bool stampLaterThan(const std::string& path, int64_t previousMs);

}  // namespace ondrel::instancelock

#endif
