// A file written under a temporary name beside its target and renamed over
// it only when everything was written, so a failed save never damages the
// file the user already has.
#pragma once

#include <cstddef>
#include <string>

namespace pardune {

class AtomicFile {
public:
    AtomicFile() = default;
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // Creates the temporary file; false when the folder refuses it.
    bool open(const char* target);
    // Writes everything or reports false (the save then fails).
    bool write(const void* data, size_t bytes);
    // Closes and renames over the target; false leaves the target as it was.
    bool commit();

private:
    void discard();

    int fd_ = -1;
    bool failed_ = false;
    std::string target_;
    std::string temp_;
};

}  // namespace pardune
